// Times one pass of the player's playback loop on the real window: the position read, the
// time bar and time display redrawn, from the event loop. First with the time between the
// passes left out (the wall time of a pass alone, the lead-in included but short), then as
// it runs while a song plays: its real 10 ms steps and a position that moves with the
// sound, with the user-interface thread's processor time per pass.
#include "audio/audio_players.h"
#include "frame/error_report.h"
#include "frame/frame_state.h"
#include "audio/audio_engine.h"
#include "library/library_state.h"
#include "player/frm_player.h"
#include "player/playback_control.h"
#include "player/player_services.h"
#include "player/player_state.h"
#include "player/player_waits.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using namespace brv;

// Counts the passes and ends playback after the last one. Without the time between them,
// each step runs at once from the event loop.
class CountingWaits final : public PlayerWaits {
 public:
  CountingWaits(int passes, bool realTime) : m_left(passes), m_realTime(realTime) {}
  void after(int ms, QObject* context, std::function<void()> step) override {
    ++count;
    if (--m_left == 0) {
      // The last pass: the playback ends as a stop would end it.
      QTimer::singleShot(0, context, [] { playerServices().StopTrack(true); });
      return;
    }
    QTimer::singleShot(m_realTime ? ms : 0, Qt::PreciseTimer, context, std::move(step));
  }
  int count = 0;

 private:
  int m_left;
  bool m_realTime;
};

// Runs the event loop until the playback has stopped.
void runPlayback(frmPlayer* player) {
  while (player->playbackRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool writeTone(const QString& path, double seconds) {
  const int rate = 44100;
  std::vector<qint16> samples(size_t(seconds * rate) * 2);
  for (size_t i = 0; i < samples.size() / 2; ++i)
    samples[2 * i] = samples[2 * i + 1] = qint16(8000 * std::sin(2 * M_PI * 440 * double(i) / rate));
  QByteArray b("RIFF");
  auto u32 = [&](quint32 v) { b.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](quint16 v) { b.append(reinterpret_cast<const char*>(&v), 2); };
  const quint32 data = quint32(samples.size() * 2);
  u32(36 + data);
  b.append("WAVEfmt ");
  u32(16), u16(1), u16(2), u32(rate), u32(rate * 4), u16(4), u16(16);
  b.append("data");
  u32(data);
  b.append(reinterpret_cast<const char*>(samples.data()), qsizetype(data));
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  resetFrameState(dir.path());
  QDir().mkpath(dir.path() + QStringLiteral("/config"));
  setProgramEnder([](int) {});
  setAudioPlayerFactory([](AudioUse use) -> std::unique_ptr<AudioPlayer> {
    audio::AudioEngineOptions options;
    options.silentOnly = true;
    return std::make_unique<audio::AudioEngine>(use, options);
  });
  const QString tone = dir.path() + QStringLiteral("/tone.wav");
  if (!writeTone(tone, 240)) return 1;
  SongRecord song;
  song.Title = QStringLiteral("Tone");
  TrackRecord track;
  track.FileName = tone;
  song.Tracks = {track};
  libraryState().gSongs = {song};

  frmPlayer* player = loadPlayerWindow(nullptr);
  playerState().gNoTrackLoaded = false;
  // The load waits for the file: a play asked for while it is on its way would only be noted,
  // and the loop measured would be none.
  PlayerLoad load = libraryTrackLoad(playerState().gCurSong, playerState().gCurTrack, tone, QStringLiteral("Tone - "));
  load.wait = true;
  if (!player->loadTrack(load)) return 1;
  player->show();
  for (int passes : {2000, 20000}) {
    CountingWaits waits(passes + 1, false);  // the first wait is the one before playback
    setPlayerWaits(&waits);
    QElapsedTimer t;
    t.start();
    player->PlayLoadedTrack();
    runPlayback(player);
    const double us = double(t.nsecsElapsed()) / 1000.0 / passes;
    std::printf("playback loop: %d passes, %.1f us per pass (%.2f%% of the 10 ms wait)\n", passes, us,
                us / 100.0);
    player->StopTrack(true);
    setPlayerWaits(nullptr);
  }
  {
    // As a song plays: real waits on the real-time (silent) output, so the position moves.
    constexpr int kPasses = 500;
    CountingWaits waits(kPasses + 1, true);
    setPlayerWaits(&waits);
    // The position of the last pass: the stop that ends the run puts the engine back at 0.
    const qint32 from = player->audio()->GetCurrentPos();
    qint32 last = from;
    const QMetaObject::Connection seen =
        QObject::connect(&player->playback(), &PlaybackControl::position, [&last](qint32 ms) { last = ms; });
    QElapsedTimer t;
    t.start();
    const double cpuFrom = threadCpuMs();
    player->PlayLoadedTrack();
    runPlayback(player);
    const double cpu = threadCpuMs() - cpuFrom;
    const double wall = double(t.nsecsElapsed()) / 1e6;
    QObject::disconnect(seen);
    const qint32 moved = last - from;
    std::printf("playback loop with its 10 ms waits: %d passes in %.0f ms, position moved %d ms, "
                "UI-thread CPU %.1f us per pass (%.2f%% of the thread)\n",
                waits.count - 1, wall, moved, cpu * 1000.0 / kPasses, 100.0 * cpu / wall);
    player->StopTrack(true);
    setPlayerWaits(nullptr);
  }
  unloadPlayerWindow();
  return 0;
}
