/*
 * Turns styled editor text into an HTML page. The header carries a style sheet with one rule per
 * lexer format, and each run of text is wrapped in spans that refer to those rules by identifier.
 * Moving to the next run closes the spans of the last one and opens new ones, with FOpenSpans
 * counting those still open; ending the export closes the rest. Text is escaped on its way out,
 * while tags are written as they are.
 */
#include "engine/services/export/htmlexport.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/gui/graphics.h"

namespace {

QString WeightWord(TFontStyles Style)
{
    return Style.testFlag(fsBold) ? QStringLiteral("bold") : QStringLiteral("normal");
}

QString StyleWord(TFontStyles Style)
{
    return Style.testFlag(fsItalic) ? QStringLiteral("italic") : QStringLiteral("normal");
}

QString DecorationWord(TFontStyles Style)
{
    // Only one word is returned, so underline wins when a font is both underlined and struck out.
    if (Style.testFlag(fsUnderline))
        return QStringLiteral("underline");
    if (Style.testFlag(fsStrikeOut))
        return QStringLiteral("line-through");
    return QStringLiteral("none");
}

} // namespace

THTMLSyntExport::THTMLSyntExport(TComponent *AOwner) : TBaseFormattedExport(AOwner) {}

QString THTMLSyntExport::ColorToHTML(TColor Color)
{
    const QColor c = ColorToQColor(Color, Qt::black);
    // Each channel is padded to two hex digits: red 255, green 128, blue 0 gives #FF8000.
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QChar(u'0'))
        .arg(c.green(), 2, 16, QChar(u'0'))
        .arg(c.blue(), 2, 16, QChar(u'0'))
        .toUpper();
}

QString THTMLSyntExport::GetStyleIdent(const TSyntaxFormat *Style)
{
    // The style sheet and the spans both take their identifiers from here, so a change to the
    // mapping keeps them matched. Anything but ASCII letters, digits and the underscore becomes an
    // underscore: "Line comment 2" gives "Line_comment_2".
    QString ident = Style->DisplayName();
    for (QChar &c : ident) {
        const char16_t u = c.unicode();
        const bool keep = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || (u >= u'0' && u <= u'9') || u == u'_';
        if (!keep)
            c = u'_';
    }
    return ident;
}

QString THTMLSyntExport::GetStyleCSS(const TSyntaxFormat *Style)
{
    QString css;
    // A colour of clNone writes no property, so whatever lies behind the span stays visible.
    if (Style->BgColor() != clNone)
        css += QStringLiteral("background-color: ") + ColorToHTML(Style->BgColor()) + u';';
    const TFormatType type = Style->FormatType();
    // The format type decides how much is written: ftBackGround stops at the background, ftColor
    // adds the text colour, other types add weight, slant and decoration, and ftCustomFont also
    // adds size and family.
    if (type != ftBackGround) {
        const TFont &font = Style->Font();
        if (font.Color() != clNone)
            css += QStringLiteral(" color: ") + ColorToHTML(font.Color()) + u';';
        if (type != ftColor) {
            css += QStringLiteral(" font-weight: ") + WeightWord(font.Style()) + u';';
            css += QStringLiteral(" font-style: ") + StyleWord(font.Style()) + u';';
            css += QStringLiteral(" text-decoration: ") + DecorationWord(font.Style()) + u';';
        }
        if (type == ftCustomFont) {
            // "font-size": the "font" shorthand is dropped by browsers without a family.
            css += QStringLiteral(" font-size: %1pt;").arg(font.Size());
            css += QStringLiteral(" font-family: \"%1\";").arg(font.Name());
        }
    }
    return css;
}

