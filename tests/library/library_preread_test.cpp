#include "library/data_operations.h"
#include "library/library_preread.h"

#include "library_test_support.h"

#include <QFile>

namespace brv {
namespace {

using test::positionalFile;
using test::sampleLibrary;

class LibraryPrereadTest : public test::LibraryTest {
 protected:
  void writeLibrary(const QByteArray& bytes) const { folder.write(QStringLiteral("library.kel"), bytes); }
  void startAhead() const {
    startLibraryPreread(dataFile(), folder.file(QStringLiteral("\\libraryrestore.kel")),
                        folder.file(QStringLiteral("\\lastused.kel")));
  }

  // What the start-up copy's step and the library read that follows leave.
  struct Outcome {
    bool copied = false;
    QByteArray copy;
    QString trace;
    std::vector<SongRecord> songs;
  };
  Outcome startUp(const QByteArray& library, bool ahead, const QByteArray& restore) {
    QFile::remove(folder.file(QStringLiteral("libraryrestore.kel")));
    if (!restore.isEmpty()) folder.write(QStringLiteral("libraryrestore.kel"), restore);
    QFile::remove(folder.file(QStringLiteral("trace.log")));
    resetLibraryState();
    boxes.clear();
    writeLibrary(library);
    if (ahead) startAhead();
    AutoBackup(dataFile());
    DataFileRead();
    Outcome o;
    o.copied = folder.exists(QStringLiteral("libraryrestore.kel"));
    o.copy = folder.read(QStringLiteral("libraryrestore.kel"));
    o.trace = trace();
    o.songs = songs();
    return o;
  }
};

// The library read ahead on its own thread leaves what the start-up's own read leaves: the
// same start-up copy (made, kept or none), the same trace, the same songs with their dates,
// whole, damaged or unknown.
TEST_F(LibraryPrereadTest, AReadAheadLeavesWhatTheStartUpsOwnReadLeaves) {
  const QByteArray whole = positionalFile(sampleLibrary({1, 2, 1}), QStringLiteral("v.1.5"));
  QByteArray damaged = whole;
  damaged.chop(3);
  QByteArray unknown = whole;
  unknown.replace(2, 5, "v.2.0");
  folder.write(QStringLiteral("lastused.kel"), "0,12/18/2026 7:05:00 PM\r\n9,12/18/2026\r\n2,12/17/2026");
  struct Case {
    const char* what;
    QByteArray library;
    QByteArray restore;  // the start-up copy before the start
    bool copied;
  } cases[] = {{"whole", whole, {}, true},
               {"whole, copy kept", whole, whole, true},
               {"whole, copy older", whole, damaged, true},
               {"damaged", damaged, {}, false},
               {"unknown version", unknown, {}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome own = startUp(c.library, false, c.restore);
    const Outcome ahead = startUp(c.library, true, c.restore);
    EXPECT_EQ(own.copied, c.copied);
    EXPECT_EQ(ahead.copied, own.copied);
    EXPECT_EQ(ahead.copy, own.copy);
    EXPECT_EQ(ahead.trace, own.trace);
    EXPECT_EQ(ahead.songs, own.songs);
  }
  EXPECT_NE(startUp(whole, true, {}).songs[0].LastUsed, 0);
}

// A file changed after it was read ahead, replaced or written in place with the same size,
// is copied and read as it is now; so are the dates.
TEST_F(LibraryPrereadTest, AFileChangedAfterTheReadAheadIsCopiedAndReadAsItIsNow) {
  auto before = sampleLibrary({1, 2});
  auto now = before;
  now[0].Title[0] = QLatin1Char('Z');  // the same length: the same size in place
  const QByteArray nowBytes = positionalFile(now, QStringLiteral("v.1.5"));
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "written in place");
    resetLibraryState();
    QFile::remove(folder.file(QStringLiteral("libraryrestore.kel")));
    writeLibrary(positionalFile(before, QStringLiteral("v.1.5")));
    folder.write(QStringLiteral("lastused.kel"), "0,12/18/2026");
    startAhead();
    finishLibraryPreread();
    if (replaced) {
      QFile::remove(folder.file(QStringLiteral("library.kel")));
      writeLibrary(nowBytes);
    } else {
      QFile file(folder.file(QStringLiteral("library.kel")));
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_EQ(file.write(nowBytes), nowBytes.size());
    }
    QFile::remove(folder.file(QStringLiteral("lastused.kel")));
    folder.write(QStringLiteral("lastused.kel"), "1,12/18/2026");
    AutoBackup(dataFile());
    DataFileRead();
    EXPECT_EQ(folder.read(QStringLiteral("libraryrestore.kel")), nowBytes);
    ASSERT_EQ(songs().size(), now.size());
    EXPECT_EQ(songs()[0].LastUsed, 0);
    EXPECT_NE(songs()[1].LastUsed, 0);
    songs()[1].LastUsed = 0;
    EXPECT_EQ(songs(), now);
  }
}

// The read waits for start-up to let it go: it reads the files as they are then, and a read
// never let go neither holds up the next one nor the take.
TEST_F(LibraryPrereadTest, AReadHeldUntilLetGoReadsTheFilesAsTheyAreThen) {
  const auto first = sampleLibrary({1});
  const auto then = sampleLibrary({2, 1, 3});
  writeLibrary(positionalFile(first, QStringLiteral("v.1.5")));
  startAhead();
  startAhead();  // the first one, never let go, is dropped
  QFile::remove(folder.file(QStringLiteral("library.kel")));
  writeLibrary(positionalFile(then, QStringLiteral("v.1.5")));
  releaseLibraryPreread();
  std::optional<LibraryPreread> read = takeLibraryPreread(dataFile());
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(read->whole);
  EXPECT_EQ(read->songs, then);

  startAhead();  // taken without being let go: the take lets it go
  read = takeLibraryPreread(dataFile());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->songs, then);
}

}  // namespace
}  // namespace brv
