// Drag and drop of text. The selection leaves as one QMimeData (Unicode and 8-bit text, the
// column-block marker, RTF on request) and arrives through Qt's drop events: a drag that started
// here moves or copies the selection within the text, anything else is read from the data the
// drag carries, never through the clipboard. A drag that holds no text is handed to the nearest
// parent widget that takes drops, or refused.

#include "engine/memo/control/syntaxmemo.h"

#include "engine/text/chars/clipboardtext.h"
#include "engine/text/chars/textcoding.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/servicehooks.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace {

// The one-byte block type a drag carries.
constexpr char BlockTypeColumn = 2;
constexpr char BlockTypeText = 3;

// Key-state bits and drop effects of the drag events.
constexpr int MK_LBUTTON = 1;
constexpr int MK_CONTROL = 8;
constexpr int DROPEFFECT_NONE = 0;
constexpr int DROPEFFECT_COPY = 1;
constexpr int DROPEFFECT_MOVE = 2;

// Text, but not files: Qt counts a list of URLs as text, and dropped files are for the
// windows around the editor to open.
bool OffersText(const QMimeData *Data)
{
    if (!Data)
        return false;
    if (Data->hasUrls())
        for (const QUrl &url : Data->urls())
            if (url.isLocalFile())
                return false;
    return Data->hasFormat(QStringLiteral("text/plain"))
        || Data->hasFormat(QLatin1StringView(kAnsiTextMimeType));
}

int KeyState(Qt::KeyboardModifiers Modifiers)
{
    return MK_LBUTTON | (Modifiers.testFlag(Qt::ControlModifier) ? MK_CONTROL : 0);
}

int EffectOf(Qt::DropAction Action)
{
    switch (Action) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
        return DROPEFFECT_MOVE;
    default:
        return DROPEFFECT_NONE;
    }
}

