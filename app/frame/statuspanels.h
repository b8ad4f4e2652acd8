#pragma once
// The main window's status bar as fifteen panels side by side, each a widget of its own at its
// laid-out width: texts, two pictures that open a menu or toggle a file's write permission, a
// progress bar for long operations and the lock-key states. A click is the panel widget's own
// (a button with its menu, a picture button), never a position computed on the bar.

#include <QObject>
#include <QString>
#include <array>

class QIcon;
class QLabel;
class QProgressBar;
class QStatusBar;
class QToolButton;
class QWidget;

class TStatusPanels : public QObject
{
    Q_OBJECT

public:
    static constexpr int Count = 15;
    static constexpr std::array<int, Count> Widths
        = {140, 100, 75, 80, 100, 100, 40, 90, 20, 20, 70, 150, 35, 45, 92};
    // The panels that are not plain texts (4, 6 and 7 are made by their own owners).
    enum {
        pnLexer = 4,
        pnProgress = 5,
        pnLineEnd = 6,
        pnCoding = 7,
        pnSelMode = 8,
        pnReadOnly = 9
    };

    // The panels' widths in Room pixels: as laid out when they fit; otherwise they give way in
    // order, the free panels first and the caret position and the document's format last, so
    // a narrow window cuts no text in the panels that matter. A panel of width 0 is hidden.
    static std::array<int, Count> FitWidths(int Room);
    static std::array<int, Count> FitWidths(int Room, const std::array<int, Count> &Wanted);
    // Lays the panels out in the row's width (called as the row is resized).
    void Fit(int RowWidth);

    // Takes the status bar's widgets Lexer, LineEnd and Coding (made elsewhere) into their
    // places among the panels.
    TStatusPanels(QStatusBar &Bar, QWidget *Lexer, QWidget *LineEnd, QWidget *Coding);

    // The frame of a panel, at its width.
    QWidget *Panel(int Index) const { return FPanels[Index]; }
    // Text panels (0 to 3, 10 to 14); the others answer their button's text or nothing.
    QString Text(int Index) const;
    void SetText(int Index, const QString &Text);
    // Image indexes of the pictures: 8 the selection mode (123 column, 33 line, 34 normal), 9
    // the read-only state (61 read-only, 94 writable); -1 shows none.
    int Image(int Index) const;
    void SetImage(int Index, int Image);
    // The progress bar of long operations: its panel shows only while one runs (the bar above
    // its minimum and below its maximum), so an idle bar takes no room.
    QProgressBar *Progress() const { return FProgress; }
    bool ProgressRunning() const;
    // Simple: the bar shows Text alone in place of the panels (the incremental search);
    // otherwise the panels come back.
    void SetSimpleText(bool Simple, const QString &Text);
    bool Simple() const { return FSimple; }
    QToolButton *SelectionModeButton() const { return FSelMode; }
    QToolButton *ReadOnlyButton() const { return FReadOnly; }
    // Caps Lock and Num Lock as far as the key events told them (unknown: shown off).
    void SetLockStates(bool CapsLock, bool NumLock);

private:
    QWidget *AddPanel(QStatusBar &Bar, int Index, QWidget *Content);
    // The width a panel asks for: its laid-out width, wider when its text needs it.
    int WantedWidth(int Index) const;
    std::array<QWidget *, Count> FPanels {};
    std::array<QWidget *, Count> FContents {};
    std::array<int, Count> FImages {};
    int FRowWidth = 0;
    QStatusBar &FBar;
    QWidget *FRow = nullptr;
    bool FSimple = false;
    QProgressBar *FProgress = nullptr;
    QToolButton *FSelMode = nullptr;
    QToolButton *FReadOnly = nullptr;
};

// The picture of an image index the status bar uses; null for an unknown one.
QIcon StatusPicture(int Image);
