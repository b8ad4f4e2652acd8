/*
 * Shows a grid of character codes and inserts the chosen character into the bound editor. Keys
 * reach the editor first, where the popup's ParentWndProc takes them and passes them to the grid.
 * Selection changes go through the grid's MoveTo, which posts a change event to the popup so that
 * the code hint can follow. Enter, Space or releasing the left button on the grid closes with
 * acceptance, and DoCloseUp then inserts the text. The grid keeps only the position and cell
 * sizes; font, colours and characters are read from the popup at each paint.
 */
#include "engine/services/popups/selcharpopup.h"

#include "engine/memo/control/syntaxmemo.h"
#include "engine/services/popups/toolhint.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/codepage.h"
#include "platform/core/uitext.h"
#include "platform/gui/graphics.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// These must match the keys handled in TSelCharGrid::keyPressEvent: a key added only there would
// never be handed over by ParentWndProc.
bool IsGridKey(int Key)
{
    switch (Key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

// --- the grid ------------------------------------------------------------------------------------

TSelCharGrid::TSelCharGrid(TecSelCharPopup *Popup) : FPopup(Popup)
{
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, Qt sends moves only while a button is down, and AutoSelect could not
    // follow a hovering mouse.
    setMouseTracking(true);
    // Holds because paintEvent fills the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSelCharGrid::SetCellWidth(int Value)
{
    FCellWidth = std::max(Value, 1);
    update();
}

void TSelCharGrid::SetCellHeight(int Value)
{
    FCellHeight = std::max(Value, 1);
    update();
}

QRect TSelCharGrid::CellRect(int ACol, int ARow) const
{
    return {ACol * (FCellWidth + GridLineWidth), ARow * (FCellHeight + GridLineWidth), FCellWidth,
        FCellHeight};
}

bool TSelCharGrid::CellAt(QPoint Pos, int &ACol, int &ARow) const
{
    // Integer division rounds towards zero, so x -5 would otherwise count as column 0. On failure
    // ACol and ARow keep their values; a point on a line belongs to the cell before it.
    if (Pos.x() < 0 || Pos.y() < 0)
        return false;
    const int c = Pos.x() / (FCellWidth + GridLineWidth);
    const int r = Pos.y() / (FCellHeight + GridLineWidth);
    if (c >= ColCount || r >= RowCount)
        return false;
    ACol = c;
    ARow = r;
    return true;
}

// Clamping makes an arrow key at the edge a move to the same cell, which returns without a repaint
// or change event. OnCanSelect sees the clamped position and can refuse it, leaving the old
// selection.
void TSelCharGrid::MoveTo(int ACol, int ARow)
{
    ACol = std::clamp(ACol, 0, ColCount - 1);
    ARow = std::clamp(ARow, 0, RowCount - 1);
    if (ACol == FCol && ARow == FRow)
        return;
    bool canSelect = true;
    if (FPopup->OnCanSelect)
        FPopup->OnCanSelect(FPopup, ACol, ARow, canSelect);
    if (!canSelect)
        return;
    // The old cell must be marked before the fields change, or its highlight would stay on screen.
    update(CellRect(FCol, FRow));
    FCol = ACol;
    FRow = ARow;
    update(CellRect(FCol, FRow));
    // Posted rather than called, so DoChange runs after the key or mouse event in hand; Qt's queue
    // owns the event.
    QCoreApplication::postEvent(FPopup, new QEvent(PopupChangeEventType()));
}

// The grid never has the focus, so Qt sends it no keys of its own; the popup delivers them here.
void TSelCharGrid::HandOver(QKeyEvent *Event)
{
    keyPressEvent(Event);
}

void TSelCharGrid::keyPressEvent(QKeyEvent *Event)
{
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    switch (Event->key()) {
    case Qt::Key_Left:
        MoveTo(FCol - 1, FRow);
        break;
    case Qt::Key_Right:
        MoveTo(FCol + 1, FRow);
        break;
    case Qt::Key_Up:
        MoveTo(FCol, FRow - 1);
        break;
    case Qt::Key_Down:
        MoveTo(FCol, FRow + 1);
        break;
    case Qt::Key_Home:
        MoveTo(0, ctrl ? 0 : FRow);
        break;
    case Qt::Key_End:
        MoveTo(ColCount - 1, ctrl ? RowCount - 1 : FRow);
        break;
    case Qt::Key_PageUp:
        MoveTo(FCol, 0); // every row is in view: a page is the whole grid
        break;
    case Qt::Key_PageDown:
        MoveTo(FCol, RowCount - 1);
        break;
    default:
        Event->ignore();
        return;
    }
    Event->accept();
}

void TSelCharGrid::mousePressEvent(QMouseEvent *Event)
{
    int c = 0, r = 0;
    if (Event->button() == Qt::LeftButton && CellAt(Event->position().toPoint(), c, r))
        MoveTo(c, r);
}

void TSelCharGrid::mouseMoveEvent(QMouseEvent *Event)
{
    int c = 0, r = 0;
    if ((FPopup->AutoSelect() || Event->buttons() & Qt::LeftButton)
        && CellAt(Event->position().toPoint(), c, r))
        MoveTo(c, r);
}

void TSelCharGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor back = ColorToQColor(FPopup->BgColor(), palette().color(QPalette::Base));
    const QColor lines = palette().color(QPalette::Mid);
    // The line colour goes under everything; the cells painted over it leave the grid lines
    // showing.
    p.fillRect(rect(), lines);
    const QFont font = FontToQFont(FPopup->Font());
    p.setFont(font);
    const QFontMetrics fm(font);
    for (int r = 0; r < RowCount; ++r) {
        for (int c = 0; c < ColCount; ++c) {
            const QRect cell = CellRect(c, r);
            const bool selected = c == FCol && r == FRow;
            // The Active colours are asked for by name because the popup window does not take the
            // focus and would otherwise be painted as inactive.
            p.fillRect(
                cell, selected ? palette().color(QPalette::Active, QPalette::Highlight) : back);
            p.setPen(selected ? palette().color(QPalette::Active, QPalette::HighlightedText)
                              : ColorToQColor(FPopup->Font().Color(), Qt::black));
            const QString s(FPopup->CodeChar(c + r * ColCount));
            const int w = fm.horizontalAdvance(s);
            const int h = fm.height();
            // Centred as the cell's edges say: (left + right - width) / 2.
            const int x = (cell.left() + cell.left() + cell.width() - w) / 2;
            const int y = (cell.top() + cell.top() + cell.height() - h) / 2;
            // drawText takes the baseline, so the ascent is added to the top of the centred text.
            p.drawText(x, y + fm.ascent(), s);
        }
    }
}

// --- the popup -----------------------------------------------------------------------------------

TecSelCharPopup::TecSelCharPopup(TComponent *AOwner)
    : TSyntMemoPopup(AOwner), FGrid(new TSelCharGrid(this))
{
    SetCommandID(703);
    ToolHint()->SetActive(true);
    SetPopupControl(FGrid);
}

TecSelCharPopup::~TecSelCharPopup()
{
    // Unbinding here closes an open popup while this class's overrides and grid still exist; in
    // the base destructor they would be gone.
    SetSyntMemo(nullptr);
}

void TecSelCharPopup::SetFont(const TFont &Value)
{
    FFont = Value;
    FGrid->update();
}

void TecSelCharPopup::SetBgColor(TColor Value)
{
    FBgColor = Value;
    FGrid->update();
}

int TecSelCharPopup::SelChar() const
{
    return FGrid->Row() * TSelCharGrid::ColCount + FGrid->Col();
}

void TecSelCharPopup::SetSelChar(int Code)
{
    // The remainder keeps the sign in C++, hence the second step: -1 becomes 255 and 256 becomes
    // 0. The move still passes through OnCanSelect, so it can be refused.
    Code = ((Code % 256) + 256) % 256;
    FGrid->MoveTo(Code % TSelCharGrid::ColCount, Code / TSelCharGrid::ColCount);
}

// Codes below 128 stand for themselves. Higher ones depend on both code pages: on a 1252 desktop,
// code 233 gives byte E9, which a text in page 1251 shows as a Cyrillic letter.
QChar TecSelCharPopup::CodeChar(int Code) const
{
    if (Code < 128)
        return QChar(char16_t(Code));
    // The byte the desktop's code page gives the code, read in the text's code page.
    const QByteArray bytes
        = UnicodeToCodePage(QString(QChar(char16_t(Code))), SystemAnsiCodePage());
    // Page 0, also used when no editor is bound, falls back to the system page, so encoding and
    // decoding then use the same one.
    const int page = SyntMemo() ? SyntMemo()->Lines()->CodePage : 0;
    const QString s = CodePageToUnicode(bytes, page == 0 ? SystemAnsiCodePage() : page);
    return s.isEmpty() ? QChar(u'?') : s.at(0);
}

// Returning false lets the editor command fall through, as when the text cannot be changed at the
// caret.
bool TecSelCharPopup::Execute()
{
    TCustomSyntaxMemo *memo = SyntMemo();
    if (!memo || memo->ReadOnly() || !memo->CanInsertText(memo->CaretStrPos()))
        return false;
    // Taken at each opening, before the window shows, since the editor's charset may have changed
    // since the last time.
    FFont.SetCharset(memo->Charset());
    ShowPopup(memo->CaretPos());
    return true;
}

// The size is fixed by the cells, so the offered width is ignored. There is one line fewer than
// cells, matching CellRect: ten cells of 20 with 1 pixel lines need 209.
QSize TecSelCharPopup::GetPopupSize(int)
{
    const int g = TSelCharGrid::GridLineWidth;
    return {TSelCharGrid::ColCount * CellWidth() + g * (TSelCharGrid::ColCount - 1),
        TSelCharGrid::RowCount * CellHeight() + g * (TSelCharGrid::RowCount - 1)};
}

void TecSelCharPopup::DoCloseUp(bool Accept)
{
    TSyntMemoPopup::DoCloseUp(Accept);
    // The editor is looked up after the base call, so one unbound during closing gets no text.
    if (Accept && SyntMemo())
        SyntMemo()->InsertText(QString(CodeChar(SelChar())));
}

void TecSelCharPopup::DoChange()
{
    if (FShowCodeHint)
        ToolHint()->SetText(UiText(QStringLiteral("Messages"), QStringLiteral("PopupCharCode"),
            QStringLiteral("Code: $$1"),
            QStringLiteral("%1").arg(SelChar() & 0xFF, 2, 16, QLatin1Char('0')).toUpper()));
    TSyntMemoPopup::DoChange();
}

bool TecSelCharPopup::ParentWndProc(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::ShortcutOverride || Event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(Event);
        const bool accepting
            = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
        if (accepting || IsGridKey(e->key())) {
            if (Event->type() == QEvent::ShortcutOverride) {
                // Qt asks with ShortcutOverride before it sends the key. Accepting claims the key
                // from any shortcut, so it arrives next as a KeyPress, which does the work; acting
                // here as well would handle it twice.
                Event->accept();
            } else if (accepting) {
                CloseUp(true);
            } else {
                FGrid->HandOver(e);
            }
            return true;
        }
    }
    return TSyntMemoPopup::ParentWndProc(Watched, Event);
}

bool TecSelCharPopup::PopupWndProc(QObject *Watched, QEvent *Event)
{
    if (Watched == FGrid && Event->type() == QEvent::MouseButtonRelease) {
        const auto *e = static_cast<QMouseEvent *>(Event);
        if (e->button() == Qt::LeftButton) {
            // The press has already selected the cell, so the release accepts it. Qt keeps sending
            // mouse events to the pressed widget, so a release outside the grid also arrives here
            // and closes without inserting.
            CloseUp(FGrid->rect().contains(e->position().toPoint()));
            return true;
        }
    }
    return TSyntMemoPopup::PopupWndProc(Watched, Event);
}
