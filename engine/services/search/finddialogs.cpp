/*
 * Runs find and replace, started from a dialog form or by direct calls, over an editor's text or a
 * tree widget's nodes. Direct entry points call BeginEntry, which settles whether the remembered
 * search position survives, and then DoSearch. Execute first copies the options into a form, shows
 * it and reads them back. In the editor both paths end in SearchInRange, which the replace dialog
 * overrides to change the text while it walks. Search positions are 1-based and Find returns the
 * end just past the hit, while editor offsets start at 0, so conversions by one occur throughout.
 * FSearchRanges, FScoped and FDoCancel carry the state of a running search between these methods.
 */
#include "engine/services/search/finddialogs.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/services/fields/syntaxcombobox.h"
#include "engine/services/search/findforms.h"
#include "engine/text/chars/historyescape.h"
#include "engine/text/chars/textcoding.h"
#include "engine/text/regex/regexpr.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/servicehooks.h"
#include "engine/text/support/waitcursor.h"
#include "platform/core/codepage.h"
#include "platform/core/uitext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

using namespace findresult;

namespace {

const QString kSection = QStringLiteral("Recherche");
// The system ANSI code page of the histories in one string.
constexpr int kAnsiCodePage = 1252;

// Adds soPersistentBlocks for its lifetime when asked and missing.
class TPersistentBlocks
{
public:
    // Holds a reference, so the editor must outlive the object. FAdded records whether the option
    // was really changed here; an option that was already on is left alone at both ends.
    TPersistentBlocks(TCustomSyntaxMemo &Ed, bool Wanted) : FEd(Ed)
    {
        const auto opts = FEd.Options();
        if (Wanted && !(opts & TCustomSyntaxMemo::soPersistentBlocks)) {
            FEd.SetOptions(opts | TCustomSyntaxMemo::soPersistentBlocks);
            FAdded = true;
        }
    }
    // Takes the option out of the current options, not a saved copy, so other options changed in
    // the meantime survive.
    ~TPersistentBlocks()
    {
        if (FAdded)
            FEd.SetOptions(FEd.Options()
                & ~TCustomSyntaxMemo::TSyntaxMemoOptions(TCustomSyntaxMemo::soPersistentBlocks));
    }
    // A copy would carry FAdded along and remove the option too early, while the first object
    // still relies on it.
    TPersistentBlocks(const TPersistentBlocks &) = delete;
    TPersistentBlocks &operator=(const TPersistentBlocks &) = delete;

private:
    TCustomSyntaxMemo &FEd;
    bool FAdded = false;
};

} // namespace

// The editor finds its find and replace dialogs among its clients through this interface; a
// separate object, since the dialogs' entry points answer whether they found something.
class TFindDialogClient : public QObject, public IecFindDialog
{
public:
    // Only stores the reference, which is why the dialog may create its client while it is itself
    // still under construction.
    explicit TFindDialogClient(TSyntFindDialog &Dialog) : FDialog(Dialog) {}
    QString FindText() const override { return FDialog.FindText(); }
    void SetFindText(const QString &Value) override { FDialog.SetFindText(Value); }
    bool IsReplaceDialog() const override
    {
        // Tested at each call because the client is made in the TSyntFindDialog constructor, when
        // the object is not yet a replace dialog.
        return qobject_cast<const TSyntReplaceDialog *>(&FDialog) != nullptr;
    }
    void Execute() override { FDialog.Execute(); }
    void FindNext() override { FDialog.FindNext(); }
    void FindPrev() override { FDialog.FindPrev(); }
    void FindAll() override { FDialog.FindAll(); }
    void FindFirst() override { FDialog.FindFirst(); }
    void FindLast() override { FDialog.FindLast(); }
    void SearchAgain() override { FDialog.SearchAgain(); }

private:
    TSyntFindDialog &FDialog;
};

// ---------------------------------------------------------------------------------------------
// TBaseFindDialog

TBaseFindDialog::TBaseFindDialog(TComponent *AOwner)
    : TTextFinder(AOwner),
      FNoSearchMsg(UiText(kSection, QStringLiteral("NotFoundDefault"),
          QStringLiteral("Search string '%s' not found.")))
{}

TBaseFindDialog::~TBaseFindDialog() = default;

void TBaseFindDialog::UseProgramTexts()
{
    FNoSearchMsg = UiText(
        kSection, QStringLiteral("NonTrouvee"), QStringLiteral("La chaine \"%s\" non trouvée."));
}

// Replaces the first %s only, looked up before Arg goes in, so a search text that itself contains
// %s is shown as typed. A format without %s comes back unchanged.
QString TBaseFindDialog::FormatMsg(const QString &Format, const QString &Arg)
{
    QString s = Format;
    const int at = int(s.indexOf(QStringLiteral("%s")));
    if (at >= 0)
        s.replace(at, 2, Arg);
    return s;
}

