#pragma once
// The find and replace components: they turn TTextFinder into the editor's find, find-next,
// mark-all and replace operations, and into a search over the captions of a tree. Each can
// show its form to ask for the search, or search again without showing anything.
//
// Positions handed to the events are the finder's (1-based, hit = first index and the index
// after it); the editor speaks 0-based offsets, converted here.

#include "engine/memo/control/memotypes.h"
#include "engine/services/search/textfinder.h"

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TCustomSyntaxMemo;
class TFindTextDlg;
class TFindDialogClient;

// The modal results the forms close with: both OK buttons ask for every occurrence.
namespace findresult {
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAll = 12;
} // namespace findresult

using TOnFindEvent = std::function<void(QObject *Sender, int StartPos, int EndPos, bool Accept)>;
using TOnShowFindDialog = std::function<void(QObject *Sender, int &ModalResult)>;
using TOnNeedCycleSearch = std::function<void(QObject *Sender, bool &ContinueSearch)>;
using TOnReplaceTextEvent
    = std::function<void(QObject *Sender, const QString &Source, QString &ReplaceWith)>;

// What a question or message of the components asks, and what the user answered.
enum class TFindAsk {
    Info,
    YesNo,
    ReplaceQuestion
};
enum class TFindAnswer {
    Ok,
    Yes,
    No,
    Cancel,
    All
};

class TBaseFindDialog : public TTextFinder
{
    Q_OBJECT
    Q_PROPERTY(QString NoSearchMsg READ NoSearchMsg WRITE SetNoSearchMsg)
    Q_PROPERTY(QStringList History READ History WRITE SetHistory)
    Q_PROPERTY(QString EncHistory READ EncHistory WRITE SetEncHistory STORED false)

public:
    explicit TBaseFindDialog(TComponent *AOwner = nullptr);
    ~TBaseFindDialog() override;

    // One search each: ToAll / Back / FromCaret as the table of entry points gives. They search
    // the whole text whatever the scope and origin options say.
    bool FindNext();
    bool FindPrev();
    bool FindAll();
    bool FindFirst();
    bool FindLast();
    bool SearchAgain();

    // Shows the form (or asks OnShowDialog) and reads it back unless cancelled.
    virtual int ShowDialog();

    const QString &NoSearchMsg() const { return FNoSearchMsg; }
    void SetNoSearchMsg(const QString &Value) { FNoSearchMsg = Value; }
    const QStringList &History() const { return FHistory; }
    void SetHistory(const QStringList &Value) { FHistory = Value; }
    // The history in one string: each entry escaped, joined by CR LF.
    QString EncHistory() const { return EncodeHistory(FHistory); }
    void SetEncHistory(const QString &Value) { FHistory = DecodeHistory(Value); }
    QWidget *Target() const { return FTarget; }

    // The program's own French texts for the not-found message and the wrap question (a
    // component created in code speaks English and asks nothing).
    virtual void UseProgramTexts();

    TOnFindEvent OnFind;
    TNotifyEvent OnNotFound;
    TOnShowFindDialog OnShowDialog;

    static QString EncodeHistory(const QStringList &List);
    static QStringList DecodeHistory(const QString &S);
    // "%s" of a message format replaced by the search text.
    static QString FormatMsg(const QString &Format, const QString &Arg);

protected:
    virtual bool DoSearch(bool ToAll, bool Back, bool FromCaret);
    virtual void OptionsToForm(TFindTextDlg *Form);
    virtual void FormToOptions(TFindTextDlg *Form);
    virtual std::unique_ptr<TFindTextDlg> CreateDialogForm();
    virtual bool DoFind(int StartPos, int EndPos);
    virtual void DoNotFound();
    // Every question and message goes through here (Place: where the question should stand,
    // empty for the screen's centre), so tests can answer in place of the user.
    virtual TFindAnswer Ask(TFindAsk Kind, const QString &Text, const QRect &Place = QRect());
    // Forgets the empty-match memory unless this search continues the last one.
    virtual void BeginEntry(bool FromCaret);
    void SetTarget(QWidget *Value);

