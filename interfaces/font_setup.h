#pragma once

#include <thread>

namespace brv {

// A piece of the program's set-up run on a thread of its own, so that it overlaps the work of
// the main thread. wait() returns once it is done; the destructor waits too.
class SetUpAhead {
 public:
  explicit SetUpAhead(void (*work)());
  ~SetUpAhead();
  SetUpAhead(const SetUpAhead&) = delete;
  SetUpAhead& operator=(const SetUpAhead&) = delete;

  void wait();

 private:
  std::thread m_thread;
};

// Fontconfig's own set-up (reading its configuration and its caches of every installed font),
// run from the first line of main so that it overlaps the connection to the display and the
// application's set-up, which draw no text. Fontconfig keeps one configuration, made once and
// published atomically: the first text the program measures finds it made. It is waited for
// before Qt's own font list is made, so that the two are not built at the same time.
void setUpFontconfig();

// Qt's list of the installed fonts, the fallbacks of the application's font and the list of
// image plugins, made once the application exists. Each is made once for the whole process and
// guarded by Qt, so the main window's first text and its menu bar's first icon find them made
// (and their code in memory) while the main thread is still building the window; before, the
// main thread made them at the window's first show. Its thread ends before the application.
void setUpQtFontsAndImages();

}  // namespace brv