// Each entry is escaped first and then passed through the code page, and the entries are joined
// with CR LF. DecodeHistory undoes the steps in the opposite order, so the two must be changed
// together.
QString TBaseFindDialog::EncodeHistory(const QStringList &List)
{
    QStringList lines;
    for (const QString &entry : List)
        lines << CodePageToUnicode(EscapeHistoryText(entry), kAnsiCodePage);
    return lines.join(QStringLiteral("\r\n"));
}

QStringList TBaseFindDialog::DecodeHistory(const QString &S)
{
    QStringList list;
    if (S.isEmpty())
        return list;
    QString text = S;
    // CR LF goes first; turning single CRs into LF before it would make two breaks out of one and
    // add empty entries.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Drops one final break, so "a", LF, "b", LF gives two entries and not a third, empty one.
    // Further breaks at the end still count as empty entries.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    for (const QString &line : text.split(QLatin1Char('\n')))
        list << UnescapeHistoryText(UnicodeToCodePage(line, kAnsiCodePage));
    return list;
}

// A remembered search position belongs to the former target, so it is dropped with it.
void TBaseFindDialog::SetTarget(QWidget *Value)
{
    FTarget = Value;
    ResetLastSearchPos();
}

// The arguments of DoSearch are, in order: all hits, backward, from the caret. Entries that go on
// from the caret pass true to BeginEntry, the others false.
bool TBaseFindDialog::FindNext()
{
    BeginEntry(true);
    return DoSearch(false, false, true);
}

bool TBaseFindDialog::FindPrev()
{
    BeginEntry(true);
    return DoSearch(false, true, true);
}

bool TBaseFindDialog::FindAll()
{
    BeginEntry(false);
    return DoSearch(true, false, false);
}

bool TBaseFindDialog::FindFirst()
{
    BeginEntry(false);
    return DoSearch(false, false, false);
}

bool TBaseFindDialog::FindLast()
{
    BeginEntry(false);
    return DoSearch(false, true, false);
}

// Repeats in the direction held by the flags, whereas FindNext and FindPrev set their own
// direction and ignore ftBackward.
bool TBaseFindDialog::SearchAgain()
{
    BeginEntry(true);
    return DoSearch(false, Flags().testFlag(ftBackward), true);
}

// Forgets the position on every entry. TSyntFindDialog replaces this with a check that keeps it
// while the user is merely going on with the same search.
void TBaseFindDialog::BeginEntry(bool)
{
    ResetLastSearchPos();
}

// Finds nothing by itself; the editor and tree dialogs supply the search.
bool TBaseFindDialog::DoSearch(bool, bool, bool)
{
    return false;
}

// Reports a hit to OnFind and accepts it whether or not a handler is set. The meaning of the two
// numbers depends on the caller: start and end in the editor, node index and start in the tree.
bool TBaseFindDialog::DoFind(int StartPos, int EndPos)
{
    if (OnFind)
        OnFind(this, StartPos, EndPos, true);
    return true;
}

// A handler takes the place of the message altogether, and an empty message keeps the failure
// silent. After the message box the focus goes back to a visible target.
void TBaseFindDialog::DoNotFound()
{
    if (OnNotFound) {
        OnNotFound(this);
        return;
    }
    if (FNoSearchMsg.isEmpty())
        return;
    if (FTarget)
        FTarget->update();
    Ask(TFindAsk::Info, FormatMsg(FNoSearchMsg, FindText()));
    if (FTarget && !FTarget->hasFocus() && FTarget->isVisible())
        FTarget->setFocus();
}

// Shows a modal box with the buttons that fit Kind and maps the one pressed to an answer. Only the
// top left corner of Place is used; an invalid rectangle leaves the position to the box.
TFindAnswer TBaseFindDialog::Ask(TFindAsk Kind, const QString &Text, const QRect &Place)
{
    QMessageBox box;
    box.setText(Text);
    box.setWindowTitle(QApplication::applicationDisplayName());
    const auto button = [&](QMessageBox::StandardButton B, const char *Key, const char *Fr) {
        box.addButton(B)->setText(
            UiText(kSection, QString::fromLatin1(Key), QString::fromUtf8(Fr)));
    };
    switch (Kind) {
    case TFindAsk::Info:
        box.setIcon(QMessageBox::Information);
        button(QMessageBox::Ok, "BtnOk", "OK");
        break;
    case TFindAsk::YesNo:
        box.setIcon(QMessageBox::Question);
        button(QMessageBox::Yes, "BtnOui", "&Oui");
        button(QMessageBox::No, "BtnNon", "&Non");
        break;
    case TFindAsk::ReplaceQuestion:
        box.setIcon(QMessageBox::Question);
        button(QMessageBox::Yes, "BtnOui", "&Oui");
        button(QMessageBox::No, "BtnNon", "&Non");
        button(QMessageBox::Cancel, "BtnAnnuler", "Annuler");
        button(QMessageBox::YesToAll, "BtnTout", "&Tout");
        break;
    }
    if (Place.isValid()) {
        // The box is laid out before it is moved, so that it already has its final size at the new
        // position.
        box.adjustSize();
        box.move(Place.topLeft());
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TFindAnswer::Yes;
    case QMessageBox::No:
        return TFindAnswer::No;
    case QMessageBox::YesToAll:
        return TFindAnswer::All;
    case QMessageBox::Ok:
        return TFindAnswer::Ok;
    default:
        // Cancel and closing the box both arrive here. A yes/no question then counts as No, while
        // the replace question counts as Cancel and so ends the whole run.
        return Kind == TFindAsk::YesNo ? TFindAnswer::No : TFindAnswer::Cancel;
    }
}

