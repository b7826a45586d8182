/*
 * Opens a group of shared libraries when first needed and finds functions in them by name. Every
 * lookup goes through open(), where m_once lets one thread do the loading while others wait;
 * afterwards m_handles and m_why are only read. An empty m_why means success.
 */
#include "interfaces/outside_library.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <dlfcn.h>

#include <cstring>

namespace brv {

OutsideLibrary::OutsideLibrary(const char* name, std::initializer_list<const char*> files)
    : m_name(name), m_files(files) {}

bool OutsideLibrary::open(QString* why) {
  std::call_once(m_once, [this] {
    for (const char* file : m_files) {
      void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
      // The build's own path may be gone: a library upgraded under its run-time name, or our
      // modules moved with the program to another folder.
      const char* slash = std::strrchr(file, '/');
      // For "/build/lib/libx.so" this tries libx.so beside the running program, then the bare name
      // on the loader's search path. A name without a slash has already been searched for that
      // way.
      if (!handle && slash) {
        const QByteArray beside = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath()) + slash;
        handle = ::dlopen(beside.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) handle = ::dlopen(slash + 1, RTLD_NOW | RTLD_LOCAL);
      }
      if (!handle) {
        const char* error = ::dlerror();
        m_why = QStringLiteral("%1 could not be opened from %2 (%3)")
                    .arg(QLatin1String(m_name), QString::fromLocal8Bit(file),
                         error ? QString::fromLocal8Bit(error) : QStringLiteral("not found"));
        // A normal return completes the call_once, so the failure is final: later calls report the
        // same reason without trying again.
        return;
      }
      m_handles.push_back(handle);
    }
  });
  if (why) *why = m_why;
  return m_why.isEmpty();
}

void* OutsideLibrary::function(const char* symbol) {
  QString why;
  if (!open(&why)) qFatal("%s", qPrintable(why));
  for (void* handle : m_handles) {
    if (void* address = ::dlsym(handle, symbol)) return address;
  }
  qFatal("%s has no function %s", m_name, symbol);
}

}  // namespace brv
