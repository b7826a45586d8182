#pragma once

// Doubles and fixtures shared by the library's tests: a library window that records what
// it was asked, a player and playlists that record their calls, a recorder for fatal
// reports, and builders for library files written field by field from their layouts.

#include "frame/frame_state.h"
#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"
#include "library/crypto.h"
#include "library/library_file.h"
#include "library/library_hooks.h"
#include "library/library_state.h"
#include "library/song_store.h"
#include "player/player_services.h"
#include "player/player_state.h"
#include "playlists/playlist_services.h"
#include "playlists/playlist_state.h"

#include "support/fixed_clock.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QStringList>

#include <ostream>

#include <gtest/gtest.h>

namespace brv {

// Readable failures: a record prints as its title and track count.
inline void PrintTo(const SongRecord& s, std::ostream* os) {
  *os << "{" << s.Title.toStdString() << ", " << s.Tracks.size() << " tracks, LastUsed " << s.LastUsed << "}";
}

}  // namespace brv

namespace brv::test {

// The grid as the library reaches it: refilled from the song store's notices of songs added
// or changed (counted in refreshes), or of the library read again (in replacements), and
// within a removal.
class FakeLibraryView final : public LibraryView {
 public:
  FakeLibraryView() {
    setLibraryView(this);
    SongStore* store = &songStore();
    m_heard = {QObject::connect(store, &SongStore::songsAdded, [this] { refresh(); }),
               QObject::connect(store, &SongStore::songsChanged, [this] { refresh(); }),
               QObject::connect(store, &SongStore::libraryReplaced, [this] { ++replacements; })};
  }
  ~FakeLibraryView() override {
    for (const QMetaObject::Connection& c : m_heard) QObject::disconnect(c);
    setLibraryView(nullptr);
  }

  int currentRow() const override { return row; }
  QString songIndexText(int r) const override { return r >= 0 && r < rows.size() ? rows[r] : QString(); }
  void refillAfterRemoval(int rowCount, int r) override {
    removalRowCounts.append(rowCount);
    refresh();
    removalRows.append(r);
  }
  void setLibraryItemsEnabled(bool enabled) override { itemsEnabled = enabled; }
  void setSongCountLabels(const QString& total, const QString& shownText) override {
    totalLabel = total;
    shownLabel = shownText;
  }
  int shownCount() const override { return shown; }
  void unloadMainWindow() override { ++unloads; }

  // Rows as the grid shows them: row 0 is the heading, row r holds rows[r] in column 0.
  void showSongs(int count) {
    rows = {QStringLiteral("")};
    for (int i = 0; i < count; ++i) rows.append(QString::number(i));
  }

  QStringList rows;
  bool failRefresh = false;  // the refill fails, to reach the failure paths
  int row = 1;
  int shown = 0;
  int refreshes = 0;
  int replacements = 0;
  int unloads = 0;
  int itemsEnabled = -1;  // -1: never set
  QList<int> removalRowCounts;
  QList<int> removalRows;
  QString totalLabel;
  QString shownLabel;

