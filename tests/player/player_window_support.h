#pragma once

// A player window on the offscreen platform against the audio test double: a temporary
// program folder, a fixed clock, scripted message boxes, a library of songs and a playlist
// double. The waits of the player move the clocks instead of waiting, and a test's hook
// runs at every wait, so a playback loop plays out in a few milliseconds.

#include "support/fake_audio_player.h"
#include "support/fixed_clock.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include "audio/audio_engine.h"
#include "audio/audio_players.h"
#include "frame/error_report.h"
#include "library/library_state.h"
#include "player/frm_player.h"
#include "player/player_neighbours.h"
#include "player/player_services.h"
#include "player/player_state.h"
#include "player/player_waits.h"
#include "playlists/playlist_services.h"
#include "playlists/playlist_state.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace brv::test {

// Runs the event loop until done() holds or the bound has passed. Unlike QTest::qWaitFor
// it never sleeps between rounds, so a long chain of zero-time steps runs at full speed.
inline bool runEventsUntil(const std::function<bool()>& done, int boundMs = 60000) {
  QElapsedTimer since;
  since.start();
  QTimer wake;  // wakes the wait now and then, so that the bound is seen
  wake.start(100);
  while (!done()) {
    if (since.elapsed() > boundMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The player's timed steps on a fake clock: each step is due its time after it was asked
// for; the steps run from the event loop one by one in the order they fall due, each after
// the fixed clock and the double's song time have moved to its time and the test's hook has
// seen that time. So a playback plays out in a few milliseconds, with every step where a
// real timer would have put it.
class SteppedWaits final : public PlayerWaits {
 public:
  SteppedWaits(FixedClock& clock, std::function<FakeAudioPlayer*()> audio)
      : m_clock(clock), m_audio(std::move(audio)) {
    setPlayerWaits(this);
  }
  ~SteppedWaits() override { setPlayerWaits(nullptr); }

  void after(int ms, QObject* context, std::function<void()> step) override {
    waits.append(ms);
    schedule(elapsed + ms, context, std::move(step));
  }
  // A user's action at a time of the fake clock, between the player's steps.
  void at(qint64 ms, std::function<void()> action) { schedule(ms, &m_kick, std::move(action)); }

  QList<int> waits;
  qint64 elapsed = 0;
  qint64 limit = 30 * 60 * 1000;
  std::function<void(qint64)> hook;

 private:
  struct Step {
    qint64 due;
    quint64 order;
    QPointer<QObject> context;
    std::function<void()> run;
  };

  void schedule(qint64 due, QObject* context, std::function<void()> step) {
    m_steps.push_back({due, m_order++, QPointer<QObject>(context), std::move(step)});
    if (!m_kicked) {
      m_kicked = true;
      QTimer::singleShot(0, &m_kick, [this] { runNext(); });
    }
  }

  void runNext() {
    m_kicked = false;
    if (m_steps.empty()) return;
    auto next = std::min_element(m_steps.begin(), m_steps.end(), [](const Step& a, const Step& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    Step step = std::move(*next);
    m_steps.erase(next);
    if (step.due > elapsed) {
      const qint64 ms = step.due - elapsed;
      elapsed = step.due;
      m_clock.advanceMs(ms);
      if (FakeAudioPlayer* a = m_audio()) a->advance(qint32(ms));
    }
    if (elapsed > limit) {
      // A runaway playback ends rather than hang the test.
      ADD_FAILURE() << "the playback ran past " << limit << " ms";
      m_steps.clear();
      playerServices().StopTrack(true);
      return;
    }
    if (hook) hook(elapsed);
    if (step.context) step.run();
    if (!m_steps.empty() && !m_kicked) {
      m_kicked = true;
      QTimer::singleShot(0, &m_kick, [this] { runNext(); });
    }
  }

  FixedClock& m_clock;
  std::function<FakeAudioPlayer*()> m_audio;
  std::vector<Step> m_steps;
  quint64 m_order = 0;
  bool m_kicked = false;
  QObject m_kick;
};

// The playlist as the player sees it: entries that keep their own settings, and the play
// sequence's calls.
class PlaylistDouble final : public PlaylistServices {
 public:
  PlaylistDouble() { setPlaylistServices(this); }
  ~PlaylistDouble() override { setPlaylistServices(nullptr); }

  struct Entry {
    bool useLoop = false;
    bool eqOn = false;
    std::array<qint32, 11> eq{};
    std::array<qint32, 2> loop{};
  };
  QMap<qint32, Entry> entries;
  QStringList calls;
  bool autoPlay = false;
  bool queued = false;
  std::function<void()> onPLCont;

  void AdjustPlaylistsForRemoval(qint32, qint32) override {}
  void RemapPlaylistTracks(qint32, const QList<qint16>&) override {}
  void PLNew() override {}
  void Add(qint32, qint32) override {}
  qint32 count() const override { return qint32(entries.size()); }
  void SaveIfNeeded() override {}
  void LoadPLByID(const QString&) override {}
  void DeleteMenu() override {}
  void FillPlayListForm() override {}
  void FillPLMenu() override {}
  bool playlistWindowVisible() const override { return false; }
  void minimizePlaylistWindow() override {}
  void showPlaylistWindow() override {}
  void closePlaylistWindow() override {}
  void showBreakTimer() override { calls << QStringLiteral("showBreakTimer"); }

  bool entryUseLoop(qint32 e) const override { return entries.value(e).useLoop; }
  void setEntryUseLoop(qint32 e, bool on) override { entries[e].useLoop = on; }
  void setEntryEQOn(qint32 e, bool on) override { entries[e].eqOn = on; }
  void setEntryEQValue(qint32 e, int i, qint32 v) override { entries[e].eq[size_t(i)] = v; }
  void setEntryLoopPoint(qint32 e, int i, qint32 ms) override { entries[e].loop[size_t(i)] = ms; }
  bool AutoPlay() const override { return autoPlay; }
  bool FileQueued() const override { return queued; }
  void PLStart() override { calls << QStringLiteral("PLStart"); }
  void PLQueueNext() override { calls << QStringLiteral("PLQueueNext"); }
  void PLCont() override {
    calls << QStringLiteral("PLCont");
    if (onPLCont) onPLCont();
  }
  void setPlaylistExitLoopEnabled(bool on) override {
    calls << QStringLiteral("exitLoop(%1)").arg(on ? 1 : 0);
  }
  void showPlaylistContinue() override {}
  void focusPlaylistWindow() override {}
};

// Every audio control made from here on is the real engine on its silent output.
inline void useSilentAudioEngine() {
  setAudioPlayerFactory([](AudioUse use) -> std::unique_ptr<AudioPlayer> {
    audio::AudioEngineOptions options;
    options.silentOnly = true;
    return std::make_unique<audio::AudioEngine>(use, options);
  });
}

inline TrackRecord track(const QString& file) {
  TrackRecord t;
  t.FileName = file;
  t.Description = QStringLiteral("Called");
  return t;
}

// A fresh player, library and playlist state in the program folder; the program's end only
// returns.
inline void resetPlayerWorld(const TempProgramFolder& folder) {
  resetPlayerState();
  resetLibraryState();
  resetPlaylistState();
  setProgramEnder([](int) {});
  QDir().mkpath(folder.file(QStringLiteral("\\config")));
}

class PlayerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetPlayerWorld(folder);
    playerNeighbours() = PlayerNeighbours{};
    SongRecord song;
    song.Title = QStringLiteral("Hey Good Lookin");
    song.Tracks = {track(QStringLiteral("/music/a.mp3")), track(QStringLiteral("/music/b.mp3"))};
    SongRecord other;
    other.Title = QStringLiteral("Other Song");
    other.Tracks = {track(QStringLiteral("/music/c.mp3"))};
    libraryState().gSongs = {song, other};
    libraryState().gLibraryEmpty = false;
  }

  void TearDown() override {
    unloadPlayerWindow();
    setProgramEnder({});
    playerNeighbours() = PlayerNeighbours{};
  }

  // Start-up's load of the player window.
  frmPlayer* loadWindow() {
    player = loadPlayerWindow(nullptr);
    audio = players.last(AudioUse::Player);
    return player;
  }

  // What the library window does to load a track: stop a running loop, set the current
  // track and hand it to the loader.
  void loadTrack(qint32 song, qint32 trackIndex, qint32 lengthMs = 180000) {
    const QString file = libraryState().gSongs[size_t(song)].Tracks[size_t(trackIndex)].FileName;
    audio->setDuration(file, lengthMs);
    playerState().gPlaying = false;
    playerState().gCurSong = song;
    playerState().gCurTrack = trackIndex;
    playerState().gNoTrackLoaded = false;
    player->LoadSongIntoPlayer(file, libraryState().gSongs[size_t(song)].Title + QStringLiteral(" - "));
  }

  // Loads the song's first track, 60 s long, with a loop section from 10 s to 20 s.
  TrackRecord& loadLooped(bool useLoop) {
    loadWindow();
    TrackRecord& t = libraryTrack(0, 0);
    t.LoopStart = 10000;
    t.LoopEnd = 20000;
    t.UseLoop = useLoop ? -1 : 0;
    loadTrack(0, 0, 60000);
    return t;
  }

  // Keys reach the focused widget of the active window, as on a desktop.
  void focusPlayer() {
    player->frameWindow()->show();
    QApplication::setActiveWindow(player->frameWindow());
    player->Text1->setFocus();
  }

  TrackRecord& libraryTrack(qint32 song, qint32 t) { return libraryState().gSongs[size_t(song)].Tracks[size_t(t)]; }

  // Waits until the playback running now has stopped (its steps run from the event loop).
  void runPlayback() {
    EXPECT_TRUE(runEventsUntil([this] { return !player || !player->playbackRunning(); }));
  }
  // Plays the loaded track until its playback stops.
  void play() {
    player->PlayLoadedTrack();
    runPlayback();
  }

  // Runs the hook at every wait; once it returns true the player is stopped.
  void stopWhen(std::function<bool(qint64)> done) {
    waits.hook = [this, done](qint64 t) {
      if (playerState().gPlaying && done(t)) player->StopTrack(true);
    };
  }

  TempProgramFolder folder;
  FixedClock clock;
  ScriptedMessageBoxes boxes;
  FakeAudioPlayers players;
  PlaylistDouble playlists;
  FakeAudioPlayer* audio = nullptr;
  SteppedWaits waits{clock, [this] { return audio; }};
  frmPlayer* player = nullptr;
};

}  // namespace brv::test
