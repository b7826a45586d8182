// Measures the library store: reading and saving the library file, removing a song, and
// loading and searching the lookup index. Each time is shown beside the time of one plain
// read (or write, with the same flush to disk) of the same bytes, as a ratio.
//
//   library_bench            the built-in libraries of 1,000, 10,000 and 32,767 songs
//   library_bench FILE...    also reads each FILE (any library version) and prints what it holds
//   library_bench --files-only FILE...   reads only the files
//   library_bench --import FILE.imp      reads an import file into a fresh library, as Read
//                                        Import File does without its file dialog

#include "app/program_links.h"
#include "frame/frame_state.h"
#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"
#include "interfaces/file_store.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/message_box.h"
#include "library/crypto.h"
#include "library/data_lookup.h"
#include "library/data_operations.h"
#include "library/import_dialogs.h"
#include "library/import_file.h"
#include "library/library_file.h"
#include "library/library_hooks.h"
#include "library/library_state.h"
#include "library/record_operations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace brv;

namespace {

// Answers each message box at once, so a call being timed never waits for a user: Yes to a Yes/No
// question, Ok to anything else.
class YesBoxes final : public MessageBoxes {
 public:
  MsgResult show(const MsgRequest& request) override {
    return request.buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
  }
};

// The import's windows without a screen; the event loop still runs now and then.
class NoImportWindows final : public QuietImportDialogs {
 public:
  void yield() override { QCoreApplication::processEvents(); }
};

// A grid whose current row holds song 0.
class FirstRowView final : public LibraryViewStandIn {
 public:
  int currentRow() const override { return 1; }
  // The row is ignored, so song 0 is the answer whichever row is asked about; RemoveSong works on
  // it through this view.
  QString songIndexText(int) const override { return QStringLiteral("0"); }
};

// Returns the shortest of the runs in milliseconds, the one least disturbed by other work on the
// machine. What prepare does stays outside the timer, and an empty function is allowed for it. A
// cost paid only in the first run is therefore hidden. With no runs the result is the starting
// value, 1e300.
double bestMs(int runs, const std::function<void()>& prepare, const std::function<void()>& measured) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    if (prepare) prepare();
    QElapsedTimer timer;
    timer.start();
    measured();
    best = std::min(best, timer.nsecsElapsed() / 1e6);
  }
  return best;
}

// The ratio is the measured time over the plain one, so 30 ms beside a plain 2 ms prints 15.0.
void row(const char* what, double ms, double plainMs) {
  std::printf("  %-34s %9.2f ms   plain %8.2f ms   ratio %6.1f\n", what, ms, plainMs, ms / plainMs);
}

// Nothing here is random: the same count gives the same songs, so results of two runs can be
// compared.
std::vector<SongRecord> makeLibrary(int count) {
  std::vector<SongRecord> songs(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    SongRecord& s = songs[static_cast<size_t>(i)];
    const QString n = QString::number(i);
    s.PartNo = QStringLiteral("ESP ") + n;
    s.Title = QStringLiteral("A Song Title Of Some Length ") + n;
    s.SongType = i % 3 == 0 ? QStringLiteral("SC") : i % 3 == 1 ? QStringLiteral("HD") : QStringLiteral("RD");
    s.Level = QStringLiteral("MS,Plus");
    s.ArtistFirst = QStringLiteral("Firstname");
    s.ArtistLast = QStringLiteral("Lastname ") + n;
    s.Occasion = QStringLiteral("Christmas");
    s.BPM = 128;
    // Even songs get 0, odd ones a date that repeats after 400 songs with half a day added: song 5
    // gets 46005.5, and so does song 405.
    s.LastUsed = i % 2 ? 46000.0 + i % 400 + 0.5 : 0;
    s.Comments = QStringLiteral("A comment about the song");
    s.CueSheet = QStringLiteral("C:\\BRV\\cuesheets\\ESP") + n + QStringLiteral(".doc");
    s.AutoSheet = 1;
    for (int t = 0; t < 2; ++t) {
      TrackRecord tr;
      tr.FileName = QStringLiteral("C:\\MP3\\ESP") + n + (t ? QStringLiteral(" called.mp3") : QStringLiteral(".mp3"));
      tr.Description = t ? QStringLiteral("Called") : QStringLiteral("Instrumental");
      tr.EQOn = -1;
      tr.EQ.fill(2);
      tr.LoopStart = 12000;
      tr.LoopEnd = 180000;
      tr.Tempo = 2;
      tr.Volume = 80;
      s.Tracks.push_back(tr);
    }
  }
  return songs;
}