// With a handler no form is created, and the handler must fill in the options itself; its result
// starts as mrCancel, so one that sets nothing cancels. Otherwise the form's values are read back
// only when it was not cancelled, leaving the options and history untouched after a cancel.
int TBaseFindDialog::ShowDialog()
{
    if (OnShowDialog) {
        int result = mrCancel;
        OnShowDialog(this, result);
        return result;
    }
    // Made through CreateDialogForm so that each dialog gets the form class its OptionsToForm and
    // FormToOptions expect.
    std::unique_ptr<TFindTextDlg> form = CreateDialogForm();
    if (!form)
        return mrCancel;
    OptionsToForm(form.get());
    const int result = form->exec() == QDialog::Rejected ? mrCancel : form->result();
    if (result != mrCancel)
        FormToOptions(form.get());
    return result;
}

std::unique_ptr<TFindTextDlg> TBaseFindDialog::CreateDialogForm()
{
    return std::make_unique<TFindTextDlg>();
}

void TBaseFindDialog::OptionsToForm(TFindTextDlg *Form)
{
    Form->ComboBox1->SetItems(FHistory);
    Form->ComboBox1->SetText(FindText());
    if (auto *ed = qobject_cast<TCustomSyntaxMemo *>(FTarget.data()))
        Form->wordCursor = ed->WordAtPos(ed->CaretPos());
    const TSearchOptions f = Flags();
    Form->CheckBox1->setChecked(f.testFlag(ftCaseSensitive));
    Form->CheckBox2->setChecked(f.testFlag(ftWholeWordOnly));
    Form->CheckBox3->setChecked(f.testFlag(ftRegularExpr));
    Form->cbMarquerLg->setChecked(f.testFlag(ftMarquerLg));
    Form->cbTousFichiersOuverts->setChecked(f.testFlag(ftTousFichiersOuverts));
    // The enum value serves directly as the list index, so the entries of cbTokenType must stay in
    // the order of TSearchTokens.
    Form->cbTokenType->setCurrentIndex(int(Tokens()));
    (f.testFlag(ftSelectedText) ? Form->rbSelection : Form->rbGlobal)->setChecked(true);
    (f.testFlag(ftEntireScope) ? Form->rbEntireScope : Form->rbFromCursor)->setChecked(true);
    (f.testFlag(ftBackward) ? Form->rbBackward : Form->rbForward)->setChecked(true);
    Form->UpdateHighlighting();
}

void TBaseFindDialog::FormToOptions(TFindTextDlg *Form)
{
    SetFindText(Form->ComboBox1->Text());
    AddToHistory(FindText(), FHistory);
    // Starts from no flags at all, so any flag without a control on this form is cleared. The
    // replace dialog puts its own two back after calling this.
    TSearchOptions f;
    f.setFlag(ftCaseSensitive, Form->CheckBox1->isChecked());
    f.setFlag(ftWholeWordOnly, Form->CheckBox2->isChecked());
    f.setFlag(ftRegularExpr, Form->CheckBox3->isChecked());
    f.setFlag(ftMarquerLg, Form->cbMarquerLg->isChecked());
    f.setFlag(ftTousFichiersOuverts, Form->cbTousFichiersOuverts->isChecked());
    f.setFlag(ftSelectedText, Form->rbSelection->isChecked());
    f.setFlag(ftEntireScope, Form->rbEntireScope->isChecked());
    f.setFlag(ftBackward, Form->rbBackward->isChecked());
    SetFlags(f);
    const int token = Form->cbTokenType->currentIndex();
    // An index of -1, meaning no choice, or one past tokensExceptStr keeps the previous token
    // setting.
    if (token >= 0 && token <= int(tokensExceptStr))
        SetTokens(TSearchTokens(token));
}

// ---------------------------------------------------------------------------------------------
// TSyntFindDialog

TSyntFindDialog::TSyntFindDialog(TComponent *AOwner)
    : TBaseFindDialog(AOwner), FClient(std::make_unique<TFindDialogClient>(*this))
{
    SetFlags(ftEntireScope);
}

