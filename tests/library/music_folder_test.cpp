/*
 * Checks how the music folder is loaded, picked, stored and used to judge file names. Each test
 * begins with no settings file, then scripts the message box answers and the folder picker before
 * calling the code. Results are read back from three places that must agree: the folder in
 * importState(), the raw bytes of import.cfg, and the boxes shown. Answers and picks have to be
 * set before the call that uses them, and the box list grows through a test unless cleared.
 */
#include "library/music_folder.h"

#include "import_test_support.h"
#include "interfaces/file_store.h"

#include <sys/stat.h>

namespace brv {
namespace {

class MusicFolder : public test::ImportTest {
 protected:
  // The base fixture is built first, so gImportFile can already be asked for here. With the file
  // gone, LoadMusicFolder takes its first-use path.
  MusicFolder() { QFile::remove(cfgPath()); }
  QString cfgPath() const { return frameState().gImportFile; }
  QByteArray cfg() const { return folder.read(QStringLiteral("\\config\\import.cfg")); }
};

TEST_F(MusicFolder, FirstUseYesTakesTheDefaultFolderAndCreatesIt) {
  // Removed beforehand so that the isDir check below proves the load created the folder.
  QDir(music()).removeRecursively();
  boxes.answer(MsgResult::Yes);
  LoadMusicFolder();
  ASSERT_EQ(boxes.count(), 1);
  const MsgRequest& q = boxes.shown()[0];
  EXPECT_EQ(q.title, QStringLiteral("Accept Default Music Directory?"));
  EXPECT_EQ(q.text, QStringLiteral("Do you wish to use ") + folder.home() + QStringLiteral("/MP3/ as your default music folder?"));
  EXPECT_EQ(q.buttons, MsgButtons::YesNo);
  EXPECT_EQ(importState().gMusicFolder, QStringLiteral("C:\\MP3\\"));
  EXPECT_TRUE(QFileInfo(music()).isDir());
  // The stored text is the folder as given, so the file reads the same on either system.
  EXPECT_EQ(cfg(), QByteArray("v.1.0\x07\x00\x00\x00" "C:\\MP3\\", 16));
  // The stored Windows path leads to a folder under the temporary home, and the result ends in one
  // slash, ready for a file name to be appended.
  EXPECT_EQ(musicFolderPath(), music() + QLatin1Char('/'));
  EXPECT_TRUE(CheckMusicFolder());
  // Still one box: the check passes silently once the folder exists.
  EXPECT_EQ(boxes.count(), 1);
}

TEST_F(MusicFolder, FirstUseNoAndCancelStoresNoFolderAndTheCheckAsksToSelectOne) {
  boxes.answer(MsgResult::No);
  LoadMusicFolder();
  // Answering No opens the picker with the default as its preset. No pick was scripted, so it
  // counts as cancelled.
  EXPECT_EQ(dialogs.presets, QStringList{folder.home() + QStringLiteral("/MP3/")});
  EXPECT_EQ(cfg(), QByteArray("v.1.0\x00\x00\x00\x00", 9));
  boxes.clear();

  // Two boxes are due: the check's request to select a folder, then the warning after the picker
  // is cancelled again.
  EXPECT_FALSE(EnsureMusicFolder());
  ASSERT_EQ(boxes.count(), 2);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Music path not selected!"));
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Please select a destination folder\r\nfor your AutoLoaded files."));
  EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("You will not be able to AutoLoad files until you select a directory."));
  EXPECT_EQ(boxes.shown()[1].title, QString());
}

TEST_F(MusicFolder, AFolderDeletedSinceIsNotFoundAndAnotherCanBePicked) {
  const QString gone = folder.home() + QStringLiteral("/Gone");
  // This folder is never created, which stands for one deleted after it was stored.
  storeMusicFolder(gone);
  const QString other = folder.home() + QStringLiteral("/Other Music");
  QDir().mkpath(other);
  dialogs.picked = other;
  EXPECT_TRUE(EnsureMusicFolder());
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Music path not found!"));
  // The picker is offered the stored folder, which it ignores as it no longer exists.
  EXPECT_EQ(dialogs.presets, QStringList{gone});
  EXPECT_EQ(importState().gMusicFolder, other);
  QString stored;
  ASSERT_TRUE(readMusicFolderBytes(cfg(), &stored));
  EXPECT_EQ(stored, other);
  EXPECT_EQ(musicFolderPath(), other + QLatin1Char('/'));
}

TEST_F(MusicFolder, AFolderWhoseNameTheSettingsFileCannotHoldIsRefused) {
  storeMusicFolder(QStringLiteral("C:\\MP3\\"));
  dialogs.picked = folder.home() + QStringLiteral("/\u97f3\u697d");
  // The folder really exists, so the refusal can only come from its name, whose characters lie
  // outside Latin-1. The earlier choice must survive.
  QDir().mkpath(dialogs.picked);
  EXPECT_FALSE(PickMusicFolder());
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("cannot be stored")));
  EXPECT_EQ(importState().gMusicFolder, QStringLiteral("C:\\MP3\\"));
}

