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

// What the main window's first show needs, made once the application exists and while the main
// thread builds the window; before, the main thread made each itself and waited for it. Each is
// made once for the whole process and guarded by Qt, so the main thread finds it made or waits
// for the one being made. Their threads end before the application.
//   Qt's list of the installed fonts, the fallbacks of the application's font and the list of
//   image plugins, for the first text and the menu bar's first icon:
void setUpQtFontsAndImages();
//   The connection to the desktop's session bus (or the one failed attempt at it), which the
//   menu bar asks for when it is made:
void connectSessionBus();

}  // namespace brv
