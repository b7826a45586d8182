// What a start of the real program maps into its memory: none of the libraries that only
// playing, MIDI, a sound device, a download, a BPM measurement or a PDF cue sheet needs. A library linked again, or a start-up
// step that begins to use one, shows here.
#include "library/library_file.h"
#include "support/program_run.h"

#include <csignal>

#include <gtest/gtest.h>

namespace brv {
namespace {

using test::ProgramRun;
using test::writeAll;

TEST(StartupLibrariesTest, AStartMapsNoneOfTheLibrariesOpenedOnFirstUse) {
  ProgramRun run;
  std::vector<SongRecord> songs(3);
  for (SongRecord& song : songs) {
    song.Title = QStringLiteral("Rhythm of the Rain");
    song.Tracks.resize(1);
  }
  writeAll(run.file(QStringLiteral("library.kel")), writeLibraryBytes(songs, kLibraryVersion));
  run.start(QStringLiteral(BRV_PROGRAM_BINARY));
  ASSERT_TRUE(run.waitUntilSettled(60000)) << run.trace().toStdString();
  ASSERT_TRUE(run.trace().contains(QStringLiteral("Library Form Loaded"))) << run.trace().toStdString();
  const QByteArray maps = run.memoryMap();
  ASSERT_TRUE(maps.contains("libQt6Widgets")) << "the map is read";
  for (const char* library : {"libavformat", "libavcodec", "libavutil", "libswresample", "libfluidsynth",
                              "libportaudio", "libcurl", "libqm-dsp", "brevanto-beat-tracker", "libQt6Pdf",
                              "brevanto-pdf-viewer"}) {
    EXPECT_FALSE(maps.contains(library)) << library;
  }
  run.signal(SIGTERM);
  EXPECT_TRUE(run.waitForEnd(30000));
}

}  // namespace
}  // namespace brv