// The editor must let go of the client before FClient is destroyed, or it would keep a pointer to
// a dead object.
TSyntFindDialog::~TSyntFindDialog()
{
    if (TCustomSyntaxMemo *ed = Control())
        ed->RemoveClient(FClient.get());
}

// Null when there is no target and also when the target is some other kind of widget, so callers
// test it before use.
TCustomSyntaxMemo *TSyntFindDialog::Control() const
{
    return qobject_cast<TCustomSyntaxMemo *>(FTarget.data());
}

// The client is taken from the old editor before SetTarget, because Control() reads the target and
// would afterwards return the new one. Setting the same editor again stops early and does not
// register the client twice.
void TSyntFindDialog::SetControl(TCustomSyntaxMemo *Value)
{
    if (Value == Control())
        return;
    if (TCustomSyntaxMemo *old = Control())
        old->RemoveClient(FClient.get());
    SetTarget(Value);
    if (Value)
        Value->AddClient(FClient.get());
}

void TSyntFindDialog::UseProgramTexts()
{
    TBaseFindDialog::UseProgramTexts();
    FCycleSearchMsg = UiText(kSection, QStringLiteral("FinAtteinteRecherche"),
        QStringLiteral("La fin du document a été atteinte. Souhaitez vous reprendre la "
                       "recherche au début du document ?"));
}

// The search position is kept only if the entry goes on from the caret and the editor, caret
// offset and text length are still those NoteSearchEnd recorded. Moving the caret or typing a
// character in between starts afresh.
void TSyntFindDialog::BeginEntry(bool FromCaret)
{
    TCustomSyntaxMemo *ed = Control();
    const bool continues = FromCaret && ed && FLastEditor == ed && FLastCaret == ed->CaretStrPos()
        && FLastLength == ed->TextLength();
    if (!continues)
        ResetLastSearchPos();
}

// Called after a search has placed the caret, since BeginEntry compares against this state next
// time. Without an editor it stores -1, which matches no real offset or length.
void TSyntFindDialog::NoteSearchEnd()
{
    TCustomSyntaxMemo *ed = Control();
    FLastEditor = ed;
    FLastCaret = ed ? ed->CaretStrPos() : -1;
    FLastLength = ed ? ed->TextLength() : -1;
}

// The text to search, cut after RangeEnd only for a regular expression limited to the selection.
// The caller must have checked that there is an editor.
QString TSyntFindDialog::SearchText(int RangeEnd) const
{
    QString text = Control()->Text();
    // A plain hit never passes the stretch's end; an expression's may, so it sees no further.
    if (FScoped && Flags().testFlag(ftRegularExpr) && RangeEnd >= 0 && RangeEnd < text.size())
        text.truncate(RangeEnd);
    return text;
}

// Whether to start again from the other end. A handler decides alone, given FCycleSearch as the
// default; otherwise the user is asked, and an empty message means going round without asking.
bool TSyntFindDialog::DoNeedCycleSearch()
{
    bool cont = FCycleSearch;
    if (OnNeedCycleSearch)
        OnNeedCycleSearch(this, cont);
    else if (FCycleSearch && !FCycleSearchMsg.isEmpty())
        cont = Ask(TFindAsk::YesNo, FCycleSearchMsg) == TFindAnswer::Yes;
    return cont;
}

bool TSyntFindDialog::DoSearch(bool ToAll, bool Back, bool FromCaret)
{
    TCustomSyntaxMemo *ed = Control();
    if (!ed)
        return false;
    // These entries search the document, whatever ftSelectedText says; only Execute limits the
    // search to the selection.
    FScoped = false;
    int s = 1;
    int e = ed->TextLength();
    if (FromCaret) {
        // The caret offset c counts the characters before it. With c = 10, going back covers
        // positions 1 to 10 and going forward starts at 11, so the two directions share no
        // character.
        const int c = ed->CaretStrPos();
        if (Back)
            e = c;
        else
            s = c + 1;
    }
    bool prompt = Flags().testFlag(ftPromtOnReplace);
    bool found = SearchInRange(s, e, Back, ToAll, prompt);
    // The second pass covers the whole text in the same direction. It is skipped when all hits
    // were wanted or the run was cancelled, and a cancelled run shows no message either.
    if (!found && FromCaret && !ToAll && !FDoCancel && DoNeedCycleSearch()) {
        ResetLastSearchPos();
        found = SearchInRange(1, ed->TextLength(), Back, ToAll, prompt);
    }
    if (!found && !FDoCancel)
        DoNotFound();
    NoteSearchEnd();
    return found;
}

