/*
 * Checks the BPM scan of the library window, first against a fake audio player and then with the
 * real audio engine. A click on the scan button runs the whole scan before it returns, and the
 * scan waits on the event loop for each result. In the fake tests a timer firing inside that wait
 * plays the engine's part: it sees a new request, records what the window shows, lets the test
 * step in and then sends the scripted value. So the window must be opened before the scripts that
 * need the loader are set, and the checks can follow the click directly.
 */
#include "library_window/grid_bpm_scan.h"
#include "song_grid_test_support.h"
#include "interfaces/audio_fixtures.h"
#include "support/dance_music.h"
#include "support/fake_audio_player.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <optional>

namespace brv::test {
namespace {

// The library window over a fake audio control that answers each BPM request from a script:
// by the loaded file's song title, a value, or no answer at all (a title left out).
class GridBpmScan : public SongGridTest {
 protected:
  // The grid belongs to the base class and would outlive the members declared here. It has to go
  // first, while the fake players it works with still exist.
  ~GridBpmScan() override { grid.reset(); }

  // Must run before scan() and before a test touches loader, which is null until the window has
  // been opened. The results and onRequest may be filled in afterwards, because the timer reads
  // them only once an event loop runs. A failed ASSERT leaves this helper, not the test that
  // called it.
  void openScanned(std::vector<SongRecord> songs) {
    open(std::move(songs));
    loader = audio.last(AudioUse::BpmOnly);
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(static_cast<AudioPlayer*>(loader), grid->mp3SongGridLoader());
    // A short bound, so that the song that never answers does not hold the test up.
    grid->setBpmWait(20, 1);
    // With interval zero the timer fires whenever the event loop gets a turn, so an answer can
    // arrive only while the scan is waiting for it.
    answerer.setInterval(0);
    QObject::connect(&answerer, &QTimer::timeout, [this] { answerPending(); });
    answerer.start();
  }

  // Handles a request once, by comparing the loader's running count with the last one seen. The
  // label and the panel are read before onRequest, which may hide the panel, and onRequest comes
  // before the answer, so a test can cancel or close while a song is still being measured.
  void answerPending() {
    if (loader->bpmRequests() <= answered) return;
    answered = loader->bpmRequests();
    const QString path = loader->loadedPath();
    progressSeen.append(grid->lblDetectProgress->text());
    panelShownWhileMeasuring = panelShownWhileMeasuring && grid->pctDetection->isVisible();
    if (onRequest) onRequest(answered);
    // The title is looked for anywhere in the loaded path and the first match in map order ends
    // the search. Titles used in one test should therefore not contain each other. A title present
    // without a value counts as found but stays silent, just like one left out.
    for (const auto& [title, bpm] : results) {
      if (path.contains(title)) {
        if (bpm) loader->raiseBpmDetected(*bpm);
        return;
      }
    }
  }

  void scan() { QTest::mouseClick(grid->RunBPMDetection, Qt::LeftButton); }
  QString trace() const { return QString::fromLatin1(folder.read(QStringLiteral("trace.log"))); }
  // Takes the index in the library, not a grid row. FindGridRow turns one into the other for the
  // checks on cells.
  qint16 bpmOf(int song) const { return libraryState().gSongs[size_t(song)].BPM; }