 private:
  void refresh() {
    if (failRefresh) raiseError(BrvError::SubscriptOutOfRange);
    ++refreshes;
  }
  QList<QMetaObject::Connection> m_heard;
};

class FakePlayer final : public PlayerServices {
 public:
  FakePlayer() { setPlayerServices(this); }
  ~FakePlayer() override { setPlayerServices(nullptr); }
  void StopTrack(bool stopPlayer) override {
    calls.append(stopPlayer ? QStringLiteral("StopTrack(true)") : QStringLiteral("StopTrack(false)"));
    playerState().gPlaying = false;
  }
  void hide() override { calls.append(QStringLiteral("hide")); }
  void closeRequest() override {}
  bool savePlayerSettings() override { return true; }
  void showSoundCardSettings() override {}
  QStringList calls;
};

class FakePlaylists final : public PlaylistServices {
 public:
  FakePlaylists() { setPlaylistServices(this); }
  ~FakePlaylists() override { setPlaylistServices(nullptr); }
  void AdjustPlaylistsForRemoval(qint32 song, qint32 track) override { removals.append({song, track}); }
  bool playlistWindowVisible() const override { return windowVisible; }
  void minimizePlaylistWindow() override { ++minimized; }
  QList<QPair<qint32, qint32>> removals;
  bool windowVisible = false;
  int minimized = 0;
};

struct FatalReport {
  int number = 0;
  QString description;
  QString originator;
  QString otherInfo;
};

class FatalRecorder {
 public:
  FatalRecorder() {
    setFatalReporter([this](int number, const QString& description, const QString&,
                            const QString& originator, const QString& otherInfo) {
      reports.append({number, description, originator, otherInfo});
    });
  }
  ~FatalRecorder() { setFatalReporter({}); }
  QList<FatalReport> reports;
};

// A fresh library in a temporary program folder, with every neighbour doubled.
class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest() {
    resetLibraryState();
    resetPlayerState();
    resetPlaylistState();
  }
  ~LibraryTest() override {
    resetLibraryState();
    resetPlayerState();
    resetPlaylistState();
  }

  QString trace() const { return QString::fromLatin1(folder.read(QStringLiteral("trace.log"))); }
  std::vector<SongRecord>& songs() { return libraryState().gSongs; }
  QString dataFile() const { return frameState().gDataFile; }
  // The library in memory, empty or not as it is.
  void useSongs(std::vector<SongRecord> s) {
    songs() = std::move(s);
    libraryState().gLibraryEmpty = songs().empty();
  }

  TempProgramFolder folder;
  FixedClock clock;
  ScriptedMessageBoxes boxes;
  FakeLibraryView view;
  FakePlayer player;
  FakePlaylists playlists;
  FatalRecorder fatal;
};

// True when the bytes read as a library with songs, every one of them whole.
inline bool readsWholeLibrary(const QByteArray& bytes) {
  try {
    std::vector<SongRecord> songs;
    readLibraryBytes(bytes, libraryVersionOf(bytes), {}, songs);
    return !songs.empty();
  } catch (const BrvError&) {
    return false;
  }
}

// A song with every field set to values that tell songs and tracks apart.
inline SongRecord sampleSong(int n, int tracks) {
  SongRecord s;
  const QString k = QString::number(n);
  s.PartNo = QStringLiteral("ABC ") + k;
  s.Title = QStringLiteral("Caf\u00e9 Title ") + k;
  s.SongType = QStringLiteral("SC");
  s.Level = QStringLiteral("Plus ") + k;
  s.ArtistFirst = QStringLiteral("First") + k;
  s.ArtistLast = QStringLiteral("Last") + k;
  s.Occasion = QStringLiteral("Theme ") + k;
  s.BPM = static_cast<qint16>(120 + n);
  s.Comments = QStringLiteral("Comment ") + k;
  s.CueSheet = QStringLiteral("C:\\cues\\") + k + QStringLiteral(".doc");
  s.AutoSheet = static_cast<qint16>(n % 2);
  for (int t = 0; t < tracks; ++t) {
    TrackRecord tr;
    tr.FileName = QStringLiteral("C:\\MP3\\%1-%2.mp3").arg(n).arg(t);
    tr.Description = t == 0 ? QStringLiteral("Instrumental") : QStringLiteral("Called %1").arg(t);
    tr.EQOn = -1;
    for (int b = 0; b < 11; ++b) tr.EQ[b] = (b - 5) * (t + 1) + n;
    tr.LoopStart = 1000 * n + t;
    tr.LoopEnd = 90000 + n;
    tr.UseLoop = -1;
    tr.Tempo = -3 + t;
    tr.Pitch = 2 - n;
    tr.Volume = 80 + t;
    tr.Spare = static_cast<qint16>(7 + t);
    s.Tracks.push_back(tr);
  }
  return s;
}

inline std::vector<SongRecord> sampleLibrary(std::initializer_list<int> trackCounts) {
  std::vector<SongRecord> out;
  int n = 0;
  for (int tracks : trackCounts) out.push_back(sampleSong(n++, tracks));
  return out;
}