// Lists the stretches to search as 1-based positions with both ends included, in text order. A
// column block gives one stretch per line it really covers, anything else exactly one.
std::vector<TSearchRange> TSyntFindDialog::BuildSearchRanges() const
{
    std::vector<TSearchRange> ranges;
    TCustomSyntaxMemo *ed = Control();
    if (!ed)
        return ranges;
    const TSearchOptions f = Flags();
    int s = 1;
    int e = ed->TextLength();
    if (f.testFlag(ftSelectedText)) {
        if (ed->HaveSelection() && ed->SelectMode() == TCustomSyntaxMemo::msColumn) {
            const QRect block = ed->SelRect();
            // The block is cut to the lines that exist, from the first to Count() - 1.
            const int last = std::min(block.bottom(), ed->Lines()->Count() - 1);
            for (int y = std::max(block.top(), 0); y <= last; ++y) {
                const int len = ed->LineLength(y);
                // Both columns are cut to the line length, so a line that ends left of the block
                // gets l equal to r and no stretch. With start 100, l 2 and r 5 the stretch is 103
                // to 105, the three characters at offsets 102 to 104.
                const int l = std::min(ed->LogToLinesPos(QPoint(block.left(), y)).x(), len);
                const int r = std::min(ed->LogToLinesPos(QPoint(block.right(), y)).x(), len);
                const int start = ed->CaretPosToStrPos(QPoint(0, y));
                if (l < r)
                    ranges.push_back({start + l + 1, start + r});
            }
            return ranges;
        }
        // A selection at offset 10 with length 5 becomes 11 to 15.
        s = ed->SelStart() + 1;
        e = ed->SelStart() + ed->SelLength();
    }
    if (!f.testFlag(ftEntireScope)) {
        // From the cursor, the stretch is narrowed on the side behind the caret: forward raises
        // the start to c + 1, backward lowers the end to c. It is never widened beyond the
        // selection.
        const int c = ed->CaretStrPos();
        if (!f.testFlag(ftBackward))
            s = std::max(s, c + 1);
        else if (c < e)
            e = c;
    }
    ranges.push_back({s, e});
    return ranges;
}

bool TSyntFindDialog::Execute()
{
    TCustomSyntaxMemo *ed = Control();
    if (!ed)
        return false;
    const int r = ShowDialog();
    if (r != mrCancel && !Execute(r == mrAll))
        DoNotFound();
    // The editor is fetched again because the dialog's handlers may have changed the target in the
    // meantime.
    if (FFocusOnFound && Control() && Control()->isVisible() && Control()->isEnabled())
        Control()->setFocus();
    return false;
}

bool TSyntFindDialog::Execute(bool ToAll)
{
    TCustomSyntaxMemo *ed = Control();
    if (!ed)
        return false;
    BeginEntry(!Flags().testFlag(ftEntireScope));
    std::vector<TSearchRange> ranges = BuildSearchRanges();
    struct TRangesGuard
    {
        // FSearchRanges points at a local vector, so it must be cleared on every way out,
        // exceptions included. FScoped goes with it, as it applies to this run only.
        TSyntFindDialog &D;
        ~TRangesGuard()
        {
            D.FSearchRanges = nullptr;
            D.FScoped = false;
        }
    } guard {*this};
    FSearchRanges = &ranges;
    FScoped = Flags().testFlag(ftSelectedText);
    // Groups the changes of all stretches into one undo step.
    TUndoGroupGuard group(*ed->Lines());
    FDoCancel = false;
    const bool back = Flags().testFlag(ftBackward);
    // Passed by reference along with ToAll, so an answer of All in one stretch also holds for
    // those that follow.
    bool prompt = Flags().testFlag(ftPromtOnReplace);
    bool any = false;
    const int n = int(ranges.size());
    for (int k = 0; k < n; ++k) {
        // Read only when its turn comes, because replacements in earlier stretches may have
        // shifted it. Going back, the last stretch is taken first.
        const TSearchRange r = ranges[size_t(back ? n - 1 - k : k)];
        if (SearchInRange(r.RangeStart, r.RangeEnd, back, ToAll, prompt))
            any = true;
        if (FDoCancel)
            break;
    }
    NoteSearchEnd();
    return any;
}

// Finds hits from one end of the range to the other and shows them without changing the text. The
// first hit moves the caret, later ones are only marked, and the repaint for them waits until the
// loop is done. FSearchCount receives the number of hits.
bool TSyntFindDialog::SearchInRange(int RangeStart, int RangeEnd, bool ToBack, bool &ToAll, bool &)
{
    FSearchCount = 0;
    TCustomSyntaxMemo *ed = Control();
    if (FindText().isEmpty() || !ed)
        return false;
    TWaitCursor wait;
    const QString text = SearchText(RangeEnd);
    const int codePage = CharsetToCodePage(ed->Charset());
    int count = 0;
    for (;;) {
        int s = RangeStart;
        int e = RangeEnd;
        if (!Find(text, s, e, ToBack, codePage, ed, Tokens()))
            break;
        if (DoFind(s, e)) {
            if (count == 0)
                ShowFound(s, e - s, ToBack);
            else
                ed->SetSearchMark(s - 1, e - s, true);
            ++count;
            if (!ToAll)
                break;
        }
        // Going forward, a hit from 5 to 8 continues at 8. An empty hit at 5 continues at 6, as it
        // would otherwise be found again forever.
        if (ToBack)
            RangeEnd = s - 1;
        else
            RangeStart = e == s ? e + 1 : e;
    }
    if (count > 1)
        ed->Invalidate();
    FSearchCount = count;
    return count > 0;
}

