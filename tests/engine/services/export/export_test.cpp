// The exporters over one small styled text: a lexer with two styles (a bold blue "Key word" on
// IF and END, a red "Number" on digits), a range cutting into tokens, a three-line column
// block, and the readers the documents are meant for.

#include "engine/services/export/dataobject.h"
#include "engine/services/export/exportservices.h"
#include "engine/services/export/htmlexport.h"
#include "engine/services/export/rtfexport.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/memo/settings/tablist.h"
#include "engine/text/chars/clipboardtext.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "platform/core/exception.h"
#include "support/testenv.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Texts compare as UTF-8, so that a failure shows them readably.
std::string U8(const QString &S)
{
    return S.toStdString();
}

// "IF a<b  42" / "{x}<TAB>END" / "é€中😀": markup characters, a run of blanks, a tab, braces
// and four characters of growing distance from Windows-1252.
const QString Text = QStringLiteral("IF a<b  42\r\n{x}\tEND\r\n\u00E9\u20AC\u4E2D\U0001F600");
// Four characters but five UTF-16 units, because the emoji is a surrogate pair. The offsets and
// column widths in the expected results count units, so the emoji takes two columns of the block
// below.
const QString Last = QStringLiteral("\u00E9\u20AC\u4E2D\U0001F600");

using korvex::test::TempDirTest;

// The fixture fixes the styles, font, colours and tab stop that reach a document, so nothing in
// the expected strings hangs on an editor default. The tests compare complete documents: a change
// to the set-up here usually needs the matching change in HtmlHeader, RtfHeader or the colour
// constants.
class ExportTest : public TempDirTest
{
protected:
    ExportTest()
    {
        TSyntaxFormat *keyword = FLexer.Formats()->Add();
        keyword->SetDisplayName(QStringLiteral("Key word"));
        keyword->SetFontColor(clBlue);
        keyword->SetFontStyle(fsBold);
        TSyntaxFormat *number = FLexer.Formats()->Add();
        number->SetDisplayName(QStringLiteral("Number"));
        // ftColor limits the style to its colours, so its CSS rule in HtmlHeader holds a colour
        // alone. The keyword style keeps the format type it was created with, and its rule also
        // states weight, slant and decoration.
        number->SetFormatType(ftColor);
        number->SetFontColor(clRed);
        AddRule(QStringLiteral("IF|END"), 1, keyword);
        AddRule(QStringLiteral("\\d+"), 2, number);
        // The marked-block style every lexer has, in colours that need no palette.
        for (int i = 0; i < FLexer.Formats()->Count(); ++i)
            if (TSyntaxFormat *style = FLexer.Formats()->Items(i); style->IsBlock()) {
                style->SetBgColor(clNavy);
                style->SetFontColor(clWhite);
            }

        // These values come back in the documents: size 10 as 10pt in the CSS but as \fs20 in the
        // RTF, which counts half points, and clCream as #FFFBF0 or \red255\green251\blue240.
        TFont font;
        font.SetName(QStringLiteral("Courier New"));
        font.SetSize(10);
        font.SetColor(clBlack);
        FMemo.SetFont(font);
        FMemo.SetColor(clCream);
        // The stops already present go first, so that 4 is the only one. In the second line "{x}"
        // fills columns 0 to 2 and the tab then expands to a single blank, which the column block
        // case relies on.
        while (FMemo.TabList()->Count() > 0)
            FMemo.TabList()->Delete(0);
        FMemo.TabList()->Add(4);
        FMemo.Lines()->SetTextStr(Text);
        // The lexer is attached last, when its rules and the text are both complete.
        FMemo.SetSyntaxAnalyzer(&FLexer);
    }
    // The lexer is detached while both members still exist. FMemo is declared after FLexer and so
    // is destroyed before it; keep that order when adding members.
    ~ExportTest() override { FMemo.SetSyntaxAnalyzer(nullptr); }

    // A rule refers to its style by display name and not by pointer, and the name is read during
    // this call. The style must therefore have its display name before it is passed in.
    void AddRule(const QString &Expression, int Type, TSyntaxFormat *Style)
    {
        TTokenRule *rule = FLexer.TokenRules()->Add();
        rule->SetExpression(Expression);
        rule->SetTokenType(Type);
        rule->SetStyleName(Style->DisplayName());
    }

