// Times reading an RTF cue sheet of many pages, and the printed song-library page with
// libraries up to the full 32,767 songs: its text, and the page as the web viewer shows it
// (first screen, whole page ready, the event loop's longest stall meanwhile).
#include "bench/bench_timing.h"
#include "cue_sheets/generated_pages.h"
#include "cue_sheets/library_page_view.h"
#include "cue_sheets/sheet_browser.h"
#include "interfaces/rtf_reader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextBrowser>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace brv;

std::vector<SongRecord> makeLibrary(int count) {
  static const char* words[] = {"Swing", "Alabama", "Sweet", "Moon", "River", "Dance",
                                "Walk", "Heart", "Texas", "Blue", "Lady", "Road"};
  std::vector<SongRecord> songs(static_cast<size_t>(count));
  quint32 seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < count; ++i) {
    SongRecord& s = songs[static_cast<size_t>(i)];
    s.Title = QString::fromLatin1(words[next() % 12]) + u' ' + QString::fromLatin1(words[next() % 12]);
    s.PartNo = QStringLiteral("RB %1").arg(next() % 5000);
    s.ArtistLast = QString::fromLatin1(words[next() % 12]);
    s.ArtistFirst = QString::fromLatin1(words[next() % 12]);
    s.SongType = QStringLiteral("SC");
    s.Comments = QStringLiteral("Rock & roll <fast>");
    s.BPM = static_cast<qint16>(110 + next() % 30);
    s.Tracks.resize(1);
  }
  return songs;
}

using bench::timeMs;

struct PageFigures {
  double firstScreen = 0;
  double ready = 0;
  double longestStall = 0;
  int rows = 0;
};

// Shows the page as the web viewer does after "Print Library": the page file loads, the
// table of the moment goes in, and the event loop runs while the page lays out. A 5 ms
// heartbeat on the event loop measures its longest stall.
PageFigures showLibraryPage(const QString& pageFile, const std::vector<SongRecord>& songs, const QStringList& rows) {
  SheetBrowser browser;
  browser.resize(800, 900);
  browser.show();
  QCoreApplication::processEvents();
  PageFigures f;
  QElapsedTimer clock;
  QElapsedTimer beat;
  QTimer heartbeat;
  heartbeat.setInterval(5);
  QObject::connect(&heartbeat, &QTimer::timeout, [&] {
    f.longestStall = std::max(f.longestStall, beat.nsecsElapsed() / 1e6);
    beat.restart();
  });
  LibraryPageView* view = browser.libraryPage();
  bool ready = false;
  QObject::connect(view, &LibraryPageView::laidOut, [&] { ready = true; });
  clock.start();
  beat.start();
  heartbeat.start();
  browser.Navigate2(pageFile);
  browser.showLibraryPage(libraryPageRows(rows, songs, false));
  f.longestStall = std::max(f.longestStall, beat.nsecsElapsed() / 1e6);
  // The first screen: the top of the table painted over the whole view.
  while (view->pageLayout().height() < view->viewport()->height() && !ready) QCoreApplication::processEvents();
  view->viewport()->repaint();
  f.firstScreen = clock.nsecsElapsed() / 1e6;
  while (!ready) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Ready: scrolled to the end and painted there.
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  view->viewport()->repaint();
  f.ready = clock.nsecsElapsed() / 1e6;
  f.longestStall = std::max(f.longestStall, beat.nsecsElapsed() / 1e6);
  f.rows = view->pageLayout().laidOutRows();
  return f;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}";
  for (int i = 0; i < 20000; ++i) rtf += "{\\b Heads} square thru \\cf1 four\\cf0  caf\\'e9 \\u8364?\\par ";
  rtf += "}";
  QTextDocument doc;
  const double read = timeMs([&] { readRtf(rtf, &doc); });
  std::printf("RTF sheet of %lld KB, %d paragraphs: read %.1f ms\n", static_cast<long long>(rtf.size() / 1024),
              doc.blockCount(), read);

  QTemporaryDir folder;
  const QString pageFile = folder.filePath(kLibraryPage);
  writeGeneratedPage(GeneratedPage::Library, pageFile);
  PageFigures last;
  for (int count : {1000, 10000, 32767}) {
    const std::vector<SongRecord> songs = makeLibrary(count);
    QStringList rows;
    for (int i = 0; i < count; ++i) rows << QString::number(i);
    QString html;
    const double build = timeMs([&] { html = BuildLibraryHTML(rows, songs, false); });
    std::printf("library page, %5d songs: page text %6.1f ms (%lld KB)", count, build,
                static_cast<long long>(html.size() * 2 / 1024));
    // For comparison, the whole table laid out at once by a text browser (too slow to wait
    // for with the full library).
    if (count <= 10000) {
      QTextBrowser browser;
      browser.resize(800, 900);
      const double layout = timeMs([&] {
        browser.setHtml(QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>"));
        browser.document()->pageCount();
      });
      std::printf(", as one text-browser table %7.1f ms", layout);
    }
    last = showLibraryPage(pageFile, songs, rows);
    std::printf("\n  shown: first screen %.0f ms, ready %.0f ms, longest UI stall %.0f ms (%d rows)\n",
                last.firstScreen, last.ready, last.longestStall, last.rows);
  }
  std::printf("32767 songs: first screen %.0f ms, ready %.0f ms, longest UI stall %.0f ms\n", last.firstScreen,
              last.ready, last.longestStall);
  return 0;
}