// S is 1-based, hence S - 1 in the editor calls. The hit is then selected or marked, depending on
// FSelectResult.
void TSyntFindDialog::ShowFound(int S, int Len, bool ToBack)
{
    TCustomSyntaxMemo *ed = Control();
    TPersistentBlocks keep(*ed, FKeepSelection);
    const QPoint first = ed->StrPosToCaretPos(S - 1);
    const QPoint last = ed->StrPosToCaretPos(S - 1 + Len);
    // Both ends are visited and the last call counts: the caret is set after the hit going forward
    // and before it going back, so that a following search from the caret passes over it.
    ed->SetCaretPos(ToBack ? last : first);
    ed->SetCaretPos(ToBack ? first : last);
    if (FCenterFinding)
        ed->ScrollCaret(ed->CaretPos(), TCustomSyntaxMemo::saCenter, TCustomSyntaxMemo::saCenter);
    if (FSelectResult)
        ed->SetSelection(S - 1, Len, true);
    else
        ed->SetSearchMark(S - 1, Len, false);
    if (!ed->hasFocus() && FFocusOnFound && ed->isVisible())
        ed->setFocus();
}

void TSyntFindDialog::OptionsToForm(TFindTextDlg *Form)
{
    // Comes first, since the automatic fill below overrides the search text and buttons it sets.
    TBaseFindDialog::OptionsToForm(Form);
    TCustomSyntaxMemo *ed = Control();
    if (!ed)
        return;
    // A multi-line search text is joined with the document's own line breaks.
    Form->ComboBox1->Lines()->TextFormat = ed->Lines()->TextFormat;
    if (!FAutoFill)
        return;
    if (ed->HaveSelection()) {
        QString sel = ed->SelText();
        Form->ComboBox1->SetText(sel);
        Form->rbEntireScope->setChecked(true);
    } else {
        Form->rbGlobal->setChecked(true);
    }
}

// ---------------------------------------------------------------------------------------------
// TSyntReplaceDialog

TSyntReplaceDialog::TSyntReplaceDialog(TComponent *AOwner)
    : TSyntFindDialog(AOwner),
      FReplacePrompt(UiText(kSection, QStringLiteral("ReplacePromptDefault"),
          QStringLiteral("Replace this occurence of '%s'?")))
{}

void TSyntReplaceDialog::UseProgramTexts()
{
    TSyntFindDialog::UseProgramTexts();
    SetCycleSearchMsg(UiText(kSection, QStringLiteral("FinAtteinteRemplacement"),
        QStringLiteral("La fin du document a été atteinte. Souhaitez vous reprendre le "
                       "remplacement au début du document ?")));
    FReplacePrompt = UiText(kSection, QStringLiteral("RemplacerOccurrence"),
        QStringLiteral("Remplacer cette occurrence de \"%s\" ?"));
}

// Clears FDoCancel before searching; left over from an earlier run, it would suppress both the
// wrap question and the not-found message.
bool TSyntReplaceDialog::DoSearch(bool ToAll, bool Back, bool FromCaret)
{
    TCustomSyntaxMemo *ed = Control();
    if (!ed)
        return false;
    // Every replacement of one call undoes in one step.
    TUndoGroupGuard group(*ed->Lines());
    FDoCancel = false;
    return TSyntFindDialog::DoSearch(ToAll, Back, FromCaret);
}

// Moves the stretches still to be searched after a replacement at the 0-based offset Pos.
// Replacing 3 characters at offset 10 by 5 turns 21 to 30 into 23 to 32 and leaves 1 to 5 alone.
// Outside Execute there is no list and nothing to do.
void TSyntReplaceDialog::ShiftSearchRanges(int Pos, int OldLen, int NewLen)
{
    if (!FSearchRanges)
        return;
    const int delta = NewLen - OldLen;
    const auto shift = [&](int &x) {
        if (Pos < x)
            x = std::max(x + delta, Pos);
    };
    for (TSearchRange &r : *FSearchRanges) {
        shift(r.RangeStart);
        shift(r.RangeEnd);
    }
}

// Puts the question above the hit's line if there is room, otherwise below, and then pushes it
// back inside the screen. For a 360 by 120 question on a 1280 by 1024 screen with lines of 16, a
// hit at (100, 200) gives a top of 80 and one at (100, 50) a top of 66; at x = 1000 the left edge
// becomes 920.
QRect TSyntReplaceDialog::PlacePrompt(QPoint P, int LineHeight, QSize Prompt, QSize Screen)
{
    int top = P.y() - Prompt.height() > 0 ? P.y() - Prompt.height() : P.y() + LineHeight;
    if (top < 0)
        top = 0;
    if (top + Prompt.height() > Screen.height())
        top = Screen.height() - Prompt.height();
    int left = P.x() + Prompt.width() < Screen.width() ? std::max(P.x(), 0)
                                                       : Screen.width() - Prompt.width();
    return QRect(QPoint(left, top), Prompt);
}