    // Runs one export of each kind on fresh exporters.
    template <class TExporter>
    std::unique_ptr<TExporter> Export(const std::function<void(TExporter &)> &Run)
    {
        // The editor has to be set before Run, because an exporter without one exports nothing.
        // The exporter is returned so that the caller can read the document in several forms; it
        // points at FMemo and must not outlive the fixture.
        auto exporter = std::make_unique<TExporter>();
        exporter->SetSyntMemo(&FMemo);
        Run(*exporter);
        return exporter;
    }

    TSyntAnalyzer FLexer;
    engine::TSyntaxMemo FMemo;
};

// The head expected for the whole fixture. The rule for seDefault comes from the editor's font and
// background and applies through the body's id; the others come from the lexer's styles, with the
// blank of a display name turned into an underscore to make an id.
const QString HtmlHeader = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
    "<html><head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n"
    "<STYLE TYPE=\"text/css\" TITLE=\"Bright Colours\">\r\n"
    "#seDefault {color: #000000; font-family: \"Courier New\"; text-decoration: none;"
    "font-weight: normal; font-style: normal; background-color: #FFFBF0; font-size: 10pt;}\r\n"
    "#Marked_block {background-color: #000080; color: #FFFFFF;}\r\n"
    "#Key_word { color: #0000FF; font-weight: bold; font-style: normal; text-decoration: none;}\r\n"
    "#Number { color: #FF0000;}\r\n"
    "</STYLE>\r\n"
    "</head>\r\n"
    "<body id=\"seDefault\">");
const QString HtmlFooter = QStringLiteral("</body></html>");

// Colors is the content of the colour table. It varies with the export, since a document lists
// only the colours it uses, while the font table and code page stay the same.
QString RtfHeader(const QString &Colors)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl"
                          "{\\f0\\fmodern Courier New;}}\r\n{\\colortbl")
        + Colors + QStringLiteral("}\r\n\\deflang1033\\pard\\plain");
}
const QString Cream = QStringLiteral("\\red255\\green251\\blue240;");
// The order matters, as the body refers to colours by position: \highlight0 is cream, \cf1 blue,
// \cf2 black and \cf3 red. Black follows blue because the text opens with the keyword IF and
// returns to the default colour only after it.
const QString AllColors = Cream
    + QStringLiteral("\\red0\\green0\\blue255;\\red0\\green0\\blue0;\\red255\\green0\\blue0;");

