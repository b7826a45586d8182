/*
 * Drives the play sequence from start to end with a recorded player instead of a real one. PLStart
 * loads and plays an entry, a track end either queues and plays the next one or leaves it queued
 * until PLCont, and PLStop or the end of the list resets the indices. CurrIndex is the playing
 * entry and NextIndex the one to come, both counted from 1, with -1 for none. The tests read the
 * recorded log, loads and row colours to see that these indices, the started flag and the buttons
 * stay in step.
 */
#include "playlists/play_list.h"

#include "playlist_test_support.h"

namespace brv::test {
namespace {

using C = RowColour;

class PlaySequenceTest : public PlaylistFixture {
 protected:
  // A library list of one track per song, songs 0..n-1.
  colPlayList& listOf(int n, const QStringList& missing = {}) {
    makeLibrary(std::vector<int>(size_t(n), 1), missing);
    colPlayList& list = gPlayList();
    list.PLNew();
    for (int k = 0; k < n; ++k) list.Add(k, 0);
    list.FillPlayListForm();
    return list;
  }
  // The track end as the player raises it.
  void trackEnds(colPlayList& list) {
    if (list.AutoPlay() && playlistState().gPLStarted) {
      list.PLQueueNext();
      list.PLCont();
    } else {
      links.StopTrack(true);
    }
  }
  const QString kFailed = QStringLiteral("Couldn't load Playlist item... the file may be missing or damaged.");
};

TEST_F(PlaySequenceTest, StartSkipsAMissingFileAndPlaysTheNextEntry) {
  colPlayList& list = listOf(3, {QStringLiteral("s0t0.mp3")});
  list.PLStart();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown()[0].text, kFailed);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Failed to load!"));
  EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
  // The failed first entry leaves no trace in the log. Entry 2 is song 1, hence the file s1t0.mp3
  // and gCurSong 1 below.
  EXPECT_EQ(links.log, (QStringList{"close sheets", "load s1t0.mp3", "play"}));
  EXPECT_EQ(list.CurrIndex(), 2);
  EXPECT_EQ(list.NextIndex(), 3);
  EXPECT_EQ(view.colours, (QList<C>{C::Standard, C::Playing, C::Next}));
  EXPECT_EQ(playerState().gCurSong, 1);
  EXPECT_TRUE(playlistState().gPLStarted);
  EXPECT_FALSE(links.menuEnabled);
  EXPECT_FALSE(view.remove);
  EXPECT_FALSE(view.cont);
  EXPECT_TRUE(view.stop);
  EXPECT_FALSE(list.FileQueued);
}

TEST_F(PlaySequenceTest, StartWithEveryFileMissingStopsAfterOneMessageEach) {
  colPlayList& list = listOf(3, {"s0t0.mp3", "s1t0.mp3", "s2t0.mp3"});
  // An arbitrary song number that must survive, since no load succeeds.
  playerState().gCurSong = 7;
  list.PLStart();
  EXPECT_EQ(boxes.texts(), (QStringList{kFailed, kFailed, kFailed}));
  EXPECT_FALSE(playlistState().gPLStarted);
  EXPECT_EQ(list.NextIndex(), 1);
  EXPECT_EQ(list.CurrIndex(), -1);
  EXPECT_FALSE(links.playerShown);
  EXPECT_TRUE(links.menuEnabled);
  EXPECT_TRUE(view.remove);
  EXPECT_EQ(playerState().gCurSong, 7);
  EXPECT_FALSE(links.log.contains("play"));
}

TEST_F(PlaySequenceTest, AutoPlayRunsToTheEndOfTheList) {
  colPlayList& list = listOf(3);
  list.setAutoPlay(1);
  list.PLStart();
  // Two track ends lead from entry 1 to entry 3. There NextIndex becomes -1 and no row has the
  // Next colour. The third end finds nothing to play, stops the sequence and sets NextIndex back
  // to 1.
  trackEnds(list);
  trackEnds(list);
  EXPECT_EQ(list.CurrIndex(), 3);
  EXPECT_EQ(list.NextIndex(), -1);
  EXPECT_EQ(view.colours, (QList<C>{C::Standard, C::Standard, C::Playing}));
  trackEnds(list);
  EXPECT_FALSE(playlistState().gPLStarted);
  EXPECT_EQ(list.NextIndex(), 1);
  EXPECT_EQ(links.log.count("play"), 3);
  // A new start after the end begins again at the first entry.
  links.log.clear();
  list.PLStart();
  EXPECT_EQ(links.log, (QStringList{"close sheets", "load s0t0.mp3", "play"}));
}

TEST_F(PlaySequenceTest, WithoutAutoPlayTheNextEntryWaitsQueued) {
  colPlayList& list = listOf(3);
  list.PLStart();
  trackEnds(list);
  EXPECT_TRUE(list.FileQueued);
  list.PLCont();
  trackEnds(list);  // the end of entry 2
  // All three entries are loaded but only two have played: entry 3 sits queued, and CurrIndex is
  // -1 because nothing is playing.
  EXPECT_EQ(links.loads.size(), 3);
  EXPECT_TRUE(list.FileQueued);
  EXPECT_EQ(list.NextIndex(), 3);
  EXPECT_EQ(list.CurrIndex(), -1);
  EXPECT_EQ(links.log.count("play"), 2);
  EXPECT_TRUE(view.cont);
  list.PLCont();
  EXPECT_EQ(links.log.count("play"), 3);
  EXPECT_EQ(list.CurrIndex(), 3);
  EXPECT_FALSE(list.FileQueued);
}

TEST_F(PlaySequenceTest, NestedAutoPlayFromInsideThePlayingTrack) {
  colPlayList& list = listOf(2);
  list.setAutoPlay(1);
  // The player's loop runs inside PlayLoadedTrack: the track end arrives there.
  links.duringPlay = [&] { trackEnds(list); };
  list.PLStart();
  EXPECT_EQ(links.log.count("play"), 2);
  EXPECT_EQ(list.CurrIndex(), 2);
  EXPECT_EQ(list.NextIndex(), -1);
}

TEST_F(PlaySequenceTest, StopResetsAndAQueueOutsideTheListLoadsNothing) {
  colPlayList& list = listOf(2);
  list.PLStart();
  list.PLStop();
  EXPECT_FALSE(playlistState().gPLStarted);
  EXPECT_EQ(list.NextIndex(), 1);
  EXPECT_EQ(list.CurrIndex(), -1);
  // The grid fill offers the start again.
  EXPECT_TRUE(view.cont);
  EXPECT_FALSE(view.stop);
  EXPECT_TRUE(view.remove);
  EXPECT_TRUE(links.menuEnabled);
  EXPECT_FALSE(links.playerShown);

  links.loads.clear();
  list.setNextIndex(5);
  // PLStop cleared the flag, so it is set by hand to show that a refused queue step ends the
  // sequence.
  playlistState().gPLStarted = true;
  list.PLQueueNext();
  EXPECT_EQ(boxes.texts(), QStringList{"Attempted to queue PL Entry #:5, valid range 1 to 2."});
  EXPECT_TRUE(links.loads.isEmpty());
  EXPECT_FALSE(playlistState().gPLStarted);
}

TEST_F(PlaySequenceTest, GridShowsTheListAndItsColours) {
  colPlayList& list = listOf(0);
  playlistState().gPLName.clear();
  list.FillPlayListForm();
  EXPECT_TRUE(view.rows.isEmpty());
  EXPECT_EQ(view.caption, QStringLiteral("Playlist - Untitled"));
  EXPECT_FALSE(view.save);
  EXPECT_FALSE(view.cont);

  colPlayList& three = listOf(3);
  playlistState().gPLName = QStringLiteral("Dance");
  three.setAutoPlay(1);
  three.FillPlayListForm();
  ASSERT_EQ(view.rows.size(), 3);
  EXPECT_EQ(view.rows[1].number, QStringLiteral("2"));
  EXPECT_EQ(view.rows[1].title, QStringLiteral("Song 1"));
  EXPECT_EQ(view.rows[1].middle, QStringLiteral("SC"));
  EXPECT_EQ(view.rows[1].right, QStringLiteral("LBL-1"));
  EXPECT_EQ(view.caption, QStringLiteral("Playlist - Dance"));
  EXPECT_TRUE(view.save);
  EXPECT_TRUE(view.cont);
  EXPECT_TRUE(view.autoPlay);

  three.setCurrIndex(2);
  three.setNextIndex(3);
  three.PLHighLight();
  // No sequence was started here, so entry 2 keeps the Standard colour although CurrIndex names
  // it.
  EXPECT_EQ(view.colours, (QList<C>{C::Standard, C::Standard, C::Next}));
}

}  // namespace
}  // namespace brv::test

