#include "interfaces/outside_library.h"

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
      // The build's own path may be gone after an upgrade that kept the run-time name.
      if (!handle) {
        const char* slash = std::strrchr(file, '/');
        if (slash) handle = ::dlopen(slash + 1, RTLD_NOW | RTLD_LOCAL);
      }
      if (!handle) {
        const char* error = ::dlerror();
        m_why = QStringLiteral("%1 could not be opened (%2)")
                    .arg(QLatin1String(m_name), QString::fromLocal8Bit(error ? error : file));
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
