#include "library/data_lookup.h"

#include "frame/frame_state.h"
#include "frame/trace_log.h"
#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "library/crypto.h"
#include "library/library_state.h"
#include "library/library_steps.h"

#include <QCollator>
#include <QFile>
#include <QHash>

namespace brv {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The least one index entry takes: three empty texts and its position.
constexpr qint64 kMinEntryBytes = 3 * 4 + 4;

QString withoutChar(const QString& text, QChar c) {
  QString out = text;
  out.remove(c);
  return out;
}

LookupKeyForms keyForms(const QString& key) {
  return {key.toCaseFolded(), withoutChar(key, QLatin1Char(' ')).toCaseFolded(),
          key.isEmpty() ? QChar(QLatin1Char(' ')) : key.at(0).toUpper()};
}

void rebuildKeyForms() {
  LibraryState& st = libraryState();
  st.lookupKeyForms.clear();
  st.lookupKeyForms.reserve(st.gLookupIndex.size());
  for (const LookupIndexEntry& e : st.gLookupIndex) st.lookupKeyForms.push_back(keyForms(e.Key));
}

void tellDamaged(const QString& path, const QString& what) {
  WriteTrace(QStringLiteral("Lookup file damaged: ") + path + QStringLiteral(": ") + what);
  prepareLibraryMsgBox();
  msgBox(QStringLiteral("The lookup file ") + path + QStringLiteral(" is damaged (") + what +
             QStringLiteral("). Data lookup is not available until the lookup files are replaced."),
         MsgButtons::Ok, MsgIcon::Exclamation);
}

bool readStamp(const QString& path, float* stamp) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = in.read(4);
  if (head.size() < 4) return false;
  *stamp = ByteReader(head).f32();
  return true;
}

// Reads a file mapped into memory, so that a record is read by its position without
// copying the whole file.
class MappedFile {
 public:
  explicit MappedFile(const QString& path) : m_file(path) {
    if (!m_file.open(QIODevice::ReadOnly) || m_file.size() == 0) return;
    uchar* data = m_file.map(0, m_file.size());
    if (data) m_bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), m_file.size());
  }
  bool isOpen() const { return !m_bytes.isNull(); }
  const QByteArray& bytes() const { return m_bytes; }

 private:
  QFile m_file;
  QByteArray m_bytes;
};

}  // namespace

bool LookupFilesPaired(const QString& datPath, const QString& ptrPath) {
  float datStamp = 0;
  float ptrStamp = 0;
  if (!readStamp(datPath, &datStamp) || !readStamp(ptrPath, &ptrStamp)) return false;
  return datStamp == ptrStamp;
}

