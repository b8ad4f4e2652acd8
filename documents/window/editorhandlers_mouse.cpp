// The mouse handlers, the double click and the preview of HTML attribute values.

#include "documents/preview/previewpopup.h"
#include "documents/window/editorhandlers.h"
#include "documents/window/editorhandlers_text.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/keys/editorcommands.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/engineutils.h"
#include "platform/core/uitext.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

// Returning true ends an event here and false lets Qt deliver it as usual. Drags are answered for
// the window, focus is only observed on the editor, and the viewport's mouse events are sent on by
// hand so that the handlers run after the editor.
bool TEditorHandlers::eventFilter(QObject *Watched, QEvent *Event)
{
    TCustomSyntaxMemo &e = Editor();
    if (Watched == &FWindow) {
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // One cast serves both events because Qt derives the drag-enter event from the
            // drag-move event.
            auto *drag = static_cast<QDragMoveEvent *>(Event);
            if (AcceptsDrop(drag->mimeData(), false)) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
                return true;
            }
            return false;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(Event);
            if (!AcceptsDrop(drop->mimeData(), false))
                return false;
            Drop(drop->mimeData(), false);
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        default:
            return false;
        }
    }
    if (Watched == &e) {
        if (Event->type() == QEvent::FocusIn)
            EditorEnter();
        return false;
    }
    // The event sent on below comes through this filter again; the flag lets that second pass
    // reach the viewport instead of looping.
    if (Watched != e.viewport() || FForwarding)
        return false;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        break;
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(Event);
        const QPoint angle = wheel->angleDelta();
        // A sideways step counts when there is no vertical one, so a wheel turned into horizontal
        // scrolling by a modifier still works.
        return MouseWheel(angle.y() != 0 ? angle.y() : angle.x(), wheel->modifiers());
    }
    default:
        return false;
    }
    auto *mouse = static_cast<QMouseEvent *>(Event);
    const QPoint at = mouse->position().toPoint();
    const Qt::MouseButton button = mouse->button();
    const Qt::KeyboardModifiers shift = mouse->modifiers();
    FLastMouseScreen = mouse->globalPosition().toPoint();
    // The temporary column selection must be in force before the editor starts selecting.
    if (Event->type() == QEvent::MouseButtonPress && button == Qt::LeftButton
        && (shift & (Qt::ShiftModifier | Qt::AltModifier))
            == (Qt::ShiftModifier | Qt::AltModifier)) {
        // The current mode is saved before SetSelectionType overwrites it; MouseUp needs it to go
        // back.
        FWindow.tSelActive = FWindow.TypeSelection();
        SetSelectionType(TCustomSyntaxMemo::msColumn);
        // SetSelectionType sets the mode for later selections, so the selection about to start
        // needs the mode set on the editor as well.
        e.SetSelectMode(TCustomSyntaxMemo::msColumn);
        FWindow.selColTemp = true;
    }
    // The editor handles the event first, then the window's handler runs.
    const QPointer<TEditorHandlers> self(this);
    FForwarding = true;
    QCoreApplication::sendEvent(Watched, Event);
    if (!self)
        return true;
    FForwarding = false;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        MouseDown(button, shift, at);
        break;
    case QEvent::MouseButtonRelease:
        MouseUp(button, shift, at);
        break;
    case QEvent::MouseButtonDblClick:
        if (button == Qt::LeftButton)
            DblClick();
        break;
    default:
        MouseMove(at);
        break;
    }
    // The viewport has already had the event; returning false would deliver it twice.
    return true;
}

void TEditorHandlers::SetSelectionType(int Mode)
{
    // What the main window's selection-mode actions do for this window: the mode of the next
    // selections; a selection already made keeps its own until it changes.
    const auto mode = TCustomSyntaxMemo::TSyntSelectionMode(Mode);
    FWindow.SetTypeSelection(mode);
    Editor().SetSelectModeDefault(mode);
}