// The layouts with byte positions, field by field: "v.1.2" to "v.1.5".
inline QByteArray positionalFile(const std::vector<SongRecord>& songs, const QString& version) {
  ByteWriter w;
  w.bytes(QByteArray("\xE6\xE6", 2)).fixedText(version, 5).i16(static_cast<qint32>(songs.size()) - 1);
  for (const SongRecord& s : songs) {
    w.i16(static_cast<qint32>(s.Tracks.size()) - 1).text16(s.PartNo).text16(s.Title);
    if (version == QLatin1String("v.1.5")) {
      w.text16(s.SongType);
    } else {
      w.i16(s.SongType == QLatin1String("HD") ? 1 : s.SongType == QLatin1String("RD") ? 2 : 0);
    }
    w.text16(s.Level).text16(s.ArtistFirst).text16(s.ArtistLast).text16(s.Occasion).i16(s.BPM);
    w.text16(s.Comments).text16(s.CueSheet).i16(s.AutoSheet);
    for (const TrackRecord& t : s.Tracks) {
      w.text16(t.Description).text16(t.FileName);
      for (qint32 eq : t.EQ) w.i16(eq);
      if (version == QLatin1String("v.1.3")) {
        w.zeros(20);
        continue;
      }
      w.i16(t.EQOn);
      if (version == QLatin1String("v.1.2")) continue;
      w.i32(t.LoopStart).i32(t.LoopEnd).i16(t.UseLoop);
      if (version == QLatin1String("v.1.4")) continue;
      w.i32(t.Tempo).i32(t.Pitch).i32(t.Volume).i16(t.Spare);
    }
  }
  return w.data();
}

// The fixed-record layouts "v.1.0" and "v.1.1": each field in its own 128-byte record.
inline QByteArray recordFile(const std::vector<SongRecord>& songs, bool v11) {
  RecordWriter w;
  if (v11) w.text(QStringLiteral("v.1.1"));
  w.i32(static_cast<qint64>(songs.size()) - 1);
  for (const SongRecord& s : songs) {
    w.i32(static_cast<qint64>(s.Tracks.size()) - 1).text(s.PartNo).text(s.Title);
    if (v11) w.i16(s.SongType == QLatin1String("HD") ? 1 : 0).text(s.Level);
    w.text(s.ArtistFirst).text(s.ArtistLast).text(s.Occasion).i16(s.BPM).text(s.Comments).text(s.CueSheet);
    w.i16(s.AutoSheet == 1 ? -1 : 0);
    for (const TrackRecord& t : s.Tracks) {
      w.text(t.Description).text(t.FileName);
      if (!v11) continue;
      for (int b = 0; b < 10; ++b) w.i32(t.EQ[b]);
      w.i16(t.EQOn);
    }
  }
  return w.data();
}

// lookup.ptr and lookup.dat built field by field, with the stored (scrambled) texts; the
// entries come in index order and need the members key, title, artistFirst, artistLast,
// comments, level, occasion, bpm and type.
struct LookupFiles {
  QByteArray ptr;
  QByteArray dat;
};

template <class Entry>
LookupFiles lookupFiles(const QList<Entry>& entries, float ptrStamp, float datStamp) {
  ByteWriter dat;
  dat.f32(datStamp);
  QList<qint32> positions;
  for (const Entry& s : entries) {
    positions.append(static_cast<qint32>(dat.size() + 1));
    dat.text32(EncodeText(s.comments)).text32(EncodeText(s.artistFirst)).text32(EncodeText(s.level));
    dat.text32(EncodeText(s.occasion)).i16(s.bpm).i16(s.type);
  }
  ByteWriter ptr;
  ptr.f32(ptrStamp).i32(static_cast<qint32>(entries.size()) - 1);
  for (qsizetype i = 0; i < entries.size(); ++i) {
    const Entry& s = entries[i];
    ptr.text32(EncodeText(s.key)).text32(EncodeText(s.title)).text32(EncodeText(s.artistLast)).i32(positions[i]);
  }
  return {ptr.data(), dat.data()};
}

}  // namespace brv::test
