#!/usr/bin/env python3
"""Makes a corpus of cue sheets in RTF as their authors' programs write them and compares the
rich-text viewer's words with LibreOffice's text of the same files.

  tools/rtf_corpus.py OUTDIR [RTF_BENCH]

Writes OUTDIR/*.rtf: documents LibreOffice itself saves as RTF from pages with tables, lists
and several languages, Word-style sheets in each code page (raw \\'hh bytes under \\ansicpg
and \\fcharset, tables, \\listtext lists, fields, \\bin data, pictures) and Mac sheets
(\\mac, \\cocoartf). Then runs `soffice --cat` and RTF_BENCH (default build/bench/rtf_bench)
on each and prints, per file and in all, the share of LibreOffice's words the viewer holds
and the viewer's words LibreOffice does not have (wrong letters).
"""
import collections
import os
import re
import subprocess
import sys
import tempfile

LANGS = [  # name, Windows code page, RTF charset, a sentence
    ("japanese", "cp932", 128, "この文書は盆踊りのキューシートです。ワルツ 第二段"),
    ("russian", "cp1251", 204, "Привет, танцоры! Вальс для начинающих"),
    ("greek", "cp1253", 161, "Καλημέρα χορευτές, βαλς τρίτη φάση"),
    ("czech", "cp1250", 238, "Příliš žluťoučký kůň úpěl ďábelské ódy"),
    ("turkish", "cp1254", 162, "Dansçılar için çağrı: şimdi ığdır dönüşü"),
    ("hebrew", "cp1255", 177, "שלום רוקדים ואלס"),
    ("arabic", "cp1256", 178, "مرحبا بالراقصين في الفالس"),
    ("baltic", "cp1257", 186, "Labas rytas šokėjams, valsas ąžuolas"),
    ("thai", "cp874", 222, "สวัสดี นักเต้นรำ"),
    ("vietnamese", "cp1258", 163, "Xin chao cac ban nhay"),
    ("chinese_simplified", "gbk", 134, "这是一个舞蹈提示表 华尔兹"),
    ("chinese_traditional", "big5", 136, "這是一個舞蹈提示表 華爾茲"),
    ("korean", "cp949", 129, "이것은 춤 안내서입니다 왈츠"),
    ("german", "cp1252", 0, "Grüße an alle Tänzer: Walzer für Anfänger, Straße"),
]

FIGURES = ["Open vine", "Twirl to banjo", "Box step", "Scissors thru", "Hover to semi",
           "Left turning box", "Telemark", "Spin turn"]


def rtf_bytes(text, codepage):
    """Word's way: bytes of the code page as \\'hh, Unicode for what it lacks."""
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ord(ch) < 128:
            out.append(ch)
        else:
            try:
                b = ch.encode(codepage)
                out.append("".join("\\'%02x" % x for x in b))
            except UnicodeEncodeError:
                out.append("\\u%d?" % (ord(ch) if ord(ch) < 32768 else ord(ch) - 65536))
    return "".join(out)


def html_page(title, lang_text, rows, numbered):
    cells = "".join("<tr><td>%d</td><td>%s</td><td>%s</td></tr>" % (i + 1, f, lang_text.split()[0])
                    for i, f in enumerate(rows))
    items = "".join("<li>%s</li>" % f for f in rows[:4])
    lst = "<ol>%s</ol>" % items if numbered else "<ul>%s</ul>" % items
    return ("<html><head><meta charset='utf-8'><title>%s</title></head><body><h1>%s</h1><p>%s</p>"
            "<table border='1'><tr><th>Meas</th><th>Figure</th><th>Note</th></tr>%s</table>"
            "<p>Sequence:</p>%s<p>End of the sheet. %s</p></body></html>" % (
                title, title, lang_text, cells, lst, lang_text))