// The middle button copies when something is selected and pastes otherwise. The editor has handled
// the press by now, so this judges the selection as it stands after the click.
void TEditorHandlers::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, const QPoint &)
{
    if (Button != Qt::MiddleButton)
        return;
    TCustomSyntaxMemo &e = Editor();
    if (e.SelLength() > 0 || e.HaveSelection())
        e.ExecCommand(int(TEditorCommand::Copy));
    else
        e.PasteFromClipboard();
}

void TEditorHandlers::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &)
{
    IMainWindowServices &services = FWindow.Services();
    services.UpdateStatusBar(&Editor());
    // Only the normal and line modes are put back; if another mode was saved, the column mode set
    // for the drag stays.
    if (FWindow.selColTemp) {
        switch (FWindow.tSelActive) {
        case TCustomSyntaxMemo::msNormal:
        case TCustomSyntaxMemo::msLine:
            SetSelectionType(FWindow.tSelActive);
            break;
        default:
            break;
        }
        FWindow.selColTemp = false;
    }
    // The old popup closes before the new place is looked at, so a click outside any previewable
    // value simply dismisses it.
    CloseApercu();
    PreviewAttributeAtCaret();
}

void TEditorHandlers::MouseMove(const QPoint &At)
{
    IMainWindowServices &services = FWindow.Services();
    TCustomSyntaxMemo &e = Editor();
    const QPoint p = e.MouseToCaret(At.x(), At.y());
    services.SetStatusPanelText(2, QStringLiteral("%1/%2").arg(p.x() + 1).arg(p.y() + 1));
    if (e.HaveSelection()) {
        const QString selected = e.SelText();
        services.SetStatusPanelText(1,
            UiText(QStringLiteral("Divers"), QStringLiteral("selection"), QStringLiteral("Sel"))
                + QStringLiteral(" %1/%2").arg(selected.size()).arg(SelectionLineCount(selected)));
    }
}

// Each wheel event changes the zoom by 10 whatever the size of its delta; only the sign matters.
// Without Ctrl the wheel is left to the editor.
bool TEditorHandlers::MouseWheel(int AngleDelta, Qt::KeyboardModifiers Shift)
{
    if (!(Shift & Qt::ControlModifier) || AngleDelta == 0)
        return false;
    FWindow.Services().MoveZoomBy(AngleDelta > 0 ? 10 : -10);
    return true;
}

void TEditorHandlers::DblClick()
{
    if (!FWindow.Services().Settings().rechercheDoubleClic)
        return;
    TCustomSyntaxMemo &e = Editor();
    // The scroll position is saved because the search may move the view; it is put back below so
    // the text stays under the mouse.
    const int top = e.TopLine();
    const int y = e.ScrollPosY();
    const int x = e.ScrollPosX();
    const QString word = e.WordAtPos(e.CaretPos());
    if (word.trimmed().isEmpty())
        return;
    {
        TWaitCursor wait;
        FWindow.Recherche(word);
    }
    e.SetTopLine(top);
    e.SetScrollPosY(y);
    e.SetScrollPosX(x);
    FWindow.SyncMap();
}

// --- preview ------------------------------------------------------------------------------------

Tfachint *TEditorHandlers::Apercu() const
{
    return FApercu.data();
}

// The timer stops first, so that a countdown started for an earlier picture cannot close a later
// popup. The popup closed is the one shown last, even if another window owns it.
void TEditorHandlers::CloseApercu()
{
    FWindow.timerACHint()->stop();
    if (Tfachint *popup = CurrentApercu())
        popup->ClosePreview();
}

