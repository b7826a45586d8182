#include "frame/dialog.h"
#include "frame/frm_about.h"
#include "frame/frm_auto_prog.h"
#include "frame/frm_pick_path.h"
#include "frame/windows_services.h"
#include "interfaces/brv_error.h"

#include "support/scripted_message_box.h"
#include "support/temp_program_folder.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace brv {
namespace {

// Clicks a button of the modal window once its event loop runs.
void clickWhenShown(QPushButton* button) {
  // The zero timer waits for the next running event loop, so this must be called before exec or
  // Ask. The button is the timer's context: if it is destroyed first, the click is dropped.
  QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

TEST(FrmAutoProg, CountsStepsAndRefusesOneTooMany) {
  frmAutoProg progress;
  progress.Max(3);
  progress.Say(QStringLiteral("Recognising 3 files"));
  // Three ticks fill a bar whose maximum is 3; the fourth, below, must throw error 380 instead of
  // being swallowed.
  for (int i = 0; i < 3; ++i) progress.Tick();
  EXPECT_EQ(progress.pbar->value(), 3);
  EXPECT_EQ(progress.Label1->text(), QStringLiteral("Recognising 3 files"));
  try {
    progress.Tick();
    FAIL() << "a step past the end went unnoticed";
  } catch (const BrvError& e) {
    EXPECT_EQ(e.number, 380);
  }
}

TEST(DialogAsk, ReturnsTheButtonPressedAndNoForTheCloseBox) {
  test::ScriptedMessageBoxes boxes;
  Dialog dialog;
  struct Case {
    QPushButton* button;  // nullptr: closed from the title bar
    AskResult answer;
  } cases[] = {{dialog.cmdYes, AskResult::Yes},
               {dialog.cmdNo, AskResult::No},
               {dialog.cmdYesToAll, AskResult::YesToAll},
               {nullptr, AskResult::No}};
  // One dialog serves all four rounds, so an answer left over from the round before would show up
  // as a wrong result. YesToAll comes just before the close box, which must give No again.
  for (const Case& c : cases) {
    if (c.button)
      clickWhenShown(c.button);
    else
      QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
    EXPECT_EQ(dialog.Ask(QStringLiteral("Replace song.mp3?"), QStringLiteral("BRV")), c.answer);
  }
  // The number itself is pinned, so reordering the enumerators breaks this test.
  EXPECT_EQ(static_cast<int>(AskResult::YesToAll), 3);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("BRV"));
  EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Replace song.mp3?"));
  EXPECT_EQ(dialog.cmdYesToAll->text(), QStringLiteral("YES TO ALL"));
}

TEST(DialogAsk, AtTheSessionsEndAnswersNoWithoutShowing) {
  Dialog dialog;
  // A named local, so that it lives through the call to Ask below.
  const test::SessionEndForBoxes sessionEnd;
  clickWhenShown(dialog.cmdYesToAll);  // would answer if the dialog showed
  EXPECT_EQ(dialog.Ask(QStringLiteral("Replace song.mp3?"), QStringLiteral("BRV")), AskResult::No);
  EXPECT_FALSE(dialog.isVisible());
}

class PickPathTest : public ::testing::Test {
 protected:
  // Creates missing parents too, so "Music/Rounds" works in one call. The path is cleaned because
  // the tests compare it as text with what the picker reports.
  QString makeFolder(const QString& name) {
    QDir(folder.path()).mkpath(name);
    return QDir::cleanPath(folder.path() + QLatin1Char('/') + name);
  }
  test::TempProgramFolder folder;
  test::ScriptedMessageBoxes boxes;
  frmPickPath picker;
};

TEST_F(PickPathTest, PresetsOnlyToAFolderThatExists) {
  EXPECT_EQ(picker.windowTitle(), QStringLiteral("Please Select a Music Folder..."));
  const QString music = makeFolder(QStringLiteral("Music/Rounds"));
  // The picker's starting folder depends on where the test runs, so it is noted here rather than
  // written out.
  const QString before = picker.folderListPath();
  picker.SetPath(folder.path() + QStringLiteral("/nowhere"));
  EXPECT_EQ(picker.folderListPath(), before);
  EXPECT_EQ(picker.txtPath->text(), before);

  picker.SetPath(music);
  EXPECT_EQ(picker.folderListPath(), music);
  EXPECT_EQ(picker.txtPath->text(), music);
  // The drive list shows the folder's file system without moving the folder list.
  EXPECT_TRUE(music.startsWith(picker.driveListPath()));
}

TEST_F(PickPathTest, OkReturnsTheFolderAndCancelReturnsNothing) {
  const QString music = makeFolder(QStringLiteral("MP3"));
  picker.SetPath(music);
  // Queued before exec, which does not return until the dialog closes.
  clickWhenShown(picker.cmdOK);
  picker.exec();
  EXPECT_EQ(picker.PickedPath, music);

  // PickedPath still holds the folder from the first run, so finding it empty afterwards shows
  // that Cancel clears it.
  clickWhenShown(picker.cmdCancel);
  picker.exec();
  EXPECT_TRUE(picker.PickedPath.isEmpty());

  // A second use starts where the first one ended.
  clickWhenShown(picker.cmdOK);
  picker.exec();
  EXPECT_EQ(picker.PickedPath, music);
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PickPathTest, ATypedFolderMustExist) {
  const QString music = makeFolder(QStringLiteral("MP3"));
  const QString other = makeFolder(QStringLiteral("Other"));
  picker.SetPath(music);
  // An empty text is refused just like a missing folder. The boxes are cleared in each round so
  // that the list of texts holds that round's message alone.
  for (const QString& typed : {folder.path() + QStringLiteral("/missing"), QString()}) {
    boxes.clear();
    picker.txtPath->setText(typed);
    EXPECT_FALSE(picker.validateTypedPath());
    EXPECT_EQ(boxes.texts(), QStringList{"This specified folder does not exist"});
    // A refused text must leave the folder list where it was.
    EXPECT_EQ(picker.folderListPath(), music);
  }
  picker.txtPath->setText(other);
  EXPECT_TRUE(picker.validateTypedPath());
  EXPECT_EQ(picker.folderListPath(), other);
  // OK with a typed folder takes it.
  picker.txtPath->setText(music);
  // The folder list was last moved to the other folder, so getting the first one back shows that
  // OK goes by the typed text.
  clickWhenShown(picker.cmdOK);
  picker.exec();
  EXPECT_EQ(picker.PickedPath, music);
}

// A registry that holds what a test puts in it.
class FakeRegistry final : public RegistryReader {
 public:
  // The object registers itself and its destructor takes the registration back, so it answers
  // exactly while it is in scope.
  FakeRegistry() { setRegistryReader(this); }
  ~FakeRegistry() override { setRegistryReader(nullptr); }
  QMap<QString, QString> values;  // key + "|" + value name
  // The first argument is ignored: an entry answers whatever is passed there. On a miss the
  // caller's value is left untouched.
  bool read(const QString&, const QString& key, const QString& name, QString* value) override {
    const auto it = values.constFind(key + QLatin1Char('|') + name);
    if (it == values.constEnd()) return false;
    *value = *it;
    return true;
  }
};

class FakeLauncher final : public ProgramLauncher {
 public:
  FakeLauncher() { setProgramLauncher(this); }
  ~FakeLauncher() override { setProgramLauncher(nullptr); }
  bool starts = true;
  QStringList started;
  // The call is recorded before the result is given, so a start that is set to fail is listed as
  // well. An empty argument list leaves the bar at the end, as in "/opt/sysinfo|".
  bool startDetached(const QString& program, const QStringList& arguments) override {
    started.append(program + QLatin1Char('|') + arguments.join(QLatin1Char(' ')));
    return starts;
  }
};

class AboutTest : public ::testing::Test {
 protected:
  // PATH belongs to the whole process, so it is saved here and put back in TearDown for the tests
  // that follow. The fixture's members are built before this runs, so the about box is constructed
  // under the old PATH.
  void SetUp() override {
    m_path = qgetenv("PATH");
    qputenv("PATH", tools.path().toLocal8Bit());  // only the tools a test puts there
  }
  void TearDown() override { qputenv("PATH", m_path); }