    QPointer<QWidget> FTarget;

private:
    QString FNoSearchMsg;
    QStringList FHistory;
};

class TSyntFindDialog : public TBaseFindDialog
{
    Q_OBJECT
    Q_PROPERTY(bool AutoFill READ AutoFill WRITE SetAutoFill)
    Q_PROPERTY(bool SelectResult READ SelectResult WRITE SetSelectResult)
    Q_PROPERTY(bool KeepSelection READ KeepSelection WRITE SetKeepSelection)
    Q_PROPERTY(bool CenterFinding READ CenterFinding WRITE SetCenterFinding)
    Q_PROPERTY(bool CycleSearch READ CycleSearch WRITE SetCycleSearch)
    Q_PROPERTY(QString CycleSearchMsg READ CycleSearchMsg WRITE SetCycleSearchMsg)
    Q_PROPERTY(bool FocusOnFound READ FocusOnFound WRITE SetFocusOnFound)
    Q_PROPERTY(bool Annuler READ Annuler)

public:
    explicit TSyntFindDialog(TComponent *AOwner = nullptr);
    ~TSyntFindDialog() override;

    TCustomSyntaxMemo *Control() const;
    // Registers the dialog with the editor, which routes its find commands to it.
    void SetControl(TCustomSyntaxMemo *Value);

    // Shows the form and searches as it asks; always False.
    virtual bool Execute();
    // Searches every range of the scope; True when any had a hit.
    virtual bool Execute(bool ToAll);
    void Cancel() { FDoCancel = true; }
    bool Annuler() const { return FDoCancel; }
    int SearchCount() const { return FSearchCount; }

    bool AutoFill() const { return FAutoFill; }
    void SetAutoFill(bool V) { FAutoFill = V; }
    bool SelectResult() const { return FSelectResult; }
    void SetSelectResult(bool V) { FSelectResult = V; }
    bool KeepSelection() const { return FKeepSelection; }
    void SetKeepSelection(bool V) { FKeepSelection = V; }
    bool CenterFinding() const { return FCenterFinding; }
    void SetCenterFinding(bool V) { FCenterFinding = V; }
    bool CycleSearch() const { return FCycleSearch; }
    void SetCycleSearch(bool V) { FCycleSearch = V; }
    const QString &CycleSearchMsg() const { return FCycleSearchMsg; }
    void SetCycleSearchMsg(const QString &V) { FCycleSearchMsg = V; }
    bool FocusOnFound() const { return FFocusOnFound; }
    void SetFocusOnFound(bool V) { FFocusOnFound = V; }

    void UseProgramTexts() override;

    TOnNeedCycleSearch OnNeedCycleSearch;

    // The ranges Execute(ToAll) searches, from the scope and origin options.
    std::vector<TSearchRange> BuildSearchRanges() const;

protected:
    bool DoSearch(bool ToAll, bool Back, bool FromCaret) override;
    void OptionsToForm(TFindTextDlg *Form) override;
    virtual bool SearchInRange(
        int RangeStart, int RangeEnd, bool ToBack, bool &ToAll, bool &Prompt);
    virtual bool DoNeedCycleSearch();
    void ShowFound(int S, int Len, bool ToBack);
    void BeginEntry(bool FromCaret) override;
    // Remembers where the last hit left the editor, so the next entry knows it continues.
    void NoteSearchEnd();
    // Whether the current search is bounded by a selection or block (hits must end inside).
    bool ScopedSearch() const { return FScoped; }
    // The text a search of the range RangeEnd sees: cut at the range's end when scoped.
    QString SearchText(int RangeEnd) const;