// Returns an invalid rectangle when automatic placing is off, which Ask takes as leaving the box
// where it is.
QRect TSyntReplaceDialog::PromptPlace(int S)
{
    if (!FAutoPosPrompt)
        return QRect();
    TCustomSyntaxMemo *ed = Control();
    const QPoint cp = ed->StrPosToCaretPos(S - 1);
    const QPoint p = ed->viewport()->mapToGlobal(ed->CaretToMouse(cp.x(), cp.y()));
    QScreen *screen = ed->screen() ? ed->screen() : QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1280, 1024);
    // The question's usual size; the exact one is known only once it is laid out.
    return PlacePrompt(p, ed->LineHeight(cp), QSize(360, 120), size);
}

// Walks the range and replaces each accepted hit, asking first while Prompt is set. An answer of
// All changes Prompt and ToAll for the caller too. The result and FSearchCount tell how many hits
// were met, including refused ones.
bool TSyntReplaceDialog::SearchInRange(
    int RangeStart, int RangeEnd, bool ToBack, bool &ToAll, bool &Prompt)
{
    FSearchCount = 0;
    TCustomSyntaxMemo *ed = Control();
    if (FindText().isEmpty() || !ed)
        return false;
    TPersistentBlocks keep(*ed, KeepSelection() && ed->HaveSelection());
    std::unique_ptr<TCustomSyntaxMemo::TUpdateBracket> update;
    // Screen updates are bracketed only when nobody is asked; with questions the user has to see
    // each hit, so the bracket waits until All is answered.
    if (!Prompt)
        update = std::make_unique<TCustomSyntaxMemo::TUpdateBracket>(*ed);
    // A copy of the text the search sees, kept in step with each replacement.
    QString text = SearchText(RangeEnd);
    const int codePage = CharsetToCodePage(ed->Charset());
    const bool templ = Flags().testFlag(ftRegularExpr) && Flags().testFlag(ftReplaceTemplate);
    int count = 0;
    bool replaced = false;
    while (RangeStart <= RangeEnd) {
        int s = RangeStart;
        int e = RangeEnd;
        if (!Find(text, s, e, ToBack, codePage, ed, Tokens()))
            break;
        const int len = e - s;
        DoFind(s, e);
        // Counted before the question, so refusing or cancelling at the first hit still counts as
        // found and brings no not-found message.
        ++count;
        if (Prompt) {
            ShowFound(s, len, ToBack);
            const TFindAnswer answer = Ask(
                TFindAsk::ReplaceQuestion, FormatMsg(FReplacePrompt, FindText()), PromptPlace(s));
            if (answer == TFindAnswer::Cancel) {
                Cancel();
                break;
            }
            if (answer == TFindAnswer::No) {
                if (ToBack)
                    RangeEnd = s - 1;
                else
                    RangeStart = s + 1;
                // Skips the ToAll test below, so a refused hit leads on to the next one even when
                // a single replacement was wanted.
                continue;
            }
            if (answer == TFindAnswer::All) {
                Prompt = false;
                ToAll = true;
                update = std::make_unique<TCustomSyntaxMemo::TUpdateBracket>(*ed);
            }
        }
        QString r = FReplaceText;
        if (OnReplaceText)
            OnReplaceText(this, text.mid(s - 1, len), r);
        // Must run before the copy is changed, because the groups of the match refer to the text
        // in which it was found.
        if (templ && RegExpr())
            r = RegExpr()->Substitute(text, r);
        if (ed->ReplaceText(s - 1, len, r)) {
            text.replace(s - 1, len, r);
            ShiftSearchRanges(s - 1, len, int(r.size()));
            replaced = true;
            if (ToBack) {
                RangeEnd = s - 1;
            } else {
                // Goes on behind the inserted text, so replacing "a" by "aa" does not run forever.
                // In "aa bb aa", range 1 to 8, putting "x" for the first "aa" gives a start of 2
                // and an end of 7, the new length. An empty hit moves one further.
                RangeStart = s + int(r.size()) + (len == 0 ? 1 : 0);
                RangeEnd += int(r.size()) - len;
            }
        } else if (ToBack) {
            // The editor did not accept the change, so the copy stays as it is and the search
            // steps past the hit.
            RangeEnd = s - 1;
        } else {
            RangeStart = e == s ? e + 1 : e;
        }
        if (!ToAll)
            break;
    }
    // Released before the caret is set, so the move happens outside the update bracket.
    update.reset();
    // RangeStart - 1 is the offset from which a later forward search from the caret goes on.
    if (replaced && !ToBack)
        ed->SetCaretStrPos(RangeStart - 1);
    FSearchCount = count;
    return count > 0;
}

