// Files whose real sound is followed by a huge run of junk, or by sound far beyond the length
// the file states: the decode stops soon after the real sound, and the BPM measurement of
// such a file ends too.
#include "audio/audio_engine.h"
#include "interfaces/audio_fixtures.h"
#include "support/dance_music.h"
#include "support/temp_program_folder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brv::audio {
namespace {

constexpr qint64 kJunkTail = qint64(2) << 30;  // 2 GB, sparse: it takes no disk

class JunkTailTest : public ::testing::Test {
 protected:
  QString file(const QString& name) const { return m_dir.filePath(name); }
  std::unique_ptr<AudioEngine> engine() {
    AudioEngineOptions options;
    options.silentOnly = true;
    auto e = std::make_unique<AudioEngine>(AudioUse::BpmOnly, std::move(options));
    e->InitializePlayers(0);
    return e;
  }

  test::TempProgramFolder m_folder;
  QTemporaryDir m_dir;
};

TEST_F(JunkTailTest, AHugeJunkTailEndsTheDecodeAndTheBpmMeasurement) {
  const QString tone = file(QStringLiteral("tone.wav"));
  ASSERT_TRUE(test::makeToneWav(tone, 0.5, 440));
  const QString midi = file(QStringLiteral("song.mid"));
  {
    QFile f(midi);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(test::danceMidi({QStringLiteral("junk"), test::Groove::Straight, 120, 8, 120}));
  }
  struct Case {
    QString path;
    qint32 lengthMs;  // of the real sound before the junk
  } cases[] = {{file(QStringLiteral("a.wav")), 500},
               {file(QStringLiteral("a.mp3")), 500},
               {file(QStringLiteral("a.flac")), 500},
               {midi, 8000}};
  ASSERT_TRUE(QFile::copy(tone, cases[0].path));
  ASSERT_TRUE(test::wavToMp3(tone, cases[1].path));
  ASSERT_TRUE(test::runTool(QStringLiteral("sox"), {tone, cases[2].path}));
  auto e = engine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    ASSERT_TRUE(QFile::resize(c.path, kJunkTail));
    ASSERT_EQ(e->LoadSound(c.path), 0);
    e->waitUntilDecoded();
    // The sound is all there, and nothing of the junk: a MIDI song rings out a little.
    EXPECT_GE(e->GetSoundDuration(), c.lengthMs - 2);
    EXPECT_LE(e->GetSoundDuration(), c.lengthMs + 600);
    QSignalSpy measured(e.get(), &AudioPlayer::BpmDetected);
    e->RequestBpmDetection();
    EXPECT_TRUE(measured.wait(120000));
  }
}

// Big-endian bytes of a number.
QByteArray be(quint32 value, int bytes) {
  QByteArray out;
  for (int i = bytes - 1; i >= 0; --i) out.append(char((value >> (8 * i)) & 0xFF));
  return out;
}

TEST_F(JunkTailTest, ALargePictureBeforeTheSoundIsNoJunk) {
  // Ten megabytes of cover picture: in an MP3 file's ID3 tag, as a FLAC picture block, and both.
  const QByteArray picture(10 << 20, '\x5A');
  const QString tone = file(QStringLiteral("tone.wav"));
  ASSERT_TRUE(test::makeToneWav(tone, 0.5, 440));
  const QString plainMp3 = file(QStringLiteral("plain.mp3")), plainFlac = file(QStringLiteral("plain.flac"));
  ASSERT_TRUE(test::wavToMp3(tone, plainMp3));
  ASSERT_TRUE(test::runTool(QStringLiteral("sox"), {tone, plainFlac}));
  auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };

  // ID3v2.3: a header with a sync-safe size, then one APIC frame.
  const QByteArray apic = QByteArray("\0image/jpeg\0\x03\0", 14) + picture;
  const QByteArray frame = "APIC" + be(quint32(apic.size()), 4) + QByteArray(2, '\0') + apic;
  const auto size = quint32(frame.size());
  QByteArray id3("ID3\x03\0\0", 6);
  for (int shift : {21, 14, 7, 0}) id3.append(char((size >> shift) & 0x7F));
  const QByteArray mp3 = id3 + frame + bytes(plainMp3);

  // FLAC: the picture block right after the stream information (which is 34 bytes).
  QByteArray flac = bytes(plainFlac);
  ASSERT_TRUE(flac.startsWith("fLaC"));
  const bool streamInfoLast = (quint8(flac[4]) & 0x80) != 0;
  flac[4] = char(quint8(flac[4]) & 0x7F);
  const QByteArray body = be(3, 4) + be(10, 4) + "image/jpeg" + be(0, 4) + be(300, 4) + be(300, 4) + be(24, 4) +
                          be(0, 4) + be(quint32(picture.size()), 4) + picture;
  const QByteArray block = char(6 | (streamInfoLast ? 0x80 : 0)) + be(quint32(body.size()), 3) + body;
  flac.insert(8 + 34, block);

  auto e = engine();
  // Some taggers put an ID3 tag before a FLAC file's own blocks as well.
  const QByteArray taggedFlac = id3 + frame + flac;
  const std::pair<QString, QByteArray> files[] = {{QStringLiteral("art.mp3"), mp3},
                                                  {QStringLiteral("art.flac"), flac},
                                                  {QStringLiteral("tagged.flac"), taggedFlac}};
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name.toStdString());
    QFile out(file(name));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    out.close();
    ASSERT_EQ(e->LoadSound(out.fileName()), 0);
    e->waitUntilDecoded();
    EXPECT_NEAR(e->GetSoundDuration(), 500, 2);
  }
}

TEST_F(JunkTailTest, SoundFarBeyondTheStatedLengthIsLeftOut) {
  // A FLAC file that states one second, with thirty more seconds of sound after it: the
  // decode goes a tenth and ten seconds past the stated length, and says why it stopped.
  const QString one = file(QStringLiteral("one.wav")), thirty = file(QStringLiteral("thirty.wav"));
  const QString oneFlac = file(QStringLiteral("one.flac")), thirtyFlac = file(QStringLiteral("thirty.flac"));
  ASSERT_TRUE(test::makeToneWav(one, 1, 440));
  ASSERT_TRUE(test::makeToneWav(thirty, 30, 660));
  ASSERT_TRUE(test::runTool(QStringLiteral("sox"), {one, oneFlac}));
  ASSERT_TRUE(test::runTool(QStringLiteral("sox"), {thirty, thirtyFlac}));
  const QString both = file(QStringLiteral("both.flac"));
  {
    QFile out(both), a(oneFlac), b(thirtyFlac);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    out.write(a.readAll() + b.readAll());
  }
  auto e = engine();
  ASSERT_EQ(e->LoadSound(both), 0);
  e->waitUntilDecoded();
  EXPECT_EQ(e->GetSoundDuration(), 11100);
  EXPECT_TRUE(e->decodeProblem().contains(QStringLiteral("past the length"))) << e->decodeProblem().toStdString();
}

}  // namespace
}  // namespace brv::audio
