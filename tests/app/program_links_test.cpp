#include "app/program_links.h"
#include "frame/error_report.h"

#include "frame/frame_test_util.h"

#include <gtest/gtest.h>

namespace brv {
namespace {

// The frame's step before a message box is the playlists' once the program links it.
TEST(PrepareMsgBox, MinimisesOnlyAVisiblePlaylistWindow) {
  installProgramLinks();
  test::FakePlaylists playlists;
  PrepareMsgBox();
  EXPECT_EQ(playlists.minimized, 0);
  playlists.visible = true;
  PrepareMsgBox();
  EXPECT_EQ(playlists.minimized, 1);
}

}  // namespace
}  // namespace brv
