#include "library/data_lookup.h"

#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "frame/gen_str_cmds.h"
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
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace brv {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The least one index entry takes: three empty texts and its position.
constexpr qint64 kMinEntryBytes = 3 * 4 + 4;

QChar firstOf(const QString& text) { return text.isEmpty() ? QChar(QLatin1Char(' ')) : text.at(0).toUpper(); }

// Adds entry i under its form: the chain of a form runs in index order.
void chain(QHash<QString, qint32>& firsts, std::vector<qint32>& next, std::vector<qint32>& last,
           const QString& form, qint32 i) {
  auto found = firsts.find(form);
  if (found == firsts.end()) {
    firsts.insert(form, i);
  } else {
    next[static_cast<size_t>(last[static_cast<size_t>(*found)])] = i;
  }
  last[static_cast<size_t>(found == firsts.end() ? i : *found)] = i;
}

void buildSearchIndex() {
  LibraryState& st = libraryState();
  LookupSearchIndex& search = st.lookupSearch;
  search = LookupSearchIndex{};
  const auto& index = st.gLookupIndex;
  const auto count = static_cast<qsizetype>(index.size());
  search.byKey.reserve(count);
  search.byStripped.reserve(count);
  search.nextByKey.assign(index.size(), -1);
  search.nextByStripped.assign(index.size(), -1);
  // The last entry of each chain so far, kept at the chain's first entry.
  std::vector<qint32> lastByKey(index.size(), -1);
  std::vector<qint32> lastByStripped(index.size(), -1);
  for (qint32 i = 0; i < count; ++i) {
    const QString& key = index[static_cast<size_t>(i)].Key;
    const QChar first = firstOf(key);
    if (search.runs.empty() || search.runs.back().first != first) search.runs.push_back({i, first});
    const QString folded = key.toCaseFolded();
    chain(search.byKey, search.nextByKey, lastByKey, folded, i);
    chain(search.byStripped, search.nextByStripped, lastByStripped,
          key.contains(QLatin1Char(' ')) ? StripSpaces(folded) : folded, i);
  }
  search.entries = index.size();
  search.built = true;
}

// The first entry from start on that has the form, or -1.
qint64 firstFrom(const QHash<QString, qint32>& firsts, const std::vector<qint32>& next, const QString& form,
                 qint64 start) {
  const auto found = firsts.constFind(form);
  qint64 at = found == firsts.cend() ? -1 : *found;
  while (at >= 0 && at < start) at = next[static_cast<size_t>(at)];
  return at;
}

void tellDamaged(const QString& path, const QString& what) {
  WriteTrace(QStringLiteral("Lookup file damaged: ") + path + QStringLiteral(": ") + what);
  PrepareMsgBox();
  msgBox(QStringLiteral("The lookup file ") + path + QStringLiteral(" is damaged (") + what +
             QStringLiteral("). Data lookup is not available until the lookup files are replaced."),
         MsgButtons::Ok, MsgIcon::Exclamation);
}

// One stored text of the index: a 32-bit length checked against what is left, then the
// scrambled bytes, decoded straight from the file's buffer.
QString storedText(ByteReader& r, const QByteArray& bytes) {
  const qint32 length = r.i32();
  if (length < 0) raiseError(BrvError::BadRecordLength, QStringLiteral("negative text length"));
  if (length > r.remaining()) raiseError(BrvError::InputPastEnd);
  const char* p = bytes.constData() + r.offset();
  r.skip(length);
  return length == 0 ? QString() : DecodeText(p, length);
}

// The index's entry count, checked against the file's size.
qint32 readIndexHead(ByteReader& r) {
  r.seekPosition(5);
  const qint32 highest = r.i32();
  if (highest < -1) raiseError(BrvError::BadRecordLength, QStringLiteral("negative entry count"));
  if ((static_cast<qint64>(highest) + 1) * kMinEntryBytes > r.remaining()) raiseError(BrvError::InputPastEnd);
  return highest;
}

LookupIndexEntry readIndexEntry(ByteReader& r, const QByteArray& bytes) {
  LookupIndexEntry e;
  e.Key = storedText(r, bytes);
  e.Title = storedText(r, bytes);
  e.ArtistLast = storedText(r, bytes);
  e.DatPos = r.i32();
  return e;
}

bool readStamp(const QString& path, float* stamp) {
  QByteArray head;
  if (!readFileStart(path, 4, &head) || head.size() < 4) return false;
  *stamp = ByteReader(head).f32();
  return true;
}

// Reads a file mapped into memory, so that a record is read by its position without
// copying the whole file.
class MappedFile {
 public:
  explicit MappedFile(const QString& path) : m_file(path) {
    // Only an ordinary file is opened: a pipe in its place would hold the open.
    if (!fileExists(path) || !m_file.open(QIODevice::ReadOnly) || m_file.size() == 0) return;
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

bool LookupPairChecks(const QString& datPath, const QString& ptrPath, QString* why) {
  auto fail = [why](const QString& text) {
    if (why) *why = text;
    return false;
  };
  if (!fileExists(datPath) || !fileExists(ptrPath)) return fail(QStringLiteral("a file is missing"));
  if (!LookupFilesPaired(datPath, ptrPath)) return fail(QStringLiteral("the files do not match versions"));
  QByteArray bytes;
  if (!readWholeFile(ptrPath, &bytes)) return fail(QStringLiteral("the index cannot be read"));
  const qint64 datSize = QFileInfo(datPath).size();
  try {
    ByteReader r(bytes, ByteReader::PastEnd::Fails);
    const qint32 highest = readIndexHead(r);
    for (qint64 i = 0; i <= highest; ++i) {
      const LookupIndexEntry e = readIndexEntry(r, bytes);
      if (e.DatPos < 1 || e.DatPos > datSize) return fail(QStringLiteral("the index points past the records"));
    }
  } catch (const BrvError& e) {
    return fail(QStringLiteral("the index is damaged (") + e.description + QLatin1Char(')'));
  }
  return true;
}

void ShowMispairedMessage() {
  PrepareMsgBox();
  msgBox(QStringLiteral("The files used in Data Lookup do not match versions.") + kCrLf +
             QStringLiteral("Please contact Kellford's for the 'Data Lookup files.'"),
         MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Mispaired Data Files!"));
}

void runLookupLoad(const LookupLoadHooks& hooks) {
  const FrameState& frame = frameState();
  for (const QString& path : {frame.gLookupPtrFile, frame.gLookupDatFile}) {
    if (fileExists(path)) continue;
    PrepareMsgBox();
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
    const qint32 highest = readIndexHead(r);
    if (hooks.setMaximum) hooks.setMaximum(static_cast<int>(highest / 50.0 + 0.5));

    const size_t count = static_cast<size_t>(highest + 1);
    st.gLookupIndex.assign(count, LookupIndexEntry{});
    st.gOldLookup.assign(count, LookupIndexEntry{});
    for (size_t i = 0; i < count && !st.gCancelLoad; ++i) {
      st.gLookupIndex[i] = readIndexEntry(r, bytes);
      if (hooks.yield) hooks.yield();
      if ((i + 1) % 50 == 0 && hooks.tick) hooks.tick();
    }
    // The publisher's files are used as their head announces them; bytes after the last
    // entry (a count too small, or a tail left by the tool that wrote the file) are noted.
    if (!st.gCancelLoad && r.remaining() > 0) {
      WriteTrace(QStringLiteral("Lookup file ") + ptrPath +
                 QStringLiteral(": %1 bytes after the %2 entries it announces, not read").arg(r.remaining()).arg(count));
    }
  } catch (const BrvError& e) {
    st.gLookupIndex.clear();
    st.gOldLookup.clear();
    st.lookupSearch = LookupSearchIndex{};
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
  st.lookupSearch = LookupSearchIndex{};  // made by the first search
  return true;
}

qint32 FindLookupKey(const QString& name, qint32 hint) {
  LibraryState& st = libraryState();
  const auto& index = st.gLookupIndex;
  if (index.empty()) return -1;
  if (!st.lookupSearch.built || st.lookupSearch.entries != index.size()) buildSearchIndex();
  const LookupSearchIndex& search = st.lookupSearch;
  const qint64 highest = static_cast<qint64>(index.size()) - 1;
  const qint64 start = std::clamp<qint64>(hint, 0, highest);

  // The scan from start ends at the first key whose first character sorts after the name's;
  // keys come in runs of one first character, so the locale is asked once per run.
  static QCollator collator = [] {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  const QString first(firstOf(name));
  qint64 end = highest + 1;
  auto run = std::upper_bound(search.runs.begin(), search.runs.end(), start,
                              [](qint64 at, const LookupSearchIndex::Run& r) { return at < r.start; });
  for (--run; run != search.runs.end(); ++run) {
    if (collator.compare(QString(run->first), first) > 0) {
      end = std::max(run->start, start);
      break;
    }
  }

  // The first entry in that stretch whose key is the name as it stands, or whose key without
  // blanks is the name, or the name without underscores.
  const QString folded = name.toCaseFolded();
  qint64 best = -1;
  const QString withoutUnderscores = StripUnderscores(name).toCaseFolded();
  for (const qint64 at : {firstFrom(search.byKey, search.nextByKey, folded, start),
                          firstFrom(search.byStripped, search.nextByStripped, folded, start),
                          firstFrom(search.byStripped, search.nextByStripped, withoutUnderscores, start)}) {
    if (at >= 0 && (best < 0 || at < best)) best = at;
  }
  return best >= 0 && best < end ? static_cast<qint32>(best) : -1;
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
    record.Comments = storedText(r, dat.bytes());
    record.ArtistFirst = storedText(r, dat.bytes());
    record.Level = storedText(r, dat.bytes());
    record.Occasion = storedText(r, dat.bytes());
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
