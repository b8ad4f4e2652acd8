#include "engine/services/autoreplace/autoreplace.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/chars/charclasses.h"
#include "engine/text/regex/regexpr.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/textform/componentstream.h"
#include "platform/core/runtime.h"
#include "platform/core/textfile.h"

#include <mutex>

namespace {

// Older stored forms carry the keys of the two commands; they are read and dropped.
void RegisterAutoReplaceFormData()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const auto ignore = [](QObject *, const TTextValue &) {};
        RegisterDefinedProperty(
            TSyntAutoReplace::staticMetaObject, QStringLiteral("CorrCurKey"), ignore);
        RegisterDefinedProperty(
            TSyntAutoReplace::staticMetaObject, QStringLiteral("CorrAllKey"), ignore);
    });
}

// Sets a flag for the lifetime of the guard.
class TFlagGuard
{
public:
    explicit TFlagGuard(bool &Flag) : FFlag(Flag), FWas(Flag) { FFlag = true; }
    ~TFlagGuard() { FFlag = FWas; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &FFlag;
    bool FWas;
};

// Whether the change at Pos is the insertion the editor has just recorded as an edit. Undo and
// redo replay recorded text without recording it again: correcting then would record a new
// step in the middle of the replay and cut the redo list.
bool IsFreshInsertion(TSyntMemoStrings *Lines, int Pos, int Count)
{
    if (Lines->RedoCount() != 0 || Lines->UndoList().empty())
        return false;
    const TUndoRec rec = Lines->UndoList().back();
    return rec.Operation == toInsert && rec.Position == Pos && rec.InsText.size() == Count
        && Lines->SubString(Pos + 1, Count) == rec.InsText;
}

} // namespace

TSyntAutoReplace::TSyntAutoReplace(TComponent *AOwner) : TSyntMemoPlugin(AOwner)
{
    RegisterAutoReplaceFormData();
}

TSyntAutoReplace::~TSyntAutoReplace()
{
    // Leaves the editor before the members go: no change reaches a half-destroyed client.
    SetSyntMemo(nullptr);
}

void TSyntAutoReplace::SetSeparator(QChar Value)
{
    if (ComponentState() & csLoading)
        FList.SetSeparatorOnly(Value);
    else
        FList.ChangeSeparator(Value);
}

void TSyntAutoReplace::LoadItemsFromFile(const QString &FileName)
{
    SetItems(SplitLines(LoadOwnTextFile(FileName)));
}

QString TSyntAutoReplace::ActivateExpression() const
{
    return FRegExpr ? FRegExpr->Expression() : QString();
}

void TSyntAutoReplace::SetActivateExpression(const QString &Value)
{
    if (Value.isEmpty()) {
        FRegExpr.reset();
        return;
    }
    if (!FRegExpr)
        FRegExpr = std::make_unique<TecRegExpr>();
    FRegExpr->SetExpression(Value); // compiled at its first match
}

bool TSyntAutoReplace::CheckChar(QChar C)
{
    bool isWord = IsWordChar(C);
    if (OnCheckChar)
        OnCheckChar(this, C, isWord);
    return isWord;
}

std::optional<QString> TSyntAutoReplace::ReplacementFor(const QString &Word, int Line) const
{
    const TCorrectionList::TEntry entry = FList.Entry(Line);
    QString replacement = entry.Replacement;
    if (!entry.HasSeparator) {
        if (!FCaseConsistancy)
            return std::nullopt;
    } else if (FMaintainCase && !replacement.isEmpty()) {
        replacement = LowerCase(replacement);
        if (!Word.isEmpty() && Word.at(0) == Word.at(0).toUpper())
            replacement[0] = replacement.at(0).toUpper();
    }
    // A word already spelt as the entry says is no correction: no undo step, not counted.
    if (replacement == Word)
        return std::nullopt;
    return replacement;
}

bool TSyntAutoReplace::Replace(int Pos, const QString &Word, QString Replacement, int &Delta)
{
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo)
        return false;
    bool accept = true;
    if (OnAutoReplace)
        OnAutoReplace(Pos, Word, Replacement, accept);
    if (!accept || Replacement == Word)
        return false;
    const TFlagGuard replacing(FReplacing);
    if (!memo->ReplaceText(Pos, int(Word.size()), Replacement))
        return false;
    Delta = int(Replacement.size() - Word.size());
    return true;
}

