// The real output path: the engine plays through PortAudio into an ALSA device of the test's
// own, a `file` plugin over `null` that writes into a pipe, which the test reads at the pace
// of a sound card. ALSA reads its configuration once per process, from $HOME/.asoundrc, so
// the checks run in a child process started with its own HOME.
#include "audio/audio_engine.h"

#include "interfaces/audio_fixtures.h"
#include "support/temp_program_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <thread>

namespace brv::audio {
namespace {

constexpr char kChildVariable[] = "BRV_ALSA_TEST_PIPE";

// Everything PortAudio plays reaches the pipe as 16-bit stereo at 44.1 kHz.
QByteArray asoundrc(const QString& pipe) {
  return QStringLiteral(R"(pcm.!default {
  type plug
  slave { pcm "brvcapture"; format S16_LE; rate 44100; channels 2 }
}
pcm.brvcapture {
  type file
  slave.pcm "null"
  file "%1"
  format "raw"
}
)")
      .arg(pipe)
      .toUtf8();
}

TEST(AlsaOutput, PlaysThroughPortAudioIntoARealAlsaDevice) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString pipe = home.filePath(QStringLiteral("device.raw"));
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  QFile rc(home.filePath(QStringLiteral(".asoundrc")));
  ASSERT_TRUE(rc.open(QIODevice::WriteOnly));
  rc.write(asoundrc(pipe));
  rc.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QString::fromLatin1(kChildVariable), pipe);
  env.remove(QStringLiteral("BRV_AUDIO_SILENT"));
  env.remove(QStringLiteral("ALSA_CONFIG_PATH"));
  env.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));  // PortAudio also asks JACK
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AlsaDevice.*")});
  ASSERT_TRUE(child.waitForFinished(240000)) << "the device checks did not finish";
  const QString out = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 3 tests"))) << out.toStdString();
}

// Reads the device's pipe for the whole child process: at the pace of a sound card, keeping
// what arrives while a check records.
class DevicePipe {
 public:
  explicit DevicePipe(QByteArray path) : m_path(std::move(path)) {
    m_thread = std::thread([this] { run(); });
  }
  ~DevicePipe() {
    m_stop = true;
    // A reader waiting for the next writer is let go by one that opens and closes at once.
    const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    m_thread.join();
  }

  void record() {
    std::lock_guard lock(m_mutex);
    m_frames.clear();
    m_recording = true;
  }
  std::vector<float> snapshot() {
    std::lock_guard lock(m_mutex);
    return m_frames;
  }
  std::vector<float> take() {
    std::lock_guard lock(m_mutex);
    m_recording = false;
    return std::move(m_frames);
  }

 private:
  void run() {
    using clock = std::chrono::steady_clock;
    constexpr int kBytesPerFrame = 4;
    std::vector<char> chunk(size_t(kSampleRate / 100) * kBytesPerFrame);
    while (!m_stop) {
      const int fd = ::open(m_path.constData(), O_RDONLY);
      if (fd < 0) return;
      fcntl(fd, F_SETPIPE_SZ, 4096);  // a small pipe: the writer waits for the reader
      const auto began = clock::now();
      qint64 bytes = 0;
      std::vector<char> partial;
      while (true) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n <= 0) break;
        bytes += n;
        partial.insert(partial.end(), chunk.data(), chunk.data() + n);
        const size_t whole = partial.size() / kBytesPerFrame * kBytesPerFrame;
        {
          std::lock_guard lock(m_mutex);
          if (m_recording) {
            const auto* s = reinterpret_cast<const int16_t*>(partial.data());
            for (size_t i = 0; i < whole / 2; ++i) m_frames.push_back(float(s[i]) / 32768.0f);
          }
        }
        partial.erase(partial.begin(), partial.begin() + qsizetype(whole));
        // A sound card takes 44 100 frames a second.
        const auto due = began + std::chrono::duration_cast<clock::duration>(
                                     std::chrono::duration<double>(double(bytes) / kBytesPerFrame / kSampleRate));
        std::this_thread::sleep_until(due);
      }
      ::close(fd);
    }
  }

  QByteArray m_path;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  bool m_recording = false;
  std::vector<float> m_frames;
  std::thread m_thread;
};

