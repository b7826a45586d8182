// Damaged settings files of every layout, a few hundred of each, the same in every run:
// each decoder either reads the file or reports the damage with a BrvError, and the
// windows' reads of a damaged file fall back without writing over it.
#include "frame/grid_settings.h"
#include "frame/player_settings.h"
#include "frame/sheet_settings.h"
#include "frame/shell_settings.h"
#include "interfaces/brv_error.h"
#include "library/music_folder.h"
#include "online/ftp_account.h"

#include "support/file_mutations.h"
#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

#include <functional>

namespace brv::test {
namespace {

// Number of cases asked of mutationsOf for each layout and for the account file. Nearly every case
// costs a file write, a load and a read-back, so raising it lengthens the run accordingly.
constexpr int kCasesPerLayout = 300;

// Filled by position in the table below, so the order of the members matters. The flag comes last
// with a default, which lets entries leave it out.
struct SettingsLayout {
  const char* name;
  QByteArray valid;
  std::function<void(const QByteArray&)> decode;  // throws BrvError on damage
  std::function<void(const QString&)> read;       // what the window does with the file, if
                                                   // that is only a read
  bool shortIsDamage = true;                       // pos.cfg reads missing records as 0
};

// Each layout is tried twice per mutation: first its decoder alone on the bytes, where a BrvError
// is a fair answer, then the window's load on a real file, where no exception may come out and the
// bytes on disk must stay the same.
TEST(SettingsFuzz, EveryLayoutDecodesOrReportsDamageAndTheFileStaysAsItIs) {
  TempProgramFolder folder;
  ScriptedMessageBoxes boxes;
  // The decoder lambdas hold these by reference, as the pos.cfg entry holds noWindows, so all
  // three have to outlive the table.
  const GridSettings grid = GridSettings::builtIn();
  const PlayerSettings player = PlayerSettings::builtIn();
  // ReadPosData takes callbacks for making windows; these do nothing, so a damaged file cannot
  // open any during the test.
  const PosWindowMakers noWindows{[](WindowKind) {}, [](WindowKind) {}};
  const std::vector<SettingsLayout> layouts = {
      {"grid.cfg v.1.2", encodeGridData_1_2(grid), [](const QByteArray& b) { decodeGridData_1_2(b, false); },
       [](const QString& p) { GridSettings s = GridSettings::builtIn(); LoadGridData_1_2(p, &s); }},
      {"grid.cfg v.1.1", encodeGridData_1_1(grid), [&](const QByteArray& b) { decodeGridData_1_1(b, grid); },
       [](const QString& p) { GridSettings s = GridSettings::builtIn(); LoadGridData_1_1(p, &s); }},
      {"grid.cfg v.1.0", encodeGridData_1_0(grid), [&](const QByteArray& b) { decodeGridData_1_0(b, grid); },
       [](const QString& p) { GridSettings s = GridSettings::builtIn(); LoadGridData_1_0(p, &s); }},
      {"player.cfg v.1.3", encodePlayerData_1_3(player), [&](const QByteArray& b) { decodePlayerData_1_3(b, player); },
       [](const QString& p) { PlayerSettings s = PlayerSettings::builtIn(); LoadPlayerData_1_3(p, &s); }},
      {"player.cfg v.1.2", encodePlayerData_1_2(player), [&](const QByteArray& b) { decodePlayerData_1_2(b, player); },
       [](const QString& p) { PlayerSettings s = PlayerSettings::builtIn(); LoadPlayerData_1_2(p, &s); }},
      {"player.cfg v.1.1", encodePlayerData_1_1(player), [&](const QByteArray& b) { decodePlayerData_1_1(b, player); },
       [](const QString& p) { PlayerSettings s = PlayerSettings::builtIn(); LoadPlayerData_1_1(p, &s); }},
      {"player.cfg v.1.0", encodePlayerData_1_0(player), [&](const QByteArray& b) { decodePlayerData_1_0(b, player); },
       [](const QString& p) { PlayerSettings s = PlayerSettings::builtIn(); LoadPlayerData_1_0(p, &s); }},
      {"sheet.cfg", encodeSheetData(SheetSettings::builtIn()), [](const QByteArray& b) { decodeSheetData(b); },
       [](const QString& p) { SheetSettings s = SheetSettings::builtIn(); ReadSheetData(p, &s); }},
      {"pl.cfg", encodePLData(PlaylistWindowSettings::builtIn()), [](const QByteArray& b) { decodePLData(b); },
       [](const QString& p) { PlaylistWindowSettings s; ReadPLData(p, &s); }},
      {"shell.cfg", encodeShellData(ShellSettings::builtIn()), [](const QByteArray& b) { decodeShellData(b); },
       [](const QString& p) { ShellSettings s; ReadShellData(p, &s); }},
      {"pos.cfg", encodePosData(PosSettings::builtIn()), [](const QByteArray& b) { decodePosData(b); },
       [&](const QString& p) { ReadPosData(p, noWindows); }, false},
      // The music folder's load asks again for a damaged folder and writes the answer.
      {"import.cfg", musicFolderFileBytes(QStringLiteral("C:\\MP3\\Caller\\")),
       [](const QByteArray& b) {
         QString music;
         // This reader reports damage by returning false. Raising a BrvError gives it the same
         // contract as the other decoders, so the loop can count it.
         if (!readMusicFolderBytes(b, &music)) raiseError(BrvError::InputPastEnd);
         // A damaged length must not yield more characters than the file has bytes. Such a result
         // would not throw, so it is checked here.
         if (music.size() > b.size()) ADD_FAILURE() << "a folder name longer than its file";
       },
       {}},
  };
  const QString path = folder.file(QStringLiteral("\\config\\fuzz.cfg"));
  for (const SettingsLayout& layout : layouts) {
    // If the undamaged bytes already failed, the errors counted below would prove nothing, so the
    // test stops here.
    ASSERT_NO_THROW(layout.decode(layout.valid)) << layout.name;
    int damaged = 0;
    for (const Mutation& m : mutationsOf(layout.valid, kCasesPerLayout)) {
      SCOPED_TRACE(std::string(layout.name) + " " + m.what);
      // Only BrvError is caught. Any other exception leaves the test body and GoogleTest reports
      // it as a failure. Decoding without an error is fine too, since a changed byte can still be
      // a valid value.
      try {
        layout.decode(m.bytes);
      } catch (const BrvError&) {
        ++damaged;
      }
      // Without a read function only the decoder is tried and nothing is written to disk.
      if (!layout.read) continue;
      folder.write(QStringLiteral("\\config\\fuzz.cfg"), m.bytes);
      EXPECT_NO_THROW(layout.read(path));
      // A load that repaired the file or saved its defaults would show up here as changed bytes.
      EXPECT_EQ(folder.read(QStringLiteral("\\config\\fuzz.cfg")), m.bytes);
    }
    if (layout.shortIsDamage) {
      // Guards against a decoder that accepts everything: at least one mutation has to be refused.
      // pos.cfg is exempt because it may accept every cut.
      EXPECT_GT(damaged, 0) << layout.name << ": cut-short files are damage";
    }
  }
}

TEST(SettingsFuzz, ADamagedAccountFileReadsOverTheDefaultsAndIsNotWrittenOver) {
  TempProgramFolder folder;
  const QString path = folder.file(QStringLiteral("\\config\\ftp.cfg"));
  // The valid bytes come from the real writer and are then read back, so the mutations start from
  // the layout the program itself saves. A failed write would leave nothing to damage, hence the
  // ASSERT.
  ASSERT_TRUE(writeFtpAccount(path, FtpAccount{QStringLiteral("ftp.example.org"), 2121, QStringLiteral("caller"),
                                               QStringLiteral("pw-42")}));
  const QByteArray valid = folder.read(QStringLiteral("\\config\\ftp.cfg"));
  for (const Mutation& m : mutationsOf(valid, kCasesPerLayout)) {
    SCOPED_TRACE(m.what);
    folder.write(QStringLiteral("\\config\\ftp.cfg"), m.bytes);
    const FtpAccount account = readFtpAccount(path);
    // readFtpAccount returns an account and no error, so the port shows whether damage got
    // through: it must lie in 1 to 65535, whatever number the file holds.
    EXPECT_TRUE(account.port > 0 && account.port < 65536) << account.port;
    EXPECT_EQ(folder.read(QStringLiteral("\\config\\ftp.cfg")), m.bytes);
  }
}

}  // namespace
}  // namespace brv::test
