// The desktop session's end (SIGTERM) at any moment of a playback: the player window closes
// from the event loop, never under one of its own handlers.
#include "player_window_support.h"

#include "frame/frame_state.h"
#include "frame/session_end.h"

#include <QMdiArea>

#include <csignal>

namespace brv::test {
namespace {

using PlayerSessionEnd = PlayerWindowTest;

TEST_F(PlayerSessionEnd, ASignalAtAnyMomentOfPlaybackEndsItCleanly) {
  enum class When { LeadIn, DeviceTries, Fade, BetweenSongs };
  struct Case {
    const char* name;
    When when;
  } cases[] = {{"during the lead-in", When::LeadIn},
               {"while devices are tried", When::DeviceTries},
               {"during a fade", When::Fade},
               {"between two songs", When::BetweenSongs}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionEndWatcher watcher;
    ASSERT_TRUE(watcher.isWatching());
    auto* area = new QMdiArea;
    area->show();
    player = loadPlayerWindow(area);
    audio = players.last(AudioUse::Player);
    loadTrack(0, 0, 10000);
    playlists.autoPlay = true;
    playlistState().gPLStarted = true;
    playlists.onPLCont = [&] { player->PlayLoadedTrack(); };
    // The program's answer to the session's end: it closes, and its windows go with it.
    bool closed = false;
    QObject::connect(&watcher, &SessionEndWatcher::sessionEnding, area, [&] {
      frameState().gClosing = true;
      closed = true;
      audio = nullptr;  // goes with the window
      player = nullptr;
      unloadPlayerWindow();
      area->deleteLater();
    });
    waits.elapsed = 0;
    switch (c.when) {
      case When::LeadIn: waits.at(1000, [] { ::raise(SIGTERM); }); break;
      case When::DeviceTries:
        audio->duringPlaySound = [] { ::raise(SIGTERM); };
        break;
      case When::Fade: waits.at(4000, [&] {
          player->FadeSongOut();
          waits.at(5200, [] { ::raise(SIGTERM); });
        });
        break;
      case When::BetweenSongs:
        QObject::connect(audio, &AudioPlayer::SoundDone, area, [] { ::raise(SIGTERM); });
        break;
    }
    QPointer<QMdiArea> gone(area);
    player->PlayLoadedTrack();
    EXPECT_TRUE(runEventsUntil([&] { return closed && !gone; }));
    EXPECT_EQ(playerWindow(), nullptr);
    // Nothing of the player runs on afterwards.
    bool after = false;
    QTimer::singleShot(0, [&] { after = true; });
    EXPECT_TRUE(runEventsUntil([&] { return after; }));
    frameState().gClosing = false;
    playlistState().gPLStarted = false;
  }
}

}  // namespace
}  // namespace brv::test
