// Times the printed song-library page with a full library: building its table, laying the
// page out in the web viewer's browser, and reading an RTF cue sheet of many pages.
#include "bench/bench_timing.h"
#include "cue_sheets/generated_pages.h"
#include "interfaces/rtf_reader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBrowser>
#include <QTextDocument>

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

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (int count : {1000, 10000, 32767}) {
    const std::vector<SongRecord> songs = makeLibrary(count);
    QStringList rows;
    for (int i = 0; i < count; ++i) rows << QString::number(i);
    QString html;
    const double build = timeMs([&] { html = BuildLibraryHTML(rows, songs, false); });
    QTextBrowser browser;
    browser.resize(800, 900);
    const double layout = timeMs([&] {
      browser.setHtml(QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>"));
      browser.document()->pageCount();
    });
    std::printf("library page, %5d songs: table %8.1f ms (%lld KB), browser layout %9.1f ms\n", count, build,
                static_cast<long long>(html.size() * 2 / 1024), layout);
  }
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}";
  for (int i = 0; i < 20000; ++i) rtf += "{\\b Heads} square thru \\cf1 four\\cf0  caf\\'e9 \\u8364?\\par ";
  rtf += "}";
  QTextDocument doc;
  const double read = timeMs([&] { readRtf(rtf, &doc); });
  std::printf("RTF sheet of %lld KB, %d paragraphs: read %.1f ms\n", static_cast<long long>(rtf.size() / 1024),
              doc.blockCount(), read);
  return 0;
}