QString THTMLSyntExport::GetStyleTable() const
{
    QString table = QStringLiteral("<STYLE TYPE=\"text/css\" TITLE=\"Bright Colours\">\r\n");
    // Without an editor, an analyzer or its lexer, the table is still written, but holds no rules.
    TClientSyntAnalyzer *anal = FSyntMemo ? FSyntMemo->SyntObj() : nullptr;
    TSyntAnalyzer *lexer = anal ? anal->Owner() : nullptr;
    if (lexer) {
        if (const TSyntaxFormat *def = lexer->DefStyle()) {
            table += QStringLiteral("#seDefault {%1}\r\n").arg(GetStyleCSS(def));
        } else {
            // A lexer without a default style takes the page's base look from the editor's own
            // font and background colour.
            const TFont font = FSyntMemo->Font();
            table += QStringLiteral("#seDefault {color: %1; font-family: \"%2\"; "
                                    "text-decoration: %3;font-weight: %4; font-style: %5; "
                                    "background-color: %6; font-size: %7pt;}\r\n")
                         .arg(ColorToHTML(font.Color()), font.Name(), DecorationWord(font.Style()),
                             WeightWord(font.Style()), StyleWord(font.Style()),
                             ColorToHTML(FSyntMemo->Color()))
                         .arg(font.Size());
        }
        const TStylesCollection *formats = lexer->Formats();
        for (int i = 0; i < formats->Count(); ++i) {
            const TSyntaxFormat *style = formats->Items(i);
            table += QStringLiteral("#%1 {%2}\r\n").arg(GetStyleIdent(style), GetStyleCSS(style));
        }
    }
    table += QStringLiteral("</STYLE>\r\n");
    return table;
}

QString THTMLSyntExport::GetHeader() const
{
    // The body's id picks up the #seDefault rule, so text outside any span gets the default look.
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
                          "<html><head>\r\n"
                          "<meta http-equiv=\"Content-Type\" "
                          "content=\"text/html; charset=windows-1252\">\r\n")
        + GetStyleTable() + QStringLiteral("</head>\r\n<body id=\"seDefault\">");
}

QString THTMLSyntExport::GetFooter() const
{
    return QStringLiteral("</body></html>");
}

QString THTMLSyntExport::EscapeHTML(const QString &S)
{
    QString out;
    out.reserve(S.size());
    for (qsizetype i = 0; i < S.size(); ++i) {
        const char16_t c = S.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < S.size()
            && QChar::isLowSurrogate(S.at(i + 1).unicode())) {
            // One reference for the whole character: a reference to a surrogate is invalid.
            out += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, S.at(i + 1).unicode()));
            // Skips the low half, which the reference already covers: the pair D83D DE00 becomes
            // the single &#128512;.
            ++i;
        } else if (NeedsReference(c)) {
            out += QStringLiteral("&#%1;").arg(int(c));
        } else if (c == u' ' && i > 0 && S.at(i - 1) == u' ') {
            out += QStringLiteral("&nbsp;");
        } else if (c == u'<') {
            out += QStringLiteral("&lt;");
        } else if (c == u'>') {
            out += QStringLiteral("&gt;");
        } else if (c == u'&') {
            out += QStringLiteral("&amp;");
        } else {
            out += QChar(c);
        }
    }
    return out;
}

void THTMLSyntExport::CloseSpans()
{
    // Counts down to zero, so calling this again with nothing open writes nothing.
    for (; FOpenSpans > 0; --FOpenSpans)
        WriteMarkup(QStringLiteral("</span>"));
}

int THTMLSyntExport::NextRun(int &Pos)
{
    // The old run's spans must close before the base class moves on, and FCurStyles is read only
    // after that call.
    CloseSpans();
    const int r = TBaseFormattedExport::NextRun(Pos);
    for (int i = 0; i < FCurStyles.Count(); ++i) {
        // An entry without a style opens no span and is not counted, which keeps closing tags
        // equal to opening ones. Later entries nest inside earlier ones, so their properties win
        // where both set the same one.
        if (const TSyntaxFormat *style = FCurStyles.Items(i).Style) {
            WriteMarkup(QStringLiteral("<SPAN id=\"%1\">").arg(GetStyleIdent(style)));
            ++FOpenSpans;
        }
    }
    return r;
}

void THTMLSyntExport::EndExport()
{
    // No further run follows to close the last one's spans, so it is done here, ahead of the
    // footer.
    CloseSpans();
    FCurStyles.Clear();
}

void THTMLSyntExport::WriteText(const QString &S)
{
    WritePlainText(EscapeHTML(S));
}

void THTMLSyntExport::NewLine()
{
    // A line break in HTML source shows only as white space, so this tag is what breaks the line
    // on the page.
    WriteMarkup(QStringLiteral("<br>"));
    TBaseFormattedExport::NewLine();
}
