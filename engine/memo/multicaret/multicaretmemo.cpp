#include "engine/memo/multicaret/multicaretmemo.h"

#include <QApplication>
#include <QTimer>

TSyntaxMemo::TSyntaxMemo(QWidget *Parent)
    : engine::TSyntaxMemo(Parent), FCaretsTimer(std::make_unique<QTimer>())
{
    FCaretsTimer->setInterval(QApplication::cursorFlashTime() / 2);
}

TSyntaxMemo::~TSyntaxMemo() = default;

int TSyntaxMemo::GetCaretSel(int N) const
{
    return N >= 0 && N < int(FCaretsSel.size()) ? FCaretsSel[size_t(N)] : 0;
}

bool TSyntaxMemo::IsSelectionExist() const
{
    return false;
}
void TSyntaxMemo::AddCaret(QPoint, int, bool) {}
void TSyntaxMemo::DoAddCaretInt(QPoint, int) {}
void TSyntaxMemo::AddCaretsColumn(QPoint, QPoint, TCaretsColumnSelectionType) {}
void TSyntaxMemo::AddCaretsAtLineEnds(QPoint, QPoint) {}
void TSyntaxMemo::RemoveCarets(bool) {}
void TSyntaxMemo::DoInitBaseEditor() {}
void TSyntaxMemo::DoUpdateCarets() {}
void TSyntaxMemo::DoUpdateCaretsSelections() {}
void TSyntaxMemo::SetStaticDraw() {}
void TSyntaxMemo::SetBlinkingDraw() {}
void TSyntaxMemo::SortCarets() {}
void TSyntaxMemo::RemoveDuplicateCarets() {}
bool TSyntaxMemo::CanAddCarets() const
{
    return false;
}
void TSyntaxMemo::CaretsFromSelection(bool, bool) {}
void TSyntaxMemo::CaretsAtLineEnds(bool, bool) {}
void TSyntaxMemo::CaretsFromSearchMarks(bool, bool) {}
void TSyntaxMemo::AddCaretsVertical(bool, int) {}
void TSyntaxMemo::CaretsProps(int &, int &) const {}
void TSyntaxMemo::DoShowInfo() {}
void TSyntaxMemo::DoUpdateMargins() {}
bool TSyntaxMemo::IsTabstopMode() const
{
    return false;
}
void TSyntaxMemo::DoJumpToNextTabstop() {}
bool TSyntaxMemo::IsCaretLine(int) const
{
    return false;
}
void TSyntaxMemo::ExecCommand(int Command, void *Data)
{
    engine::TSyntaxMemo::ExecCommand(Command, Data);
}
void TSyntaxMemo::MouseDown(
    Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, bool Double)
{
    engine::TSyntaxMemo::MouseDown(Button, Shift, X, Y, Double);
}
void TSyntaxMemo::MouseMove(Qt::KeyboardModifiers Shift, int X, int Y)
{
    engine::TSyntaxMemo::MouseMove(Shift, X, Y);
}
void TSyntaxMemo::SetCaretsEnabled(bool Value)
{
    FCaretsEnabled = Value;
}
void TSyntaxMemo::SetCaretsSelEnabled(bool Value)
{
    FCaretsSelEnabled = Value;
}
void TSyntaxMemo::SetCaretsColorIndicator(TCaretsColorIndicator Value)
{
    FCaretsColorIndicator = Value;
}
void TSyntaxMemo::SetCaretsGutterColor(TColor Value)
{
    FCaretsGutterColor = Value;
}
QString TSyntaxMemo::ColMarkersString() const
{
    return {};
}
void TSyntaxMemo::SetColMarkersString(const QString &) {}
void TSyntaxMemo::PaintToCanvas(TCanvas &Canvas)
{
    engine::TSyntaxMemo::PaintToCanvas(Canvas);
}
void TSyntaxMemo::DoScroll()
{
    engine::TSyntaxMemo::DoScroll();
}
void TSyntaxMemo::DrawCarets(TCanvas &) {}
QSize TSyntaxMemo::CaretShapeSize() const
{
    return {};
}
void TSyntaxMemo::BlinkTick() {}
void TSyntaxMemo::GetCaretGutterColor(QObject *, int, int, TColor &) {}
void TSyntaxMemo::CaretLineBeforeDraw(QObject *, const QRect &, int) {}
void TSyntaxMemo::RemoveCaretAt(int) {}
void TSyntaxMemo::DoCtrlClick(QPoint, bool &) {}