class AlsaDevice : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (qEnvironmentVariableIsSet(kChildVariable)) s_pipe = new DevicePipe(qgetenv(kChildVariable));
  }
  static void TearDownTestSuite() {
    delete s_pipe;
    s_pipe = nullptr;
  }
  void SetUp() override {
    if (!s_pipe) GTEST_SKIP() << "runs inside AlsaOutput.PlaysThroughPortAudioIntoARealAlsaDevice";
  }

  // The engine on the real output, nothing else standing in.
  std::unique_ptr<AudioEngine> engine() {
    auto e = std::make_unique<AudioEngine>(AudioUse::Player);
    e->InitializePlayers(0);
    return e;
  }
  QString writeTrack(const QString& name, const std::vector<int16_t>& samples) {
    const QString path = m_dir.filePath(name);
    EXPECT_TRUE(test::writeWav(path, samples));
    return path;
  }
  // Plays to the end, as the device took it.
  std::vector<float> playThrough(AudioEngine& e) {
    e.waitUntilDecoded();
    s_pipe->record();
    QSignalSpy done(&e, &AudioPlayer::SoundDone);
    e.PlaySound();
    EXPECT_TRUE(done.wait(30000));
    EXPECT_FALSE(e.outputIsSilent()) << "the engine fell back to the silent output";
    // The device holds more than it reports: the end is heard once the pipe has gone quiet.
    waitForCapture([](const std::vector<float>& got) {
      const size_t quiet = size_t(kSampleRate / 5), frames = got.size() / 2;
      if (frames < quiet) return false;
      for (size_t i = frames - quiet; i < frames; ++i) {
        if (std::fabs(got[i * 2]) >= 1e-3f) return false;
      }
      return true;
    });
    e.StopSound();
    return s_pipe->take();
  }
  // Waits, up to a minute, until what the device has taken so far satisfies done.
  static void waitForCapture(const std::function<bool(const std::vector<float>&)>& done) {
    for (int i = 0; i < 1200 && !done(s_pipe->snapshot()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  static std::vector<float> sound(const std::vector<float>& heard) {
    size_t first = 0, last = heard.size() / 2;
    while (first < last && std::fabs(heard[first * 2]) < 1e-3f) ++first;
    while (last > first && std::fabs(heard[(last - 1) * 2]) < 1e-3f) --last;
    return {heard.begin() + qsizetype(first * 2), heard.begin() + qsizetype(last * 2)};
  }

  static DevicePipe* s_pipe;
  test::TempProgramFolder m_folder;
  QTemporaryDir m_dir;
};

DevicePipe* AlsaDevice::s_pipe = nullptr;

std::vector<int16_t> tone(double seconds, double hz) {
  std::vector<int16_t> out(size_t(seconds * kSampleRate) * 2);
  for (size_t i = 0; i < out.size() / 2; ++i) {
    out[i * 2] = out[i * 2 + 1] = int16_t(std::lround(12000 * std::sin(2 * M_PI * hz * double(i) / kSampleRate)));
  }
  return out;
}

TEST_F(AlsaDevice, ATrackAtATempoLastsItsLengthOverTheTempo) {
  auto e = engine();
  e->SetTempoPerc(20);
  ASSERT_EQ(e->LoadSound(writeTrack(QStringLiteral("tone.wav"), tone(2.0, 440))), 0);
  const std::vector<float> heard = sound(playThrough(*e));
  EXPECT_NEAR(double(heard.size() / 2) / kSampleRate, 2.0 / 1.2, 0.03);
  EXPECT_NEAR(test::toneFrequency(heard), 440, 3);
}

TEST_F(AlsaDevice, APitchStepMovesTheFrequencyAndKeepsTheLength) {
  auto e = engine();
  e->SetPitch(5);  // one semitone
  ASSERT_EQ(e->LoadSound(writeTrack(QStringLiteral("tone.wav"), tone(1.5, 440))), 0);
  const std::vector<float> heard = sound(playThrough(*e));
  EXPECT_NEAR(double(heard.size() / 2) / kSampleRate, 1.5, 0.03);
  EXPECT_NEAR(test::toneFrequency(heard) / (440 * std::pow(2.0, 1.0 / 12)), 1.0, 0.005);
}

TEST_F(AlsaDevice, LoopJumpsLandWithinAMillisecondAlsoWithTheThreadBlocked) {
  const QString track = writeTrack(QStringLiteral("ramp.wav"), test::positionRampTrack(3));
  const qint64 start = msToFrames(1000), end = msToFrames(1151);
  for (const float tempo : {-25.0f, 0.0f, 25.0f}) {
    SCOPED_TRACE(testing::Message() << "tempo " << tempo);
    auto e = engine();
    e->SetTempoPerc(tempo);
    ASSERT_EQ(e->LoadSound(track), 0);
    e->waitUntilDecoded();
    e->SetLoopRegion(1000, 1151, true);
    e->SeekSound(800);
    s_pipe->record();
    e->PlaySound();
    // The thread is held across the second and third jumps, as by a long save.
    bool blocked = false;
    for (int i = 0; i < 20000 && e->GetPlayPoint().loopJumps < 5; ++i) {
      if (!blocked && e->GetPlayPoint().loopJumps == 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        blocked = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(e->outputIsSilent());
    // The sound of the last jumps is still on its way through the device and the pipe.
    waitForCapture([&](const std::vector<float>& got) { return test::loopLandings(got, start, end).size() >= 5; });
    e->StopSound();
    const std::vector<float> heard = s_pipe->take();
    const auto landings = test::loopLandings(heard, start, end);
    EXPECT_GE(landings.size(), 5u);
    for (const test::JumpLanding& j : landings) {
      EXPECT_LT(std::fabs(j.endMs), 1.0) << "at frame " << j.atFrame;
      EXPECT_LT(std::fabs(j.startMs), 1.0) << "at frame " << j.atFrame;
    }
  }
}

}  // namespace
}  // namespace brv::audio
