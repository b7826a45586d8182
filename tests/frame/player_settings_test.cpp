/*
 * Checks how the player's settings file is read at start-up, brought to the v.1.3 layout and
 * applied to the window and the shared player state. A builder for each of the four layouts gives
 * the expected bytes, and PlayerFileRead is run on settings that already hold the player's own
 * values, because whatever a file lacks has to come from there. Its result tells which version was
 * seen, whether the file was damaged and whether it was rewritten. A damaged file leads to
 * default/player.cfg and, if that is damaged too, to the built-in values.
 */
#include "frame/frame_state.h"
#include "frame/player_settings.h"
#include "interfaces/brv_error.h"
#include "interfaces/byte_io.h"
#include "player/player_state.h"

#include "frame_test_util.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace brv {
namespace {

const QString kPlayer = QStringLiteral("config/player.cfg");

// The tip timer and sound card exist in v.1.3 alone. Volume is 32 bits wide here because the older
// layouts store it so.
struct Fixture {
  qint32 left = 9000, top = 300;
  qint32 volume = 80;
  qint16 eq = -1, remaining = -1;
  qint32 tip = 7;
  qint16 card = 2;
};

QByteArray player13(const Fixture& f) {
  // The two zero bytes after the 16-bit volume fill the place of the 32-bit volume in v.1.2. The
  // equalizer flag therefore starts at offset 17 and the remaining-time flag at 19 in both
  // layouts.
  return ByteWriter().fixedText(QStringLiteral("v.1.3"), 5).i32(f.left).i32(f.top).i16(f.volume).zeros(2)
      .i16(f.eq).i16(f.remaining).i32(f.tip).i16(f.card).data();
}
QByteArray player12(const Fixture& f) {
  return ByteWriter().fixedText(QStringLiteral("v.1.2"), 5).i32(f.left).i32(f.top).i32(f.volume).i16(f.eq)
      .i16(f.remaining).data();
}
QByteArray player11(const Fixture& f) {
  return ByteWriter().fixedText(QStringLiteral("v.1.1"), 5).i32(f.left).i32(f.top).i32(f.volume).i16(f.eq).data();
}
// Two records holding the position, with no version text in front.
QByteArray player10(const Fixture& f) { return RecordWriter().i32(f.left).i32(f.top).data(); }

// The player's values before the file is read: as at start-up, with a tip-timer text of "3".
PlayerSettings startValues() {
  // Fields not set here keep their defaults; the tests below rely on these giving 0 for the top
  // position, the sound card and both flags.
  PlayerSettings s;
  s.tipTimerText = QStringLiteral("3");
  s.volume = 50;
  return s;
}

TEST(PlayerCfg, CurrentVersionIsReadAndNotRewritten) {
  test::TempProgramFolder folder;
  const Fixture f;
  folder.write(kPlayer, player13(f));
  // 5 + 4 + 4 + 2 + 2 + 2 + 2 + 4 + 2 = 27 bytes.
  ASSERT_EQ(player13(f).size(), 27);
  PlayerSettings s = startValues();
  const PlayerFileReadResult r = PlayerFileRead(&s);
  EXPECT_EQ(r.version, QStringLiteral("v.1.3"));
  EXPECT_FALSE(r.damaged);
  EXPECT_FALSE(r.rewritten);
  EXPECT_EQ(s.left, 9000);
  EXPECT_EQ(s.top, 300);
  EXPECT_EQ(s.volume, 80);
  // The file has one volume, which sets both the current and the default volume.
  EXPECT_EQ(s.defaultVolume, 80);
  EXPECT_TRUE(s.eqShown);
  EXPECT_TRUE(s.showRemaining);
  EXPECT_EQ(s.tipTimerText, QStringLiteral("7"));
  EXPECT_EQ(s.soundCard, 2);
  EXPECT_EQ(folder.read(kPlayer), player13(f));
  EXPECT_EQ(test::traceMessages(folder), (QStringList{QStringLiteral("Checking Bin Save"), QStringLiteral("eval version:")}));
  // The load left the file alone, so this explicit save is what proves that encoding gives the
  // same bytes back.
  ASSERT_TRUE(SavePlayerData_1_3(folder.file(kPlayer), s));
  EXPECT_EQ(folder.read(kPlayer), player13(f));
}

TEST(PlayerCfg, OldVersionsLeaveACopyInTheirLayoutAndAreRewrittenAsCurrent) {
  struct Case {
    const char* version;
    QByteArray (*build)(const Fixture&);
    const char* copy;
    // What the layout can hold. Where a flag is false, the rewritten file must show the start
    // value instead: volume 50, or 0 for the equalizer and remaining-time flags.
    bool hasVolume, hasEq, hasRemaining;
  };
  const Case cases[] = {
      {"v.1.2", player12, "config/player.1-2", true, true, true},
      {"v.1.1", player11, "config/player.1-1", true, true, false},
      {"v.1.0", player10, "config/player.1-0", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    test::TempProgramFolder folder;
    const Fixture f;
    folder.write(kPlayer, c.build(f));
    PlayerSettings s = startValues();
    const PlayerFileReadResult r = PlayerFileRead(&s);
    EXPECT_EQ(r.version, QString::fromLatin1(c.version));
    EXPECT_TRUE(r.rewritten);
    EXPECT_EQ(folder.read(QString::fromLatin1(c.copy)), c.build(f));
    // Written as current: the tip timer and the sound card are the player's own, as an older
    // file does not hold them; its volume stands in for the default volume, which must not
    // stay 0 (that would play tracks without a volume of their own silent).
    Fixture current = f;
    current.volume = c.hasVolume ? 80 : 50;
    current.tip = 3;
    current.card = 0;
    if (!c.hasEq) current.eq = 0;
    if (!c.hasRemaining) current.remaining = 0;
    EXPECT_EQ(folder.read(kPlayer), player13(current));
    EXPECT_EQ(s.volume, c.hasVolume ? 80 : 50);
  }
}

TEST(PlayerCfg, ANewerVersionIsNotReadButRewrittenFromThePlayersValues) {
  test::TempProgramFolder folder;
  // The bytes after the version must not be interpreted: none of them may reach the settings, and
  // the file shrinks from 45 to 27 bytes.
  folder.write(kPlayer, QByteArray("v.1.4") + QByteArray(40, '\x7f'));
  PlayerSettings s = startValues();
  s.left = 1500;
  const PlayerFileReadResult r = PlayerFileRead(&s);
  EXPECT_FALSE(r.damaged);
  EXPECT_TRUE(r.rewritten);
  Fixture expected;
  expected.left = 1500;
  expected.top = 0;
  expected.volume = 50;
  expected.eq = 0;
  expected.remaining = 0;
  expected.tip = 3;
  expected.card = 0;
  EXPECT_EQ(folder.read(kPlayer), player13(expected));
}

TEST(PlayerCfg, AMissingFileChangesNothing) {
  test::TempProgramFolder folder;
  PlayerSettings s = startValues();
  const PlayerFileReadResult r = PlayerFileRead(&s);
  EXPECT_EQ(s, startValues());
  EXPECT_FALSE(r.rewritten);
  EXPECT_FALSE(folder.exists(kPlayer));
  // Even the two trace lines of a normal read are absent, so the check for the file comes before
  // them.
  EXPECT_TRUE(test::traceMessages(folder).isEmpty());
}

TEST(PlayerCfg, TipTimerTextIsStoredAsMinutes) {
  test::TempProgramFolder folder;
  struct Case {
    QString text;
    qint32 minutes;
    QString readBack;
  };
  // Empty text is stored as 0 and comes back as "0", and blanks around a number are dropped, so
  // the text does not always survive a round trip unchanged.
  const Case cases[] = {{QString(), 0, QStringLiteral("0")},
                        {QStringLiteral("12"), 12, QStringLiteral("12")},
                        {QStringLiteral(" 5 "), 5, QStringLiteral("5")}};
  for (const Case& c : cases) {
    PlayerSettings s = startValues();
    s.tipTimerText = c.text;
    const QByteArray bytes = encodePlayerData_1_3(s);
    // The tip timer lies at offset 21, after 5 + 4 + 4 + 4 + 2 + 2 bytes.
    EXPECT_EQ(ByteReader(bytes.mid(21, 4)).i32(), c.minutes);
    EXPECT_EQ(decodePlayerData_1_3(bytes, {}).tipTimerText, c.readBack);
  }
  PlayerSettings bad = startValues();
  bad.tipTimerText = QStringLiteral("ten");
  // Text that is no number raises an error instead of returning false. The v.1.2 writer has no tip
  // timer to convert, so the same settings do not throw there; it returns false because the folder
  // does not exist.
  EXPECT_THROW(SavePlayerData_1_3(folder.file(kPlayer), bad), BrvError);
  EXPECT_FALSE(SavePlayerData_1_2(folder.file(QStringLiteral("nofolder/x.cfg")), bad));
}

TEST(PlayerCfg, AFailedRewriteIsTracedWithItsStep) {
  test::TempProgramFolder folder;
  // A version that is not known forces a rewrite, and the tip text "ten" then makes it fail.
  // PlayerFileRead must catch that error and report it in the trace, as a caller gets just
  // rewritten == false.
  folder.write(kPlayer, QByteArray("v.1.4"));
  PlayerSettings s = startValues();
  s.tipTimerText = QStringLiteral("ten");
  const PlayerFileReadResult r = PlayerFileRead(&s);
  EXPECT_FALSE(r.rewritten);
  EXPECT_EQ(test::traceMessages(folder).last(),
            QStringLiteral("Error reading Player File |GuiOperations_PlayerFileRead|Type mismatch(13| Line9)"));
}

TEST(PlayerCfg, ADamagedFileTakesTheDefaultShowsOneMessageAndIsRewritten) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  Fixture loud;
  loud.volume = 101;
  Fixture wild;
  wild.left = -2000000000;
  // The first cut leaves one byte of the remaining-time flag, the second two of the four volume
  // bytes. The next two files have the full length and fail on their values alone: 101 is just
  // past the highest volume.
  const Case cases[] = {
      {"truncated current", player13(Fixture()).left(20)},
      {"truncated old", player12(Fixture()).left(15)},
      {"volume above 100", player13(loud)},
      {"position beyond any screen", player13(wild)},
      {"a few bytes", QByteArray("\x01\x02", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempProgramFolder folder;
    test::ScriptedMessageBoxes boxes;
    test::FakePlaylists playlists;
    playlists.visible = true;
    folder.write(kPlayer, c.bytes);
    Fixture shipped;
    shipped.left = 450;
    shipped.top = 600;
    shipped.volume = 90;
    shipped.eq = 0;
    shipped.remaining = -1;
    // Written as v.1.3 but read in an older layout. This works because the 32-bit volume covers
    // the 16-bit one and its two zeros, and the flags lie at the same offsets.
    folder.write(QStringLiteral("default/player.cfg"), player13(shipped));
    PlayerSettings s = startValues();
    const PlayerFileReadResult r = PlayerFileRead(&s);
    EXPECT_TRUE(r.damaged);
    EXPECT_EQ(r.version, QStringLiteral("v.X.X"));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Player config file corrupted! Now reverting to the defaults."));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("BRV Error!"));
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(playlists.minimized, 1);
    EXPECT_EQ(s.left, 450);
    EXPECT_EQ(s.top, 600);
    EXPECT_EQ(s.volume, 90);
    EXPECT_FALSE(s.eqShown);
    EXPECT_TRUE(s.showRemaining);
    EXPECT_EQ(s.defaultVolume, 90);  // read in the older layout, whose volume stands in
    EXPECT_TRUE(r.rewritten);
    EXPECT_EQ(decodePlayerData_1_3(folder.read(kPlayer), {}).left, 450);
  }
}

TEST(PlayerCfg, ADamagedDefaultNoLongerEndsTheProgram) {
  test::TempProgramFolder folder;
  test::ScriptedMessageBoxes boxes;
  // The version alone, in both files: it is recognized, but the first field is already missing.
  // The user still sees one message, not one for each file.
  folder.write(kPlayer, QByteArray("v.1.3"));
  folder.write(QStringLiteral("default/player.cfg"), QByteArray("v.1.3"));
  PlayerSettings s = startValues();
  const PlayerFileReadResult r = PlayerFileRead(&s);
  EXPECT_TRUE(r.builtIn);
  EXPECT_EQ(boxes.count(), 1);
  EXPECT_EQ(s.left, PlayerSettings::builtIn().left);
  EXPECT_EQ(s.volume, PlayerSettings::builtIn().volume);
  EXPECT_TRUE(r.rewritten);
  EXPECT_EQ(folder.read(kPlayer).size(), 27);
}

TEST(PlayerCfg, ApplyMovesTheWindowAndSetsThePlayersValues) {
  test::TempProgramFolder folder;
  // The player state is shared by the whole process, so it is reset before and after to keep this
  // test independent of others.
  resetPlayerState();
  QWidget player;
  player.resize(400, 300);
  PlayerSettings s = PlayerSettings::builtIn();
  s.left = 1500;
  s.top = 3000;
  s.defaultVolume = 70;
  s.eqShown = true;
  s.soundCard = 1;
  applyPlayerSettings(&player, s);
  takePlayerSettings(s);
  // 1500 / 15 = 100 and 3000 / 15 = 200 pixels; reading the window back must multiply again
  // without loss.
  EXPECT_EQ(player.pos(), QPoint(100, 200));
  EXPECT_EQ(playerState().gDefaultVolume, 70);
  EXPECT_TRUE(playerState().gEQShown);
  EXPECT_EQ(playerState().gSoundCard, 1);
  // The way back joins the window's position, the volume and tip text passed in, and the shared
  // state. The volume of 64 must stay apart from the default volume of 70.
  const PlayerSettings back = withPlayerState(playerSettingsOf(&player, 64, QStringLiteral("4")));
  EXPECT_EQ(back.left, 1500);
  EXPECT_EQ(back.top, 3000);
  EXPECT_EQ(back.volume, 64);
  EXPECT_EQ(back.defaultVolume, 70);
  EXPECT_EQ(back.tipTimerText, QStringLiteral("4"));
  resetPlayerState();
}

}  // namespace
}  // namespace brv
