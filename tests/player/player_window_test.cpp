#include "player_window_support.h"

#include "frame/frame_state.h"
#include "player/player_widgets.h"
#include "support/service_doubles.h"

#include <QCheckBox>
#include <QImage>

#include <cmath>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace brv::test {
namespace {

using PlayerLoad_ = PlayerWindowTest;

TEST_F(PlayerLoad_, AppliesTheTracksStoredSettings) {
  loadWindow();
  playerState().gDefaultVolume = 80;
  TrackRecord& t = libraryTrack(0, 1);
  t.EQOn = -1;
  t.EQ = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 40};
  t.LoopStart = 10000;
  t.LoopEnd = 20000;
  t.UseLoop = -1;
  t.Tempo = 5;
  t.Pitch = -2;
  t.Volume = 0;  // the default volume
  audio->calls.clear();
  loadTrack(0, 1);

  EXPECT_EQ(audio->loadedPath(), "/music/b.mp3");
  EXPECT_EQ(player->sldTempo->value(), 5);
  EXPECT_EQ(audio->tempo(), 5.0f);
  EXPECT_EQ(player->sldPitch->value(), -2);
  EXPECT_EQ(audio->pitch(), -2);
  EXPECT_EQ(player->sldVolume->value(), 80);
  EXPECT_EQ(audio->GetPlayerVolume(), 80);
  EXPECT_EQ(t.Volume, 80);  // the default volume is now the track's own
  EXPECT_TRUE(player->chkEQ->isChecked());
  for (int band = 0; band < 10; ++band) {
    EXPECT_TRUE(audio->bandPlaced(band));
    EXPECT_EQ(audio->bandGain(band), -(band + 1));
  }
  EXPECT_EQ(player->sldEQ[10]->value(), 40);
  EXPECT_TRUE(audio->callsStartingWith(QStringLiteral("SetEqualizerBandGain(10,")).isEmpty());
  EXPECT_TRUE(player->chkUseLoop->isChecked());
  EXPECT_EQ(player->mebLoop[0]->text(), "00:10.000");
  EXPECT_EQ(player->mebLoop[1]->text(), "00:20.000");
  EXPECT_EQ(playerState().gSongSecs, 180);
  EXPECT_EQ(playerState().gMaxLoopEnd, 180000);
  EXPECT_EQ(player->pbarTime->maximum(), 360);
  EXPECT_EQ(player->pctbarTime->scaleWidth(), 360.0);
  EXPECT_EQ(player->windowTitle(), "Hey Good Lookin - ");
  EXPECT_TRUE(player->isVisible());
  EXPECT_TRUE(playerState().gPlayerInUse);
  EXPECT_FALSE(playerState().gPlaying);  // loading never plays
  EXPECT_FALSE(audio->playing());
  EXPECT_EQ(lastUsedToDateTime(libraryState().gSongs[0].LastUsed).date(), clock.now().date());
}

TEST_F(PlayerLoad_, GivesATrackWithoutLoopPointsTheSecondToSixthSeventh) {
  loadWindow();
  loadTrack(0, 0, 180000);
  EXPECT_EQ(libraryTrack(0, 0).LoopStart, 25714);
  EXPECT_EQ(libraryTrack(0, 0).LoopEnd, 154285);
  // The thumbs sit over the bar's positions of the points, in twips of the bar.
  EXPECT_EQ(player->ThumbRect[0].left(), qRound(player->pbarTime->width() * 15.0 * 25714 / 180000));
  // Half-second lengths round to the even second.
  loadTrack(1, 0, 2500);
  EXPECT_EQ(playerState().gSongSecs, 2);
  EXPECT_EQ(playerState().gMaxLoopEnd, 2000);
  loadTrack(1, 0, 3500);
  EXPECT_EQ(playerState().gMaxLoopEnd, 4000);
}

