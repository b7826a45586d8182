// rtf_bench FILE...: for each file one line "FILE<TAB>MS" (reading it into the rich-text
// viewer's document) and then the document's text as the viewer holds it, for comparing
// with another reader's text. Without a file: times generated cue sheets of growing size,
// with tables, lists and text in several code pages.
#include "bench/bench_timing.h"
#include "interfaces/rtf_reader.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

namespace {

using namespace brv;

QByteArray generatedSheet(int sections) {
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\fnil\\fcharset128 MS Gothic;}{\\f2\\fnil\\fcharset204 Arial Cyr;}"
      "{\\f3\\fnil\\fcharset2 Symbol;}}{\\colortbl;\\red255\\green0\\blue0;}\n";
  for (int s = 0; s < sections; ++s) {
    rtf += "\\pard\\qc\\b\\fs32 Caf\\'e9 Waltz " + QByteArray::number(s) + "\\b0\\fs24\\par\n";
    rtf += "\\pard{\\f1 \\'82\\'b1\\'82\\'cc\\'95\\'b6\\'8f\\'91} {\\f2 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}"
           " {\\uc1\\u8364?}\\par\n";
    for (int r = 0; r < 8; ++r) {
      rtf += "\\trowd\\cellx1500\\cellx6000\\cellx9000\\pard\\intbl Meas " + QByteArray::number(r) +
             "\\cell Open vine, twirl to a \\cf1 banjo\\cf0\\cell 4\\cell\\row\n";
    }
    rtf += "\\pard";
    for (int i = 1; i <= 4; ++i) {
      rtf += "{\\listtext\\f3 \\'b7\\tab}\\ls1\\fi-360\\li720 Step " + QByteArray::number(i) + "\\par\n";
    }
    rtf += "{\\pict\\wmetafile8 0102030405060708090a}{\\*\\bkmkstart x}\\page\n";
  }
  rtf += "}";
  return rtf;
}

void timeGenerated() {
  std::printf("sections\tbytes\tms\n");
  for (int sections : {10, 100, 1000, 5000}) {
    const QByteArray rtf = generatedSheet(sections);
    QTextDocument document;
    const double ms = bench::timeMs([&] { readRtf(rtf, &document); });
    std::printf("%d\t%lld\t%.1f\n", sections, static_cast<long long>(rtf.size()), ms);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    timeGenerated();
    return 0;
  }
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    QFile file(QString::fromLocal8Bit(argv[i]));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
      ++failed;
      continue;
    }
    const QByteArray rtf = file.readAll();
    QTextDocument document;
    const double ms = bench::timeMs([&] { readRtf(rtf, &document); });
    std::printf("%s\t%.1f\n%s\n", argv[i], ms, sheetPlainText(document).toUtf8().constData());
  }
  return failed == 0 ? 0 : 1;
}