  test::TempProgramFolder folder;
  QTemporaryDir tools;
  test::ScriptedMessageBoxes boxes;
  FakeLauncher launcher;
  frmAbout about;

 private:
  QByteArray m_path;
};

TEST_F(AboutTest, ShowsTheProgramAndItsVersion) {
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About Brevanto"));
  EXPECT_EQ(about.lblTitle->text(), QStringLiteral("Brevanto"));
  EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version 4.0"));
  EXPECT_EQ(about.lblDate->text(), QStringLiteral("  (Revised 5/22/2016)"));
  EXPECT_EQ(about.cmdSysInfo->text(), QStringLiteral("&System Info..."));
  EXPECT_EQ(about.Command1->text(), QStringLiteral("&Print "));
  about.show();
  // Lets the pending show and layout events run, so that the positions compared next are settled.
  QCoreApplication::processEvents();
  EXPECT_EQ(about.lblDate->x(), about.lblVersion->x() + about.lblVersion->width());
}

TEST_F(AboutTest, SystemInformationComesFromTheFirstPlaceThatHasIt) {
  const QString unavailable = QStringLiteral("System Information Is Unavailable At This Time");
  about.StartSysInfo();  // no registry, no tool on the PATH
  EXPECT_EQ(boxes.texts(), QStringList{unavailable});
  EXPECT_TRUE(launcher.started.isEmpty());

  // A known tool on the PATH, started with an empty argument list.
  const QString tool = tools.filePath(QStringLiteral("hardinfo"));
  QFile script(tool);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\n");
  script.close();
  // A newly written file is not executable, so the owner's execute bit is added to make it pass
  // for a tool.
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  boxes.clear();
  about.StartSysInfo();
  EXPECT_EQ(launcher.started, QStringList{tool + QLatin1Char('|')});
  EXPECT_EQ(boxes.count(), 0);

  // The registry's places come first: the second one names a folder that must hold the tool.
  FakeRegistry registry;
  // Key and value name are joined with a bar, the form in which FakeRegistry looks them up.
  const QString location = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location|MSINFO");
  registry.values.insert(location, tools.path());
  launcher.started.clear();
  about.StartSysInfo();
  // The tool hardinfo is still on the PATH, yet it is not started: once the registry names a
  // folder, there is no falling back to the PATH.
  EXPECT_TRUE(launcher.started.isEmpty());  // no MSINFO32.EXE there
  EXPECT_EQ(boxes.texts(), QStringList{unavailable});
  // An empty file is enough, since the launcher only records the call. The temporary QFile creates
  // it and closes it at the end of the statement.
  QFile(tools.filePath(QStringLiteral("MSINFO32.EXE"))).open(QIODevice::WriteOnly);
  boxes.clear();
  launcher.started.clear();
  about.StartSysInfo();
  EXPECT_EQ(launcher.started, QStringList{tools.path() + QStringLiteral("/MSINFO32.EXE|")});

  // The first place's text is started as it stands; a failed start is unavailable too.
  registry.values.insert(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO|PATH"),
                         QStringLiteral("/opt/sysinfo"));
  launcher.started.clear();
  launcher.starts = false;
  boxes.clear();
  about.StartSysInfo();
  // Both registry entries exist now and the first one wins. Its path is tried without a file being
  // there, and after the failed start the second entry is not tried, so the list has a single
  // item.
  EXPECT_EQ(launcher.started, QStringList{"/opt/sysinfo|"});
  EXPECT_EQ(boxes.texts(), QStringList{unavailable});
}

TEST_F(AboutTest, PrintingWithoutAPrinterSaysSo) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
  QTest::mouseClick(about.Command1, Qt::LeftButton);
  // Stops the test here if no box came up, because first() must not be called on an empty list.
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.shown().first().title, QStringLiteral("Printer Error"));
  EXPECT_EQ(boxes.shown().first().text,
            QStringLiteral("There was an error printing to your default printer.  Please be sure "
                           "that it is properly connected and accessible by your computer."));
}

}  // namespace
}  // namespace brv
