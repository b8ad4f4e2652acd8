#pragma once
// The spell checker: an extra highlighter that marks every word of the editor's text that no
// active list of its dictionary set holds. A word is a run of word characters without "_"
// (so foo_bar is two words); words that start with a digit are never marked.

#include "engine/services/spelling/customhighlighter.h"
#include "engine/services/spelling/dictionary.h"
#include "engine/text/syntax/parserresults.h"

#include <QString>

#include <functional>

class TecSpellChecker : public TCustomHighlighter, public IecDictionaryClient, public IecSyntClient
{
    Q_OBJECT
    Q_PROPERTY(TecDictionary *Dictionary READ Dictionary WRITE SetDictionary)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool Highlighting READ Highlighting WRITE SetHighlighting)
    Q_PROPERTY(bool AutoRun READ AutoRun WRITE SetAutoRun)
    Q_CLASSINFO("Events", "OnCheckWord,OnCheckText")

public:
    Q_INVOKABLE explicit TecSpellChecker(TComponent *AOwner = nullptr);
    ~TecSpellChecker() override;

    TecDictionary *Dictionary() const { return FDictionary; }
    void SetDictionary(TecDictionary *Value);

    // APos: the word's 0-based start; Valid arrives with the set's answer and decides.
    std::function<void(QObject *Sender, const QString &AWord, int APos, bool &Valid)> OnCheckWord;
    // Does all the checking of a range (1-based start, end excluded) itself.
    std::function<void(QObject *Sender, const QString &AText, int AStart, int AEnd)> OnCheckText;

    // Adds Word to Target (none: the user's dictionary) and drops the marks of exactly that
    // word. False without a set or when the list refused it.
    bool AddToDictionary(const QString &Word, TecDictionaryWords *Target = nullptr);
    bool CanCheck() const;

    // IecDictionaryClient
    void DictionaryChanged() override;
    // IecSyntClient
    void FormatChanged() override {}
    void Finished() override;

    void Notification(TComponent *AComponent, TOperation Operation) override;

    static bool IsSpellWordChar(QChar C);

protected:
    int CheckRange(const QString &Text, int AStart, int AEnd) override;

private:
    void CheckWordAt(const QString &Text, int Start, int End);

    TecDictionary *FDictionary = nullptr;
};