TEST_F(ExportTest, WholeTextRangeAndBlockGiveTheExpectedDocuments)
{
    // ExportRange takes a start and a length: 1 and 17 cover offsets 1 to 17, and END lies at 16
    // to 18, so the range stops after EN. The cut tokens F and EN keep the keyword style. In the
    // column block rows 0 to 2 are all included but column 9 is not, so each line is eight units
    // wide: "x} END" has six and gets two blanks.
    const struct
    {
        const char *Label;
        std::function<void(TPlainTextSyntExport &)> Run;
        QString Plain, Html, Rtf;
        int BlockType;
    } cases[] = {
        {"whole text", [](TPlainTextSyntExport &E) { E.ExportAll(); }, Text,
            QStringLiteral("<SPAN id=\"Key_word\">IF</span> a&lt;b &nbsp;"
                           "<SPAN id=\"Number\">42</span><br>\r\n"
                           "{x}\t<SPAN id=\"Key_word\">END</span><br>\r\n"
                           "\u00E9&#8364;&#20013;&#128512;"),
            RtfHeader(AllColors)
                + QStringLiteral(
                    "\\highlight0\\f0\\fs20 \\cf1\\b IF\\cf2\\b0  a<b  \\cf3 42\\cf2 \r\n"
                    "\\par \\{x\\}\\tab \\cf1\\b END\\cf2\\b0 \r\n"
                    "\\par \u00E9\\u8364  \\u20013  \\u-10179  \\u-8704  \r\n}"),
            3},
        {"range from inside a token", [](TPlainTextSyntExport &E) { E.ExportRange(1, 17); },
            QStringLiteral("F a<b  42\r\n{x}\tEN"),
            QStringLiteral("<SPAN id=\"Key_word\">F</span> a&lt;b &nbsp;"
                           "<SPAN id=\"Number\">42</span><br>\r\n"
                           "{x}\t<SPAN id=\"Key_word\">EN</span>"),
            RtfHeader(AllColors)
                + QStringLiteral(
                    "\\highlight0\\f0\\fs20 \\cf1\\b F\\cf2\\b0  a<b  \\cf3 42\\cf2 \r\n"
                    "\\par \\{x\\}\\tab \\cf1\\b EN\r\n}"),
            3},
        // Tabs expanded to the first stop (4), short lines padded, no styles; every line ends
        // with the format's own break.
        {"column block",
            [](TPlainTextSyntExport &E) { E.ExportBlock(QRect(QPoint(1, 0), QPoint(9, 2))); },
            QStringLiteral("F a<b  4\r\nx} END  \r\n\u20AC\u4E2D\U0001F600    \r\n"),
            QStringLiteral("F a&lt;b &nbsp;4<br>\r\nx} END &nbsp;<br>\r\n"
                           "&#8364;&#20013;&#128512; &nbsp;&nbsp;&nbsp;<br>\r\n"),
            RtfHeader(Cream)
                + QStringLiteral(
                    "\\highlight0\\f0\\fs20 F a<b  4\r\n\\par x\\} END  \r\n"
                    "\\par \\u8364  \\u20013  \\u-10179  \\u-8704      \r\n\\par \r\n}"),
            2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        auto plain = Export<TPlainTextSyntExport>(c.Run);
        EXPECT_EQ(U8(plain->ExportData()), U8(c.Plain));
        EXPECT_EQ(plain->BlockType(), c.BlockType);
        // The run is written against TPlainTextSyntExport, and the HTML and RTF exporters are
        // passed to it as that base. A case therefore makes the same calls on every format.
        auto html = Export<THTMLSyntExport>([&](THTMLSyntExport &E) { c.Run(E); });
        EXPECT_EQ(U8(html->ExportData()), U8(HtmlHeader + c.Html + HtmlFooter));
        auto rtf = Export<TRTFSyntExport>([&](TRTFSyntExport &E) { c.Run(E); });
        EXPECT_EQ(U8(rtf->ExportData()), U8(c.Rtf));
        // The RTF exporter also keeps the unformatted text of the same run, which must equal what
        // the plain exporter gives, padding and line breaks included.
        EXPECT_EQ(U8(rtf->GetPlainBody()), U8(c.Plain));
    }
}

TEST_F(ExportTest, HiddenTextCaseFormattingAndAnEmptyRangeLeaveTheirMarks)
{
    // A hidden style over "a<b" of the first line, and upper case through the editor.
    TSyntaxFormat hidden;
    hidden.SetHidden(true);
    // The handler answers for one position and sets Next to the next place where the styles
    // change, or to -1 when there is none. From 0 the steps are 3, then 6, then -1, so the hidden
    // stretch is exactly offsets 3 to 5.
    FMemo.OnGetStyleEntry = [&](QObject *, int CurPos, TStyleEntries &List, int &Next) {
        if (CurPos >= 3 && CurPos < 6)
            List.Add(&hidden, 3, 6);
        Next = CurPos < 3 ? 3 : CurPos < 6 ? 6 : -1;
    };
    // The editor's case setting changes what is shown and not the stored text: "IF" comes out as
    // "if" only for an exporter that has case formatting switched on.
    FMemo.SetCharCase(TCustomSyntaxMemo::ecLowerCase);
    auto html = Export<THTMLSyntExport>([](THTMLSyntExport &E) {
        E.SetUseCaseFormatting(true);
        E.ExportRange(0, 10);
    });
    // Three blanks remain, at offsets 2, 6 and 7. The hidden text splits them into two pieces that
    // are escaped separately, so 2 and 6 stay ordinary blanks and only 7, the second of its piece,
    // becomes a non-breaking one.
    EXPECT_EQ(html->GetHtmlBody(),
        QStringLiteral("<SPAN id=\"Key_word\">if</span>  &nbsp;<SPAN id=\"Number\">42</span>"));
    // Without case formatting the text keeps its case; the plain exporter does not skip.
    auto plain
        = Export<TPlainTextSyntExport>([](TPlainTextSyntExport &E) { E.ExportRange(0, 10); });
    EXPECT_EQ(plain->ExportData(), QStringLiteral("IF a<b  42"));

    // A length of zero still gives a well-formed document: the header with the background as its
    // only colour, the opening font commands and the closing brace.
    auto empty = Export<TRTFSyntExport>([](TRTFSyntExport &E) { E.ExportRange(4, 0); });
    EXPECT_EQ(
        empty->ExportData(), RtfHeader(Cream) + QStringLiteral("\\highlight0\\f0\\fs20 \r\n}"));
    EXPECT_EQ(empty->GetPlainBody(), QString());
}

// The pandoc RTF reader stands in for the word processors the RTF is meant for.
QString PandocPlain(const QString &RtfFile, QString &Error)
{
    QProcess pandoc;
    pandoc.start(QStringLiteral("pandoc"),
        {QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"), QStringLiteral("plain"),
            RtfFile});
    // waitForFinished also returns false when the program could not be started or runs longer than
    // 60 seconds. Each failure ends in an empty string, which the caller tests for, with the
    // program's error output in Error.
    if (!pandoc.waitForFinished(60000) || pandoc.exitCode() != 0) {
        Error = QString::fromUtf8(pandoc.readAllStandardError());
        return QString();
    }
    return QString::fromUtf8(pandoc.readAllStandardOutput());
}

TEST_F(ExportTest, SavedRtfOpensInAReaderWithEveryCharacter)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty())
        GTEST_SKIP() << "pandoc is not installed (scripts/install-deps.sh installs it): the RTF "
                        "reader check is skipped";
    // Setting the export type is enough here: no ExportAll call follows, and the saved file must
    // still hold the whole text.
    auto rtf = Export<TRTFSyntExport>([](TRTFSyntExport &E) { E.SetExportType(etAllText); });
    const QString file = TempFile(QStringLiteral("out/text.rtf"));
    rtf->SaveToFile(file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(bytes, rtf->ExportBytes());
    // Pure Windows-1252: é is its one byte, everything beyond the page a reference.
    EXPECT_TRUE(bytes.contains("\xE9\\u8364  "));
    QString error;
    const QString plain = PandocPlain(file, error);
    ASSERT_FALSE(plain.isEmpty()) << error.toStdString();
    const QStringList lines = plain.trimmed().split(u'\n');
    // Three paragraphs with a blank line between each pair make five lines, so the text is at 0, 2
    // and 4.
    ASSERT_EQ(lines.size(), 5) << U8(plain); // paragraphs are blank-separated
    EXPECT_EQ(U8(lines.at(0)), U8(QStringLiteral("IF a<b  42")));
    EXPECT_EQ(U8(lines.at(2).trimmed()), U8(QStringLiteral("{x}\tEND")));
    // The emoji travels as the surrogate pair \u-10179 \u-8704, the RTF spelling of a
    // character beyond 16 bits; pandoc 2.17 reads each half on its own.
    const QString last = lines.at(4).trimmed();
    // The first three units of Last are the characters before the emoji. A reader may join the
    // surrogate pair or put one replacement character for each half, and both results are
    // accepted.
    EXPECT_TRUE(last == Last || last == Last.left(3) + QStringLiteral("\uFFFD\uFFFD")) << U8(last);
}

