// Selection text attributes over the formatted ranges of an embedded-objects text source.

#include "engine/memo/editing/selattributes.h"

#include "engine/text/source/embeddedobjects.h"
#include "engine/text/styles/styles.h"

#include <algorithm>

namespace {

bool IsColourOnly(const TSyntaxFormat &Style)
{
    return Style.FormatType() == TSyntaxFormat::ftColor
        || Style.FormatType() == TSyntaxFormat::ftBackGround;
}

bool HasFlag(const TSyntaxFormat &Style, int Flag)
{
    return (int(Style.FormatFlags()) & Flag) != 0;
}

// A null Style answers false, so the getters can pass GetSelStyle's result unchecked and follow it
// when the answer is true.
bool CustomFontWith(const TSyntaxFormat *Style, int Flag)
{
    return Style && Style->FormatType() == TSyntaxFormat::ftCustomFont && HasFlag(*Style, Flag);
}

} // namespace

// Looked up anew on each call, so a change of the editor's text source needs no notice here.
// Without an owner, or over another kind of source, the answer is null and CanFormat is false too.
TecEmbeddedObjects *TecTextAttributes::Source() const
{
    return FOwner ? qobject_cast<TecEmbeddedObjects *>(FOwner->AttributesSource()) : nullptr;
}

bool TecTextAttributes::Enabled() const
{
    const TecEmbeddedObjects *source = Source();
    return source && source->FormatEnabled();
}

void TecTextAttributes::SetEnabled(bool Value)
{
    if (TecEmbeddedObjects *source = Source())
        source->SetFormatEnabled(Value);
}

// Needs an owner and does not check for one. The methods here call it only after Source() has
// answered non-null, which proves there is one.
bool TecTextAttributes::ForEachSelPiece(const TSpanVisit &Visit) const
{
    return FOwner->ForEachSelectedSpan(Visit);
}

void TecTextAttributes::ResetSpanLines(int StartPos, int EndPos) const
{
    FOwner->FormattingChanged(StartPos, EndPos);
}

std::unique_ptr<TSyntaxFormat> TecTextAttributes::GetSelStyle() const
{
    TecEmbeddedObjects *source = Source();
    if (!source || !CanFormat())
        return nullptr;
    std::unique_ptr<TSyntaxFormat> style;
    // The same style pointer goes through every visit, so each piece starts from what RangeStyle
    // made of it for the pieces before.
    const bool whole = ForEachSelPiece([&](int StartPos, int EndPos) {
        if (source->RangeStyle(StartPos, EndPos, style))
            return true;
        style.reset(); // a piece without formatting: nothing is common to all
        return false;
    });
    // The walk also answers false for an empty word at the caret, so null covers that case as well
    // as an unformatted piece.
    if (!whole)
        style.reset();
    return style;
}

void TecTextAttributes::ApplyToSelection(const TSyntaxFormat &Style)
{
    TecEmbeddedObjects *source = Source();
    if (!source || !CanFormat())
        return;
    // The visit answers true each time, so no piece stops the rest. Lines are reported piece by
    // piece after the formatting, but the repaint waits for the last one and is left out when the
    // walk fails.
    const bool applied = ForEachSelPiece([&](int StartPos, int EndPos) {
        source->FormatRange(StartPos, EndPos, &Style);
        ResetSpanLines(StartPos, EndPos);
        return true;
    });
    if (applied)
        FOwner->RepaintFormatting();
}

// Works on the whole text, whatever is selected. FormattingCleared both lays out every line and
// repaints, so ResetSpanLines and RepaintFormatting are not called.
void TecTextAttributes::ClearFormat()
{
    TecEmbeddedObjects *source = Source();
    if (!source || !CanFormat())
        return;
    source->ClearFormatting();
    FOwner->FormattingCleared();
}

void TecTextAttributes::ClearSelFormat()
{
    TecEmbeddedObjects *source = Source();
    if (!source || !CanFormat())
        return;
    ForEachSelPiece([&](int StartPos, int EndPos) {
        source->ClearFormatting(StartPos, EndPos);
        ResetSpanLines(StartPos, EndPos);
        return true;
    });
    FOwner->RepaintFormatting();
}

void TecTextAttributes::ApplyAttribute(const std::function<void(TSyntaxFormat &)> &Setup)
{
    if (!Source() || !CanFormat())
        return;
    TSyntaxFormat style;
    // The style starts with no font colour and no flags, so Setup alone decides which attribute it
    // carries.
    style.SetFormatType(TSyntaxFormat::ftCustomFont);
    style.SetFontColor(clNone);
    style.SetFormatFlags({});
    Setup(style);
    ApplyToSelection(style);
}

// --- getters ------------------------------------------------------------------------------------

bool TecTextAttributes::FontStyle(int Flag, int Style) const
{
    const std::unique_ptr<TSyntaxFormat> style = GetSelStyle();
    // The flag says that the style decides this attribute, the font's bit says which way. ffBold
    // set with fsBold clear is text made explicitly not bold, and answers false.
    return style && !IsColourOnly(*style) && HasFlag(*style, Flag)
        && (int(style->Font().Style()) & Style) != 0;
}

bool TecTextAttributes::Bold() const
{
    return FontStyle(TSyntaxFormat::ffBold, TFont::fsBold);
}

bool TecTextAttributes::Italic() const
{
    return FontStyle(TSyntaxFormat::ffItalic, TFont::fsItalic);
}

bool TecTextAttributes::Underline() const
{
    return FontStyle(TSyntaxFormat::ffUnderline, TFont::fsUnderline);
}