TEST_F(PlayerLoad_, ABadFileSaysSoAndKeepsTheControls) {
  loadWindow();
  loadTrack(0, 0);
  player->sldTempo->setValue(7);
  const QString caption = player->windowTitle();
  playerState().gPlayerInUse = false;
  boxes.clear();
  audio->failLoad(QStringLiteral("/music/c.mp3"), AudioUndecodable);
  loadTrack(1, 0, 300);
  ASSERT_EQ(boxes.count(), 1);
  // The file is named under the message.
  EXPECT_EQ(boxes.shown()[0].text, "Failed to get track length. This track may be corrupt.\n\n/music/c.mp3");
  EXPECT_EQ(boxes.shown()[0].title, "Player Error");
  EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::OkCancel);
  EXPECT_TRUE(player->isVisible());
  EXPECT_EQ(player->windowTitle(), caption);
  EXPECT_EQ(player->sldTempo->value(), 7);
  EXPECT_FALSE(playerState().gPlayerInUse);
  // A 300 ms file that does load gives the same message.
  boxes.clear();
  libraryState().gSongs[1].Tracks[0].FileName = QStringLiteral("/music/short.mp3");
  loadTrack(1, 0, 300);
  EXPECT_EQ(boxes.count(), 1);
}

using PlayerTransport = PlayerWindowTest;

TEST_F(PlayerTransport, PlaysAfterTheWaitAndStopResets) {
  loadWindow();
  loadTrack(0, 0);
  QString shownAt5s;
  bool playingDuringWait = true;
  waits.hook = [&](qint64 t) {
    if (t == 2000) playingDuringWait = audio->playing();
    if (t == 7010) shownAt5s = player->lblTime->text();
    if (t >= 8000 && playerState().gPlaying) QTest::mouseClick(player->picStop, Qt::LeftButton);
  };
  QTest::mouseClick(player->picPlay, Qt::LeftButton);
  runPlayback();
  ASSERT_FALSE(waits.waits.isEmpty());
  EXPECT_EQ(waits.waits[0], 2000);
  EXPECT_FALSE(playingDuringWait);
  EXPECT_EQ(waits.waits[1], 10);  // one pass of the loop
  EXPECT_EQ(shownAt5s, "0:05 ");
  EXPECT_FALSE(playerState().gPlaying);
  EXPECT_FALSE(audio->playing());
  EXPECT_EQ(audio->GetCurrentPos(), 0);
  EXPECT_EQ(player->lblTime->text(), "0:00 ");
  EXPECT_EQ(player->pbarTime->value(), 0);
  EXPECT_EQ(player->playback().LoopNum, 0);
}

TEST_F(PlayerTransport, AStopDuringTheWaitNeverStartsTheSound) {
  loadWindow();
  loadTrack(0, 0);
  waits.hook = [&](qint64 t) {
    if (t == 2000) player->StopTrack(true);
  };
  play();
  EXPECT_FALSE(audio->playing());
  EXPECT_TRUE(audio->callsStartingWith(QStringLiteral("PlaySound")).isEmpty());
}

TEST_F(PlayerTransport, PauseHoldsThePositionAndResumes) {
  loadWindow();
  loadTrack(0, 0);
  qint32 heldAt = -1;
  qint32 afterHold = -1;
  waits.hook = [&](qint64 t) {
    if (t == 5000) {
      QTest::mouseClick(player->picPause, Qt::LeftButton);
      heldAt = audio->GetCurrentPos();
    }
    if (t == 9000) {
      afterHold = audio->GetCurrentPos();
      EXPECT_TRUE(playerState().gPlaying && playerState().gPaused);
      QTest::mouseClick(player->picPause, Qt::LeftButton);
    }
    if (t >= 10000) player->StopTrack(true);
  };
  play();
  EXPECT_EQ(heldAt, 3000);
  EXPECT_EQ(afterHold, 3000);
  EXPECT_FALSE(playerState().gPaused);
}

// The library window loads another song over a paused one: Play then starts the new song's
// playback, with its lead-in and passes, instead of only letting the sound go on.
TEST_F(PlayerTransport, PlayAfterASongLoadedOverAPausedOneStartsItsPlayback) {
  loadWindow();
  loadTrack(0, 0);
  bool reloaded = false;
  waits.hook = [&](qint64 t) {
    if (t != 3000) return;
    QTest::mouseClick(player->picPause, Qt::LeftButton);
    player->endPlayback();
    loadTrack(0, 0);
    reloaded = true;
  };
  play();
  ASSERT_TRUE(reloaded);
  EXPECT_FALSE(playerState().gPaused);
  waits.hook = {};
  QTest::mouseClick(player->picPlay, Qt::LeftButton);
  EXPECT_TRUE(player->playbackRunning());
  player->StopTrack(true);
}