TEST_F(ExportTest, SavedHtmlRendersItsStylesAndEveryCharacter)
{
    auto html = Export<THTMLSyntExport>([](THTMLSyntExport &E) { E.SetExportType(etAllText); });
    const QString file = TempFile(QStringLiteral("text.html"));
    html->SaveToFile(file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QStringDecoder cp1252("windows-1252");
    // Characters outside the code page are written as numeric references, so decoding the file as
    // Windows-1252 has to give back the exported string exactly.
    const QString read = cp1252.decode(saved.readAll());
    EXPECT_EQ(read, html->ExportData());

    QTextDocument document;
    document.setHtml(read);
    QString shown = document.toPlainText();
    shown.replace(QChar::LineSeparator, u'\n');
    // A reader of HTML collapses the tab to one blank, while the two blanks before 42 survive
    // because the second was written as non-breaking.
    EXPECT_EQ(shown, QStringLiteral("IF a<b  42\n{x} END\n") + Last);
    const struct
    {
        QString Word;
        QColor Color;
        bool Bold;
    } cases[] = {
        {QStringLiteral("IF"), Qt::blue, true},
        {QStringLiteral("42"), Qt::red, false},
        {QStringLiteral("END"), Qt::blue, true},
        {QStringLiteral("a<b"), Qt::black, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Word.toStdString());
        // The search selects the first occurrence, and charFormat then describes the character
        // just before the cursor, which is the last one of the word.
        const QTextCursor found = document.find(c.Word);
        ASSERT_FALSE(found.isNull());
        const QTextCharFormat format = found.charFormat();
        EXPECT_EQ(format.foreground().color(), c.Color);
        EXPECT_EQ(format.fontWeight() >= QFont::Bold, c.Bold);
    }
    // "a<b" has no span of its own, so its font can only come from the seDefault rule on the body.
    EXPECT_EQ(
        document.find(QStringLiteral("a<b")).charFormat().fontFamilies().toStringList().value(0),
        QStringLiteral("Courier New"));
}

TEST_F(ExportTest, ClipboardAndDragCarryPlainTextBlockTypeAndRtf)
{
    // The range starts at offset 12, behind the first line break, and its seven units are the
    // second line. The block covers columns 0 and 1 of rows 1 and 2. Block type 3 goes with a run
    // of text and 2 with a column block.
    const struct
    {
        const char *Label;
        std::function<void(TPlainTextSyntExport &)> Run;
        QString Plain;
        uint8_t BlockType;
    } cases[] = {
        {"range", [](TPlainTextSyntExport &E) { E.ExportRange(12, 7); }, QStringLiteral("{x}\tEND"),
            3},
        {"block", [](TPlainTextSyntExport &E) { E.ExportBlock(QRect(QPoint(0, 1), QPoint(2, 2))); },
            QStringLiteral("{x\r\n\u00E9\u20AC\r\n"), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        auto rtf = Export<TRTFSyntExport>([&](TRTFSyntExport &E) { c.Run(E); });
        // One call on the RTF exporter has to fill the clipboard with three things: the plain
        // text, the block type and the RTF bytes.
        rtf->SaveToClipboard();
        EXPECT_EQ(GetClipboardText(), c.Plain);
        EXPECT_EQ(GetClipboardBlockType(), c.BlockType);
        const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->data(QString::fromLatin1(kRtfMimeType)), rtf->ExportBytes());

        auto plain = Export<TPlainTextSyntExport>(c.Run);
        TecDataObject drag;
        // The drag object takes its plain text and block type from one exporter and its RTF from
        // the other, so both must have made the same run.
        FillDataObject(drag, *plain, *rtf);
        // The list is compared with its order, so plain text has to be offered first and RTF last.
        EXPECT_EQ(drag.formats(),
            QStringList({QStringLiteral("text/plain"), QString::fromLatin1(kAnsiTextMimeType),
                QString::fromLatin1(kBlockTypeMimeType), QString::fromLatin1(kRtfMimeType)}));
        EXPECT_EQ(DataObjectText(&drag), c.Plain);
        EXPECT_EQ(MimeDataBlockType(&drag), c.BlockType);
        EXPECT_EQ(drag.data(QString::fromLatin1(kRtfMimeType)), rtf->ExportBytes());
    }
}

TEST_F(ExportTest, ServicesReachTheEditorThroughTheHooks)
{
    // The create functions called below reach the exporters through the hooks this call installs,
    // so it has to come first.
    RegisterExportServices();
    const struct
    {
        TExportFormat Format;
        QString Start;
    } cases[] = {
        {efPlainText, QStringLiteral("IF a<b")},
        {efHTML, QStringLiteral("<!DOCTYPE HTML")},
        {efRTF, QStringLiteral("{\\rtf1")},
    };
    for (const auto &c : cases) {
        std::unique_ptr<IecSyntExport> exporter = CreateSyntExporter(c.Format);
        ASSERT_NE(exporter, nullptr);
        exporter->SetSyntMemo(&FMemo);
        exporter->ExportAll();
        EXPECT_TRUE(exporter->GetExportData().startsWith(c.Start)) << int(c.Format);
    }
    // Nothing selected: the drag offers no text, only the block type and an empty document.
    std::unique_ptr<QMimeData> drag = CreateDragDataObject(&FMemo, QRect());
    ASSERT_NE(drag, nullptr);
    EXPECT_FALSE(drag->hasText());
    EXPECT_TRUE(drag->hasFormat(QString::fromLatin1(kRtfMimeType)));
    EXPECT_NE(CreateComplexRender(), nullptr);
    // The registration does not belong to the fixture, so no destructor takes it back; it is
    // undone here to keep it from reaching other tests.
    ResetEditorServices();
}

TEST_F(ExportTest, AFailedSaveRaisesAndLeavesTheOldFile)
{
    const QString file = TempFile(QStringLiteral("kept.txt"));
    {
        // The inner scope closes the file, and so writes "old" to disk, before the exporter saves
        // to the same path.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    auto plain = Export<TPlainTextSyntExport>([](TPlainTextSyntExport &E) { E.ExportAll(); });
    // A missing directory makes the save throw, and the next check makes sure that the directory
    // was not created on the way.
    EXPECT_THROW(plain->SaveToFile(TempPath() + QStringLiteral("/missing/out.txt")), EFCreateError);
    EXPECT_FALSE(QFile::exists(TempPath() + QStringLiteral("/missing")));
    // The plain text is saved in the coding of the editor's text.
    FMemo.Lines()->TextCoding = tcUTF8;
    plain->SaveToFile(file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), Text);
}

TEST(ExportAlone, WithoutAnEditorNothingIsExported)
{
    // With no editor the export calls do nothing and raise no error. The document is then the bare
    // frame: an empty style sheet and an empty body.
    THTMLSyntExport html;
    html.ExportAll();
    html.ExportRange(0, 5);
    EXPECT_EQ(html.ExportData(),
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
                       "<html><head>\r\n<meta http-equiv=\"Content-Type\" "
                       "content=\"text/html; charset=windows-1252\">\r\n"
                       "<STYLE TYPE=\"text/css\" TITLE=\"Bright Colours\">\r\n</STYLE>\r\n"
                       "</head>\r\n<body id=\"seDefault\"></body></html>"));
    {
        // The memo dies at the end of this scope while the exporter lives on. The exporter must
        // then report no editor instead of keeping a pointer to a destroyed one.
        engine::TSyntaxMemo memo;
        html.SetSyntMemo(&memo);
        EXPECT_EQ(html.SyntMemo(), &memo);
    }
    EXPECT_EQ(html.SyntMemo(), nullptr);
}