  FakeAudioPlayers audio;
  FakeAudioPlayer* loader = nullptr;
  QTimer answerer;
  int answered = 0;
  std::map<QString, std::optional<float>> results;
  std::function<void(int request)> onRequest;
  QStringList progressSeen;
  // Goes false at the first request that finds the panel hidden and stays so. It also remains true
  // when no request came at all, so it means something only next to a check of the request count.
  bool panelShownWhileMeasuring = true;
};

TEST(BpmResult, RoundsTheDetectedValueAsTheLibraryStoresIt) {
  struct Case {
    float bpm;
    qint16 stored;
  };
  // The nearest whole number: a whole tempo stays itself, a half goes to the even number.
  const Case cases[] = {{120.0f, 120}, {121.0f, 121}, {128.0f, 128}, {120.5f, 120}, {121.5f, 122},
                        {120.3f, 120}, {127.6f, 128}, {0.0f, 0}, {0.4f, 0}};
  // The pair 120.5 and 121.5 tells the rounding rules apart: rounding halves up would give 121 and
  // 122, while going to the even number gives 120 and 122.
  for (const Case& c : cases) EXPECT_EQ(bpmResultOf(c.bpm), c.stored) << c.bpm;
}

TEST_F(GridBpmScan, MeasuresEveryListedSongOnItsFirstTrackAtItsTempo) {
  std::vector<SongRecord> songs = {gridSong(QStringLiteral("Alpha"), QStringLiteral("SC"), {QStringLiteral("Called"), QStringLiteral("Music")}),
                                   gridSong(QStringLiteral("Bravo")), gridSong(QStringLiteral("Charlie"))};
  // Alpha also has a second track, and only its first one may be loaded. The tempo of -3 on that
  // track has to reach the player, which the SetTempoPerc check below looks for.
  songs[0].Tracks[0].Tempo = -3;
  songs[1].BPM = 99;
  songs[2].BPM = 101;
  for (const SongRecord& s : songs) makeFile(s.Tracks[0].FileName);
  openScanned(std::move(songs));
  results = {{QStringLiteral("Alpha"), 120.0f}, {QStringLiteral("Bravo"), 0.0f}, {QStringLiteral("Charlie"), 127.6f}};
  // FindGridRow counts one higher than the model does, hence the minus one. The 77 is only in the
  // cell, not in the song, and the scan must write 120 over it.
  grid->model()->setCellText(grid->FindGridRow(0) - 1, kColBPM, QStringLiteral("77"));  // shown by the player
  // A library file that does not exist counts as empty here and in the later read, so a file first
  // written by the scan would show up as a difference too.
  const QByteArray libraryBefore = folder.exists(QStringLiteral("lib.dat")) ? folder.read(QStringLiteral("lib.dat")) : QByteArray();

  scan();

  EXPECT_EQ(bpmOf(0), 120);
  EXPECT_EQ(cell(grid->FindGridRow(0), kColBPM), QStringLiteral("120"));
  // No tempo found: "Unknown" shows, the stored value stays.
  EXPECT_EQ(bpmOf(1), 99);
  EXPECT_EQ(cell(grid->FindGridRow(1), kColBPM), QStringLiteral("Unknown"));
  EXPECT_EQ(bpmOf(2), 128);
  EXPECT_EQ(cell(grid->FindGridRow(2), kColBPM), QStringLiteral("128"));

  EXPECT_EQ(loader->bpmRequests(), 3);
  // Comparing the whole list fixes the order of the songs as well, and shows that Alpha's second
  // track was not loaded.
  EXPECT_EQ(loader->callsStartingWith(QStringLiteral("LoadSound(")),
            (QStringList{QStringLiteral("LoadSound(") + localPath(QStringLiteral("c:\\MP3\\Alpha-Called.mp3")) + u')',
                         QStringLiteral("LoadSound(") + localPath(QStringLiteral("c:\\MP3\\Bravo-Called.mp3")) + u')',
                         QStringLiteral("LoadSound(") + localPath(QStringLiteral("c:\\MP3\\Charlie-Called.mp3")) + u')'}));
  EXPECT_EQ(loader->callsStartingWith(QStringLiteral("SetTempoPerc(")).first(), QStringLiteral("SetTempoPerc(-3)"));
  EXPECT_EQ(loader->callsStartingWith(QStringLiteral("CloseSound(")).size(), 3);
  // Two entries for three songs: the switch goes to 0 and back to 1 once per scan, not once per
  // song.
  const QStringList switches = loader->callsStartingWith(QStringLiteral("BpmMeasureSwitch("));
  EXPECT_EQ(switches, (QStringList{QStringLiteral("BpmMeasureSwitch(0)"), QStringLiteral("BpmMeasureSwitch(1)")}));
  EXPECT_EQ(progressSeen, (QStringList{QStringLiteral("Detecting song 1 of 3"), QStringLiteral("Detecting song 2 of 3"),
                                       QStringLiteral("Detecting song 3 of 3")}));
  EXPECT_TRUE(panelShownWhileMeasuring);
  EXPECT_FALSE(grid->pctDetection->isVisible());
  EXPECT_TRUE(grid->RunBPMDetection->isEnabled());
  // The values stay in memory until the next save.
  const QByteArray libraryAfter = folder.exists(QStringLiteral("lib.dat")) ? folder.read(QStringLiteral("lib.dat")) : QByteArray();
  EXPECT_EQ(libraryAfter, libraryBefore);
  EXPECT_EQ(msgs.count(), 0);
}

TEST_F(GridBpmScan, MissingFilesFailedLoadsAndSilentSongsEndAsUnknownAndTheScanGoesOn) {
  std::vector<SongRecord> songs = {gridSong(QStringLiteral("Missing")), gridSong(QStringLiteral("Broken")),
                                   gridSong(QStringLiteral("Silent")), gridSong(QStringLiteral("Fine")),
                                   gridSong(QStringLiteral("Trackless"), QStringLiteral("SC"), {})};
  // A value other than the default lets the checks tell a song whose BPM was kept from one that
  // was reset to 0.
  for (SongRecord& s : songs) s.BPM = 50;
  // Song 0 is left without its file on purpose. The loop stops before song 4, which has no track,
  // so Tracks[0] would not exist there.
  for (size_t i = 1; i < 4; ++i) makeFile(songs[i].Tracks[0].FileName);
  openScanned(std::move(songs));
  // Has to follow openScanned, which sets loader. The code given here is the one that appears as
  // ampErr:5 in the trace.
  loader->failLoad(localPath(QStringLiteral("c:\\MP3\\Broken-Called.mp3")), AudioUndecodable);
  results = {{QStringLiteral("Fine"), 96.0f}};  // "Silent" never answers

  scan();

  // Four different ways to fail end alike: no file, a failed load, no answer, no track. Song 3
  // lies between them and still gets its value, so no failure stops the songs after it.
  for (int song : {0, 1, 2, 4}) {
    EXPECT_EQ(bpmOf(song), 50) << song;
    EXPECT_EQ(cell(grid->FindGridRow(song), kColBPM), QStringLiteral("Unknown")) << song;
  }
  EXPECT_EQ(bpmOf(3), 96);
  EXPECT_EQ(cell(grid->FindGridRow(3), kColBPM), QStringLiteral("96"));
  // Only the files that loaded were asked about.
  EXPECT_EQ(loader->bpmRequests(), 2);
  const QString traced = trace();
  EXPECT_TRUE(traced.contains(QStringLiteral("BPM detection skipped song(0): file c:\\MP3\\Missing-Called.mp3 not found")));
  EXPECT_TRUE(traced.contains(QStringLiteral("BPM detection could not load song(1): c:\\MP3\\Broken-Called.mp3 | ampErr:5")));
  EXPECT_TRUE(traced.contains(QStringLiteral("BPM detection timed out on song(2)")));
  EXPECT_TRUE(traced.contains(QStringLiteral("BPM detection skipped song(4): it has no track")));
  // The wait is counted for one song at a time: the time used up on song 2 must not be charged to
  // song 3.
  EXPECT_FALSE(traced.contains(QStringLiteral("timed out on song(3)")));
}

TEST_F(GridBpmScan, CancelFinishesTheSongInProgressAndStartsNoOther) {
  std::vector<SongRecord> songs = {gridSong(QStringLiteral("Alpha")), gridSong(QStringLiteral("Bravo")),
                                   gridSong(QStringLiteral("Charlie"))};
  for (const SongRecord& s : songs) makeFile(s.Tracks[0].FileName);
  openScanned(std::move(songs));
  results = {{QStringLiteral("Alpha"), 110.0f}, {QStringLiteral("Bravo"), 112.0f}, {QStringLiteral("Charlie"), 114.0f}};
  bool hiddenAtOnce = false;
  // Request 2 is Bravo. The link is activated while the scan waits for Bravo's value, which the
  // timer sends only after this handler returns, so the panel's state is read before the song is
  // finished.
  onRequest = [&](int request) {
    if (request != 2) return;
    emit grid->Label5->linkActivated(QStringLiteral("#"));
    hiddenAtOnce = !grid->pctDetection->isVisible();
  };

  scan();

  EXPECT_TRUE(hiddenAtOnce);
  EXPECT_EQ(loader->bpmRequests(), 2);
  EXPECT_EQ(bpmOf(1), 112);  // the song being measured is finished and written
  EXPECT_EQ(bpmOf(2), 0);
  EXPECT_EQ(cell(grid->FindGridRow(2), kColBPM), QString());  // not reached: no "Unknown"

  // The stop is over with the scan: the next one measures everything again.
  scan();
  // The loader's count runs on across scans: 2 from the cancelled one plus 3 makes 5. The second
  // scan's requests are numbered 3 to 5, so the handler above does not cancel again.
  EXPECT_EQ(loader->bpmRequests(), 5);
  EXPECT_EQ(bpmOf(2), 114);
}

TEST_F(GridBpmScan, ClosingTheProgramEndsTheScanWithoutWaitingOutTheSong) {
  std::vector<SongRecord> songs = {gridSong(QStringLiteral("Alpha")), gridSong(QStringLiteral("Bravo"))};
  for (const SongRecord& s : songs) makeFile(s.Tracks[0].FileName);
  openScanned(std::move(songs));
  // Replaces the short bound set by openScanned. No results are scripted, so the song gets no
  // answer, and with the long bound it is the closing that has to end the wait.
  grid->setBpmWait(2000, 1);
  onRequest = [&](int) {
    frameState().gClosing = true;
    grid->close();
  };
  scan();
  EXPECT_EQ(loader->bpmRequests(), 1);
  EXPECT_FALSE(trace().contains(QStringLiteral("timed out")));
  // Leaving early still tidies up: the song in progress is closed and the switch is put back to 1.
  EXPECT_EQ(loader->callsStartingWith(QStringLiteral("CloseSound(")).size(), 1);
  EXPECT_EQ(loader->callsStartingWith(QStringLiteral("BpmMeasureSwitch(")).last(), QStringLiteral("BpmMeasureSwitch(1)"));
}

TEST_F(GridBpmScan, RowsWithoutASongAreSkipped) {
  // With an empty library the scan has nothing to load, and it must also end with its panel
  // hidden.
  openScanned({});
  scan();
  EXPECT_EQ(loader->bpmRequests(), 0);
  EXPECT_TRUE(loader->callsStartingWith(QStringLiteral("LoadSound(")).isEmpty());
  EXPECT_FALSE(grid->pctDetection->isVisible());
}

TEST_F(GridBpmScan, ASecondClickDuringAScanStartsNothing) {
  std::vector<SongRecord> songs = {gridSong(QStringLiteral("One")), gridSong(QStringLiteral("Two"))};
  for (const SongRecord& s : songs) makeFile(s.Tracks[0].FileName);
  openScanned(std::move(songs));
  results = {{QStringLiteral("One"), 110.0f}, {QStringLiteral("Two"), 112.0f}};
  bool disabled = false;
  // This runs inside the first scan's wait, so the direct call re-enters RunBpmScan. It must
  // return without doing anything: a nested scan would load songs on the same player and push the
  // count past 2.
  onRequest = [&](int request) {
    if (request != 1) return;
    disabled = !grid->RunBPMDetection->isEnabled();
    grid->RunBpmScan();  // as a click that got through would
  };
  scan();
  EXPECT_TRUE(disabled);
  EXPECT_EQ(loader->bpmRequests(), 2);
  EXPECT_EQ(bpmOf(1), 112);
}

// The scan over the real audio engine: its result comes while the scan waits on the event
// loop, within the scan's own bound.
using GridBpmScanEngine = SongGridTest;

TEST_F(GridBpmScanEngine, ClickTracksOfWholeTemposStoreExactlyTheirTempo) {
  // WAV and MP3, each tempo once; the MP3 encoder's delay must not move the result either.
  struct Case {
    double bpm;
    bool mp3;
  };
  const Case cases[] = {{96, false}, {124, false}, {128, true}, {131, true}};
  std::vector<SongRecord> songs;
  for (const Case& c : cases) {
    const QString name = QStringLiteral("Beat%1").arg(c.bpm);
    SongRecord s = gridSong(name);
    s.Tracks[0].FileName = QStringLiteral("c:\\MP3\\%1.%2").arg(name, c.mp3 ? QStringLiteral("mp3") : QStringLiteral("wav"));
    makeFile(s.Tracks[0].FileName);
    const QString file = localPath(s.Tracks[0].FileName);
    // An MP3 needs a WAV to be encoded from, written beside it as Beat128.mp3.wav. A WAV case is
    // written straight to the song's own file.
    const QString wav = c.mp3 ? file + QStringLiteral(".wav") : file;
    ASSERT_TRUE(writeWav(wav, clickAndBass(c.bpm, 30)));
    if (c.mp3) {
      ASSERT_TRUE(wavToMp3(wav, file));
    }
    songs.push_back(s);
  }
  open(std::move(songs));
  QTest::mouseClick(grid->RunBPMDetection, Qt::LeftButton);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Songs were added in the order of the cases, so one index serves both. The comparison is
    // exact: a result one beat off fails.
    EXPECT_EQ(libraryState().gSongs[i].BPM, qint16(cases[i].bpm)) << cases[i].bpm << (cases[i].mp3 ? " mp3" : " wav");
  }
  EXPECT_EQ(cell(grid->FindGridRow(0), kColBPM), QStringLiteral("96"));
  EXPECT_FALSE(QString::fromLatin1(folder.read(QStringLiteral("trace.log"))).contains(QStringLiteral("timed out")));
}

TEST_F(GridBpmScanEngine, SongsWithAHugeJunkTailAreMeasuredOnTheirRealSound) {
  // Each file's real sound is followed by a 2 GB tail of junk (sparse: it takes no disk): the
  // decode ends soon after the sound, so the measurement comes well within the scan's bound
  // and finds the song's own tempo.
  struct Case {
    QString ext;
    double bpm;
  };
  const Case cases[] = {{QStringLiteral("wav"), 124}, {QStringLiteral("mp3"), 128},
                        {QStringLiteral("flac"), 96}, {QStringLiteral("mid"), 120}};
  std::vector<SongRecord> songs;
  for (const Case& c : cases) {
    SongRecord s = gridSong(QStringLiteral("Junk ") + c.ext);
    s.Tracks[0].FileName = QStringLiteral("c:\\MP3\\junk.") + c.ext;
    makeFile(s.Tracks[0].FileName);
    const QString file = localPath(s.Tracks[0].FileName);
    // The placeholder from makeFile has to go, because QFile::rename does not replace an existing
    // file.
    QFile::remove(file);
    if (c.ext == QLatin1String("mid")) {
      QFile midi(file);
      ASSERT_TRUE(midi.open(QIODevice::WriteOnly));
      midi.write(danceMidi({QStringLiteral("junk"), Groove::Straight, c.bpm, 30, int(c.bpm)}));
    } else {
      const QString wav = file + QStringLiteral(".wav");
      ASSERT_TRUE(writeWav(wav, clickAndBass(c.bpm, 30)));
      // The WAV is renamed into place, the MP3 is encoded, and for FLAC sox picks the output
      // format from the file's extension. That last case needs sox on the machine.
      const bool made = c.ext == QLatin1String("wav")   ? QFile::rename(wav, file)
                        : c.ext == QLatin1String("mp3") ? wavToMp3(wav, file)
                                                        : runTool(QStringLiteral("sox"), {wav, file});
      ASSERT_TRUE(made) << file.toStdString();
    }
    // This sets the total length, 2147483648 bytes, one more than a 32-bit int can hold. The shift
    // is done in qint64 for that reason. The MIDI file was closed at the end of its block, so its
    // data is on disk before the file grows.
    ASSERT_TRUE(QFile::resize(file, qint64(2) << 30)) << file.toStdString();
    songs.push_back(s);
  }
  open(std::move(songs));
  QTest::mouseClick(grid->RunBPMDetection, Qt::LeftButton);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(libraryState().gSongs[i].BPM, qint16(cases[i].bpm)) << cases[i].ext.toStdString();
  }
  EXPECT_FALSE(QString::fromLatin1(folder.read(QStringLiteral("trace.log"))).contains(QStringLiteral("timed out")));
}

