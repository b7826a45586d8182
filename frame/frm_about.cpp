/*
 * Builds the about window and wires its three buttons: one accepts the dialog, the other two call
 * StartSysInfo and printWindow. StartSysInfo asks systemInfoProgram for a program and starts it
 * detached, while printWindow paints a picture of the window onto a printer page. Neither returns
 * a result, so a failure reaches the user as a message box, with PrepareMsgBox called just before
 * it. The height is corrected in showEvent, when the real width is known.
 */
#include "frame/frm_about.h"

#include "frame/error_report.h"
#include "frame/windows_services.h"
#include "interfaces/file_store.h"
#include "interfaces/message_box.h"
#include "interfaces/paths.h"

#include <QApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace brv {

QString systemInfoProgram() {
  const QString root = QStringLiteral("HKEY_LOCAL_MACHINE");
  QString value;
  // This value is taken as the full path of the program and returned as it stands, unlike the
  // second one, which names a folder.
  if (ReadRegValue(root, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                   QStringLiteral("PATH"), value))
    return value;
  if (ReadRegValue(root, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                   QStringLiteral("MSINFO"), value)) {
    // The file name is added to the folder and the result turned into a local path before the
    // test. If the file is missing, the search ends here with an empty text; findSystemInfoProgram
    // is reached when neither registry value can be read.
    const QString program = localPath(value + QStringLiteral("\\MSINFO32.EXE"));
    return fileExists(program) ? program : QString();
  }
  return findSystemInfoProgram();
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About ") + kProgramTitle);

  picIcon = new QLabel(this);
  picIcon->setObjectName(QStringLiteral("picIcon"));
  // Without an application icon the style's volume symbol is used, so the picture label is not
  // left blank.
  const QIcon icon = qApp->windowIcon().isNull()
                         ? style()->standardIcon(QStyle::SP_MediaVolume)
                         : qApp->windowIcon();
  picIcon->setPixmap(icon.pixmap(48, 48));
  lblTitle = new QLabel(this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont titleFont = lblTitle->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
  titleFont.setBold(true);
  lblTitle->setFont(titleFont);
  lblTitle->setText(kProgramTitle);
  lblVersion = new QLabel(QStringLiteral("Version 4.0"), this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblDate = new QLabel(QStringLiteral("  (Revised 5/22/2016)"), this);
  lblDate->setObjectName(QStringLiteral("lblDate"));
  auto* notice = new QLabel(
      QStringLiteral("Song library, player, playlists and cue sheets for square-dance callers "
                     "and round-dance cuers.\n\nCopyright %1 the Brevanto developers.")
          .arg(QDate::currentDate().year()),
      this);
  notice->setWordWrap(true);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
  cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
  Command1 = new QPushButton(QStringLiteral("&Print "), this);
  Command1->setObjectName(QStringLiteral("Command1"));

  // The date follows the version on the same line, touching it.
  auto* versionLine = new QHBoxLayout;
  versionLine->setSpacing(0);
  versionLine->addWidget(lblVersion);
  versionLine->addWidget(lblDate);
  versionLine->addStretch();
  auto* texts = new QVBoxLayout;
  texts->addWidget(lblTitle);
  texts->addLayout(versionLine);
  texts->addSpacing(8);
  texts->addWidget(notice);
  auto* top = new QHBoxLayout;
  top->addWidget(picIcon, 0, Qt::AlignTop);
  top->addLayout(texts, 1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdSysInfo);
  buttons->addWidget(Command1);
  buttons->addStretch();
  top->addLayout(buttons);
  setLayout(top);
  setMinimumWidth(480);

  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
  connect(Command1, &QPushButton::clicked, this, &frmAbout::printWindow);
}

void frmAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The wrapped notice needs the height for the width the dialog was given, which a small
  // screen or a large font makes other than the width its first size was worked out for.
  const int need = heightForWidth(width());
  // The window grows but does not shrink. heightForWidth gives -1 when the layout has no height
  // that depends on the width, and -1 never exceeds the current height, so that case needs no test
  // of its own.
  if (need > height()) resize(width(), need);
}

void frmAbout::StartSysInfo() {
  const QString program = systemInfoProgram();
  // An empty program name skips the launch, and a launch that fails falls through to the same
  // message, so the user sees one text for both cases.
  if (!program.isEmpty() && programLauncher().startDetached(program, {})) return;
  PrepareMsgBox();
  msgBox(QStringLiteral("System Information Is Unavailable At This Time"));
}

void frmAbout::printWindow() {
  // Stays false unless the whole job succeeds, so having no default printer, a painter that cannot
  // begin and a job that cannot be ended all lead to the one message below.
  bool printed = false;
  const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
  if (!printerInfo.isNull()) {
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    // Declared after the printer so that it is destroyed first; a painter must not outlive the
    // device it paints on.
    QPainter painter;
    if (painter.begin(&printer)) {
      const QPixmap image = grab();
      const QRect page = painter.viewport();
      // Fits the picture to the page without distorting it. A window of 480 by 240 pixels on a
      // page of 4800 by 6000 becomes 4800 by 2400, placed at the top left.
      const QSize size = image.size().scaled(page.size(), Qt::KeepAspectRatio);
      painter.drawPixmap(QRect(page.topLeft(), size), image);
      // The painter is ended by hand because its destructor would drop the result.
      printed = painter.end();
    }
  }
  if (printed) return;
  PrepareMsgBox();
  msgBox(QStringLiteral("There was an error printing to your default printer.  Please be sure "
                        "that it is properly connected and accessible by your computer."),
         MsgButtons::Ok, MsgIcon::None, QStringLiteral("Printer Error"));
}

}  // namespace brv
