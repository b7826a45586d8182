#include "library/import_file.h"

#include "interfaces/ansi_codec.h"
#include "interfaces/paths.h"
#include "library/data_operations.h"

#include "import_test_support.h"

namespace brv {
namespace {

class ImportFile : public test::ImportTest {
 protected:
  QString impFolder() const { return folder.home() + QStringLiteral("/batch"); }
  QString companion(const QString& name) const { return makeFile(impFolder() + QLatin1Char('/') + name); }
  QString writeImport(const QByteArray& bytes, const QString& name = QStringLiteral("songs.imp")) const {
    return makeFile(impFolder() + QLatin1Char('/') + name, bytes);
  }
  QString writeImportLines(const QStringList& lines) const { return writeImport(toAnsiLines(lines)); }
  // The library as it was saved.
  std::vector<SongRecord> savedLibrary() {
    const std::vector<SongRecord> kept = songs();
    resetLibraryState();
    DataFileRead();
    std::vector<SongRecord> read = libraryState().gLibraryEmpty ? std::vector<SongRecord>{} : songs();
    songs() = kept;
    return read;
  }
};

TEST_F(ImportFile, OneLineBecomesOneSongWithTheFilesBesideIt) {
  companion(QStringLiteral("XYZ101m.mp3"));
  companion(QStringLiteral("XYZ101v.mp3"));
  companion(QStringLiteral("XYZ101.rtf"));
  dialogs.importFile =
      writeImportLines({QStringLiteral("XYZ 101:sing a song:john:smith:SC:Plus:spring fling:128:new release")});
  ReadImportFile();

  ASSERT_FALSE(libraryState().gLibraryEmpty);
  ASSERT_EQ(songs().size(), 1u);
  const SongRecord& s = songs()[0];
  EXPECT_EQ(s.PartNo, QStringLiteral("XYZ 101"));
  EXPECT_EQ(s.Title, QStringLiteral("Sing A Song"));
  EXPECT_EQ(s.ArtistFirst, QStringLiteral("John"));
  EXPECT_EQ(s.ArtistLast, QStringLiteral("Smith"));
  EXPECT_EQ(s.SongType, QStringLiteral("SC"));
  EXPECT_EQ(s.Level, QStringLiteral("Plus"));
  EXPECT_EQ(s.Occasion, QStringLiteral("Spring Fling"));
  EXPECT_EQ(s.BPM, 128);
  EXPECT_EQ(s.Comments, QStringLiteral("new release"));
  EXPECT_EQ(s.CueSheet, impFolder() + QStringLiteral("/XYZ101.rtf"));
  EXPECT_EQ(s.AutoSheet, 0);
  EXPECT_EQ(s.LastUsed, 0);
  ASSERT_EQ(s.Tracks.size(), 2u);
  EXPECT_EQ(s.Tracks[0].FileName, impFolder() + QStringLiteral("/XYZ101m.mp3"));
  EXPECT_EQ(s.Tracks[0].Description, QStringLiteral("Instrumental"));
  EXPECT_EQ(s.Tracks[1].FileName, impFolder() + QStringLiteral("/XYZ101v.mp3"));
  EXPECT_EQ(s.Tracks[1].Description, QStringLiteral("Called"));
  EXPECT_EQ(s.Tracks[1], (TrackRecord{s.Tracks[1].FileName, QStringLiteral("Called")}));

  // Added through the library's own step: refreshed, saved, the library items enabled.
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_EQ(view.itemsEnabled, 1);
  EXPECT_EQ(savedLibrary(), songs());
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ImportFile, TracksAndCueSheetFollowTheirTablesAndIgnoreLetterCase) {
  companion(QStringLiteral("ONLYB1b.mp3"));
  companion(QStringLiteral("BOTH2.pdf"));
  companion(QStringLiteral("BOTH2.doc"));
  companion(QStringLiteral("both2H.MP3"));
  companion(QStringLiteral("Both2A.mp3"));
  companion(QStringLiteral("both2.TXT"));
  companion(QStringLiteral("BOTH2v.mp3"));
  writeImportLines({QStringLiteral("ONLYB 1:THE LAST WALTZ:::RD:Phase 2::0:"),
                    QStringLiteral("both 2:x:::HD:::-5:a:b:extra fields:are ignored")});
  ReadImportFileFrom(impFolder() + QStringLiteral("/songs.imp"));

  ASSERT_EQ(songs().size(), 2u);
  const SongRecord& first = songs()[0];
  EXPECT_EQ(first.Title, QStringLiteral("The Last Waltz"));
  EXPECT_EQ(first.PartNo, QStringLiteral("ONLYB 1"));
  EXPECT_EQ(first.CueSheet, QString());
  ASSERT_EQ(first.Tracks.size(), 1u);
  EXPECT_EQ(first.Tracks[0].Description, QStringLiteral("B"));

  const SongRecord& second = songs()[1];
  EXPECT_EQ(second.CueSheet, impFolder() + QStringLiteral("/BOTH2.doc"));
  EXPECT_EQ(second.BPM, -5);
  EXPECT_EQ(second.Comments, QStringLiteral("a"));  // a ":" in a text moves the later fields on
  QStringList tracks;
  for (const TrackRecord& t : second.Tracks) tracks.append(fileNamePart(t.FileName) + QLatin1Char('=') + t.Description);
  EXPECT_EQ(tracks, (QStringList{QStringLiteral("BOTH2v.mp3=Called"), QStringLiteral("both2H.MP3=Inst w/ Harmony"),
                                 QStringLiteral("Both2A.mp3=A")}));
  EXPECT_EQ(view.refreshes, 1);  // the songs are added together, refreshed and saved once
}

TEST_F(ImportFile, ALongFileWithItsFilesIsReadWholeUnderItsProgressWindow) {
  // 2,000 songs in one folder, their files named in every letter case, about half with a
  // cue sheet, each with one to three of the five tracks.
  constexpr int kLines = 2000;
  const char* sheets[] = {".doc", ".RTF", ".txt", ".Pdf"};
  QStringList lines;
  for (int i = 0; i < kLines; ++i) {
    const QString part = QStringLiteral("Big %1").arg(i);
    const QString base = QStringLiteral("BIG%1").arg(i);
    companion((i % 3 == 0 ? base.toLower() : base) + QStringLiteral("m.mp3"));
    if (i % 2 == 0) companion(base + QStringLiteral("V.MP3"));
    if (i % 5 == 0) companion(base + QStringLiteral("b.mp3"));
    if (i % 2 == 1) companion(base + QLatin1String(sheets[i / 2 % 4]));
    lines.append(part + QStringLiteral(":song number %1:::SC:Plus::%2:").arg(i).arg(100 + i % 50));
  }
  writeImportLines(lines);
  ReadImportFileFrom(impFolder() + QStringLiteral("/songs.imp"));

  ASSERT_EQ(songs().size(), static_cast<size_t>(kLines));
  for (int i = 0; i < kLines; ++i) {
    const SongRecord& s = songs()[static_cast<size_t>(i)];
    const QString base = QStringLiteral("BIG%1").arg(i);
    ASSERT_EQ(s.PartNo, QStringLiteral("Big %1").arg(i));
    ASSERT_EQ(s.Title, QStringLiteral("Song Number %1").arg(i));
    ASSERT_EQ(s.Tracks.size(), static_cast<size_t>(1 + (i % 2 == 0) + (i % 5 == 0))) << i;
    EXPECT_EQ(fileNamePart(s.Tracks[0].FileName),
              (i % 3 == 0 ? base.toLower() : base) + QStringLiteral("m.mp3"));
    EXPECT_EQ(s.Tracks.back().Description,
              QLatin1String(i % 5 == 0 ? "B" : i % 2 == 0 ? "Called" : "Instrumental"));
    EXPECT_EQ(fileNamePart(s.CueSheet), i % 2 ? base + QLatin1String(sheets[i / 2 % 4]) : QString()) << i;
  }
  EXPECT_EQ(savedLibrary(), songs());
  EXPECT_EQ(view.refreshes, 1);
  EXPECT_EQ(boxes.count(), 0);
  // One step of the progress window per line, with the busy pointer, and the windows drawn.
  EXPECT_EQ(dialogs.progress, (QStringList{QStringLiteral("load"), QStringLiteral("max 2000"),
                                           QStringLiteral("say Reading Import File..."), QStringLiteral("show"),
                                           QStringLiteral("close")}));
  EXPECT_EQ(dialogs.ticks, kLines);
  EXPECT_GE(dialogs.yields, 1);
  EXPECT_EQ(dialogs.pointer, (QList<bool>{true, false, true, false}));
}

TEST_F(ImportFile, ALineWithoutFilesEndsTheImportAndKeepsTheSongsBeforeIt) {
  for (const char* name : {"A1m.mp3", "A2m.mp3", "A4m.mp3", "A5m.mp3"}) companion(QLatin1String(name));
  writeImportLines({QStringLiteral("A1:one:::SC:::0:"), QStringLiteral("A2:two:::SC:::0:"),
                    QStringLiteral("A3:three:::SC:::0:"), QStringLiteral("A4:four:::SC:::0:"),
                    QStringLiteral("A5:five:::SC:::0:")});
  ReadImportFileFrom(impFolder() + QStringLiteral("/songs.imp"));

  ASSERT_EQ(songs().size(), 2u);
  EXPECT_EQ(songs()[1].Title, QStringLiteral("Two"));
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Import Files Not Found"));
  EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral("The song files associated with the import file being read do not exist.\r\nPlease make "
                           "sure the .mp3 files and any Cue Sheet documents associated with this import file are "
                           "in the same directory as the import file and try again."));
  EXPECT_EQ(savedLibrary().size(), 2u);
}

TEST_F(ImportFile, UnusableLinesAreSkippedAndToldWithoutAHalfMadeSong) {
  for (const char* name : {"G1m.mp3", "G2m.mp3", "B1m.mp3", "B2m.mp3", "B3m.mp3", "B4m.mp3"}) {
    companion(QLatin1String(name));
  }
  companion(QStringLiteral("../outsidem.mp3"));
  const QString longText(40000, QLatin1Char('x'));
  writeImportLines({QStringLiteral("G1:good:::SC:::1:"), QStringLiteral("B1:too:few:fields"),
                    QStringLiteral("B2:bpm:::SC:::fast:"), QStringLiteral("B3:bpm:::SC::::"),
                    QStringLiteral("B4:bpm:::SC:::40000:"), QString(), QStringLiteral("   "),
                    QStringLiteral("../outside:escapes:::SC:::0:"), QStringLiteral("B5:") + longText + QStringLiteral(":::SC:::0:"),
                    QStringLiteral("G2:also good:::SC:::2:")});
  ReadImportFileFrom(impFolder() + QStringLiteral("/songs.imp"));

  ASSERT_EQ(songs().size(), 2u);
  EXPECT_EQ(songs()[0].PartNo, QStringLiteral("G1"));
  EXPECT_EQ(songs()[1].PartNo, QStringLiteral("G2"));
  ASSERT_EQ(boxes.count(), 1);
  const QString text = boxes.texts()[0];
  for (const char* line : {"line 2: it has fewer than nine fields", "line 3: its BPM", "line 4: its BPM",
                           "line 5: its BPM", "line 8: its label and number holds a path separator",
                           "line 9: a field is longer"}) {
    EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
  }
  EXPECT_FALSE(text.contains(QStringLiteral("line 6")));
  EXPECT_FALSE(text.contains(QStringLiteral("line 7")));
}

TEST_F(ImportFile, LineBreaksOfEitherKindAndAFileWithoutAny) {
  companion(QStringLiteral("L1m.mp3"));
  companion(QStringLiteral("L2m.mp3"));
  writeImport(QByteArray("L1:one:::SC:::0:\nL2:two:::SC:::0:\n"), QStringLiteral("lf.imp"));
  ReadImportFileFrom(impFolder() + QStringLiteral("/lf.imp"));
  ASSERT_EQ(songs().size(), 2u);

  writeImport(QByteArray("L2:caf\xe9:::SC:::0:comment"), QStringLiteral("one.imp"));
  ReadImportFileFrom(impFolder() + QStringLiteral("/one.imp"));
  ASSERT_EQ(songs().size(), 3u);
  EXPECT_EQ(songs()[2].Title, QStringLiteral("Caf\u00e9"));
  EXPECT_EQ(songs()[2].Comments, QStringLiteral("comment"));
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ImportFile, AFolderWhosePathsTheLibraryCannotHoldIsRefused) {
  const QString odd = folder.home() + QStringLiteral("/\u0431\u0430\u0442\u0447");
  makeFile(odd + QStringLiteral("/Q1m.mp3"));
  makeFile(odd + QStringLiteral("/songs.imp"), "Q1:one:::SC:::0:\r\n");
  ReadImportFileFrom(odd + QStringLiteral("/songs.imp"));
  EXPECT_TRUE(libraryState().gLibraryEmpty);
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("cannot store")));
}

TEST_F(ImportFile, NoFileChosenOrAMissingFileChangesNothing) {
  dialogs.importFile.clear();
  ReadImportFile();
  dialogs.importFile = impFolder() + QStringLiteral("/missing.imp");
  ReadImportFile();
  EXPECT_TRUE(libraryState().gLibraryEmpty);
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_FALSE(folder.exists(QStringLiteral("library.kel")));
}

TEST_F(ImportFile, AnImportTheLibraryHasNoRoomForChangesNothing) {
  companion(QStringLiteral("F1m.mp3"));
  companion(QStringLiteral("F2m.mp3"));
  std::vector<SongRecord> full(kMaxSongs - 1, test::sampleSong(1, 1));
  giveSongs(std::move(full));
  writeImportLines({QStringLiteral("F1:one:::SC:::0:"), QStringLiteral("F2:two:::SC:::0:")});
  ReadImportFileFrom(impFolder() + QStringLiteral("/songs.imp"));

  EXPECT_EQ(songs().size(), static_cast<size_t>(kMaxSongs - 1));
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("32,767")));
  EXPECT_EQ(view.refreshes, 0);
  EXPECT_FALSE(folder.exists(QStringLiteral("library.kel")));
}

}  // namespace
}  // namespace brv
