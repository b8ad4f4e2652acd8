/*
 * Underlines words that the dictionary set, or a handler, does not accept. The checker registers
 * as a client of its set, and a change there clears the marks and starts the analysis again.
 * CheckRange cuts the text into words and CheckWordAt judges each one, unless OnCheckText takes
 * over the whole range.
 */
#include "engine/services/spelling/spellchecker.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/chars/charclasses.h"
#include "engine/text/styles/styles.h"

TecSpellChecker::TecSpellChecker(TComponent *AOwner) : TCustomHighlighter(AOwner)
{
    FStyle->SetFormatType(ftBackGround);
    FStyle->SetBgColor(clNone);
    FStyle->SetBorderTypeBottom(blWavyLine);
    FStyle->SetBorderColorBottom(clRed);
}

TecSpellChecker::~TecSpellChecker()
{
    // Signing off keeps the set from calling a checker that no longer exists.
    if (FDictionary)
        FDictionary->RemoveClient(this);
}

void TecSpellChecker::SetDictionary(TecDictionary *Value)
{
    if (Value == FDictionary)
        return;
    if (FDictionary)
        FDictionary->RemoveClient(this);
    SetComponentReference<TecDictionary>(this, Value, FDictionary);
    if (FDictionary)
        FDictionary->AddClient(this);
    Clear();
    RunAnalysis();
}

void TecSpellChecker::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomHighlighter::Notification(AComponent, Operation);
    // A freed set is only forgotten: every word counts as valid from then on.
    if (Operation == opRemove && AComponent && AComponent == FDictionary) {
        FDictionary = nullptr;
        Clear();
    }
}

void TecSpellChecker::DictionaryChanged()
{
    Clear();
    RunAnalysis();
}

void TecSpellChecker::Finished()
{
    if (Active())
        RunAnalysis();
}

bool TecSpellChecker::IsSpellWordChar(QChar C)
{
    // The underscore separates words here: foo_bar is checked as foo and bar.
    return C != u'_' && IsWordChar(C);
}

bool TecSpellChecker::CanCheck() const
{
    if (!Editor())
        return false;
    if (OnCheckWord || OnCheckText)
        return true;
    if (!FDictionary)
        return false;
    for (int i = 0; i < FDictionary->Count(); ++i) {
        const TecDictionaryWords *list = FDictionary->GetItems(i);
        // An empty special list does not count; with no other list active, there would be no words
        // to compare with.
        if (list->Active() && (!FDictionary->IsSpecial(list) || list->Count() > 0))
            return true;
    }
    return false;
}

bool TecSpellChecker::AddToDictionary(const QString &Word, TecDictionaryWords *Target)
{
    if (!FDictionary)
        return false;
    if (!Target)
        Target = FDictionary->UserDictionary();
    if (!Target->AddWord(Word))
        return false;
    if (Editor()) {
        const QString &text = Editor()->Lines()->Text();
        // Runs backwards because deleting a range shifts those after it.
        for (int i = FRanges.Count() - 1; i >= 0; --i) {
            const THltRange &r = FRanges[i];
            if (QStringView(text).mid(r.StartPos(), r.Size()) == Word)
                FRanges.Delete(i);
        }
    }
    return true;
}

void TecSpellChecker::CheckWordAt(const QString &Text, int Start, int End)
{
    if (End <= Start || IsDigitChar(Text[Start]))
        return;
    const QString word = Text.mid(Start, End - Start);
    // A handler receives the set's verdict and may overturn it; without a set that verdict starts
    // as false.
    bool valid = FDictionary ? FDictionary->CheckWord(word) : false;
    if (OnCheckWord)
        OnCheckWord(this, word, Start, valid);
    else if (!FDictionary)
        valid = true;
    if (!valid)
        AddHltRange(Start, End, -1);
}

int TecSpellChecker::CheckRange(const QString &Text, int AStart, int AEnd)
{
    const int len = int(Text.size());
    if (AStart > len)
        return AEnd - 1;
    // AEnd is exclusive and counts from 1, so a text of 10 characters allows at most 11.
    AEnd = std::min(AEnd, len + 1);
    if (OnCheckText) {
        OnCheckText(this, Text, AStart, AEnd);
        return AEnd - 1;
    }
    int pos = AStart - 1;
    const int end = AEnd - 1;
    // A range starting inside a word skips the rest of it, so no tail is judged as a word: in
    // "hello world", AStart 3 moves on to position 5.
    if (pos > 0 && IsSpellWordChar(Text[pos - 1]))
        while (pos < len && IsSpellWordChar(Text[pos]))
            ++pos;
    while (pos < end) {
        while (pos < end && !IsSpellWordChar(Text[pos]))
            ++pos;
        if (pos >= end)
            break;
        const int start = pos;
        // Runs to the end of the text, not of the range, so a word crossing the border is checked
        // whole. In "hello world" with AEnd 9, world is read to 11, which is returned.
        while (pos < len && IsSpellWordChar(Text[pos]))
            ++pos;
        CheckWordAt(Text, start, pos);
    }
    return pos;
}
