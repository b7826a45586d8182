#include "interfaces/rtf_reader_code_pages.h"

#include "interfaces/ansi_codec.h"

#include <QStringDecoder>

#include <map>
#include <memory>

namespace brv {

int codePageOfCharset(int charset, int documentCodePage) {
  switch (charset) {
    case 0: return documentCodePage >= 10000 && documentCodePage < 10100 ? documentCodePage : 1252;
    case 1: return documentCodePage;  // default: the document's own code page
    case 2: return kSymbolCodePage;
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254:
    case 255: return 437;
    default: return documentCodePage;
  }
}

bool isLeadByte(int codePage, unsigned char byte) {
  switch (codePage) {
    case 932:
    case 10001: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
    case 10002:
    case 10003:
    case 10008: return byte >= 0x81 && byte <= 0xFE;
    case 1361: return byte >= 0x84 && byte <= 0xF9;
    default: return false;
  }
}

namespace {

// The names Qt's converters know the Windows, DOS and Mac code pages by.
QByteArray codecName(int codePage) {
  switch (codePage) {
    case 932: return "windows-31j";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 1361: return "johab";
    case 874: return "windows-874";
    case 10000: return "macintosh";
    case 10001: return "x-mac-japanese";
    case 10002: return "x-mac-trad-chinese";
    case 10003: return "x-mac-korean";
    case 10004: return "x-mac-arabic";
    case 10005: return "x-mac-hebrew";
    case 10006: return "x-mac-greek";
    case 10007: return "x-mac-cyrillic";
    case 10008: return "x-mac-simp-chinese";
    case 10029: return "x-mac-centraleurroman";
    case 10081: return "x-mac-turkish";
    case 65001: return "UTF-8";
    case 20866: return "KOI8-R";
    case 28591: return "ISO-8859-1";
    default: break;
  }
  if (codePage >= 1250 && codePage <= 1258) return "windows-" + QByteArray::number(codePage);
  return "IBM" + QByteArray::number(codePage);
}

class Decoders {
 public:
  // Null when Qt has no converter for the code page.
  QStringDecoder* find(int codePage) {
    auto found = m_decoders.find(codePage);
    if (found == m_decoders.end()) {
      auto decoder = std::make_unique<QStringDecoder>(codecName(codePage).constData());
      // Mac Japanese is Shift-JIS but for a few symbols, where converters lack it.
      if (!decoder->isValid() && codePage == 10001) decoder = std::make_unique<QStringDecoder>("Shift_JIS");
      if (!decoder->isValid()) decoder.reset();
      found = m_decoders.emplace(codePage, std::move(decoder)).first;
    }
    return found->second.get();
  }

 private:
  std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
};

}  // namespace

bool hasCodePage(int codePage) {
  if (codePage == 1252 || codePage == kSymbolCodePage) return true;
  thread_local Decoders decoders;
  return decoders.find(codePage) != nullptr;
}

QString decodeCodePage(const QByteArray& bytes, int codePage) {
  if (codePage == 1252) return fromAnsi(bytes);
  if (codePage == kSymbolCodePage) {
    // The bullets of lists in the Symbol and Wingdings fonts, which a screen without those
    // fonts shows as the letters of the same byte.
    QString text = fromAnsi(bytes);
    for (QChar& ch : text) {
      if (ch == QChar(0xB7)) ch = QChar(0x2022);
      else if (ch == QChar(0xA7)) ch = QChar(0x25AA);
      else if (ch == QChar(0xD8)) ch = QChar(0x27A2);
      else if (ch == QChar(0xFC)) ch = QChar(0x2713);
    }
    return text;
  }
  thread_local Decoders decoders;
  QStringDecoder* decoder = decoders.find(codePage);
  if (!decoder) return fromAnsi(bytes);  // a code page Qt does not know reads as Windows-1252
  decoder->resetState();
  return decoder->decode(bytes);
}

}  // namespace brv
