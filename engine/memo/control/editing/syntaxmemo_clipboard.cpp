// Copy, cut and paste, and the desktop's standard edit actions. Copy goes through the exporter
// the services registered, so the clipboard gets what an export of the selection would give
// (and RTF beside it on request); without one the selection goes as plain text. Every write
// carries the column-block marker, which paste reads to insert a block line by line.
#include "engine/memo/control/syntaxmemo.h"

#include "engine/text/chars/clipboardtext.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/support/servicehooks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtGlobal>

namespace {

bool HoldsText(const QMimeData *Data)
{
    return Data && (Data->hasText() || Data->hasFormat(QLatin1StringView(kAnsiTextMimeType)));
}

} // namespace

const QMimeData *TCustomSyntaxMemo::ClipboardContents() const
{
    QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::clipboard()
        : nullptr;
    if (!clipboard)
        throw EClipboardBusy(QStringLiteral("The clipboard cannot be opened."));
    return clipboard->mimeData();
}

// --- copy, cut, paste -------------------------------------------------------------------------

void TCustomSyntaxMemo::CopyToClipboard()
{
    if (!HaveSelection())
        return;
    const bool column = FSelectMode == msColumn;
    if (std::unique_ptr<IecSyntExport> exporter
        = CreateSyntExporter(FOptions.testFlag(soCopyAsRTF) ? efRTF : efPlainText)) {
        exporter->SetSyntMemo(this);
        exporter->SetColumnBlock(FBlock);
        exporter->SetExportType(etSelection);
        exporter->SaveToClipboard();
        return;
    }
    // No exporter registered: the selected text as it stands, a block as its lines.
    QString text;
    if (column) {
        for (int y = FBlock.top(); y <= FBlock.bottom(); ++y) {
            const int l = LogToLinesPos(QPoint(FBlock.left(), y)).x();
            const int r = LogToLinesPos(QPoint(FBlock.right(), y)).x();
            const int len = LineLength(y);
            if (l < len)
                text += Lines()->SubString(Lines()->LineIndex(y) + l, std::min(r, len) - l);
            text += QStringLiteral("\r\n");
        }
    } else {
        text = Lines()->SubString(FSelStart + 1, FSelLength);
    }
    TClipboardWriter writer;
    SetClipboardText(text);
    SetClipboardBlockType(uint8_t(column ? msColumn : msNormal));
}

void TCustomSyntaxMemo::CutToClipboard()
{
    CopyToClipboard();
    ClearSelection();
}

void TCustomSyntaxMemo::PasteFromClipboard()
{
    TUpdateBracket update(*this);
    const QMimeData *data = nullptr;
    try {
        data = ClipboardContents();
    } catch (const EClipboardBusy &) {
        return; // nothing to tell: the user pastes again
    }
    if (!HoldsText(data)) {
        if (FEmbObjects && FEmbObjects->Paste(this))
            ResetLineHeights(true, FCaretPos.y(), FCaretPos.y());
        return;
    }
    QString text = FOptionsEx.testFlag(soSmartPaste) ? MimeDataTextBest(data) : MimeDataText(data);
    const uint8_t blockType = MimeDataBlockType(data);
    if (const QString brk = TextLineBreak(); brk != QLatin1String("\r\n"))
        text.replace(QStringLiteral("\r\n"), brk);
    if (text.isEmpty() || !CanInsertText(CaretStrPos()))
        return;
    if (blockType != msColumn) {
        InsertText(text);
        return;
    }
    const QStringList block = ClipboardLines(text);
    if (HaveSelection() && FOptions.testFlag(soOverwriteBlocks))
        ClearSelection();
    const QPoint at = FCaretPos;
    InsertTextBlock(block, at);
    const int width = FSelectMode == msColumn && HaveSelection() ? FBlock.width() : 0;
    SetCaretPos(QPoint(at.x() + width, at.y() + std::max(int(block.size()) - 1, 0)));
}

bool TCustomSyntaxMemo::CanPaste()
{
    try {
        const QMimeData *data = ClipboardContents();
        if (!HoldsText(data) && !(FEmbObjects && FEmbObjects->CanPaste()))
            return false;
        return HaveSelection() ? CanClearSelection() : CanInsertText(CaretStrPos());
    } catch (const EClipboardBusy &) {
        return false;
    } catch (const std::exception &E) {
        // Asked for every menu refresh: an answer, never an exception across the event loop;
        // but a fault here must not go unseen while we develop.
#ifndef NDEBUG
        qWarning("CanPaste failed: %s", E.what());
#else
        Q_UNUSED(E);
#endif
        return false;
    }
}

// --- standard edit actions --------------------------------------------------------------------

bool TCustomSyntaxMemo::ExecuteAction(TEditAction &Action)
{
    switch (Action.Kind) {
    case TEditAction::eaNotEdit:
        return false;
    case TEditAction::eaCut:
        CutToClipboard();
        break;
    case TEditAction::eaCopy:
        CopyToClipboard();
        break;
    case TEditAction::eaPaste:
        PasteFromClipboard();
        break;
    case TEditAction::eaDelete:
        ClearSelection();
        break;
    case TEditAction::eaUndo:
        Undo();
        break;
    case TEditAction::eaSelectAll:
        SelectAll();
        break;
    case TEditAction::eaOtherEdit:
        break;
    }
    return true;
}

bool TCustomSyntaxMemo::UpdateAction(TEditAction &Action)
{
    if (Action.Kind == TEditAction::eaNotEdit || !hasFocus())
        return false;
    switch (Action.Kind) {
    case TEditAction::eaCopy:
        Action.Enabled = HaveSelection();
        break;
    case TEditAction::eaCut:
    case TEditAction::eaDelete:
        Action.Enabled = HaveSelection() && !ReadOnly();
        break;
    case TEditAction::eaPaste:
        Action.Enabled = CanPaste();
        break;
    case TEditAction::eaUndo:
        Action.Enabled = CanUndo();
        break;
    case TEditAction::eaSelectAll:
        Action.Enabled = Lines()->Count() > 0;
        break;
    case TEditAction::eaNotEdit:
    case TEditAction::eaOtherEdit:
        break;
    }
    return true;
}
