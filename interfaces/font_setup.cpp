/*
 * Runs FcInit on its own thread, joined at the latest on destruction.
 */
#include "interfaces/font_setup.h"

#include <fontconfig/fontconfig.h>

namespace brv {

FontSetUpAhead::FontSetUpAhead() : m_thread([] { FcInit(); }) {}

FontSetUpAhead::~FontSetUpAhead() { wait(); }

void FontSetUpAhead::wait() {
  // A second join would throw.
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace brv