TEST_F(GridBpmScanEngine, DanceMusicStoresTheBeatDancersStepTo) {
  // The songs the old detector halved or found nothing in: a waltz, a boom-chick without
  // drums, a song that speeds up, and one that opens without drums.
  const QStringList names = {QStringLiteral("waltz85"), QStringLiteral("boomchick124"), QStringLiteral("step120"),
                             QStringLiteral("intro118")};
  std::vector<SongRecord> songs;
  std::vector<int> expected;
  for (const QString& name : names) {
    const DanceSong song = danceSongNamed(name);
    const QStringList made = danceFiles(song, danceCacheFolder());
    ASSERT_EQ(made.size(), 2);
    // danceFiles gives the WAV first and the MP3 second. The extension goes into the title as
    // well, so the two versions are separate songs and a failure message names the format.
    for (int k = 0; k < 2; ++k) {
      const QString ext = k ? QStringLiteral("mp3") : QStringLiteral("wav");
      SongRecord s = gridSong(song.name + ext);
      s.Tracks[0].FileName = QStringLiteral("c:\\MP3\\%1.%2").arg(song.name, ext);
      makeFile(s.Tracks[0].FileName);
      const QString file = localPath(s.Tracks[0].FileName);
      // QFile::copy does not overwrite, so the placeholder is removed first. Copying instead of
      // moving leaves the files in the cache folder for later use.
      QFile::remove(file);
      ASSERT_TRUE(QFile::copy(made[k], file));
      songs.push_back(s);
      // Filled in step with songs, so index i means the same song in both: four names in two
      // formats make eight. The expected value is the song's storedBpm, not the number in its
      // name.
      expected.push_back(song.storedBpm);
    }
  }
  open(std::move(songs));
  QTest::mouseClick(grid->RunBPMDetection, Qt::LeftButton);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(libraryState().gSongs[i].BPM, expected[i]) << libraryState().gSongs[i].Title.toStdString();
  }
}

}  // namespace
}  // namespace brv::test
