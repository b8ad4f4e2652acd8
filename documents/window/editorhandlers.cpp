/*
 * Adds the document window's own behaviour to its main editor's key, command, scroll, caret,
 * selection, zoom and drop events. The constructor installs the callbacks and event filters and
 * the destructor takes them off again, so the window and its editor must outlive this object.
 * KeyPress acts before the typed character lands and KeyUp after the editor has dealt with the
 * key, which is why a closing partner goes in on the press while the completion popups and the
 * closing brace wait for the release. A handler marks an event as used up by setting its key to 0
 * or Handled to true. Options are read from the window's services when an event arrives, not kept
 * here.
 */
#include "documents/window/editorhandlers.h"

#include "documents/preview/previewpopup.h"
#include "documents/window/editorhandlers_text.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/editing/syncedit.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/margins.h"
#include "engine/memo/settings/tablist.h"
#include "engine/services/popups/autocomplete.h"
#include "engine/services/popups/paramcompletion.h"
#include "engine/services/search/finddialogs.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"
#include "engine/text/syntax/lexer.h"
#include "platform/core/uitext.h"
#include "platform/gui/shortcut.h"

#include <QSplitter>
#include <QTimer>

#include <cmath>

namespace {

constexpr int cmd(TEditorCommand C)
{
    return int(C);
}

// The first tab stop of the editor's tab list read as a number; 0 when it is not one.
int FirstTabStop(const TCustomSyntaxMemo &Editor)
{
    // A list holding one stop parses as a whole, "4" giving 4. Text with more than one number in
    // it fails to parse, and the list's first item is used instead.
    bool ok = false;
    const int value = Editor.TabList()->AsString().trimmed().toInt(&ok);
    if (ok)
        return value;
    return Editor.TabList()->Count() > 0 ? Editor.TabList()->Items(0) : 0;
}

// Only Shift, Ctrl and Alt count; other modifier bits, such as the one Qt sets for keypad keys, do
// not make this false.
bool NoShiftKeys(Qt::KeyboardModifiers Shift)
{
    return !(Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// The object has no QObject parent, so whoever creates it must also delete it. The editor must
// already exist, since the callbacks are put on it here.
TEditorHandlers::TEditorHandlers(TMDIChild &Window) : QObject(nullptr), FWindow(Window)
{
    TCustomSyntaxMemo &e = Editor();
    e.OnKeyPress = [this](QObject *, QChar &Key) { KeyPress(Key); };
    e.OnKeyDown
        = [this](QObject *, uint16_t &Key, Qt::KeyboardModifiers Shift) { KeyDown(Key, Shift); };
    e.OnKeyUp
        = [this](QObject *, uint16_t &Key, Qt::KeyboardModifiers Shift) { KeyUp(Key, Shift); };
    e.OnExecuteCommand = [this](QObject *, int Command, void *Data, bool &Handled) {
        ExecuteCommand(Command, Data, Handled);
    };
    e.OnScroll = [this](QObject *) { Scroll(); };
    e.OnCaretPosChanged = [this](QObject *) { CaretPosChanged(); };
    e.OnSelectionChanged = [this](QObject *) { SelectionChanged(); };
    e.SetOnModifiedChanged([this](QObject *) { ModifiedChanged(); });
    e.OnZoom = [this](QObject *) { Zoomed(); };
    e.OnIncSearchChange = [this](QObject *, TCustomSyntaxMemo::TIncSearchState State) {
        IMainWindowServices &services = FWindow.Services();
        TSyntFindDialog *find = services.SyntFindDialog1();
        // A search takes its direction and case rule from the find dialog when it starts; without
        // a dialog the editor keeps the values it has.
        if (State == TCustomSyntaxMemo::isStart && find) {
            Editor().SetIncSearchBack(find->Flags().testFlag(ftBackward));
            Editor().SetIncSearchIgnoreCase(!find->Flags().testFlag(ftCaseSensitive));
        }
        if (State == TCustomSyntaxMemo::isStop) {
            services.SetStatusSimpleText(false, QString());
        } else {
            services.SetStatusSimpleText(true,
                UiText(QStringLiteral("Divers"), QStringLiteral("recherche"),
                    QStringLiteral("Recherche de"))
                    + QStringLiteral(" : ") + Editor().IncSearchStr());
        }
        // The typed string goes back to the dialog on every state change, the stop included, so
        // that the dialog continues from the same text.
        if (find)
            find->SetFindText(Editor().IncSearchStr());
    };
    // Entering and moving share one answer. For data that is not taken, Effect and Handled stay
    // untouched and the editor decides by itself.
    const auto dragOver
        = [](QObject *, const QMimeData *Data, int, const QPoint &, int &Effect, bool &Handled) {
              if (!AcceptsDrop(Data, true))
                  return;
              Effect = 1; // copy
              Handled = true;
          };
    e.OnOleDragEnter = dragOver;
    e.OnOleDragOver = dragOver;
    e.OnOleDrop = [this](QObject *, const QMimeData *Data, int, const QPoint &, int &Effect,
                      bool &Handled) {
        if (!AcceptsDrop(Data, true))
            return;
        Drop(Data, true);
        Effect = 1;
        Handled = true;
    };
    // Three objects are watched: the viewport for the mouse, the editor for its focus, and the
    // window for drops that land outside the editor.
    e.viewport()->installEventFilter(this);
    e.installEventFilter(this);
    FWindow.setAcceptDrops(true);
    FWindow.installEventFilter(this);
    connect(FWindow.timerACHint(), &QTimer::timeout, this, &TEditorHandlers::CloseApercu);
}

// The callbacks capture this object, so each must be cleared while the editor is still alive; one
// left behind would call into freed memory. The timer's connection needs no line here, as Qt drops
// it together with the receiver.
TEditorHandlers::~TEditorHandlers()
{
    TCustomSyntaxMemo &e = Editor();
    e.OnKeyPress = nullptr;
    e.OnKeyDown = nullptr;
    e.OnKeyUp = nullptr;
    e.OnExecuteCommand = nullptr;
    e.OnScroll = nullptr;
    e.OnCaretPosChanged = nullptr;
    e.OnSelectionChanged = nullptr;
    e.SetOnModifiedChanged(nullptr);
    e.OnZoom = nullptr;
    e.OnIncSearchChange = nullptr;
    e.OnOleDragEnter = nullptr;
    e.OnOleDragOver = nullptr;
    e.OnOleDrop = nullptr;
    e.viewport()->removeEventFilter(this);
    e.removeEventFilter(this);
    FWindow.removeEventFilter(this);
}

TCustomSyntaxMemo &TEditorHandlers::Editor() const
{
    return *FWindow.Editeur();
}

// --- keys ---------------------------------------------------------------------------------------

void TEditorHandlers::KeyPress(QChar &Key)
{
    const TDocumentSettings &settings = FWindow.Services().Settings();
    if (settings.forcerCapitale) {
        // Upper case can be longer than the character it comes from: "ß" becomes "SS". A key holds
        // one character, so the last one is kept, here "S".
        const QString upper = QString(Key).toUpper();
        if (!upper.isEmpty())
            Key = upper.back();
    }
    if (!settings.CompleterParenthese)
        return;
    // The partner is looked up after the capital was forced, so it matches the character that will
    // really be inserted.
    const QChar partner = ClosingPartner(Key);
    if (partner.isNull())
        return;
    TCustomSyntaxMemo &e = Editor();
    if (e.ReadOnly())
        return;
    // The partner goes in at the caret's column (the line padded with blanks up to it), so
    // that the typed character lands just before it.
    const QPoint caret = e.CaretPos();
    TSyntMemoStrings *lines = e.Lines();
    // An empty text has no line yet; a caret below the last line is left to the editor.
    if (caret.y() < 0 || (caret.y() >= lines->Count() && !(caret.y() == 0 && lines->Count() == 0)))
        return;
    const int length = lines->Count() == 0 ? 0 : lines->LineLength(caret.y());
    const int lineStart = e.CaretPosToStrPos(QPoint(0, caret.y()));
    // With a line of length 3 and the caret at column 5, two blanks and the partner go in at
    // offset 3, which puts the partner at column 5. Within the line no padding is needed.
    if (caret.x() <= length) {
        e.ReplaceText(lineStart + caret.x(), 0, QString(partner));
    } else {
        e.ReplaceText(lineStart + length, 0, QString(caret.x() - length, u' ') + QString(partner));
    }
    // The caret goes back before the partner, wherever the replacement left it; otherwise the
    // typed character could land after its partner.
    e.SetCaretPos(caret);
}

void TEditorHandlers::KeyDown(uint16_t &Key, Qt::KeyboardModifiers Shift)
{
    TCustomSyntaxMemo &e = Editor();
    // With a selection, Tab shifts the block instead of replacing it. Shift alone unindents; any
    // other combination of modifiers indents.
    if (Key == VK_TAB && e.HaveSelection()) {
        const bool onlyShift = (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            == Qt::ShiftModifier;
        e.ExecCommand(onlyShift ? cmd(TEditorCommand::Unindent) : cmd(TEditorCommand::Indent));
        // Zero tells the editor that the key is used up, so it does not handle the Tab a second
        // time.
        Key = 0;
    } else if (Key == VK_SPACE && NoShiftKeys(Shift) && e.ReadOnly()) {
        e.ExecCommand(cmd(TEditorCommand::ScrollPageDown));
        Key = 0;
    }
}

// The steps run in order: completion popups, synchronised editing, the closing brace, then the
// modified mark and the status bar. A brace handled here ends the method early, before those last
// two.
void TEditorHandlers::KeyUp(uint16_t &Key, Qt::KeyboardModifiers Shift)
{
    IMainWindowServices &services = FWindow.Services();
    const TDocumentSettings &settings = services.Settings();
    TCustomSyntaxMemo &e = Editor();
    static const uint16_t quietKeys[]
        = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_ESCAPE, VK_HOME, VK_END, VK_SPACE};
    // Keys that only move the caret, Escape and the space bar never call up a popup; otherwise
    // walking past an opening character would open one again.
    if (settings.autocompleteauto
        && std::find(std::begin(quietKeys), std::end(quietKeys), Key) == std::end(quietKeys)) {
        const int pos = e.CaretStrPos();
        // GetChar counts from 1: the character just before the caret is number pos.
        const QChar before = e.Lines()->GetChar(pos);
        TParamCompletion *params = services.ParamCompletion1();
        switch (CompletionTriggerFor(before, params ? params->OpenChar() : QChar())) {
        case TCompletionTrigger::ParamCompletion:
            params->Execute();
            break;
        case TCompletionTrigger::AutoComplete:
            if (TAutoCompletePopup *popup = services.AutoCompletePopup1())
                popup->Execute();
            break;
        case TCompletionTrigger::None:
            break;
        }
    }
    // One release of Escape ends one synchronised range, the first in the list; further ranges
    // need further releases.
    if (Key == VK_ESCAPE && e.SyncEditing() && e.SyncEditing()->Count() > 0)
        e.SyncEditing()->Delete(0);
    // On release the editor has already broken the line, so the line with the opening brace is the
    // one above the caret.
    if (settings.IndenterApresAcc && Key == VK_RETURN && NoShiftKeys(Shift)
        && CloseBraceAfterEnter()) {
        Key = 0;
        return;
    }
    if (e.Modified())
        ModifiedChanged();
    services.UpdateStatusBar(&e);
}

// Looks at the line above the caret and, when it opens a block, makes a blank line for the block's
// text and adds a "}" if none seems to be there. Returns false with the text unchanged when there
// is no line above or it opens nothing, and true once the extra line break has been made.
bool TEditorHandlers::CloseBraceAfterEnter()
{
    TCustomSyntaxMemo &e = Editor();
    TSyntMemoStrings *lines = e.Lines();
    const int i = e.CaretPos().y();
    if (i < 1 || i >= lines->Count())
        return false;
    const QString ref = lines->Get(i - 1);
    // With partner completion on, a line ending in "{}" counts too, because its brace is then the
    // last character but one.
    const bool opens = ref.endsWith(u'{')
        || (FWindow.Services().Settings().CompleterParenthese && ref.size() >= 2
            && ref[ref.size() - 2] == u'{');
    if (ref.isEmpty() || !opens)
        return false;

    e.ExecCommand(cmd(TEditorCommand::NewLine));
    // The caret now stands on line i + 1, before what followed it; line i is left blank.
    int ind = 0;
    QString next;
    // Blank lines are skipped to find the first text after the opening line, on the caret's line
    // or below. At the end of the document next stays empty and ind stays 0.
    for (int l = i; l < lines->Count(); ++l) {
        const QString text = lines->Get(l);
        if (!text.trimmed().isEmpty()) {
            next = text.trimmed();
            ind = NbBlancsDebut(text);
            break;
        }
    }
    const int tab = FirstTabStop(e);
    const int refIndent = NbBlancsDebut(ref);
    if (next == QLatin1String("}") && refIndent == ind) {
        // Already closed at the same indentation: the new line gets one tab stop more and the
        // caret, the closing brace stays where it is.
        const int line = e.CaretPos().y() - 1;
        const int end = e.CaretPosToStrPos(QPoint(0, line)) + lines->LineLength(line);
        e.ReplaceText(end, 0, QString(tab, u' '));
        e.ResetSelection();
        e.SetCaretPos(QPoint(lines->LineLength(line), line));
        return true;
    }
    // Text indented deeper than the opening line is taken as the block's existing body, so no
    // brace is added; the extra line break stays.
    if (ind > refIndent)
        return true;
    e.InsertText(QStringLiteral("}"));
    const QPoint after = e.CaretPos();
    const int line = after.y() - 1;
    const int end = e.CaretPosToStrPos(QPoint(0, line)) + lines->LineLength(line);
    e.ReplaceText(end, 0, QString(tab, u' '));
    e.ResetSelection();
    // After the insertion the caret is one past the brace, so x - 1 is the brace's column. A brace
    // at column 4 gives x = 5, and with a tab of 4 the caret goes to column 8 of the blank line
    // above.
    e.SetCaretPos(QPoint(after.x() + tab - 1, line));
    return true;
}

void TEditorHandlers::ExecuteCommand(int Command, void *, bool &Handled)
{
    if (Command != cmd(TEditorCommand::Left) && Command != cmd(TEditorCommand::Right))
        return;
    TCustomSyntaxMemo &e = Editor();
    // Without the option or without a selection, Left and Right only get the step across line
    // ends.
    if (!FWindow.Services().Settings().LeftRightSelJump || e.SelLength() <= 0) {
        WrapCaret(Command, Handled);
        return;
    }
    const int start = e.SelStart();
    const int end = start + e.SelLength();
    const int caret = e.CaretStrPos();
    // The caret is put one short of the wanted edge and Handled stays false, so the editor's own
    // step finishes the move. For a selection from 10 to 15, Left with the caret at 15 sets 11 and
    // the editor goes on to 10; Right with the caret at 10 sets 14 and ends at 15. A caret already
    // on that edge only drops the selection first.
    if (Command == cmd(TEditorCommand::Left)) {
        if (caret == start)
            e.ResetSelection();
        else
            e.SetCaretStrPos(start + 1);
    } else {
        if (caret == end)
            e.ResetSelection();
        else
            e.SetCaretStrPos(end - 1);
    }
}

void TEditorHandlers::WrapCaret(int Command, bool &Handled)
{
    // The caret may stand past a line's end; Left at a line's start and Right at or past its
    // end go on to the line before or after instead of stopping there.
    TCustomSyntaxMemo &e = Editor();
    const QPoint caret = e.CaretPos();
    // At the very start of the text, and at the end of the last line for Right, Handled stays
    // false and the editor does what it does by itself.
    if (Command == cmd(TEditorCommand::Left) && caret.x() == 0 && caret.y() > 0) {
        e.SetCaretPos(QPoint(e.LineLength(caret.y() - 1), caret.y() - 1));
        // The move is complete, so the editor's own step must not follow it.
        Handled = true;
    } else if (Command == cmd(TEditorCommand::Right) && caret.y() < e.Lines()->Count() - 1
        && caret.x() >= e.LineLength(caret.y())) {
        e.SetCaretPos(QPoint(0, caret.y() + 1));
        Handled = true;
    }
}

// --- editor state -------------------------------------------------------------------------------

void TEditorHandlers::Scroll()
{
    IMainWindowServices &services = FWindow.Services();
    TCustomSyntaxMemo &e = Editor();
    FWindow.SyncMap();
    services.SyncMapPos();
    // Both sides have to take part: this window must have synchronised display on, and so must
    // each window that follows it.
    if (FWindow.SynchroAffichage()) {
        const int top = e.TopLine();
        const int y = e.ScrollPosY();
        const int x = e.ScrollPosX();
        for (TMDIChild *other : services.DocumentWindows()) {
            if (other == &FWindow || !other->SynchroAffichage())
                continue;
            TCustomSyntaxMemo *memo = other->Editeur();
            // The other editor's own scroll handler must not echo back here.
            const auto saved = std::exchange(memo->OnScroll, nullptr);
            memo->SetTopLine(top);
            memo->SetScrollPosY(y);
            memo->SetScrollPosX(x);
            memo->OnScroll = saved;
        }
    }
    // A first pane of size 0 is collapsed and its editor is not moved. The first splitter's editor
    // follows sideways, the second one's up and down.
    if (FWindow.Splitter1()->sizes().value(0) > 0)
        FWindow.SyntaxMemo1()->SetScrollPosX(e.ScrollPosX());
    if (FWindow.AdvSplitter1()->sizes().value(0) > 0)
        FWindow.SyntaxMemo2()->SetScrollPosY(e.ScrollPosY());
}

void TEditorHandlers::EditorEnter()
{
    FWindow.SyncMap();
}

namespace {

// The current-line format exists in the editor's own styles and in its lexer, and both are
// switched together so that they agree. Either may be absent, as with text that has no lexer.
void SetCurrentLineStyles(TCustomSyntaxMemo &Editor, bool Enabled)
{
    if (TSyntaxFormat *own = Editor.DefaultStyles()->CurrentLine())
        own->SetEnabled(Enabled);
    if (TSyntAnalyzer *lexer = Editor.SyntaxAnalyzer())
        if (TSyntaxFormat *style = lexer->CurrentLine())
            style->SetEnabled(Enabled);
}

} // namespace

// Brings the current-line highlight back, if the setting asks for it, once no selection is left.
// An enabled style is left alone, so ordinary caret moves cost little.
void TEditorHandlers::CaretPosChanged()
{
    if (FWindow.chargeHistorique())
        return;
    TCustomSyntaxMemo &e = Editor();
    TSyntaxFormat *own = e.DefaultStyles()->CurrentLine();
    if (own && !own->Enabled() && !e.HaveSelection())
        SetCurrentLineStyles(e, FWindow.Services().Settings().ligneActive);
}

void TEditorHandlers::SelectionChanged()
{
    TCustomSyntaxMemo &e = Editor();
    // During a temporary column selection the mode is not forced back, as that would change the
    // selection while the mouse is still drawing it.
    if (e.SelectMode() != FWindow.TypeSelection() && !FWindow.selColTemp)
        e.SetSelectMode(FWindow.TypeSelection());
    // The highlight is off while text is selected and returns to its setting afterwards, except
    // while the history is being loaded.
    if (e.HaveSelection())
        SetCurrentLineStyles(e, false);
    else if (!FWindow.chargeHistorique())
        SetCurrentLineStyles(e, FWindow.Services().Settings().ligneActive);
}

void TEditorHandlers::ModifiedChanged()
{
    FWindow.Setmodifie(Editor().Modified());
}

// The ruler grows with the zoom. The font height can be negative, hence the absolute value: -13 at
// 150 % gives 19.5, rounded to 20, plus 5 for a ruler of 25.
void TEditorHandlers::Zoomed()
{
    TCustomSyntaxMemo &e = Editor();
    TecHorzRuler *ruler = e.HorzRuler();
    const double height = std::abs(ruler->Font().Height()) * e.Zoom() / 100.0;
    ruler->SetHeight(int(std::nearbyint(height)) + 5);
}