TEST_F(MusicFolder, ADamagedOrReadOnlySettingsFileIsToldAndWrittenAnew) {
  // A length that runs past the end of the file.
  folder.write(QStringLiteral("\\config\\import.cfg"), QByteArray("v.1.0\x40\x00\x00\x00" "C:\\", 12));
  LoadMusicFolder();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("is damaged")));
  EXPECT_EQ(importState().gMusicFolder, QString());
  EXPECT_EQ(cfg(), QByteArray("v.1.0\x00\x00\x00\x00", 9));

  storeMusicFolder(QStringLiteral("C:\\MP3\\"));
  // Read-only from here on, yet the new pick must still reach the file, as the read-back below
  // shows.
  QFile::setPermissions(cfgPath(), QFileDevice::ReadOwner);
  dialogs.picked = folder.home();
  EXPECT_TRUE(PickMusicFolder());
  EXPECT_EQ(dialogs.presets.last(), folder.home() + QStringLiteral("/MP3/"));
  QString stored;
  ASSERT_TRUE(readMusicFolderBytes(cfg(), &stored));
  EXPECT_EQ(stored, folder.home());
}

// A named pipe in import.cfg's place is told with its reason, never waited on, and left as
// it is; the folder chosen again cannot be stored there, which is told too.
TEST_F(MusicFolder, APipeInTheSettingsFilesPlaceIsToldAndLeftAlone) {
  // mkfifo fails if the name is already taken.
  QFile::remove(cfgPath());
  ASSERT_EQ(::mkfifo(QFile::encodeName(cfgPath()).constData(), 0666), 0);
  LoadMusicFolder();
  // The first box comes from the failed read and the last from the failed store, and both must end
  // with the same reason.
  ASSERT_GE(boxes.count(), 2);
  const QString why = QStringLiteral("\r\nPath/File access error: not an ordinary file but a named pipe: ") + cfgPath();
  EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("is damaged")));
  EXPECT_TRUE(boxes.texts().first().endsWith(why));
  EXPECT_TRUE(boxes.texts().last().endsWith(why));
  EXPECT_EQ(pathKind(cfgPath()), PathKind::Pipe);
}

TEST_F(MusicFolder, AudioFilesAndCueSheetsAreToldByTheirLastFourCharacters) {
  struct Case {
    const char* name;
    bool audio;
    bool sheet;
  };
  // Four characters are compared without regard to case, so "html" and "DOCX" match without their
  // dot, while "xlsx", "FLAC" and "jpeg" match nothing. A bare "mp3" or "rtf" is too short to
  // match.
  const Case cases[] = {
      {"Song.DOCX", false, true},      {"Notes.xlsx", false, false}, {"Track.FLAC", false, false},
      {"mp3", false, false},           {"a.MP3", true, false},       {"/x/y/tune.Wav", true, false},
      {"sheet.html", false, true},     {"page.htm", false, true},    {"cue.wps", false, true},
      {"clip.mid", true, false},       {"x.voc", true, false},       {"picture.jpeg", false, false},
      {"rtf", false, false},           {"C:\\cues\\a.pdf", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAudioFile(QLatin1String(c.name)), c.audio) << c.name;
    EXPECT_EQ(IsSheetFile(QLatin1String(c.name)), c.sheet) << c.name;
  }
}

TEST_F(MusicFolder, NamesFromOutsideStayInsideTheFolder) {
  importState().gMusicFolder = QStringLiteral("C:\\MP3\\");
  const QString base = music() + QLatin1Char('/');
  EXPECT_EQ(musicFolderTarget(QStringLiteral("x.mp3")), base + QStringLiteral("x.mp3"));
  // A colon or leading dots are harmless within a single name. What is refused is an empty name,
  // "." or "..", and a slash of either kind.
  EXPECT_EQ(musicFolderTarget(QStringLiteral("c:x.mp3")), base + QStringLiteral("c:x.mp3"));
  EXPECT_EQ(musicFolderTarget(QStringLiteral("..mp3")), base + QStringLiteral("..mp3"));
  for (const char* bad : {"", ".", "..", "../x.mp3", "a/b.mp3", "..\\x.mp3", "/etc/x.mp3"}) {
    EXPECT_EQ(musicFolderTarget(QLatin1String(bad)), QString()) << bad;
  }
  // The folder counts with its subfolders, but a neighbour whose name begins alike does not.
  EXPECT_TRUE(isInMusicFolder(base + QStringLiteral("a.mp3")));
  EXPECT_TRUE(isInMusicFolder(base + QStringLiteral("sub/a.mp3")));
  // Letter case is ignored when folders are compared, so mp3 counts as MP3.
  EXPECT_TRUE(isInMusicFolder(folder.home() + QStringLiteral("/mp3/a.mp3")));
  EXPECT_FALSE(isInMusicFolder(folder.home() + QStringLiteral("/MP3 Old/a.mp3")));
  EXPECT_FALSE(isInMusicFolder(folder.home() + QStringLiteral("/drop/a.mp3")));

  // With no folder set there is no target, and even a path that was inside a moment ago no longer
  // counts.
  importState().gMusicFolder.clear();
  EXPECT_EQ(musicFolderTarget(QStringLiteral("x.mp3")), QString());
  EXPECT_FALSE(isInMusicFolder(base + QStringLiteral("a.mp3")));
}

}  // namespace
}  // namespace brv