// The steps build on each other: the first save makes the file that the reads measure, and its
// bytes are what the plain write writes. The removal comes last because it changes both the
// library in memory and the file.
void benchLibrary(int count) {
  resetLibraryState();
  const QString file = frameState().gDataFile;
  libraryState().gSongs = makeLibrary(count);
  libraryState().gLibraryEmpty = false;
  SaveData(file);
  QByteArray bytes;
  readWholeFile(file, &bytes);
  // A copy, because RemoveSong changes gSongs and each removal round has to start from the full
  // library.
  const auto songs = libraryState().gSongs;
  std::printf("%d songs, 2 tracks each (%lld bytes)\n", count, static_cast<long long>(bytes.size()));

  QByteArray scratch;
  const double plainRead = bestMs(5, {}, [&] { readWholeFile(file, &scratch); });
  // As at start-up: no library in memory before the read.
  const double read = bestMs(5, [] { libraryState().gSongs = {}; }, [&] { DataFileRead(file); });
  row("read the library file", read, plainRead);
  // As start-up does them: the start-up copy (which proves the file whole and writes
  // libraryrestore.kel), then the read, which takes the songs the copy read.
  const double startUp = bestMs(5, [] { resetLibraryState(); }, [&] {
    AutoBackup(file);
    DataFileRead(file);
  });
  row("start-up: copy and read", startUp, plainRead);
  std::vector<SongRecord> parsed;
  // The file is read again inside the timed part, so this figure includes a plain read. The songs
  // go into a local list, and those of the last round are dropped before the timer starts.
  const double parse = bestMs(5, [&] { parsed = {}; }, [&] {
    QByteArray raw;
    readWholeFile(file, &raw);
    readLibraryBytes(raw, kLibraryVersion, {}, parsed);
  });
  row("  of it the songs alone", parse, plainRead);

  const QString plainPath = frameState().path(QStringLiteral("\\plain.bin"));
  const double plainWrite = bestMs(5, {}, [&] { writeWholeFile(plainPath, bytes); });
  // What is saved is the library that the last start-up round left in memory; the parse above
  // filled only its own list.
  const double save = bestMs(5, {}, [&] { SaveData(file); });
  row("save the library", save, plainWrite);

  const double remove = bestMs(
      3, [&] { libraryState().gSongs = songs; }, [&] { RemoveSong(); });
  row("remove song 0 (and save)", remove, plainWrite);
}

// Writes a made-up index as two files, one with the keys and one with the details they point to,
// then times loading it and searching it. There must be at least one entry, since the names
// searched for are drawn from the keys.
void benchLookup(int entries) {
  resetLibraryState();
  ByteWriter dat;
  dat.f32(7.0f);
  std::vector<qint32> positions;
  positions.reserve(static_cast<size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    // Positions count from 1: the leading float takes 4 bytes, so the first entry is at 5.
    positions.push_back(static_cast<qint32>(dat.size() + 1));
    dat.text32(EncodeText(QStringLiteral("Comments"))).text32(EncodeText(QStringLiteral("First")));
    dat.text32(EncodeText(QStringLiteral("Plus"))).text32(EncodeText(QStringLiteral("Spring"))).i16(128).i16(1);
  }
  // Keys ordered by their first character, as the shipped index is.
  QStringList keys;
  for (int i = 0; i < entries; ++i) {
    // The number makes each key unique: 0 gives "ABC 0", 27 gives "BBC 27".
    keys.append(QString(QChar('A' + i % 26)) + QStringLiteral("BC ") + QString::number(i));
  }
  keys.sort(Qt::CaseInsensitive);
  ByteWriter ptr;
  // The header holds the last index, not the count: 99999 for 100,000 entries.
  ptr.f32(7.0f).i32(entries - 1);
  for (int i = 0; i < entries; ++i) {
    ptr.text32(EncodeText(keys[i])).text32(EncodeText(QStringLiteral("A Title ") + QString::number(i)));
    // Positions go by place in the sorted list, not by the number in the key. The detail records
    // are all alike, so it does not matter which one a key gets.
    ptr.text32(EncodeText(QStringLiteral("Artist"))).i32(positions[static_cast<size_t>(i)]);
  }
  writeWholeFile(frameState().gLookupPtrFile, ptr.data());
  writeWholeFile(frameState().gLookupDatFile, dat.data());
  std::printf("lookup index of %d entries (%lld bytes)\n", entries, static_cast<long long>(ptr.size()));

  QByteArray scratch;
  const double plainRead = bestMs(5, {}, [&] { readWholeFile(frameState().gLookupPtrFile, &scratch); });
  const double load = bestMs(5, {}, [&] { runLookupLoad(); });
  row("load the lookup index", load, plainRead);

  QStringList names;
  // The fixed seed draws the same names in each run of the program.
  QRandomGenerator random(42);
  for (int i = 0; i < 1000; ++i) {
    QString name = keys[random.bounded(entries)];
    // A quarter of the names have an underscore for the space. Name 0 gets both this and the X
    // below, so the first search timed is one for a missing key.
    if (i % 4 == 0) name.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (i % 10 == 0) name += QStringLiteral("X");  // found nowhere
    names.append(name);
  }
  int found = 0;
  QElapsedTimer firstSearch;
  // Timed once and not through bestMs, whose shortest run would leave out the building of the
  // index.
  firstSearch.start();
  FindLookupKey(names[0], 0);
  row("first key search (builds its index)", firstSearch.nsecsElapsed() / 1e6, plainRead);
  // The count is cleared before each run, so the figure printed below is out of 1,000 and not the
  // sum of three runs.
  const double search = bestMs(3, [&] { found = 0; }, [&] {
    for (const QString& n : names) found += FindLookupKey(n, 0) >= 0;
  });
  row("1,000 key searches", search, plainRead);
  std::printf("  (%d of 1,000 found)\n", found);
}

