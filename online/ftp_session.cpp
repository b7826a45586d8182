/*
 * Provides what the download windows share: connection settings, listing filter, progress bar, and
 * windows that can be closed in the middle of a transfer. A derived window calls createStatusArea,
 * then createClient, showConnecting and connectClient, and after that fetches files with getFile.
 * Client events come back through the callbacks set in createClient. The busy count and the
 * pending flag decide together when a closed window is deleted.
 */
#include "online/ftp_session.h"

#include "frame/gen_str_cmds.h"
#include "frame/trace_log.h"
#include "interfaces/twips.h"
#include "online/ftp_account.h"
#include "online/online_state.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>

namespace brv {

std::unique_ptr<FtpClient> createFtpClient() {
  // A factory set in the online state takes precedence; without one the curl client is made.
  const auto& make = onlineState().makeFtpClient;
  return make ? make() : makeCurlFtpClient();
}

FtpConnectionSettings connectionSettings(const QString& initDir) {
  // The account file is read anew for every connection, so an edit to it takes effect at the next
  // connect without a restart.
  const FtpAccount account = readFtpAccount(ftpAccountFile());
  FtpConnectionSettings settings;
  settings.Host = account.host;
  settings.UserName = account.userName;
  settings.Password = account.password;
  settings.InitDir = initDir;
  settings.Passive = true;
  settings.ShowDialog = false;
  settings.FTPPort = account.port;
  settings.FTPTransmitBufferSize = 512;
  settings.FTPReceiveBufferSize = 1024;
  settings.UseLocalMachineTime = false;
  settings.TransferType = FtpTransferType::Binary;
  return settings;
}

QStringList listingNames(const FtpClient& client) {
  QStringList names;
  const DirectoryList& listing = client.Directory();
  const int n = listing.Count();
  // Listing items are numbered from 1, so the last index is n itself.
  for (int k = 1; k <= n; ++k) {
    const QString name = listing.Item(k).FileName;
    if (name == QLatin1String("..")) continue;
    if (!isSafeRemoteName(name)) {
      WriteTrace(QStringLiteral("Skipped a file name from the server that cannot be stored here"));
      continue;
    }
    names.append(name);
  }
  return names;
}

// Handles the waiting events, a click on Close among them, so callers test unloading() afterwards
// before going on.
void yieldOnce() { QCoreApplication::processEvents(); }

QRect twipRect(int left, int top, int width, int height) {
  return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
               twipsToPixels(height));
}

FileProgressBox::FileProgressBox(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
}

void FileProgressBox::setProgress(qint64 current, qint64 total) {
  // An unknown or zero total shows a full bar and avoids dividing by zero. Otherwise 256 of 1024
  // bytes gives 0.25, which fills 50 pixels of a bar 200 wide.
  if (total <= 0)
    m_fraction = 1.0;
  else
    m_fraction = qBound(0.0, static_cast<double>(current) / static_cast<double>(total), 1.0);
  update();
}

void FileProgressBox::clear() {
  m_fraction = 0.0;
  update();
}

void FileProgressBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int filled = static_cast<int>(width() * m_fraction);
  if (filled > 0) painter.fillRect(0, 0, filled, height(), QColor(0, 0, 255));
}

LoadedWindow::LoadedWindow(QWidget* parent) : QWidget(parent) {}

void LoadedWindow::setUpWindow(const QString& name, const QString& caption, int widthTwips,
                               int heightTwips) {
  setObjectName(name);
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  resize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

void LoadedWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centres the window on its first showing only; a window hidden and shown again stays where the
  // user moved it.
  if (m_placed || !isWindow()) return;
  m_placed = true;
  if (const QScreen* shown = screen()) {
    const QRect room = shown->availableGeometry();
    QRect place(QPoint(0, 0), frameGeometry().size().expandedTo(size()));
    place.moveCenter(room.center());
    // A window larger than the screen would get a negative offset when centred; the limits keep
    // its top left corner, and so its title bar, in reach.
    move(std::max(room.left(), place.left()), std::max(room.top(), place.top()));
  }
}

void LoadedWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  // A close is already waiting for the running work, so a second one must not unload again.
  if (m_unloadPending) return;
  QueryUnload();
  // Some method of this window is still on the call stack, so the object may only be hidden now;
  // the last Busy guard to go deletes it.
  if (m_busy > 0) {
    m_unloadPending = true;
    hide();
  } else {
    deleteLater();
  }
}

LoadedWindow::Busy::Busy(LoadedWindow& window) : m_window(&window) { ++window.m_busy; }

LoadedWindow::Busy::~Busy() {
  if (!m_window) return;
  // Guards can be nested. Only the one that brings the count to 0 schedules the deletion, and only
  // if a close came in meanwhile.
  if (--m_window->m_busy == 0 && m_window->m_unloadPending) m_window->deleteLater();
}

FtpWindow::FtpWindow(QWidget* parent) : LoadedWindow(parent) {}

FtpWindow::~FtpWindow() = default;

void FtpWindow::createStatusArea(const QRect& statusPlace, const QRect& progressPlace) {
  txtFTPStatus = new QPlainTextEdit(this);
  txtFTPStatus->setObjectName(QStringLiteral("txtFTPStatus"));
  txtFTPStatus->setReadOnly(true);
  txtFTPStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtFTPStatus->setGeometry(statusPlace);

  pctFileProgress = new FileProgressBox(this);
  pctFileProgress->setObjectName(QStringLiteral("pctFileProgress"));
  pctFileProgress->setGeometry(progressPlace);
}

void FtpWindow::setStatus(const QString& text) {
  // The text is kept with its CR LF pairs, because callers append to it and trace it; only the
  // displayed copy gets plain line feeds.
  m_status = text;
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  txtFTPStatus->setPlainText(shown);
  ScrollTextBox(txtFTPStatus, 0, 10000);
}

// Must run before connectClient and getFile, which use oftp unchecked.
void FtpWindow::createClient() {
  oftp = createFtpClient();
  FtpEvents events;
  events.TransferProgress = [this](qint64 current, qint64 total) {
    if (pctFileProgress) pctFileProgress->setProgress(current, total);
  };
  events.FTPError = [this](qint32 number, const QString& description) {
    // Only an error reported during connect() is kept for connectFailureText; later transfer
    // errors go to onFTPError alone.
    if (m_connecting) m_connectFailure = description;
    onFTPError(number, description);
  };
  events.GetPutSuccess = [this] { onGetPutSuccess(); };
  oftp->setEvents(std::move(events));
}

bool FtpWindow::showConnecting() {
  WriteTrace(QStringLiteral("Connect to FTP"));
  setStatus(QString());
  setStatus(QStringLiteral("The program is connecting to the internet\r\n"));
  show();
  yieldOnce();
  return !unloading();
}

bool FtpWindow::connectClient(const QString& initDir) {
  // The settings have to be in place before connect(), and the old failure text is cleared so that
  // a new attempt cannot show an earlier reason.
  oftp->setSettings(connectionSettings(initDir));
  m_connectFailure.clear();
  m_connecting = true;
  const bool connected = oftp->connect();
  m_connecting = false;
  if (!connected) return false;
  oftp->SetCurrDirectory(oftp->InitDir());
  return true;
}

QString FtpWindow::connectFailureText(const QString& windowText) const {
  QString text = windowText;
  if (!m_connectFailure.isEmpty()) text += QStringLiteral("\r\n") + m_connectFailure;
  return text + QStringLiteral("\r\nThe server, user name and password are set in ") +
         QDir::toNativeSeparators(ftpAccountFile()) + QLatin1Char('.');
}

bool FtpWindow::getFile(const QString& localPath, const QString& remoteName) {
  if (oftp->GetFileProgress(localPath, remoteName)) return true;
  // A failed transfer would otherwise leave the bar standing at the point it had reached.
  if (pctFileProgress) pctFileProgress->clear();
  return false;
}

void FtpWindow::QueryUnload() {
  // Called by closeEvent even while work is running. The client is null if the window closes
  // before createClient.
  if (oftp) oftp->Disconnect();
}

}  // namespace brv