    // The ranges of the running Execute(ToAll); later ranges shift after each replacement.
    std::vector<TSearchRange> *FSearchRanges = nullptr;
    int FSearchCount = 0;
    bool FDoCancel = false;
    bool FScoped = false;

private:
    bool FAutoFill = true;
    bool FSelectResult = false;
    bool FKeepSelection = false;
    bool FCenterFinding = false;
    bool FCycleSearch = false;
    QString FCycleSearchMsg;
    bool FFocusOnFound = true;
    std::unique_ptr<TFindDialogClient> FClient;
    // Where the last search left the editor: editor, caret offset, text length.
    QPointer<QWidget> FLastEditor;
    int FLastCaret = -1;
    int FLastLength = -1;
};

class TSyntReplaceDialog : public TSyntFindDialog
{
    Q_OBJECT
    Q_PROPERTY(QStringList ReplaceHistory READ ReplaceHistory WRITE SetReplaceHistory)
    Q_PROPERTY(QString ReplaceText READ ReplaceText WRITE SetReplaceText)
    Q_PROPERTY(QString ReplacePrompt READ ReplacePrompt WRITE SetReplacePrompt)
    Q_PROPERTY(bool AutoPosPrompt READ AutoPosPrompt WRITE SetAutoPosPrompt)
    Q_PROPERTY(
        QString EncReplaceHistory READ EncReplaceHistory WRITE SetEncReplaceHistory STORED false)

public:
    explicit TSyntReplaceDialog(TComponent *AOwner = nullptr);

    const QStringList &ReplaceHistory() const { return FReplHistory; }
    void SetReplaceHistory(const QStringList &V) { FReplHistory = V; }
    const QString &ReplaceText() const { return FReplaceText; }
    void SetReplaceText(const QString &V) { FReplaceText = V; }
    const QString &ReplacePrompt() const { return FReplacePrompt; }
    void SetReplacePrompt(const QString &V) { FReplacePrompt = V; }
    bool AutoPosPrompt() const { return FAutoPosPrompt; }
    void SetAutoPosPrompt(bool V) { FAutoPosPrompt = V; }
    QString EncReplaceHistory() const { return EncodeHistory(FReplHistory); }
    void SetEncReplaceHistory(const QString &V) { FReplHistory = DecodeHistory(V); }

    void UseProgramTexts() override;

    TOnReplaceTextEvent OnReplaceText;

    // Where the question for a hit at the screen point P stands (AutoPosPrompt on).
    static QRect PlacePrompt(QPoint P, int LineHeight, QSize Prompt, QSize Screen);

protected:
    bool DoSearch(bool ToAll, bool Back, bool FromCaret) override;
    void OptionsToForm(TFindTextDlg *Form) override;
    void FormToOptions(TFindTextDlg *Form) override;
    std::unique_ptr<TFindTextDlg> CreateDialogForm() override;
    bool SearchInRange(
        int RangeStart, int RangeEnd, bool ToBack, bool &ToAll, bool &Prompt) override;

private:
    // After a replacement at offset Pos (0-based): later bounds of the remaining ranges move.
    void ShiftSearchRanges(int Pos, int OldLen, int NewLen);
    QRect PromptPlace(int S);

    QStringList FReplHistory;
    QString FReplaceText;
    QString FReplacePrompt;
    bool FAutoPosPrompt = true;
};

// Searches the captions of a tree's nodes, in the order of their absolute index.
class TecFindInTreeDialog : public TBaseFindDialog
{
    Q_OBJECT

public:
    explicit TecFindInTreeDialog(TComponent *AOwner = nullptr);

    QTreeWidget *Control() const;
    void SetControl(QTreeWidget *Value);
    bool Execute();

protected:
    bool DoSearch(bool ToAll, bool Back, bool FromCaret) override;
    std::unique_ptr<TFindTextDlg> CreateDialogForm() override;
    virtual bool NodeMatches(QTreeWidgetItem *Node);

private:
    QTreeWidgetItem *FPrevFound = nullptr;
};