bool TecTextAttributes::StrikeOut() const
{
    return FontStyle(TSyntaxFormat::ffStrikeOut, TFont::fsStrikeOut);
}

QString TecTextAttributes::Name() const
{
    const std::unique_ptr<TSyntaxFormat> style = GetSelStyle();
    // Stricter than FontStyle: a type other than ftCustomFont gives an empty name even with the
    // flag set. Size and Charset follow the same rule.
    return CustomFontWith(style.get(), TSyntaxFormat::ffFontName) ? style->Font().Name()
                                                                  : QString();
}

int TecTextAttributes::Size() const
{
    const std::unique_ptr<TSyntaxFormat> style = GetSelStyle();
    return CustomFontWith(style.get(), TSyntaxFormat::ffFontSize) ? style->Font().Size() : 0;
}

TFontCharset TecTextAttributes::Charset() const
{
    const std::unique_ptr<TSyntaxFormat> style = GetSelStyle();
    return CustomFontWith(style.get(), TSyntaxFormat::ffFontCharset) ? style->Font().Charset()
                                                                     : DEFAULT_CHARSET;
}

TColor TecTextAttributes::Color() const
{
    const std::unique_ptr<TSyntaxFormat> style = GetSelStyle();
    // No flag is tested, just as SetColor raises none; clNone alone says that there is no colour.
    return style && style->FormatType() != TSyntaxFormat::ftBackGround ? style->Font().Color()
                                                                       : clNone;
}

TColor TecTextAttributes::BgColor() const
{
    const std::unique_ptr<TSyntaxFormat> style = GetSelStyle();
    return style ? style->BgColor() : clNone;
}

bool TecTextAttributes::ReadOnly() const
{
    const std::unique_ptr<TSyntaxFormat> style = GetSelStyle();
    // False can mean that the style says nothing on read-only or that it explicitly makes the text
    // writable.
    return style && HasFlag(*style, TSyntaxFormat::ffReadOnly) && style->ReadOnly();
}

bool TecTextAttributes::Hidden() const
{
    const std::unique_ptr<TSyntaxFormat> style = GetSelStyle();
    return style && HasFlag(*style, TSyntaxFormat::ffHidden) && style->Hidden();
}

// --- setters ------------------------------------------------------------------------------------

void TecTextAttributes::SetFontStyle(int Flag, int Style, bool Value)
{
    // The flag is raised for false as well, since that is what turns the attribute off:
    // SetBold(false) applies ffBold with an empty font style. Without the flag the style would say
    // nothing about bold. No other flag is set, so italic is left alone.
    ApplyAttribute([&](TSyntaxFormat &S) {
        S.SetFontStyle(Value ? TFont::TFontStyles(Style) : TFont::TFontStyles());
        S.SetFormatFlags(TSyntaxFormat::TFormatFlags(Flag));
    });
}

void TecTextAttributes::SetBold(bool Value)
{
    SetFontStyle(TSyntaxFormat::ffBold, TFont::fsBold, Value);
}

void TecTextAttributes::SetItalic(bool Value)
{
    SetFontStyle(TSyntaxFormat::ffItalic, TFont::fsItalic, Value);
}

void TecTextAttributes::SetUnderline(bool Value)
{
    SetFontStyle(TSyntaxFormat::ffUnderline, TFont::fsUnderline, Value);
}

void TecTextAttributes::SetStrikeOut(bool Value)
{
    SetFontStyle(TSyntaxFormat::ffStrikeOut, TFont::fsStrikeOut, Value);
}

void TecTextAttributes::SetName(const QString &Value)
{
    ApplyAttribute([&](TSyntaxFormat &S) {
        // SetFont replaces the whole font, so the name is changed on a copy. The flag then marks
        // the name as the one part that counts, not the copy's size or charset. SetSize and
        // SetCharset work alike.
        TFont font = S.Font();
        font.SetName(Value);
        S.SetFont(font);
        S.SetFormatFlags(TSyntaxFormat::ffFontName);
    });
}

void TecTextAttributes::SetSize(int Value)
{
    ApplyAttribute([&](TSyntaxFormat &S) {
        TFont font = S.Font();
        font.SetSize(Value);
        S.SetFont(font);
        S.SetFormatFlags(TSyntaxFormat::ffFontSize);
    });
}

void TecTextAttributes::SetCharset(TFontCharset Value)
{
    ApplyAttribute([&](TSyntaxFormat &S) {
        TFont font = S.Font();
        font.SetCharset(Value);
        S.SetFont(font);
        S.SetFormatFlags(TSyntaxFormat::ffFontCharset);
    });
}

void TecTextAttributes::SetColor(TColor Value)
{
    ApplyAttribute([&](TSyntaxFormat &S) { S.SetFontColor(Value); });
}

void TecTextAttributes::SetBgColor(TColor Value)
{
    ApplyAttribute([&](TSyntaxFormat &S) { S.SetBgColor(Value); });
}

void TecTextAttributes::SetReadOnly(bool Value)
{
    // The flag is raised for both values, so false lifts an earlier read-only mark instead of
    // saying nothing about it.
    ApplyAttribute([&](TSyntaxFormat &S) {
        S.SetReadOnly(Value);
        S.SetFormatFlags(TSyntaxFormat::ffReadOnly);
    });
}

void TecTextAttributes::SetHidden(bool Value)
{
    ApplyAttribute([&](TSyntaxFormat &S) {
        S.SetHidden(Value);
        S.SetFormatFlags(TSyntaxFormat::ffHidden);
    });
}
