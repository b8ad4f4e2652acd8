/*
 * Pure text and colour helpers that work on the strings, characters and offsets they are given and
 * keep no state between calls. The scanning functions walk outwards from an offset and return
 * nothing when the text ends before the character they need. QuotedValueAt and
 * HtmlAttributeOfQuote fit together: the opening quote the second one takes sits one character
 * before the Start the first one returns.
 */
#include "documents/window/editorhandlers_text.h"

#include "common/fields.h"

#include <QDir>

int NbBlancsDebut(const QString &Text)
{
    int n = 0;
    // The bound also covers empty text: 0 < -1 fails, so Text[0] is not read. Three blanks and
    // nothing else give 2.
    while (n < Text.size() - 1 && (Text[n] == u' ' || Text[n] == u'\t'))
        ++n;
    return n;
}

QChar ClosingPartner(QChar Typed)
{
    switch (Typed.unicode()) {
    case u'"':
        return u'"';
    case u'\'':
        return u'\'';
    case u'(':
        return u')';
    case u'[':
        return u']';
    case u'{':
        return u'}';
    default:
        return QChar();
    }
}

TCompletionTrigger CompletionTriggerFor(QChar Before, QChar OpenChar)
{
    if (Before.isNull())
        return TCompletionTrigger::None;
    // Must come before the punctuation test: "(" is in that list too and would otherwise give
    // None.
    if (!OpenChar.isNull() && Before == OpenChar)
        return TCompletionTrigger::ParamCompletion;
    static const QString punctuation = QStringLiteral("()[]{}=-*/;,:!?%$\"'§¤£|<>");
    // Codes up to the space take in tabs, line breaks and other control characters.
    if (Before.unicode() <= u' ' || punctuation.contains(Before))
        return TCompletionTrigger::None;
    return TCompletionTrigger::AutoComplete;
}

std::optional<TQuotedValue> QuotedValueAt(const QString &Text, int CaretPos)
{
    const int p = CaretPos - 1; // the character before the caret
    if (p < 0 || p >= Text.size())
        return std::nullopt;
    // Both scans start on p itself, so a quote there stops them at the same place. In a="xy" with
    // the caret at 4, p is 3, open 2 and close 5, which gives Start 3 and Length 2.
    int open = p;
    while (open >= 0 && Text[open] != u'"')
        --open;
    int close = p;
    while (close < Text.size() && Text[close] != u'"')
        ++close;
    if (open < 0 || close >= Text.size())
        return std::nullopt;
    if (open == close)
        return TQuotedValue {open + 1, 0};
    return TQuotedValue {open + 1, close - open - 1};
}

namespace {

bool IsNameChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'_' || C == u'-' || C == u':' || C == u'.';
}

int HexDigit(QChar C)
{
    const char16_t c = C.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool IsBlank(QChar C)
{
    return C.unicode() <= u' ';
}

} // namespace

std::optional<THtmlAttribute> HtmlAttributeOfQuote(const QString &Text, int OpeningQuote)
{
    if (OpeningQuote < 0 || OpeningQuote >= Text.size())
        return std::nullopt;
    int i = OpeningQuote - 1;
    while (i >= 0 && IsBlank(Text[i]))
        --i;
    if (i < 0 || Text[i] != u'=')
        return std::nullopt;
    --i;
    while (i >= 0 && IsBlank(Text[i]))
        --i;
    // One past the name's last character, so blanks before the "=" stay out of the name.
    const int nameEnd = i + 1;
    while (i >= 0 && IsNameChar(Text[i]))
        --i;
    THtmlAttribute result;
    result.Attribute = Text.mid(i + 1, nameEnd - i - 1);
    if (result.Attribute.isEmpty())
        return std::nullopt;
    // The tag's opening "<", with no ">" between it and the attribute.
    while (i >= 0 && Text[i] != u'<' && Text[i] != u'>')
        --i;
    if (i < 0 || Text[i] != u'<')
        return std::nullopt;
    int end = i + 1;
    while (end < Text.size() && IsNameChar(Text[end]))
        ++end;
    result.Tag = Text.mid(i + 1, end - i - 1);
    if (result.Tag.isEmpty())
        return std::nullopt;
    return result;
}

std::optional<TColor> CouleurHTMLVersTColor(const QString &Value)
{
    if (Value.size() != 7 || Value[0] != u'#')
        return std::nullopt;
    uint32_t rgb[3] = {};
    for (int k = 0; k < 3; ++k) {
        // Digits only: a number parser would also take a sign or blanks.
        for (int d = 0; d < 2; ++d) {
            // The index runs over offsets 1 to 6, two per component: "#FF8000" gives 255, 128 and
            // 0.
            const int digit = HexDigit(Value[1 + 2 * k + d]);
            if (digit < 0)
                return std::nullopt;
            rgb[k] = rgb[k] * 16 + uint32_t(digit);
        }
    }
    return RGBColor(int(rgb[0]), int(rgb[1]), int(rgb[2]));
}

QString TColorVersHTML(TColor Color)
{
    // Red is the low byte and is written first, so a value of 0x0080FF becomes "#FF8000".
    const auto value = uint32_t(ColorValue(Color));
    return QStringLiteral("#%1%2%3")
        .arg(value & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((value >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((value >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

int SelectionLineCount(const QString &Text)
{
    // CR goes first so that a CRLF pair counts as one line end.
    const int byCr = NbChamps(Text, QStringLiteral("\r"));
    return byCr == 1 ? NbChamps(Text, QStringLiteral("\n")) : byCr;
}

std::optional<QString> FtpDropTarget(const QString &Folder, const QString &EntryName)
{
    // These checks must precede the join, because QDir::filePath returns an absolute name
    // unchanged and ignores the folder.
    if (EntryName.isEmpty() || EntryName == QLatin1String(".") || EntryName == QLatin1String("..")
        || EntryName.contains(u'/') || EntryName.contains(u'\\') || EntryName.contains(QChar()))
        return std::nullopt;
    return QDir(Folder).filePath(EntryName);
}