void TEditorHandlers::PreviewAttributeAtCaret()
{
    TCustomSyntaxMemo &e = Editor();
    const QString &text = e.Lines()->Text();
    const std::optional<TQuotedValue> value = QuotedValueAt(text, e.CaretStrPos());
    if (!value || value->Length == 0)
        return;
    // Start is the first character inside the quotes, so Start - 1 is the opening quote. In <img
    // src="a.png"> the quote is at 9, Start is 10 and the length 5.
    const std::optional<THtmlAttribute> where = HtmlAttributeOfQuote(text, value->Start - 1);
    if (!where)
        return;
    const QString tag = where->Tag.toLower();
    const QString attribute = where->Attribute.toLower();
    const QString raw = text.mid(value->Start, value->Length);
    if (tag == QLatin1String("img") && attribute == QLatin1String("src")) {
        // A relative value is read against the document's folder, never the process's.
        QString path = raw.trimmed();
        if (path.isEmpty())
            return;
        const QFileInfo info(path);
        if (info.isRelative()) {
            // An unsaved document has no folder to resolve against, so its relative pictures are
            // not previewed.
            if (FWindow.nomfic().isEmpty())
                return;
            path = QFileInfo(FWindow.nomfic()).absoluteDir().filePath(path);
        }
        path = QDir::cleanPath(path);
        if (!QFileInfo(path).isFile())
            return;
        // The value is selected without its quotes, because a choice made in the popup replaces
        // exactly this selection.
        e.SetSelection(value->Start, value->Length);
        AfficherApercu(path, clInfoBk);
    } else if (attribute == QLatin1String("color") || attribute == QLatin1String("bgcolor")) {
        // Only a full "#rrggbb" previews; anything else shows nothing and reports nothing.
        const std::optional<TColor> color = CouleurHTMLVersTColor(raw);
        if (!color)
            return;
        e.SetSelection(value->Start, value->Length);
        AfficherApercu(QString(), *color);
    }
}

QPoint TEditorHandlers::PopupPos() const
{
    QPoint mouse = FHasAnchor ? FAnchor : QCursor::pos();
    TCustomSyntaxMemo &e = Editor();
    // The popup is moved down by the height of the caret's line, to leave that line visible under
    // the mouse.
    return mouse + QPoint(0, e.LineHeight(e.CaretPos()));
}

void TEditorHandlers::AfficherApercu(const QString &Path, TColor Color)
{
    // The popup is made at the first preview and then reused. The window is its parent and frees
    // it; the guarded pointer then turns null instead of dangling.
    if (!FApercu) {
        FApercu = new Tfachint(&FWindow);
        FApercu->OnColorChosen
            = [this](TColor Chosen) { ReplaceSelectionWith(TColorVersHTML(Chosen)); };
        FApercu->OnImageChosen = [this](const QString &File) {
            const QString folder = FWindow.nomfic().isEmpty()
                ? QDir::currentPath()
                : QFileInfo(FWindow.nomfic()).absolutePath();
            // For a document in /w/site and a picture /w/img/a.png the text becomes
            // "./../img/a.png". An unsaved document uses the process's current folder as its base.
            ReplaceSelectionWith(QStringLiteral("./") + QDir(folder).relativeFilePath(File));
        };
    }
    SetCurrentApercu(FApercu);
    TCustomSyntaxMemo &e = Editor();
    if (Path.trimmed().isEmpty()) {
        FApercu->ShowColor(Color, PopupPos());
        // The focus goes back to the editor, so typing continues there while the popup is open.
        e.setFocus();
        return;
    }
    if (!QFileInfo(Path).isFile())
        return;
    if (!FApercu->ShowImage(Path, Color, PopupPos()))
        return;
    e.setFocus();
    // Only pictures close by the timer; a colour selector stays until the next mouse release
    // closes it.
    FWindow.timerACHint()->start();
}

// Replaces whatever is selected when the user chooses, which is the attribute value as long as the
// selection has not changed. A read-only text stays as it is.
void TEditorHandlers::ReplaceSelectionWith(const QString &Text)
{
    TCustomSyntaxMemo &e = Editor();
    if (e.ReadOnly())
        return;
    e.SetSelText(Text);
}