bool TSyntAutoReplace::CorrectAt(int Pos, int &Delta)
{
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo)
        return false;
    TSyntMemoStrings *lines = memo->Lines();
    const int length = lines->TextLength();
    Pos = std::clamp(Pos, 0, length);
    // GetChar counts from 1.
    int start = Pos, end = Pos;
    while (start > 0 && CheckChar(lines->GetChar(start)))
        --start;
    while (end < length && CheckChar(lines->GetChar(end + 1)))
        ++end;
    if (start >= end)
        return false;
    const QString word = lines->SubString(start + 1, end - start);
    // With SmartReplace the longest ending that has an entry is the one corrected.
    const int last = FSmartReplace ? end - 1 : start;
    for (int s = start; s <= last; ++s) {
        const QString part = word.mid(s - start);
        if (const std::optional<int> line = FList.Find(part)) {
            const std::optional<QString> replacement = ReplacementFor(part, *line);
            return replacement && Replace(s, part, *replacement, Delta);
        }
    }
    return false;
}

bool TSyntAutoReplace::CorrectCur()
{
    TCustomSyntaxMemo *memo = SyntMemo();
    int delta = 0;
    return memo && CorrectAt(memo->CaretStrPos(), delta);
}

int TSyntAutoReplace::CorrectAll()
{
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo)
        return 0;
    // Taken once and scanned from its end: a replacement never moves a word still to come.
    const QString text = memo->Lines()->Text();
    int count = 0;
    const TCustomSyntaxMemo::TUpdateBracket bracket(*memo);
    int i = int(text.size());
    while (i > 0) {
        if (!CheckChar(text.at(i - 1))) {
            --i;
            continue;
        }
        const int end = i;
        while (i > 0 && CheckChar(text.at(i - 1)))
            --i;
        const QString word = text.mid(i, end - i);
        if (const std::optional<int> line = FList.Find(word))
            if (const std::optional<QString> replacement = ReplacementFor(word, *line)) {
                int delta = 0;
                if (Replace(i, word, *replacement, delta))
                    ++count;
            }
        if (!SyntMemo())
            break; // an event handler took the editor away
    }
    return count;
}

void TSyntAutoReplace::BeforeCommand(int Command, void *, bool &Handled)
{
    if (Command == FCorrCurCmd)
        Handled = CorrectCur();
    else if (Command == FCorrAllCmd)
        Handled = CorrectAll() > 0;
}

void TSyntAutoReplace::AfterCommand(int, void *, bool &) {}

void TSyntAutoReplace::IsCommandEnabled(int Command, void *, bool &Enabled)
{
    if (Command == FCorrCurCmd || Command == FCorrAllCmd)
        Enabled = true;
}

bool TSyntAutoReplace::Triggers(TSyntMemoStrings *Lines, int Pos, int Count)
{
    if (FRegExpr) {
        // The lines around the insertion, so that the expression sees its context without the
        // whole text being gathered at each keystroke.
        const int first = Lines->CaretToStr(QPoint(0, Lines->StrToCaret(Pos).y()));
        const int lastLine = Lines->StrToCaret(Pos + Count).y();
        const int end = Lines->CaretToStr(QPoint(Lines->LineLength(lastLine), lastLine));
        const QString window = Lines->SubString(first + 1, end - first);
        int at = Pos - first + 1;
        return FRegExpr->Match(window, at);
    }
    const QString inserted = Lines->SubString(Pos + 1, Count);
    if (Count == 1)
        return IsSpaceChar(inserted.at(0));
    if (!IsLineBreakChar(inserted.at(0)))
        return false;
    for (QChar c : inserted)
        if (!IsSpaceChar(c))
            return false;
    return true;
}

void TSyntAutoReplace::TextChanged(TSyntMemoStrings *, int Pos, int Count, int)
{
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!FEnabled || FReplacing || !memo || Pos <= 0 || Count <= 0)
        return;
    TSyntMemoStrings *lines = memo->Lines();
    if (Pos + Count > lines->TextLength() || !CheckChar(lines->GetChar(Pos)))
        return;
    if (!Triggers(lines, Pos, Count) || !IsFreshInsertion(lines, Pos, Count))
        return;
    int delta = 0;
    if (!CorrectAt(Pos, delta))
        return;
    memo->SetCaretStrPos(Pos + Count + delta);
    // The edit that told us is still running: it must not put the caret back where it meant to.
    memo->SupressCaretChange();
}