def libreoffice_sheets(out, profile):
    made = []
    with tempfile.TemporaryDirectory() as src:
        for i, (name, _cp, _cs, text) in enumerate(LANGS):
            path = os.path.join(src, "lo_%s.html" % name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(html_page("Waltz %s" % name.title(), text, FIGURES[: 3 + i % 5], i % 2 == 0))
            made.append(path)
        extra = {
            "lo_nested": "<html><body><p>Nested</p><table border=1><tr><td>Outer<table border=1><tr><td>In one"
                         "</td><td>In two</td></tr></table></td><td>Right cell</td></tr></table><p>After</p>"
                         "</body></html>",
            "lo_pages": "<html><body><p>Page one: Rumba phase IV</p><p style='page-break-before:always'>Page two:"
                        " ending and tag</p></body></html>",
            "lo_mixed": "<html><head><meta charset='utf-8'></head><body><ol>%s</ol></body></html>"
                        % "".join("<li>%s</li>" % t for _n, _c, _s, t in LANGS),
            "lo_long": "<html><body><table border=1>%s</table></body></html>"
                       % "".join("<tr><td>%d</td><td>%s</td><td>%s</td></tr>" % (i, FIGURES[i % 8], LANGS[i % 14][3])
                                 for i in range(200)),
        }
        for name, page in extra.items():
            path = os.path.join(src, name + ".html")
            with open(path, "w", encoding="utf-8") as f:
                f.write(page)
            made.append(path)
        # Converted through Writer so that the RTF comes from LibreOffice's Word filter.
        subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless",
                        "--infilter=HTML (StarWriter)", "--convert-to", "rtf", "--outdir", out] + made,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)


def word_sheet(name, cp, charset, text):
    """As Word writes a sheet in a code page: font table with \\fcharset, tables, lists."""
    cpnum = int(cp[2:]) if cp.startswith("cp") else {"gbk": 936, "big5": 950}[cp]
    body = rtf_bytes(text, cp)
    rows = "".join(
        "\\trowd\\trgaph108\\trleft-108\\clbrdrt\\brdrs\\brdrw10 \\cellx1200\\clbrdrt\\brdrs\\brdrw10 "
        "\\cellx6000\\cellx8500\\pard\\plain\\intbl\\f0\\fs22 %d\\cell %s\\cell {\\f1 %s}\\cell"
        "\\pard\\intbl\\row\n" % (i + 1, f, rtf_bytes(text.split()[0], cp))
        for i, f in enumerate(FIGURES[:5]))
    items = "".join("{\\listtext\\pard\\plain\\f0 %d.\\tab}\\pard\\fi-360\\li720\\ls1 %s\\par\n" % (i + 1, f)
                    for i, f in enumerate(FIGURES[:3]))
    return ("{\\rtf1\\ansi\\ansicpg%d\\deff0\\deflang1033{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 "
            "Times New Roman;}{\\f1\\fnil\\fcharset%d\\fprq2 Local Font{\\*\\falt Alt};}{\\f2\\fnil"
            "\\fcharset2 Symbol;}}\n{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\n"
            "{\\stylesheet{\\ql \\snext0 Normal;}}{\\info{\\title %s}{\\author Cuer}}"
            "{\\*\\generator Microsoft Word 11.0.5604;}\\paperw12240\\paperh15840\\viewkind4\\uc1\n"
            "\\pard\\plain\\qc\\b\\fs32 %s Waltz\\b0\\par\n\\pard\\plain\\f1\\fs24 %s\\par\n"
            "\\pard\\f0 Intro: {\\field{\\*\\fldinst {HYPERLINK \"http://example.org\"}}{\\fldrslt "
            "{\\cs1\\ul\\cf2 the music}}} wait two\\par\n%s\\pard\\plain\\par\n%s"
            "{\\pntext\\f2 \\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2{\\pntxtb\\'b7}}\\pard\\fi-360\\li720 Ending\\par\n"
            "{\\*\\bkmkstart end}{\\*\\bkmkend end}\\pard{\\*\\shppict{\\pict\\pngblip\\picw1\\pich1 "
            "89504e470d0a1a0a0000000d4948445200000001000000010806000000}}{\\nonshppict{\\pict\\wmetafile8 0100}}"
            "{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata \\bin6 abcdef}}Last line {\\f1 %s}\\par}"
            % (cpnum, charset, name, name.title(), body, rows, items, body)).encode("latin-1")