// Accepts the event with the action of Effect, or refuses it for none.
void Answer(QDropEvent *Event, int Effect)
{
    if (Effect == DROPEFFECT_NONE) {
        Event->ignore();
        return;
    }
    Event->setDropAction(Effect == DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
    Event->accept();
}

int CopyOrMove(Qt::KeyboardModifiers Modifiers)
{
    return Modifiers.testFlag(Qt::ControlModifier) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// The lines of a dropped block; a break at the very end opens no further line.
QStringList BlockLines(const QString &Text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Text.split(breaks);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// --- the drag out -------------------------------------------------------------------------------

std::unique_ptr<QMimeData> TCustomSyntaxMemo::CreateDragData(const QString &DragText) const
{
    const bool column = FSelectMode == msColumn;
    const bool withRtf = FOptions.testFlag(soCopyAsRTF);
    // The services' data object exports the selection itself; a text changed by the
    // begin-drag event is carried as that text.
    if (DragText == SelText()) {
        if (std::unique_ptr<QMimeData> exported = CreateDragDataObject(
                const_cast<TCustomSyntaxMemo *>(this), column ? FBlock : QRect())) {
            if (withRtf)
                return exported;
            auto data = std::make_unique<QMimeData>();
            for (const QString &format : exported->formats())
                if (format != QLatin1StringView(kRtfMimeType))
                    data->setData(format, exported->data(format));
            return data;
        }
    }
    auto data = std::make_unique<QMimeData>();
    data->setText(DragText);
    data->setData(QString::fromLatin1(kAnsiTextMimeType), WideToAnsiCS(DragText, FCharset, 0));
    data->setData(QString::fromLatin1(kBlockTypeMimeType),
        QByteArray(1, column ? BlockTypeColumn : BlockTypeText));
    if (withRtf && DragText == SelText())
        if (std::unique_ptr<IecSyntExport> rtf = CreateSyntExporter(efRTF)) {
            rtf->SetSyntMemo(const_cast<TCustomSyntaxMemo *>(this));
            rtf->SetColumnBlock(column ? FBlock : QRect());
            rtf->ExportSelection();
            data->setData(QString::fromLatin1(kRtfMimeType), WideToAnsi(rtf->GetExportData(), 0));
        }
    return data;
}

bool TCustomSyntaxMemo::BeginOLEDrag()
{
    if (!FOptions.testFlag(soDragText)) {
        FDragText = false;
        return false;
    }
    QString text = SelText();
    bool onlyCopy = false;
    if (OnOleBeginDrag)
        OnOleBeginDrag(this, text, onlyCopy);
    std::unique_ptr<QMimeData> data = CreateDragData(text);
    FDragText = true;
    const Qt::DropAction action
        = ExecDrag(std::move(data), Qt::DropActions(Qt::CopyAction | Qt::MoveAction));
    const bool dropped = action != Qt::IgnoreAction;
    // Still set: no drop into this editor moved the text already.
    if (dropped && !onlyCopy && FDragText && action == Qt::MoveAction)
        ClearSelection();
    FDragText = false;
    return dropped;
}

Qt::DropAction TCustomSyntaxMemo::ExecDrag(std::unique_ptr<QMimeData> Data, Qt::DropActions Allowed)
{
    auto *drag = new QDrag(this);
    drag->setMimeData(Data.release());
    return drag->exec(Allowed, Qt::MoveAction);
}

// --- drops in -----------------------------------------------------------------------------------

QWidget *TCustomSyntaxMemo::ParentDropTarget() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (w->acceptDrops())
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void TCustomSyntaxMemo::dragEnterEvent(QDragEnterEvent *Event)
{
    const QMimeData *data = Event->mimeData();
    if (OnOleDragEnter) {
        int effect = EffectOf(Event->dropAction());
        bool handled = false;
        OnOleDragEnter(this, data, KeyState(Event->modifiers()),
            viewport()->mapToGlobal(Event->position().toPoint()), effect, handled);
        if (handled) {
            Answer(Event, effect);
            return;
        }
    }
    FPrnTarget = nullptr;
    if (!OffersText(data)) {
        // Not text: the nearest parent that takes drops may have it.
        FPrnTarget = ParentDropTarget();
        if (FPrnTarget) {
            QDragEnterEvent handed(viewport()->mapTo(FPrnTarget, Event->position().toPoint()),
                Event->possibleActions(), data, Event->buttons(), Event->modifiers());
            QCoreApplication::sendEvent(FPrnTarget, &handed);
            if (handed.isAccepted()) {
                Event->setDropAction(handed.dropAction());
                Event->accept();
                return;
            }
            FPrnTarget = nullptr;
        }
        Event->ignore();
        return;
    }
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    Answer(Event, CopyOrMove(Event->modifiers()));
}

void TCustomSyntaxMemo::dragMoveEvent(QDragMoveEvent *Event)
{
    const QPoint at = Event->position().toPoint();
    if (FPrnTarget) {
        QDragMoveEvent handed(viewport()->mapTo(FPrnTarget, at), Event->possibleActions(),
            Event->mimeData(), Event->buttons(), Event->modifiers());
        QCoreApplication::sendEvent(FPrnTarget, &handed);
        Event->setDropAction(handed.dropAction());
        Event->setAccepted(handed.isAccepted());
        return;
    }
    FLastMousePos = at;
    if (OnOleDragOver) {
        int effect = EffectOf(Event->dropAction());
        bool handled = false;
        OnOleDragOver(this, Event->mimeData(), KeyState(Event->modifiers()),
            viewport()->mapToGlobal(at), effect, handled);
        if (handled) {
            Answer(Event, effect);
            return;
        }
    }
    if (!OffersText(Event->mimeData())) {
        Event->ignore();
        return;
    }
    SetCaretPos(MouseToCaret(at.x(), at.y()));
    Answer(Event, CanInsertText(CaretStrPos()) ? CopyOrMove(Event->modifiers()) : DROPEFFECT_NONE);
}

void TCustomSyntaxMemo::dragLeaveEvent(QDragLeaveEvent *Event)
{
    if (FPrnTarget) {
        QDragLeaveEvent handed;
        QCoreApplication::sendEvent(FPrnTarget, &handed);
        FPrnTarget = nullptr;
    }
    Event->accept();
}

void TCustomSyntaxMemo::dropEvent(QDropEvent *Event)
{
    const QPoint at = Event->position().toPoint();
    const QMimeData *data = Event->mimeData();
    if (QPointer<QWidget> target = std::exchange(FPrnTarget, nullptr)) {
        QDropEvent handed(QPointF(viewport()->mapTo(target, at)), Event->possibleActions(), data,
            Event->buttons(), Event->modifiers());
        QCoreApplication::sendEvent(target, &handed);
        Event->setDropAction(handed.dropAction());
        Event->setAccepted(handed.isAccepted());
        return;
    }
    if (OnOleDrop) {
        int effect = EffectOf(Event->dropAction());
        bool handled = false;
        OnOleDrop(
            this, data, KeyState(Event->modifiers()), viewport()->mapToGlobal(at), effect, handled);
        if (handled) {
            Answer(Event, effect);
            return;
        }
    }
    const QPoint pos = MouseToCaret(at.x(), at.y());
    const bool copying = Event->modifiers().testFlag(Qt::ControlModifier);
    if (FDragText) {
        // Our own selection: moved or copied within the text; a drop onto itself deselects.
        if (PosInSelection(pos)) {
            ResetSelection();
        } else {
            MoveText(pos, copying);
        }
        FDragText = false; // the source must not delete it again
        Answer(Event, copying ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
        return;
    }
    Answer(Event, DropText(data, pos) ? CopyOrMove(Event->modifiers()) : DROPEFFECT_NONE);
}

bool TCustomSyntaxMemo::DropText(const QMimeData *Data, QPoint At)
{
    if (!OffersText(Data))
        return false;
    const uint8_t blockType = MimeDataBlockType(Data);
    SetCaretPos(At);
    if (!CanInsertText(CaretStrPos()))
        return false;
    QString text = MimeDataText(Data);
    if (text.isEmpty())
        return false;
    // The text's own line ends, as a paste gives them.
    if (const QString brk = TextLineBreak(); brk != QLatin1String("\r\n"))
        text.replace(QStringLiteral("\r\n"), brk);
    TUpdateBracket update(*this);
    ResetSelection();
    if (blockType == BlockTypeColumn)
        InsertTextBlock(BlockLines(text), FCaretPos);
    else
        InsertText(text);
    return true;
}
