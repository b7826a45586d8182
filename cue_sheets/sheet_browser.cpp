#include "cue_sheets/sheet_browser.h"

#include "cue_sheets/library_page_view.h"
#include "cue_sheets/sheet_printing.h"
#include "frame/error_report.h"
#include "frame/trace_log.h"
#include "interfaces/ansi_codec.h"
#include "interfaces/message_box.h"
#include "interfaces/file_store.h"
#include "interfaces/paths.h"
#include "interfaces/pdf_pane.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace brv {
namespace {

bool isPdfFile(const QString& file, const QByteArray& bytes) {
  return bytes.startsWith("%PDF") || file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// The code page a page declares in a <meta charset> or <meta http-equiv> tag of its first
// 2 KB; comments and scripts, where the word may stand for anything, do not count.
QByteArray declaredCharset(const QByteArray& bytes) {
  QString head = QString::fromLatin1(bytes.left(2048));
  static const QRegularExpression hidden(QStringLiteral("<!--.*?(-->|$)|<script\\b.*?(</script\\s*>|$)"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
  head.remove(hidden);
  static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  for (auto tags = meta.globalMatch(head); tags.hasNext();) {
    const QRegularExpressionMatch found = charset.match(tags.next().captured(0));
    if (found.hasMatch()) return found.captured(1).toLatin1().toLower();
  }
  return QByteArray();
}

// A page is read in the code page its byte-order mark or meta tag names; without one it is
// read as a text sheet is. A page that says Latin-1 or Windows-1252 (or names a code page
// not known here) is read as Windows-1252, which is what such pages hold in practice.
QString decodePage(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
    return fromSheetText(bytes);
  const QByteArray name = declaredCharset(bytes);
  if (name.isEmpty() || name == "utf-8" || name == "utf8") return fromSheetText(bytes);
  QStringDecoder declared(name.constData());
  if (!declared.isValid() || name.contains("1252") || name.endsWith("8859-1") || name.contains("latin1") ||
      name.contains("ascii"))
    return fromAnsi(bytes);
  return declared.decode(bytes);
}

}  // namespace

int pdfPrintResolution(const QPrinter* printer) {
  int best = 0;
  for (int dpi : printer->supportedResolutions())
    if (dpi <= kMaxPdfPrintDpi) best = qMax(best, dpi);
  // A printer that names no print resolution of its own (a PDF file, a screen-resolution
  // default) gets the finest one kept.
  return best >= 300 ? best : kMaxPdfPrintDpi;
}

SheetBrowser::SheetBrowser(QWidget* parent)
    : QStackedWidget(parent), m_html(new QTextBrowser(this)), m_libraryPage(new LibraryPageView(this)) {
  m_html->setOpenLinks(false);
  m_html->setObjectName(QStringLiteral("brwSheet"));
  addWidget(m_html);
  addWidget(m_libraryPage);
  connect(m_html, &QTextBrowser::anchorClicked, this, &SheetBrowser::followLink);
}

SheetBrowser::~SheetBrowser() = default;

QPdfView* SheetBrowser::pdf() const { return m_pdfPane ? m_pdfPane->view() : nullptr; }
QPdfDocument* SheetBrowser::pdfDocument() const { return m_pdfPane ? m_pdfPane->document() : nullptr; }

bool SheetBrowser::Navigate2(const QString& file) {
  if (allowNavigation && !allowNavigation()) return false;  // stopped as it begins
  const QString path = localPath(file);
  QByteArray bytes;
  if (!readWholeFile(path, &bytes)) return false;
  m_file = path;
  m_libraryPage->clear();
  if (isPdfFile(path, bytes)) {
    m_html->clear();
    m_source.clear();
    // The PDF view is made for the first PDF: most runs show none.
    if (!m_pdfPane) {
      QString why;
      m_pdfPane = openPdfPane(this, &why);
      if (!m_pdfPane) {
        WriteTrace(why);
        m_kind = Kind::None;
        return false;
      }
      addWidget(m_pdfPane->widget());
    }
    m_pdfPane->close();
    if (!m_pdfPane->load(path)) {
      m_kind = Kind::None;
      return false;
    }
    m_kind = Kind::Pdf;
    setCurrentWidget(m_pdfPane->widget());
  } else {
    if (m_pdfPane) m_pdfPane->close();
    m_source = decodePage(bytes);
    m_html->setSearchPaths({QFileInfo(path).absolutePath()});
    m_html->document()->setBaseUrl(QUrl::fromLocalFile(path));
    m_html->setHtml(m_source);
    m_kind = Kind::Html;
    setCurrentWidget(m_html);
  }
  emit downloadComplete();
  return true;
}

void SheetBrowser::followLink(const QUrl& url) {
  if (!url.isLocalFile() && !url.isRelative()) return;  // only the sheets on this computer
  const QUrl target = m_html->document()->baseUrl().resolved(url);
  if (target.isLocalFile()) Navigate2(target.toLocalFile());
}

QString SheetBrowser::title() const {
  if (m_kind != Kind::Html) return QString();
  return m_html->document()->metaInformation(QTextDocument::DocumentTitle);
}

void SheetBrowser::setTitle(const QString& title) {
  m_html->document()->setMetaInformation(QTextDocument::DocumentTitle, title);
}

void SheetBrowser::setBodyHtml(const QString& html) {
  if (m_kind != Kind::Html) return;
  static const QRegularExpression body(QStringLiteral("(<body[^>]*>)(.*)(</body>)"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
  const QString title = this->title();
  QString page = m_source;
  const QRegularExpressionMatch m = body.match(page);
  if (m.hasMatch())
    page.replace(m.capturedStart(2), m.capturedLength(2), html);
  else
    page += html;
  m_html->setHtml(page);
  setTitle(title);
}

void SheetBrowser::showLibraryPage(std::vector<LibraryPageRow> rows) {
  if (m_kind != Kind::Html) return;
  m_libraryPage->setRows(std::move(rows));
  setCurrentWidget(m_libraryPage);
}

bool SheetBrowser::isLibraryPageShown() const { return m_kind == Kind::Html && currentWidget() == m_libraryPage; }

bool SheetBrowser::print(QPrinter* printer) const {
  if (isLibraryPageShown()) return m_libraryPage->print(printer);
  if (m_kind == Kind::Html) return printSheetDocument(*m_html->document(), printer);
  if (m_kind != Kind::Pdf) return false;
  printer->setResolution(pdfPrintResolution(printer));
  return m_pdfPane->print(printer);
}

void printBrowserSheet(SheetBrowser* browser, QWidget* parent, bool prepareForError) {
  if (!browser->hasDocument()) {
    PrepareMsgBox();
    msgBox(QStringLiteral("The Print command is currently disabled."));
    return;
  }
  QPrinter printer(QPrinter::HighResolution);  // text placed as finely as the printer can
  QString error;
  const SheetPrinting::Choice choice = sheetPrinting().choosePrinter(parent, &printer, &error);
  if (choice == SheetPrinting::Choice::Cancelled) return;
  if (choice == SheetPrinting::Choice::Failed || !browser->print(&printer)) {
    if (prepareForError) PrepareMsgBox();
    msgBox(QStringLiteral("Print command Error: ") +
           (error.isEmpty() ? QStringLiteral("The document could not be printed.") : error));
    return;
  }
  sheetPrinting().jobDone(&printer);
}

void layoutBrowserWindow(QWidget* window, SheetBrowser* browser, QWidget* printButton) {
  constexpr int kMargin = 8;  // 120 twips
  const int band = printButton->height() + kMargin;
  // A window too small for the browser keeps the browser's last size.
  if (window->width() > kMargin) browser->resize(window->width() - kMargin, browser->height());
  if (window->height() > band) browser->resize(browser->width(), window->height() - band);
  printButton->move(kMargin, browser->y() + browser->height());
}

}  // namespace brv
