#pragma once
// What screen readers see of the editor control: an editable multi-line text whose offsets,
// caret and selection are the control's own, whose lines are the visual lines shown, and whose
// changes go through the control's editing operations, so read-only text, the change hooks and
// undo apply to them as to typing.

#include "engine/memo/control/editapi.h"

#include <QAccessibleWidget>

class TCustomSyntaxMemo;

class TMemoAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface
{
public:
    explicit TMemoAccessible(TCustomSyntaxMemo *Memo);

    void *interface_cast(QAccessible::InterfaceType Type) override;
    QAccessible::State state() const override;
    // The value is the whole text.
    QString text(QAccessible::Text Type) const override;

    // QAccessibleTextInterface
    void selection(int SelectionIndex, int *StartOffset, int *EndOffset) const override;
    int selectionCount() const override;
    void addSelection(int StartOffset, int EndOffset) override;
    void removeSelection(int SelectionIndex) override;
    void setSelection(int SelectionIndex, int StartOffset, int EndOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int Position) override;
    QString text(int StartOffset, int EndOffset) const override;
    QString textBeforeOffset(int Offset, QAccessible::TextBoundaryType Boundary, int *StartOffset,
        int *EndOffset) const override;
    QString textAfterOffset(int Offset, QAccessible::TextBoundaryType Boundary, int *StartOffset,
        int *EndOffset) const override;
    QString textAtOffset(int Offset, QAccessible::TextBoundaryType Boundary, int *StartOffset,
        int *EndOffset) const override;
    int characterCount() const override;
    // Screen coordinates.
    QRect characterRect(int Offset) const override;
    int offsetAtPoint(const QPoint &Point) const override;
    void scrollToSubstring(int StartIndex, int EndIndex) override;
    QString attributes(int Offset, int *StartOffset, int *EndOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int StartOffset, int EndOffset) override;
    void insertText(int Offset, const QString &Text) override;
    void replaceText(int StartOffset, int EndOffset, const QString &Text) override;

private:
    TCustomSyntaxMemo *Memo() const;
    // The text of visual line V with its line break, as [Start, End); false past the lines.
    bool VisualLineText(int V, int &Start, int &End) const;
    QString LineBoundary(int Offset, int Step, int *StartOffset, int *EndOffset) const;

    mutable EditApi FApi;
};

// Makes every editor control answer screen readers with TMemoAccessible; runs once.
void InstallMemoAccessibility();
