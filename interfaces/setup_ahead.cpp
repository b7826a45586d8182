/*
 * Runs a set-up function on its own thread and supplies three to run, called for their lasting
 * effect with the results dropped.
 */
#include "interfaces/setup_ahead.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImageReader>

#include <fontconfig/fontconfig.h>

namespace brv {

SetUpAhead::SetUpAhead(void (*work)()) : m_thread(work) {}

SetUpAhead::~SetUpAhead() { wait(); }

void SetUpAhead::wait() {
  // A joined thread is no longer joinable, so a repeated wait does nothing.
  if (m_thread.joinable()) m_thread.join();
}

void setUpFontconfig() { FcInit(); }

void setUpQtFontsAndImages() {
  (void)QFontDatabase::families();
  (void)QFontInfo(QGuiApplication::font()).family();
  (void)QImageReader::supportedImageFormats();
}

void connectSessionBus() { (void)QDBusConnection::sessionBus().isConnected(); }

}  // namespace brv