void TSyntReplaceDialog::OptionsToForm(TFindTextDlg *Form)
{
    TSyntFindDialog::OptionsToForm(Form);
    // Relies on CreateDialogForm returning a TReplaceTextDlg; the cast itself checks nothing.
    auto *form = static_cast<TReplaceTextDlg *>(Form);
    if (TCustomSyntaxMemo *ed = Control())
        form->ComboBox2->Lines()->TextFormat = ed->Lines()->TextFormat;
    form->ComboBox2->SetItems(FReplHistory);
    form->ComboBox2->SetText(FReplaceText);
    form->CheckBox4->setChecked(Flags().testFlag(ftPromtOnReplace));
    form->CheckBox5->setChecked(Flags().testFlag(ftReplaceTemplate));
    form->CheckBox5->setEnabled(form->CheckBox3->isChecked());
    // Called again although the base did so, because the replacement box has been filled only
    // since then.
    form->UpdateHighlighting();
}

void TSyntReplaceDialog::FormToOptions(TFindTextDlg *Form)
{
    TSyntFindDialog::FormToOptions(Form);
    auto *form = static_cast<TReplaceTextDlg *>(Form);
    FReplaceText = form->ComboBox2->Text();
    AddToHistory(FReplaceText, FReplHistory);
    // Read back after the base call, which rebuilt the flags without these two.
    TSearchOptions f = Flags();
    f.setFlag(ftPromtOnReplace, form->CheckBox4->isChecked());
    f.setFlag(ftReplaceTemplate, form->CheckBox5->isChecked());
    SetFlags(f);
}

std::unique_ptr<TFindTextDlg> TSyntReplaceDialog::CreateDialogForm()
{
    return std::make_unique<TReplaceTextDlg>();
}

// ---------------------------------------------------------------------------------------------
// TecFindInTreeDialog

TecFindInTreeDialog::TecFindInTreeDialog(TComponent *AOwner) : TBaseFindDialog(AOwner) {}

QTreeWidget *TecFindInTreeDialog::Control() const
{
    return qobject_cast<QTreeWidget *>(FTarget.data());
}

void TecFindInTreeDialog::SetControl(QTreeWidget *Value)
{
    SetTarget(Value);
    // Belongs to the former tree and means nothing in the new one.
    FPrevFound = nullptr;
}

bool TecFindInTreeDialog::Execute()
{
    if (!Control() || ShowDialog() == mrCancel)
        return false;
    BeginEntry(false);
    return DoSearch(false, Flags().testFlag(ftBackward), !Flags().testFlag(ftEntireScope));
}

std::unique_ptr<TFindTextDlg> TecFindInTreeDialog::CreateDialogForm()
{
    return std::make_unique<TFindTextInTreeDlg>();
}

// Searches the caption in column 0. A hit is reported with the node's index in the tree walk,
// counted from 0, and the 1-based position inside the caption.
bool TecFindInTreeDialog::NodeMatches(QTreeWidgetItem *Node)
{
    const QString caption = Node->text(0);
    int s = 1;
    int e = int(caption.size());
    if (!Find(caption, s, e, false))
        return false;
    int index = 0;
    for (QTreeWidgetItemIterator it(Control()); *it && *it != Node; ++it)
        ++index;
    DoFind(index, s);
    return true;
}

// Stops at the first matching node, makes it current and does not wrap round. The nodes are listed
// in tree order first, so that both directions can walk by index.
bool TecFindInTreeDialog::DoSearch(bool, bool Back, bool FromCaret)
{
    QTreeWidget *tree = Control();
    if (!tree)
        return false;
    std::vector<QTreeWidgetItem *> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.push_back(*it);
    // The last hit may have been deleted with its tree: only a node still in it counts.
    if (std::find(nodes.begin(), nodes.end(), FPrevFound) == nodes.end())
        FPrevFound = nullptr;
    int at = -1;
    if (!nodes.empty()) {
        if (FromCaret && tree->currentItem()) {
            at = int(std::find(nodes.begin(), nodes.end(), tree->currentItem()) - nodes.begin());
            if (at == int(nodes.size()))
                at = -1;
        } else if (!FromCaret) {
            at = Back ? int(nodes.size()) - 1 : 0;
        }
    }
    // Steps off the last hit so that repeating moves on: from index 2 to 3 forward or 1 backward.
    // Past either end the loop does not run and the search reports not found.
    if (at >= 0 && FPrevFound && nodes[size_t(at)] == FPrevFound)
        at += Back ? -1 : 1;
    for (; at >= 0 && at < int(nodes.size()); at += Back ? -1 : 1) {
        QTreeWidgetItem *node = nodes[size_t(at)];
        if (NodeMatches(node)) {
            FPrevFound = node;
            tree->setCurrentItem(node);
            return true;
        }
    }
    DoNotFound();
    return false;
}
