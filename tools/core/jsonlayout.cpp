/*
 * Checks and re-indents JSON in a single pass. FormaterJSON runs a TJsonLayout, whose Run loop
 * switches between expecting a value, a member name, or what follows a value, and copies each
 * token from the input as it stands. FPos is the shared read position: the Scan methods move it
 * past a token or leave it where the token goes wrong, and Run returns it as the error offset,
 * which Where turns into line and column. FStack holds the open brackets and gives both the
 * expected closing one and the indentation.
 */
#include "tools/core/jsonlayout.h"

#include <vector>

namespace {

class TJsonLayout
{
public:
    TJsonLayout(QStringView Text, const QString &Break) : FText(Text), FBreak(Break) {}

    // The offset of the first error, or -1 when the text is one value.
    qsizetype Run(QString &Out);

private:
    enum class TState {
        Value,
        Name,
        AfterValue
    };
    bool AtEnd() const { return FPos >= FText.size(); }
    // The 0 at the end of the text matches no token, so the scanners need no end test of their
    // own. AtEnd tells it from a real NUL character.
    char16_t Peek() const { return AtEnd() ? 0 : FText[FPos].unicode(); }
    void SkipBlanks()
    {
        while (!AtEnd()) {
            const char16_t c = FText[FPos].unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                return;
            ++FPos;
        }
    }
    void NewLine(QString &Out) const
    {
        Out += FBreak;
        for (size_t d = 0; d < FStack.size(); ++d)
            Out += QLatin1StringView("    ");
    }
    bool ScanString();
    bool ScanNumber();
    bool ScanWord(QLatin1StringView Word);

    QStringView FText;
    const QString &FBreak;
    qsizetype FPos = 0;
    std::vector<char16_t> FStack; // the open '{' and '['
};

bool IsDigit(char16_t c)
{
    // ASCII digits only; QChar::isDigit would also take digits of other scripts, which JSON does
    // not allow.
    return c >= u'0' && c <= u'9';
}

bool IsHex(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool TJsonLayout::ScanString()
{
    ++FPos; // the opening quote
    while (!AtEnd()) {
        const char16_t c = FText[FPos].unicode();
        if (c == u'"') {
            ++FPos;
            return true;
        }
        // Control characters must be escaped in a JSON string, so a raw line break ends the scan
        // here.
        if (c < 0x20)
            return false;
        if (c == u'\\') {
            ++FPos;
            const char16_t e = Peek();
            if (e == u'u') {
                // Stops on the fourth hex digit; the common step below then moves past it.
                for (int k = 1; k <= 4; ++k) {
                    ++FPos;
                    if (!IsHex(Peek()))
                        return false;
                }
            } else if (e != u'"' && e != u'\\' && e != u'/' && e != u'b' && e != u'f' && e != u'n'
                && e != u'r' && e != u't')
                return false;
        }
        ++FPos;
    }
    return false;
}

bool TJsonLayout::ScanNumber()
{
    if (Peek() == u'-')
        ++FPos;
    // A leading 0 stands alone: for "01" the scan succeeds after the 0, and Run then rejects the 1
    // at column 2.
    if (Peek() == u'0')
        ++FPos;
    else if (IsDigit(Peek()))
        while (IsDigit(Peek()))
            ++FPos;
    else
        return false;
    if (Peek() == u'.') {
        ++FPos;
        if (!IsDigit(Peek()))
            return false;
        while (IsDigit(Peek()))
            ++FPos;
    }
    if (Peek() == u'e' || Peek() == u'E') {
        ++FPos;
        if (Peek() == u'+' || Peek() == u'-')
            ++FPos;
        if (!IsDigit(Peek()))
            return false;
        while (IsDigit(Peek()))
            ++FPos;
    }
    return true;
}

bool TJsonLayout::ScanWord(QLatin1StringView Word)
{
    for (const char c : Word) {
        if (Peek() != char16_t(uchar(c)))
            return false;
        ++FPos;
    }
    return true;
}

qsizetype TJsonLayout::Run(QString &Out)
{
    TState state = TState::Value;
    for (;;) {
        SkipBlanks();
        const qsizetype start = FPos;
        const char16_t c = Peek();
        switch (state) {
        case TState::Value:
            if (c == u'{' || c == u'[') {
                const char16_t close = c == u'{' ? u'}' : u']';
                ++FPos;
                // An empty pair is settled here, so a closing bracket is not accepted where a
                // value is due: "[1,]" fails at the "]".
                SkipBlanks();
                if (Peek() == close) {
                    ++FPos;
                    Out += QChar(c);
                    Out += QChar(close);
                    state = TState::AfterValue;
                } else {
                    Out += QChar(c);
                    // Pushed before NewLine, so that the first member is indented one level
                    // deeper.
                    FStack.push_back(c);
                    NewLine(Out);
                    state = c == u'{' ? TState::Name : TState::Value;
                }
                continue;
            }
            if (c == u'"') {
                if (!ScanString())
                    return FPos;
            } else if (c == u'-' || IsDigit(c)) {
                if (!ScanNumber())
                    return FPos;
            } else if (c == u't' || c == u'f' || c == u'n') {
                if (!ScanWord(c == u't' ? QLatin1StringView("true")
                            : c == u'f' ? QLatin1StringView("false")
                                        : QLatin1StringView("null")))
                    return FPos;
            } else
                return FPos;
            Out += FText.sliced(start, FPos - start);
            state = TState::AfterValue;
            break;
        case TState::Name:
            if (c != u'"' || !ScanString())
                return FPos;
            Out += FText.sliced(start, FPos - start);
            SkipBlanks();
            if (Peek() != u':')
                return FPos;
            ++FPos;
            Out += QLatin1StringView(": ");
            state = TState::Value;
            break;
        case TState::AfterValue:
            // Outside all brackets only the end of the text may follow; blanks were skipped above.
            if (FStack.empty())
                return AtEnd() ? -1 : FPos;
            if (c == u',') {
                ++FPos;
                Out += QLatin1Char(',');
                NewLine(Out);
                state = FStack.back() == u'{' ? TState::Name : TState::Value;
            } else if (c == (FStack.back() == u'{' ? u'}' : u']')) {
                ++FPos;
                // Popped before NewLine, so that the closing bracket lines up with the line that
                // opened it. The state stays AfterValue, as the closed container is itself a
                // value.
                FStack.pop_back();
                NewLine(Out);
                Out += QChar(c);
            } else
                return FPos;
            break;
        }
    }
}

TJsonError Where(QStringView Text, qsizetype Pos)
{
    TJsonError error;
    error.Line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < Pos && i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        if (c == u'\n' || (c == u'\r' && !(i + 1 < Text.size() && Text[i + 1] == u'\n'))) {
            ++error.Line;
            lineStart = i + 1;
        }
    }
    error.Column = int(Pos - lineStart) + 1;
    return error;
}

} // namespace

bool FormaterJSON(QStringView Text, QString &Result, TJsonError &Error, const QString &Break)
{
    QString out;
    out.reserve(Text.size() + Text.size() / 2);
    TJsonLayout layout(Text, Break);
    // Run may have written part of its output before it fails, so Result receives it only on
    // success.
    const qsizetype failure = layout.Run(out);
    if (failure >= 0) {
        Error = Where(Text, failure);
        return false;
    }
    Result = std::move(out);
    return true;
}