TEST_F(PlayerTransport, FadeStepsTheVolumeDownThenRestoresIt) {
  loadWindow();
  loadTrack(0, 0);
  player->sldVolume->setValue(95);
  waits.hook = [&](qint64 t) {
    if (t == 3000) {
      audio->calls.clear();
      player->FadeSongOut();
    }
  };
  play();
  // Ten steps of 500 ms, then the stop: 5 s of fade.
  EXPECT_EQ(waits.waits.count(500), 10);
  EXPECT_EQ(waits.elapsed, 8000);
  const QStringList volumes = audio->callsStartingWith(QStringLiteral("SetPlayerVolume("));
  const QStringList expected{"SetPlayerVolume(85)", "SetPlayerVolume(75)", "SetPlayerVolume(65)",
                             "SetPlayerVolume(55)", "SetPlayerVolume(45)", "SetPlayerVolume(35)",
                             "SetPlayerVolume(25)", "SetPlayerVolume(15)", "SetPlayerVolume(5)",
                             "SetPlayerVolume(-5)", "SetPlayerVolume(95)"};
  EXPECT_EQ(volumes, expected);
  EXPECT_FALSE(playerState().gPlaying);
  EXPECT_FALSE(audio->playing());
  EXPECT_EQ(audio->GetPlayerVolume(), 95);
}

TEST_F(PlayerTransport, FastForwardFromStoppedStepsBySecondsAndEndsPaused) {
  loadWindow();
  loadTrack(0, 0, 60000);
  qint32 atStop = -1;
  waits.hook = [&](qint64 t) {
    if (t == 1000) {
      player->StopFF();
      atStop = audio->GetCurrentPos();
    }
    if (t == 1500) {
      // Left paused at the new position with the loop still running.
      EXPECT_TRUE(playerState().gPlaying);
      EXPECT_TRUE(playerState().gPaused);
      EXPECT_EQ(audio->GetCurrentPos(), atStop);
      EXPECT_FALSE(audio->playing());
      player->StopTrack(true);
    }
  };
  player->StartFF();
  runPlayback();
  // One 1000 ms step per tenth of a second of the counter, whatever the pass rate.
  EXPECT_EQ(atStop % 1000, 0);
  EXPECT_GE(atStop, 9000);
  EXPECT_LE(atStop, 10000);
  EXPECT_EQ(audio->callsStartingWith(QStringLiteral("SeekSound(")).size(), atStop / 1000);
}

TEST_F(PlayerTransport, WindingStopsAtTheEndsAndResumesPlay) {
  loadWindow();
  loadTrack(0, 0, 60000);
  struct Case {
    bool forward;
    qint32 from;
    qint32 end;
  };
  for (const Case c : {Case{true, 58500, 60000}, Case{false, 1500, 0}}) {
    waits.hook = [&](qint64 t) {
      if (t == 2100) {
        audio->SeekSound(c.from);
        c.forward ? player->StartFF() : player->StartRew();
      }
      if (t == 3500) {
        EXPECT_EQ(audio->GetCurrentPos(), c.end);
        c.forward ? player->StopFF() : player->StopRew();
        EXPECT_FALSE(playerState().gPaused);  // a scrub from playing plays on
        EXPECT_TRUE(audio->playing() || c.forward);
        player->StopTrack(true);
      }
    };
    waits.elapsed = 0;
    play();
  }
}

TEST_F(PlayerTransport, ASongEndWithAutoPlayButNoPlaylistStopsThePlayer) {
  loadWindow();
  loadTrack(0, 0, 10000);
  playlists.autoPlay = true;
  play();  // the double ends the song after 10 s and raises SoundDone
  EXPECT_FALSE(playerState().gPlaying);
  EXPECT_EQ(player->lblTime->text(), "0:00 ");
  EXPECT_FALSE(playlists.calls.contains("PLCont"));
  EXPECT_LT(waits.elapsed, 13000);
}

TEST_F(PlayerTransport, ASongEndInARunningPlaylistPlaysTheNextEntryFromTheEventLoop) {
  loadWindow();
  loadTrack(0, 0, 10000);
  playlists.autoPlay = true;
  playlistState().gPLStarted = true;
  int levels = 0;
  int stopped = 0;
  QObject::connect(&player->playback(), &PlaybackControl::playbackStopped, player, [&] { ++stopped; });
  playlists.onPLCont = [&] {
    // The next entry starts and PLCont returns; the third song is stopped by hand.
    ++levels;
    audio->SeekSound(0);
    if (levels == 2) {
      waits.hook = [&](qint64) {
        if (audio->GetCurrentPos() >= 4000) player->StopTrack(true);
      };
    }
    player->PlayLoadedTrack();
    EXPECT_TRUE(player->inLeadIn());
  };
  play();
  EXPECT_EQ(levels, 2);
  EXPECT_EQ(stopped, 1);  // one playback from the first song to the stop
  EXPECT_FALSE(playerState().gPlaying);
  // Each end queued the next entry, and the stop queued one more.
  EXPECT_EQ(playlists.calls.count("PLQueueNext"), 3);
}

