#pragma once

#include <thread>

namespace brv {

// Fontconfig's own set-up (reading its configuration and its caches of every installed font)
// run on a thread of its own from the first line of main, so that it overlaps the connection
// to the display and the application's set-up, which draw no text. Fontconfig keeps one
// configuration, made once and published atomically: the first text the program measures
// finds it made. wait() returns once the set-up is done; it must be called before the first
// text is measured so that the font database is not built twice at the same time.
class FontSetUpAhead {
 public:
  FontSetUpAhead();
  ~FontSetUpAhead();
  FontSetUpAhead(const FontSetUpAhead&) = delete;
  FontSetUpAhead& operator=(const FontSetUpAhead&) = delete;

  void wait();

 private:
  std::thread m_thread;
};

}  // namespace brv