def mac_sheets():
    sheets = {}
    roman = "Café crème, naïve façade — Müller’s «Walzer»"
    sheets["mac_classic"] = (
        "{\\rtf1\\mac\\ansicpg10000\\cocoartf102{\\fonttbl\\f0\\fswiss\\fcharset77 Helvetica;}\n"
        "{\\colortbl;\\red255\\green255\\blue255;}\n\\margl1440\\margr1440\\vieww9000\\viewh8400"
        "\\viewkind0\n\\pard\\tx720\\tx1440\\ql\\qnatural\n\n\\f0\\fs24 \\cf0 %s\\\n"
        "Second line: Rumba phase III\\\n\\\nEnd}" % rtf_bytes(roman, "mac_roman")).encode("latin-1")
    cocoa_items = "".join("{\\listtext\t\\uc0\\u8226 \t}%s\\\n" % f for f in FIGURES[:4])
    cocoa_rows = "".join(
        "\\itap1\\trowd \\taflags1 \\trgaph108\\trleft-108 \\trbrdrt\\brdrnil \\clvertalc "
        "\\clshdrawnil \\clwWidth2000\\clftsWidth3 \\clbrdrt\\brdrs\\brdrw20 \\clpadl100 "
        "\\cellx2880\n\\clvertalc \\cellx5760\n\\clvertalc \\cellx8640\n\\pard\\intbl\\itap1\\pardeftab720"
        "\\partightenfactor0\n\\cf0 %d\\cell \n\\pard\\intbl\\itap1\\pardeftab720\\partightenfactor0\n"
        "\\cf0 %s\\cell \n\\pard\\intbl\\itap1\\pardeftab720\\partightenfactor0\n\\cf0 %s\\cell \\row\n"
        % (i + 1, f, rtf_bytes("Éte", "cp1252")) for i, f in enumerate(FIGURES[:4]))
    sheets["cocoa_textedit"] = (
        "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2761\n\\cocoatextscaling0\\cocoaplatform0{\\fonttbl"
        "\\f0\\fswiss\\fcharset0 Helvetica;\\f1\\fnil\\fcharset128 HiraginoSans-W3;}\n{\\colortbl;"
        "\\red255\\green255\\blue255;}\n{\\*\\expandedcolortbl;;}\n{\\*\\listtable{\\list\\listtemplateid1"
        "\\listhybrid{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1"
        "\\levelspace360\\levelindent0{\\*\\levelmarker \\{disc\\}}{\\leveltext\\leveltemplateid1\\'01"
        "\\uc0\\u8226 ;}{\\levelnumbers;}\\fi-360\\li720\\lin720 }{\\listname ;}\\listid1}}\n"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n"
        "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\n"
        "\\pard\\tx566\\tx1133\\pardirnatural\\partightenfactor0\n\n\\f0\\fs24 \\cf0 Two Step "
        "\\'93Sweet Caroline\\'94 \\'96 phase II\\\n\\f1 \\'82\\'b1\\'82\\'cc\\'95\\'b6\\'8f\\'91\\'82\\'cd"
        "\\f0 \\\n\\pard\\tx220\\tx720\\pardirnatural\\partightenfactor0\\ls1\\ilvl0\\cf0 %s"
        "\\pard\\pardirnatural\\partightenfactor0\n\\cf0 \\\n%s\\pard\\pardirnatural\\cf0 "
        "\\uc0\\u8364  1 \\uc0\\u9835  done}" % (cocoa_items, cocoa_rows)).encode("latin-1")
    dos = "Tänzer: Öffnen Sie die Tür, ½ Drehung"
    sheets["dos_pc"] = ("{\\rtf1\\pc\\deff0{\\fonttbl{\\f0\\fmodern Courier;}}\\f0 %s\\par Last}"
                        % rtf_bytes(dos, "cp437")).encode("latin-1")
    sheets["dos_pca"] = ("{\\rtf1\\pca\\deff0{\\fonttbl{\\f0\\fmodern Courier;}}\\f0 %s\\par Last}"
                         % rtf_bytes(dos, "cp850")).encode("latin-1")
    nested = ("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Header\\par"
              "\\trowd\\cellx3000\\cellx6000\\pard\\intbl\\itap1 Outer A\\cell\\pard\\intbl\\itap2 In1\\nestcell"
              " In2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
              "\\pard\\intbl\\itap1\\cell\\trowd\\cellx3000\\cellx6000\\row\\pard After the table\\page "
              "Second page: {\\upr{Ansi text}{\\*\\ud{Unicode text}}} {\\v hidden words}\\par}")
    sheets["word_nested"] = nested.encode("latin-1")
    # Numbers only in the list table, as some writers leave \\listtext out.
    sheets["listtable_only"] = (
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listtemplateid1{\\listlevel"
        "\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel"
        "\\levelnfc4\\levelstartat1{\\leveltext\\'02\\'01);}{\\levelnumbers\\'01;}\\fi-360\\li1440}\\listid7}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}\\pard Figures\\par %s}"
        % "".join("\\pard\\fi-360\\li%d\\ls1\\ilvl%d %s\\par " % (720 + 720 * (i % 2), i % 2, f)
                 for i, f in enumerate(FIGURES))).encode("latin-1")
    return sheets


LIST_MARK = re.compile(r"^(\d+[.)]|[a-zA-Z][.)]|[\u2022\u25aa\u25e6\u00b7\u2013-])$")


def words(text):
    return [w for w in text.replace("\ufeff", "").split() if w]


def main():
    out = os.path.abspath(sys.argv[1])
    bench = sys.argv[2] if len(sys.argv) > 2 else "build/bench/rtf_bench"
    os.makedirs(out, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="rtf-corpus-profile-")
    libreoffice_sheets(out, profile)
    for name, cp, charset, text in LANGS:
        with open(os.path.join(out, "word_%s.rtf" % name), "wb") as f:
            f.write(word_sheet(name, cp, charset, text))
    for name, data in mac_sheets().items():
        with open(os.path.join(out, name + ".rtf"), "wb") as f:
            f.write(data)
    files = sorted(os.path.join(out, n) for n in os.listdir(out) if n.endswith(".rtf"))
    total = held = wrong = 0
    for path in files:
        ref = subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--cat", path],
                             capture_output=True, timeout=300).stdout.decode("utf-8", "replace")
        shown = subprocess.run([bench, path], capture_output=True, timeout=300).stdout.decode("utf-8", "replace")
        shown = shown.split("\n", 1)[1] if "\n" in shown else ""
        # LibreOffice's text shows a bullet the font draws; the viewer the bullet itself.
        ref_words = collections.Counter(words(ref))
        shown_words = collections.Counter(words(shown))
        n = sum(ref_words.values())
        h = sum(min(c, shown_words[w]) for w, c in ref_words.items())
        # List numbers and bullets LibreOffice leaves out of its text are the viewer's own.
        extra = [w for w in shown_words if w not in ref_words and not LIST_MARK.match(w)]
        missing = [w for w in ref_words if shown_words[w] < ref_words[w]]
        total += n
        held += h
        wrong += len(extra)
        print("%-32s %4d words %7.2f %%  missing: %s  not in LibreOffice's: %s" % (
            os.path.basename(path), n, 100.0 * h / max(n, 1), " ".join(missing[:8]), " ".join(extra[:8])))
    print("files %d  words %d  held %d  = %.2f %%  viewer words LibreOffice lacks: %d" % (
        len(files), total, held, 100.0 * held / max(total, 1), wrong))


if __name__ == "__main__":
    main()