TEST_F(PlayerTransport, PlayAfterAPlaylistEndedPlaysTheLeftTrackThenStartsTheList) {
  loadWindow();
  loadTrack(0, 0);
  playerState().gNoTrackLoaded = true;  // the playlist loaded the track and has ended
  waits.hook = [&](qint64 ms) {
    if (ms == 3000) {
      EXPECT_TRUE(playlists.calls.isEmpty());
      player->StopTrack(true);
    }
  };
  QTest::mouseClick(player->picPlay, Qt::LeftButton);
  EXPECT_TRUE(playlists.calls.isEmpty());  // not before the playback has stopped
  runPlayback();
  EXPECT_EQ(waits.waits.value(0), 2000);
  // The list starts from the event loop, after the stop's handler.
  EXPECT_TRUE(runEventsUntil([&] { return playlists.calls.contains("PLStart"); }));
  EXPECT_EQ(playlists.calls.last(), "PLStart");
}

TEST_F(PlayerTransport, ClosingTheProgramWhileTheLeftTrackPlaysStartsNoList) {
  loadWindow();
  loadTrack(0, 0);
  playerState().gNoTrackLoaded = true;  // the playlist loaded the track and has ended
  waits.hook = [&](qint64 ms) {
    if (ms == 3000) {
      frameState().gClosing = true;  // the main window closes its windows
      player->closeRequest();
    }
  };
  QTest::mouseClick(player->picPlay, Qt::LeftButton);
  runPlayback();
  bool turned = false;
  QTimer::singleShot(0, player, [&] { turned = true; });
  EXPECT_TRUE(runEventsUntil([&] { return turned; }));
  frameState().gClosing = false;
  EXPECT_FALSE(playerState().gPlaying);
  EXPECT_FALSE(playlists.calls.contains("PLStart"));
}

TEST_F(PlayerTransport, ClosingWhileRunningStopsSavesAndHides) {
  CallLog log;
  CueSheetsDouble sheets(log);
  loadWindow();
  loadTrack(0, 0);
  waits.hook = [&](qint64 t) {
    if (t == 4000) player->closeRequest();
  };
  play();
  EXPECT_FALSE(playerState().gPlaying);
  EXPECT_FALSE(player->isVisible());
  EXPECT_FALSE(playerState().gPlayerInUse);
  EXPECT_TRUE(folder.exists(QStringLiteral("\\config\\player.cfg")));
  EXPECT_EQ(folder.read(QStringLiteral("\\config\\player.cfg")).left(5), "v.1.3");
  EXPECT_EQ(playerWindow(), player);  // only hidden
  EXPECT_EQ(log.calls(), QStringList{"CloseSheets"});
}

}  // namespace
}  // namespace brv::test

namespace brv::test {
namespace {

// Relative luminance contrast of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
  auto lum = [](const QColor& c) {
    auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
  };
  const double x = lum(a), y = lum(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

class PlayerTimeBarFill : public PlayerWindowTest {};

// With the whole track played, every part's text still stands out from the progress fill
// that lies behind it.
TEST_F(PlayerTimeBarFill, TextsStayReadableOverTheProgressFill) {
  loadWindow();
  loadTrack(0, 0, 60000);
  player->pbarTime->setValue(player->pbarTime->maximum());
  player->pctbarTime->drawPass(player->pctbarTime->scaleWidth());
  const QImage bar = player->pbarTime->grab().toImage();
  const auto parts = timeBarParts(player->pctbarTime->scaleWidth());
  const double sx = bar.width() / player->pctbarTime->scaleWidth();
  for (const TimeBarPart& part : parts) {
    // The fill beside the text, at the middle of the part's left edge region.
    const QColor fill = bar.pixelColor(int(part.x1 * sx) + 3, bar.height() / 2);
    EXPECT_GE(contrast(part.colour, fill), 3.0) << part.text.toStdString() << " on " << fill.name().toStdString();
  }
}

}  // namespace
}  // namespace brv::test