TEST(ExportAlone, EscapesFollowEachFormat)
{
    // In HTML the first blank of a run stays ordinary and the following ones become non-breaking,
    // so "a  b" changes and "a b" does not. In RTF the blank after \tab belongs to the control
    // word. The last row sits on the sign change: 0x7FFF is still 32767, and 0x8000 becomes
    // -32768.
    const struct
    {
        QString In, Html, Rtf;
    } cases[] = {
        {QStringLiteral("a<b & c>d"), QStringLiteral("a&lt;b &amp; c&gt;d"),
            QStringLiteral("a<b & c>d")},
        {QStringLiteral("a b"), QStringLiteral("a b"), QStringLiteral("a b")},
        {QStringLiteral("a  b   c"), QStringLiteral("a &nbsp;b &nbsp;&nbsp;c"),
            QStringLiteral("a  b   c")},
        {QStringLiteral("\\{}\t"), QStringLiteral("\\{}\t"), QStringLiteral("\\\\\\{\\}\\tab ")},
        // é stays itself; a C1 control has no Windows-1252 byte of its own.
        {QStringLiteral("\u00E9\u0085"), QStringLiteral("\u00E9&#133;"),
            QStringLiteral("\u00E9\\u133  ")},
        // \uN is signed 16-bit: U+FFFD is -3.
        {QStringLiteral("\uFFFD\u7FFF\u8000"), QStringLiteral("&#65533;&#32767;&#32768;"),
            QStringLiteral("\\u-3  \\u32767  \\u-32768  ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.In.toStdString());
        EXPECT_EQ(THTMLSyntExport::EscapeHTML(c.In), c.Html);
        EXPECT_EQ(TRTFSyntExport::EscapeRTF(c.In), c.Rtf);
    }
    // A tab advances to the next multiple of the width and always by at least one column. At width
    // 4 a tab in column 3 gives one blank, but a tab in column 4 is already on a stop and gives
    // four.
    const struct
    {
        QString In;
        int Width;
        QString Out;
    } tabs[] = {
        {QStringLiteral("abc\tx"), 4, QStringLiteral("abc x")},
        {QStringLiteral("abcd\tx"), 4, QStringLiteral("abcd    x")},
        {QStringLiteral("\t\t"), 3, QStringLiteral("      ")},
    };
    for (const auto &t : tabs)
        EXPECT_EQ(TPlainTextSyntExport::ExpandTabs(t.In, t.Width), t.Out) << t.In.toStdString();
}

TEST(ExportAlone, StyleRulesFollowTheFormatType)
{
    TSyntaxFormat style;
    style.SetDisplayName(QStringLiteral("R\u00E9serv\u00E9 word-2"));
    style.SetBgColor(clYellow);
    style.SetFontColor(clMaroon);
    // The font is a copy taken after SetFontColor and handed back whole by SetFont, so the maroon
    // set above is kept.
    TFont font = style.Font();
    font.SetName(QStringLiteral("Arial"));
    font.SetSize(12);
    font.SetStyle(fsItalic | fsStrikeOut);
    style.SetFont(font);
    // Both accented letters, the blank and the hyphen each become one underscore; ASCII letters
    // and digits stay.
    EXPECT_EQ(THTMLSyntExport::GetStyleIdent(&style), QStringLiteral("R_serv__word_2"));
    // Each format type writes what the one before it does and adds to it: first the background,
    // then the font colour, then weight, slant and decoration, and last size and family. The style
    // itself stays the same, so only the type decides what is left out.
    const struct
    {
        TFormatType Type;
        QString Css;
    } cases[] = {
        {ftBackGround, QStringLiteral("background-color: #FFFF00;")},
        {ftColor, QStringLiteral("background-color: #FFFF00; color: #800000;")},
        {ftFontAttr,
            QStringLiteral("background-color: #FFFF00; color: #800000; font-weight: normal; "
                           "font-style: italic; text-decoration: line-through;")},
        {ftCustomFont,
            QStringLiteral("background-color: #FFFF00; color: #800000; font-weight: normal; "
                           "font-style: italic; text-decoration: line-through; font-size: 12pt; "
                           "font-family: \"Arial\";")},
    };
    for (const auto &c : cases) {
        style.SetFormatType(c.Type);
        EXPECT_EQ(THTMLSyntExport::GetStyleCSS(&style), c.Css) << int(c.Type);
    }
}

// Several blocks may be stored under one format. Empty blocks count as absent, and of the others
// the first stored is the one delivered, so "second" is not seen.
TEST(ExportAlone, DataObjectGivesTheFirstNonEmptyBlockOfAFormat)
{
    TecDataObject data;
    const QString priv = QStringLiteral("application/x-private");
    data.SetFormatData(QStringLiteral("text/plain"), QByteArray());
    data.SetFormatData(priv, "first");
    // The escape \xA9 ends at the l, which is no hex digit; a letter from a to f in that place
    // would be read as part of it.
    data.SetFormatData(QStringLiteral("text/plain"), "h\xC3\xA9llo");
    data.SetFormatData(priv, "second");
    data.SetFormatData(QStringLiteral("application/x-empty"), QByteArray());
    // The private format is listed first although text/plain was set before it, because that first
    // block was empty.
    EXPECT_EQ(data.formats(), QStringList({priv, QStringLiteral("text/plain")}));
    EXPECT_EQ(data.data(priv), QByteArray("first"));
    EXPECT_EQ(data.text(), QStringLiteral("h\u00E9llo"));
    EXPECT_FALSE(data.hasFormat(QStringLiteral("application/x-empty")));
    EXPECT_TRUE(DataObjectHasFormat(&data, priv));
    EXPECT_TRUE(TecDataObject().formats().isEmpty());
}

} // namespace