namespace brv::test {
namespace {

TEST_F(PlaySequenceTest, AGridClickChoosesTheNextEntry) {
  colPlayList& list = listOf(5);
  list.PLStart();
  // PLStart has already loaded entry 1, so the record is emptied and the loads below count from
  // the click on.
  links.loads.clear();
  // While a track plays only the colour moves; the next queue step takes the entry.
  list.gridClicked(4);
  EXPECT_TRUE(links.loads.isEmpty());
  EXPECT_EQ(view.colours, (QList<C>{C::Playing, C::Standard, C::Standard, C::Next, C::Standard}));
  // The start had entry 2 next and the click moved that to entry 4, which is song 3.
  links.StopTrack(true);
  ASSERT_EQ(links.loads.size(), 1);
  EXPECT_EQ(links.loads[0].file.section('/', -1), QStringLiteral("s3t0.mp3"));
  EXPECT_TRUE(list.FileQueued);

  // While silent the clicked entry is loaded at once.
  list.gridClicked(2);
  ASSERT_EQ(links.loads.size(), 2);
  EXPECT_EQ(links.loads[1].file.section('/', -1), QStringLiteral("s1t0.mp3"));
  EXPECT_EQ(list.NextIndex(), 2);
}

}  // namespace
}  // namespace brv::test
