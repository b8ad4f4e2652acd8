#pragma once
// The text rules behind the document window's editor handlers, free of any widget so that tests
// read them as tables: indentation counts, closing partners, the completion trigger, the quoted
// attribute value and the HTML attribute under the caret, HTML colours, selection line counts
// and the names an FTP drop may open.

#include "platform/core/colors.h"

#include <QString>

#include <optional>

// Blanks and tabs at the start of Text; its last character is never counted.
int NbBlancsDebut(const QString &Text);

// The closing partner of a typed opening quote or bracket; a null character for any other.
QChar ClosingPartner(QChar Typed);

// What a key release before the caret's character Before calls up.
enum class TCompletionTrigger {
    None,
    ParamCompletion,
    AutoComplete
};
// Before is null at the start of the text; OpenChar is the parameter popup's opening character
// (null without that popup).
TCompletionTrigger CompletionTriggerFor(QChar Before, QChar OpenChar);

// A quoted value: [Start, Start + Length) in offsets of the text.
struct TQuotedValue
{
    int Start = 0;
    int Length = 0;
};
// The value between the nearest double quote at or before the character before the caret and
// the nearest at or after it; CaretPos is the caret's 0-based offset. Nothing at the start of
// the text or without either quote; an empty value when that character is itself a quote.
std::optional<TQuotedValue> QuotedValueAt(const QString &Text, int CaretPos);

// The tag and the attribute of a quoted value inside an HTML tag: the name after the tag's "<"
// and the name before the "=" that precedes the opening quote. Nothing when the quote is not
// inside a tag or has no attribute name before it.
struct THtmlAttribute
{
    QString Tag;
    QString Attribute;
};
std::optional<THtmlAttribute> HtmlAttributeOfQuote(const QString &Text, int OpeningQuote);

// "#" and exactly six hexadecimal digits; the colour with red in the low byte. Nothing for any
// other text, the three-digit short form and named colours included.
std::optional<TColor> CouleurHTMLVersTColor(const QString &Value);
// "#" and the colour's red, green and blue as six upper-case hexadecimal digits.
QString TColorVersHTML(TColor Color);

// The lines a selected text spans for the status bar: its fields cut at CR, or at LF when that
// gives one.
int SelectionLineCount(const QString &Text);

// The file an FTP list entry opens: its name inside Folder, or nothing when the name could
// lead elsewhere (empty, ".", "..", or holding "/", "\" or a NUL).
std::optional<QString> FtpDropTarget(const QString &Folder, const QString &EntryName);
