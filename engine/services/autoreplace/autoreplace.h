#pragma once
// Auto-replace: a plug-in of one editor control that corrects words from a correction list,
// by itself when the user ends a word with a blank or a line break (it hears every text change
// as a text client), and on command: "Auto correct current word" and "Auto correct all words"
// reach it through the command hook. The commands work whether or not Enabled is on.

#include "engine/memo/control/plugins.h"
#include "engine/services/autoreplace/correctionlist.h"
#include "engine/text/source/textsource.h"
#include "engine/text/support/servicehooks.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TecRegExpr;

class TSyntAutoReplace : public TSyntMemoPlugin, public IecCommandHook, public IecTextClient
{
    Q_OBJECT
    Q_PROPERTY(QString Separator READ SeparatorText WRITE SetSeparatorText)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool IgnoreCase READ IgnoreCase WRITE SetIgnoreCase)
    Q_PROPERTY(bool MaintainCase READ MaintainCase WRITE SetMaintainCase)
    Q_PROPERTY(bool CaseConsistancy READ CaseConsistancy WRITE SetCaseConsistancy)
    Q_PROPERTY(int CorrCurCmd READ CorrCurCmd WRITE SetCorrCurCmd)
    Q_PROPERTY(int CorrAllCmd READ CorrAllCmd WRITE SetCorrAllCmd)
    Q_PROPERTY(QString ActivateExpression READ ActivateExpression WRITE SetActivateExpression)
    Q_PROPERTY(bool SmartReplace READ SmartReplace WRITE SetSmartReplace)
    Q_CLASSINFO("Default.Enabled", "True")
    Q_CLASSINFO("Default.IgnoreCase", "True")
    Q_CLASSINFO("Default.MaintainCase", "True")
    Q_CLASSINFO("Default.CaseConsistancy", "True")
    Q_CLASSINFO("Default.CorrCurCmd", "704")
    Q_CLASSINFO("Default.CorrAllCmd", "705")
    Q_CLASSINFO("Default.SmartReplace", "False")
    Q_CLASSINFO("Events", "OnAutoReplace,OnCheckChar")

public:
    Q_INVOKABLE explicit TSyntAutoReplace(TComponent *AOwner = nullptr);
    ~TSyntAutoReplace() override;

    QChar Separator() const { return FList.Separator(); }
    // Outside a form load, rewrites each entry's first old separator into the new one.
    void SetSeparator(QChar Value);
    // The stored form: a text of one character (an empty text changes nothing).
    QString SeparatorText() const { return QString(Separator()); }
    void SetSeparatorText(const QString &Value)
    {
        if (!Value.isEmpty())
            SetSeparator(Value.at(0));
    }
    const QStringList &Items() const { return FList.Items(); }
    void SetItems(const QStringList &Value) { FList.SetItems(Value); }
    // The lines of a correction file (byte-order mark, else UTF-8, else Windows-1252).
    void LoadItemsFromFile(const QString &FileName);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool IgnoreCase() const { return FList.IgnoreCase(); }
    void SetIgnoreCase(bool Value) { FList.SetIgnoreCase(Value); }
    bool MaintainCase() const { return FMaintainCase; }
    void SetMaintainCase(bool Value) { FMaintainCase = Value; }
    bool CaseConsistancy() const { return FCaseConsistancy; }
    void SetCaseConsistancy(bool Value) { FCaseConsistancy = Value; }
    int CorrCurCmd() const { return FCorrCurCmd; }
    void SetCorrCurCmd(int Value) { FCorrCurCmd = Value; }
    int CorrAllCmd() const { return FCorrAllCmd; }
    void SetCorrAllCmd(int Value) { FCorrAllCmd = Value; }
    // Empty: a blank or a line break triggers the automatic correction. Otherwise the
    // expression must match at the first inserted character; one that does not compile never
    // matches.
    QString ActivateExpression() const;
    void SetActivateExpression(const QString &Value);
    bool SmartReplace() const { return FSmartReplace; }
    void SetSmartReplace(bool Value) { FSmartReplace = Value; }

    // APos: the 0-based offset of the text replaced.
    std::function<void(int APos, const QString &AWord, QString &AReplace, bool &Accept)>
        OnAutoReplace;
    std::function<void(QObject *Sender, QChar C, bool &IsWord)> OnCheckChar;

    // Corrects the word around the caret; true when it was replaced.
    bool CorrectCur();
    // Corrects every word of the text as one undo step; the number of replacements.
    int CorrectAll();

    // A word character by the editor's rule, then as OnCheckChar says.
    virtual bool CheckChar(QChar C);

    // IecCommandHook
    void BeforeCommand(int Command, void *Data, bool &Handled) override;
    void AfterCommand(int Command, void *Data, bool &Handled) override;
    void IsCommandEnabled(int Command, void *Data, bool &Enabled) override;
    // IecTextClient: the automatic correction.
    void TextChanged(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange) override;

private:
    // What an entry found for Word replaces it with; none when the entry corrects nothing.
    std::optional<QString> ReplacementFor(const QString &Word, int Line) const;
    // Corrects the word around the 0-based offset Pos; Delta gets the change of length.
    bool CorrectAt(int Pos, int &Delta);
    // Offers the replacement to OnAutoReplace, then replaces Word at Pos (one undo step).
    bool Replace(int Pos, const QString &Word, QString Replacement, int &Delta);
    bool Triggers(TSyntMemoStrings *Lines, int Pos, int Count);

    TCorrectionList FList;
    bool FEnabled = true;
    bool FMaintainCase = true;
    int FCorrCurCmd = 704;
    int FCorrAllCmd = 705;
    bool FCaseConsistancy = true;
    std::unique_ptr<TecRegExpr> FRegExpr;
    bool FSmartReplace = false;
    // Set while this component edits the text: its own changes never trigger it again.
    bool FReplacing = false;
};