void ShowMispairedMessage() {
  prepareLibraryMsgBox();
  msgBox(QStringLiteral("The files used in Data Lookup do not match versions.") + kCrLf +
             QStringLiteral("Please contact Kellford's for the 'Data Lookup files.'"),
         MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Mispaired Data Files!"));
}

void runLookupLoad(const LookupLoadHooks& hooks) {
  const FrameState& frame = frameState();
  for (const QString& path : {frame.gLookupPtrFile, frame.gLookupDatFile}) {
    if (fileExists(path)) continue;
    prepareLibraryMsgBox();
    msgBox(QStringLiteral("Data lookup needs the files lookup.ptr and lookup.dat in the program folder; ") +
               path + QStringLiteral(" was not found."),
           MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  if (!LookupFilesPaired(frame.gLookupDatFile, frame.gLookupPtrFile)) {
    ShowMispairedMessage();
    return;
  }
  LoadLookupIndex(frame.gLookupPtrFile, hooks);
}

bool LoadLookupIndex(const QString& ptrPath, const LookupLoadHooks& hooks) {
  LibraryState& st = libraryState();
  QByteArray bytes;
  try {
    if (!readWholeFile(ptrPath, &bytes)) raiseError(BrvError::PathFileAccess, ptrPath);
    ByteReader r(bytes, ByteReader::PastEnd::Fails);
    r.seekPosition(5);
    const qint32 highest = r.i32();
    if (highest < -1) raiseError(BrvError::BadRecordLength, QStringLiteral("negative entry count"));
    if ((static_cast<qint64>(highest) + 1) * kMinEntryBytes > r.remaining()) raiseError(BrvError::InputPastEnd);
    if (hooks.setMaximum) hooks.setMaximum(static_cast<int>(highest / 50.0 + 0.5));

    const size_t count = static_cast<size_t>(highest + 1);
    st.gLookupIndex.assign(count, LookupIndexEntry{});
    st.gOldLookup.assign(count, LookupIndexEntry{});
    for (size_t i = 0; i < count && !st.gCancelLoad; ++i) {
      LookupIndexEntry& e = st.gLookupIndex[i];
      e.Key = DecodeText(r.text32());
      e.Title = DecodeText(r.text32());
      e.ArtistLast = DecodeText(r.text32());
      e.DatPos = r.i32();
      if (hooks.yield) hooks.yield();
      if ((i + 1) % 50 == 0 && hooks.tick) hooks.tick();
    }
  } catch (const BrvError& e) {
    st.gLookupIndex.clear();
    st.gOldLookup.clear();
    st.lookupKeyForms.clear();
    st.gLookupLoaded = false;
    st.gCancelLoad = false;
    tellDamaged(ptrPath, e.description);
    return false;
  }
  if (st.gCancelLoad) {
    st.gLookupLoaded = false;
    st.gLookupIndex.assign(1, LookupIndexEntry{});
  } else {
    st.gLookupLoaded = true;
  }
  st.gCancelLoad = false;
  rebuildKeyForms();
  return true;
}

qint32 FindLookupKey(const QString& name, qint32 hint) {
  LibraryState& st = libraryState();
  const auto& index = st.gLookupIndex;
  if (index.empty()) return -1;
  if (st.lookupKeyForms.size() != index.size()) rebuildKeyForms();
  const qint64 highest = static_cast<qint64>(index.size()) - 1;
  const qint64 start = std::clamp<qint64>(hint, 0, highest);

  const QChar first = name.isEmpty() ? QChar(QLatin1Char(' ')) : name.at(0).toUpper();
  const QString folded = name.toCaseFolded();
  const QString withoutUnderscores = withoutChar(name, QLatin1Char('_')).toCaseFolded();

  // Keys are grouped by first character, so the order of each first character against the
  // name's is asked of the locale only once per search.
  static QCollator collator = [] {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  QHash<QChar, bool> sortsAfter;
  for (qint64 i = start; i <= highest; ++i) {
    const LookupKeyForms& key = st.lookupKeyForms[static_cast<size_t>(i)];
    auto known = sortsAfter.constFind(key.first);
    if (known == sortsAfter.cend()) {
      known = sortsAfter.insert(key.first, collator.compare(QString(key.first), QString(first)) > 0);
    }
    if (*known) return -1;
    if (folded == key.folded || folded == key.stripped || withoutUnderscores == key.stripped) {
      return static_cast<qint32>(i);
    }
  }
  return -1;
}

bool ReadLookupRecord(qint32 index) {
  LibraryState& st = libraryState();
  if (index < 0 || index >= static_cast<qint64>(st.gLookupIndex.size())) {
    WriteTrace(QStringLiteral("ReadLookupRecord: no index entry ") + QString::number(index));
    return false;
  }
  const LookupIndexEntry& entry = st.gLookupIndex[static_cast<size_t>(index)];
  LookupRecord record;
  record.Key = entry.Key;
  record.Title = entry.Title;
  record.ArtistLast = entry.ArtistLast;
  const QString& path = frameState().gLookupDatFile;
  try {
    const MappedFile dat(path);
    if (!dat.isOpen()) raiseError(BrvError::PathFileAccess, path);
    ByteReader r(dat.bytes(), ByteReader::PastEnd::Fails);
    if (entry.DatPos < 1) raiseError(BrvError::BadRecordLength, QStringLiteral("record position before the file"));
    r.seekPosition(entry.DatPos);
    record.Comments = DecodeText(r.text32());
    record.ArtistFirst = DecodeText(r.text32());
    record.Level = DecodeText(r.text32());
    record.Occasion = DecodeText(r.text32());
    record.BPM = r.i16();
    record.TypeIdx = r.i16();
  } catch (const BrvError& e) {
    st.gLookupRec = LookupRecord{};
    st.gLookupRec.Key = entry.Key;
    st.gLookupRec.Title = entry.Title;
    st.gLookupRec.ArtistLast = entry.ArtistLast;
    tellDamaged(path, e.description);
    return false;
  }
  st.gLookupRec = std::move(record);
  return true;
}

}  // namespace brv
