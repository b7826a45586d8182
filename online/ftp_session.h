#pragma once

#include "interfaces/ftp/ftp_client.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace brv {

// What both download windows do alike with their FTP client.

// A new client from the online state's maker.
std::unique_ptr<FtpClient> createFtpClient();

// The connection settings of the account in ftp.cfg with the window's first remote folder.
FtpConnectionSettings connectionSettings(const QString& initDir);

// The names of the client's last listing in the server's order, without ".." and without
// names that could not be stored as a file inside a local folder (traced, never used).
QStringList listingNames(const FtpClient& client);

// Lets pending window messages run once.
void yieldOnce();

// A place in a window given in twips.
QRect twipRect(int left, int top, int width, int height);

// The download's progress bar: the filled part covers current / total of the width; a
// total of 0 (an empty file) shows a full bar.
class FileProgressBox final : public QWidget {
 public:
  explicit FileProgressBox(QWidget* parent = nullptr);
  void setProgress(qint64 current, qint64 total);
  void clear();
  // The filled fraction, 0 to 1; 0 when cleared.
  double fraction() const { return m_fraction; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double m_fraction = 0.0;
};

// A window that its close box or a button unloads. A window is never deleted while one of
// its handlers still runs (a listing or a download that lets messages run): it hides, and
// goes once the handler has ended.
class LoadedWindow : public QWidget {
 public:
  explicit LoadedWindow(QWidget* parent = nullptr);
  // Name, caption and client size in twips of a window kept above all others.
  void setUpWindow(const QString& name, const QString& caption, int widthTwips, int heightTwips);
  // Unloads the window as its close box does.
  void unload() { close(); }
  bool busy() const { return m_busy > 0; }
  // True once the window has been unloaded during a running handler: it is on its way out.
  bool unloading() const { return m_unloadPending; }

 protected:
  // Runs before the window goes; FTP windows disconnect here.
  virtual void QueryUnload() {}
  void closeEvent(QCloseEvent* event) override;
  // The first showing centres the window on its screen, so that the window manager cannot put
  // it in a corner with its foot past the screen's edge.
  void showEvent(QShowEvent* event) override;

  // Held by a handler for as long as it runs.
  class Busy {
   public:
    explicit Busy(LoadedWindow& window);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    QPointer<LoadedWindow> m_window;
  };

 private:
  int m_busy = 0;
  bool m_placed = false;
  bool m_unloadPending = false;
};

// An FTP window: its own client with the events connected, the progress bar, the
// connection set-up and the disconnect when it unloads.
class FtpWindow : public LoadedWindow {
 public:
  explicit FtpWindow(QWidget* parent = nullptr);
  ~FtpWindow() override;
  FtpClient* client() const { return oftp.get(); }
  FileProgressBox* progressBox() const { return pctFileProgress; }
  // The status text as the program keeps it, lines ending in CR LF.
  const QString& statusText() const { return m_status; }

  QPlainTextEdit* txtFTPStatus = nullptr;

 protected:
  // The status box and the progress bar under it.
  void createStatusArea(const QRect& statusPlace, const QRect& progressPlace);
  // Shows the text in the status box, its last lines in view.
  void setStatus(const QString& text);
  // Makes the client and connects its events to this window.
  void createClient();
  // The start of a load after the client exists: the trace line, the connecting text, the
  // window shown and messages let through once. False when the window was closed meanwhile.
  bool showConnecting();
  // Applies the connection settings and connects; then changes to the first folder.
  bool connectClient(const QString& initDir);
  // The window's connection error text, followed by the server's reason when it gave one
  // (a refused password is not a missing internet connection) and where the account is set.
  QString connectFailureText(const QString& windowText) const;
  // Downloads one file with the progress bar; a download that fails leaves the bar empty.
  bool getFile(const QString& localPath, const QString& remoteName);
  void QueryUnload() override;

  virtual void onFTPError(qint32 /*number*/, const QString& /*description*/) {}
  virtual void onGetPutSuccess() {}

  std::unique_ptr<FtpClient> oftp;
  FileProgressBox* pctFileProgress = nullptr;
  QString m_status;

 private:
  bool m_connecting = false;
  QString m_connectFailure;  // what the client reported while connecting
};

}  // namespace brv
