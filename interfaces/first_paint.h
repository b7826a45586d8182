#pragma once

class QApplication;
class QWidget;

namespace brv {

// For the start-up benchmark: with BRV_REPORT_FIRST_PAINT set, the first time a main window
// has been painted and put on the screen, one line "first-paint NS CPU OBJECTS WxH+X+Y" goes
// to standard output: NS is CLOCK_MONOTONIC in nanoseconds, so that a parent process can time
// exec to paint, CPU the process's CPU time so far in nanoseconds, OBJECTS the number of
// shared libraries and plugins loaded by then, and the last word the window's place on the
// screen (its inside, without the frame). Without the variable nothing is installed.
// Only Qt Widgets is used, so that a bare window built beside the benchmark reports in the
// same way.
void reportFirstPaintWhenAsked(QApplication& app);

// Start-up has shown its last window: the window, with what start-up showed in it, is painted
// now, and a second line "start-up-finished NS CPU OBJECTS" follows (never before the
// first-paint line). With the value "exit" the process then ends at once, as a profiler wants.
void reportStartUpFinished(QWidget* window);

}  // namespace brv