// The peak resident size of a program that holds 32,767 songs through a start-up (the
// start-up copy and the read), a save and a removal, measured in a process of its own.
void peakForLargeLibrary() {
  // Text still in the buffer would be copied into the child and printed twice.
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    const QString file = frameState().gDataFile;
    libraryState().gSongs = makeLibrary(kMaxSongs);
    libraryState().gLibraryEmpty = false;
    SaveData(file);
    resetLibraryState();
    AutoBackup(file);
    DataFileRead(file);
    SaveData(file);
    RemoveSong();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 204800 prints as 200.0 MB.
    std::printf("peak resident size, 32,767 songs read, saved and one removed: %.1f MB\n",
                usage.ru_maxrss / 1024.0);
    // _exit does not flush stdio, so the line above would be lost without this.
    std::fflush(stdout);
    // Returning instead would take the child through the rest of main, where its QTemporaryDir
    // would remove the folder the parent still uses.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

// One single run, timed from the file read to the last song parsed. The songs go into a local
// list, so the library in memory stays as it is.
void readNamedFile(const char* name) {
  const QString path = QString::fromLocal8Bit(name);
  QElapsedTimer timer;
  timer.start();
  QByteArray bytes;
  if (!readWholeFile(path, &bytes)) {
    std::printf("%s: cannot be read\n", name);
    return;
  }
  const QString version = libraryVersionOf(bytes);
  std::vector<SongRecord> songs;
  QString problem;
  try {
    readLibraryBytes(bytes, version, {}, songs);
  } catch (const BrvError& e) {
    // A damaged file does not end the run: the description is added to the printed line, and the
    // next file follows.
    problem = e.description;
  }
  const double ms = timer.nsecsElapsed() / 1e6;
  qint64 tracks = 0;
  for (const SongRecord& s : songs) tracks += static_cast<qint64>(s.Tracks.size());
  std::printf("%s: version %s, %zu songs, %lld tracks, read in %.2f ms%s%s\n", name,
              version.toLatin1().constData(), songs.size(), static_cast<long long>(tracks), ms,
              problem.isEmpty() ? "" : ", damaged: ", problem.toLocal8Bit().constData());
}

// Each file starts from a reset library, so the songs counted come from this import alone. The
// non-blank lines are counted before the timer starts.
void importNamedFile(const char* name) {
  const QString path = QString::fromLocal8Bit(name);
  QByteArray bytes;
  if (!readWholeFile(path, &bytes)) {
    std::printf("%s: cannot be read\n", name);
    return;
  }
  qsizetype lines = 0;
  for (const QString& line : fromAnsiLines(bytes)) lines += line.trimmed().isEmpty() ? 0 : 1;
  resetLibraryState();
  NoImportWindows windows;
  setImportDialogs(&windows);
  QElapsedTimer timer;
  timer.start();
  ReadImportFileFrom(path);
  const double ms = timer.nsecsElapsed() / 1e6;
  // The dialogs are a local object, so the pointer to them is taken back before it goes out of
  // scope.
  setImportDialogs(nullptr);
  const size_t added = libraryState().gLibraryEmpty ? 0 : libraryState().gSongs.size();
  std::printf("import: %lld lines, %zu songs added in %.0f ms\n", static_cast<long long>(lines), added, ms);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  installProgramLinks();
  QTemporaryDir folder;
  // Must come before any save: the benchmarks write to paths taken from the frame state, which now
  // lie in the temporary folder.
  resetFrameState(folder.path());
  YesBoxes boxes;
  setMessageBoxes(&boxes);
  FirstRowView view;
  setLibraryView(&view);

  // Index of the first argument that is still to be read as a library file; the import sets it to
  // argc, so the last loop has nothing to do.
  int first = 1;
  if (argc > 2 && QByteArray(argv[1]) == "--import") {
    for (int i = 2; i < argc; ++i) importNamedFile(argv[i]);
    first = argc;
  } else if (argc > 1 && QByteArray(argv[1]) == "--files-only") {
    first = 2;
  } else {
    // Runs first because the child starts with the parent's memory, and libraries left by the
    // other benchmarks would raise its peak.
    peakForLargeLibrary();
    for (int count : {1000, 10000, kMaxSongs}) benchLibrary(count);
    benchLookup(100000);
    resetLibraryState();
  }
  for (int i = first; i < argc; ++i) readNamedFile(argv[i]);
  setLibraryView(nullptr);
  setMessageBoxes(nullptr);
  return 0;
}
