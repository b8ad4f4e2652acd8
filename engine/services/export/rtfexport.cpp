/*
 * Turns the memo's text into RTF while the base class walks it, and keeps a plain copy beside it.
 * NextRun composes the wanted font in FFontNew, SetFontAttributes writes how it differs from FFont
 * and FBgColor, the format already in force, and WriteText then adds the escaped text. Fonts and
 * colours get their table numbers as the control words are written, so the header is complete only
 * after the walk.
 */
#include "engine/services/export/rtfexport.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/chars/clipboardtext.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/codepage.h"
#include "platform/gui/graphics.h"

TRTFSyntExport::TRTFSyntExport(TComponent *AOwner) : TBaseFormattedExport(AOwner) {}

QString TRTFSyntExport::GetHeader() const
{
    QString header = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deftab720{\\fonttbl");
    for (int i = 0; i < FFontList.size(); ++i)
        header += QStringLiteral("{\\f%1\\fmodern %2;}").arg(i).arg(EscapeRTF(FFontList.at(i)));
    header += QStringLiteral("}\r\n{\\colortbl");
    // The low byte is red, so 0x0000FF gives \red255\green0\blue0. The entries must stay in list
    // order, because the body already refers to them by position.
    for (uint32_t rgb : FColorList)
        header += QStringLiteral("\\red%1\\green%2\\blue%3;")
                      .arg(rgb & 0xFF)
                      .arg((rgb >> 8) & 0xFF)
                      .arg((rgb >> 16) & 0xFF);
    header += QStringLiteral("}\r\n\\deflang1033\\pard\\plain");
    return header;
}

QString TRTFSyntExport::GetBody() const
{
    QString body;
    // RTF readers ignore these line ends; the paragraphs come from the \par that opens a buffer
    // line.
    for (const QString &line : FRTFBuffer)
        body += line + QStringLiteral("\r\n");
    return body;
}

QString TRTFSyntExport::EscapeRTF(const QString &S)
{
    QString out;
    out.reserve(S.size());
    for (QChar ch : S) {
        const char16_t c = ch.unicode();
        if (NeedsReference(c)) {
            // \uN takes a signed 16-bit number; the second blank is the substitute character.
            out += QStringLiteral("\\u%1  ").arg(int(int16_t(c)));
        } else if (c == u'\t') {
            out += QStringLiteral("\\tab ");
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += ch;
        } else {
            out += ch;
        }
    }
    return out;
}

void TRTFSyntExport::AddRTF(const QString &S)
{
    if (FRTFBuffer.isEmpty())
        FRTFBuffer = S.split(QStringLiteral("\r\n"));
    else
        FRTFBuffer.last() += S;
}

int TRTFSyntExport::GetColorIndex(TColor Color)
{
    const uint32_t rgb = ColorValue(QColorToColor(ColorToQColor(Color, Qt::black)));
    int index = int(FColorList.indexOf(rgb));
    if (index < 0) {
        index = int(FColorList.size());
        FColorList << rgb;
    }
    return index;
}

int TRTFSyntExport::GetFontIndex(const QString &Name)
{
    for (int i = 0; i < FFontList.size(); ++i)
        if (FFontList.at(i).compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    FFontList << Name;
    return int(FFontList.size()) - 1;
}

void TRTFSyntExport::SetFontAttributes(const TFont &Font, TColor BgColor)
{
    QString words;
    if (BgColor != FBgColor)
        words += QStringLiteral("\\highlight%1").arg(GetColorIndex(BgColor));
    if (Font.Color() != FFont.Color())
        words += QStringLiteral("\\cf%1").arg(GetColorIndex(Font.Color()));
    if (Font.Name() != FFont.Name())
        words += QStringLiteral("\\f%1").arg(GetFontIndex(Font.Name()));
    // \fs counts half points: size 10 gives \fs20.
    if (Font.Size() != FFont.Size())
        words += QStringLiteral("\\fs%1").arg(Font.Size() * 2);
    const struct
    {
        TFontStyle Style;
        const char16_t *Word;
    } attrs[] = {
        {fsBold, u"\\b"}, {fsItalic, u"\\i"}, {fsUnderline, u"\\ul"}, {fsStrikeOut, u"\\strike"}};
    // The bare word switches an attribute on and a 0 after it switches it off, as in \b and \b0.
    for (const auto &a : attrs) {
        const bool now = Font.Style().testFlag(a.Style);
        if (now != FFont.Style().testFlag(a.Style)) {
            words += QString::fromUtf16(a.Word);
            if (!now)
                words += u'0';
        }
    }
    if (!words.isEmpty())
        AddRTF(words + u' ');
    FFont = Font;
    FBgColor = BgColor;
}

// Lays one style over FFontNew and Bg, so a style applied later wins. The background is taken
// whatever the format type. A custom font replaces the whole font but keeps the colour reached so
// far if it has none; ftFontAttr replaces the style set instead of adding to it, so bold from
// below is lost under a style that is italic alone.
void TRTFSyntExport::ApplyStyle(const TSyntaxFormat *Style, TColor &Bg)
{
    if (!Style || !Style->Enabled())
        return;
    if (Style->BgColor() != clNone)
        Bg = Style->BgColor();
    const TFont &font = Style->Font();
    switch (Style->FormatType()) {
    case ftCustomFont: {
        const TColor before = FFontNew.Color();
        FFontNew = font;
        if (FFontNew.Color() == clNone)
            FFontNew.SetColor(before);
        break;
    }
    case ftFontAttr:
        FFontNew.SetStyle(font.Style());
        [[fallthrough]];
    case ftColor:
        if (font.Color() != clNone)
            FFontNew.SetColor(font.Color());
        break;
    case ftBackGround:
        break;
    }
}

void TRTFSyntExport::BeginExport()
{
    TBaseFormattedExport::BeginExport();
    FRTFBuffer.clear();
    FFontList.clear();
    FColorList.clear();
    TFont reset;
    reset.SetName(FFont.Name());
    reset.SetColor(clBlack);
    reset.SetHeight(0);
    reset.SetStyle(TFontStyles());
    FFont = reset;
    FBgColor = clWhite;
    SetFontAttributes(FSyntMemo->Font(), FSyntMemo->Color());
    // The reset above keeps the old font name, so a memo font of that name writes no \f word and
    // registers nothing. It must then become entry 0, the default that \deff0 names.
    if (FFontList.isEmpty())
        FFontList << FFont.Name();
}

int TRTFSyntExport::NextRun(int &Pos)
{
    FFontNew = FSyntMemo->Font();
    TColor bg = FSyntMemo->Color();
    if (TClientSyntAnalyzer *anal = FSyntMemo->SyntObj())
        if (TSyntAnalyzer *lexer = anal->Owner())
            ApplyStyle(lexer->DefStyle(), bg);
    // Must run before the loop: it fills FCurStyles and may move Pos past hidden text.
    const int r = TBaseFormattedExport::NextRun(Pos);
    for (int i = 0; i < FCurStyles.Count(); ++i)
        ApplyStyle(FCurStyles.Items(i).Style, bg);
    SetFontAttributes(FFontNew, bg);
    return r;
}

void TRTFSyntExport::WriteText(const QString &S)
{
    WritePlainText(S);
    AddRTF(EscapeRTF(S));
}

void TRTFSyntExport::NewLine()
{
    TBaseFormattedExport::NewLine();
    FRTFBuffer << QStringLiteral("\\par ");
}

// The inherited version goes through WriteText, which here would also put the line end into the
// RTF text.
void TRTFSyntExport::BlockLineBreak()
{
    // The plain side keeps the block's own line ends; the RTF side breaks the paragraph.
    WritePlainText(QStringLiteral("\r\n"));
    FRTFBuffer << QStringLiteral("\\par ");
}

QByteArray TRTFSyntExport::ExportBytes() const
{
    return UnicodeToCodePage(ExportData(), ExportCodePage);
}

void TRTFSyntExport::SaveToClipboard()
{
    // Comes first because it fills both buffers and sets FBlockType; with etCustom it walks
    // nothing, and the last export is published.
    ExportByType();
    TClipboardWriter writer;
    SetClipboardText(GetPlainBody());
    SetClipboardBlockType(FBlockType);
    WriteClipboardData(QString::fromLatin1(kRtfMimeType), ExportBytes());
}
