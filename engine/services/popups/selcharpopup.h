#pragma once
// The character picker: a 16 x 16 grid of the character codes 0 to 255 that opens at the caret
// (command 703) and inserts the chosen character. A code above 127 shows and inserts the
// character its byte has in the editor's code page, as the byte would read there once typed
// through the desktop's code page. The tool hint shows the chosen code ("Code: $41").

#include "engine/services/popups/popupcontrol.h"

#include <QWidget>

class TecSelCharPopup;

// The grid itself, drawn by hand: no focus, no scroll bars, lines between the cells.
class TSelCharGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TSelCharGrid(TecSelCharPopup *Popup);

    static constexpr int ColCount = 16;
    static constexpr int RowCount = 16;
    static constexpr int GridLineWidth = 1;
    int Col() const { return FCol; }
    int Row() const { return FRow; }
    // Moves the current cell when OnCanSelect allows it; the change notice is posted.
    void MoveTo(int ACol, int ARow);
    int CellWidth() const { return FCellWidth; }
    void SetCellWidth(int Value);
    int CellHeight() const { return FCellHeight; }
    void SetCellHeight(int Value);
    QRect CellRect(int ACol, int ARow) const;
    // The cell under a point; false outside every cell.
    bool CellAt(QPoint Pos, int &ACol, int &ARow) const;
    // A grid key (arrows, Home, End, Page Up, Page Down) handed over by the popup.
    void HandOver(QKeyEvent *Event);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;

private:
    TecSelCharPopup *FPopup;
    int FCol = 0;
    int FRow = 0;
    int FCellWidth = 16;
    int FCellHeight = 18;
};

class TecSelCharPopup : public TSyntMemoPopup
{
    Q_OBJECT
    Q_PROPERTY(int CellWidth READ CellWidth WRITE SetCellWidth)
    Q_PROPERTY(int CellHeight READ CellHeight WRITE SetCellHeight)
    Q_PROPERTY(bool ShowCodeHint READ ShowCodeHint WRITE SetShowCodeHint)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_CLASSINFO("Default.ShowCodeHint", "True")
    Q_CLASSINFO("Default.AutoSelect", "True")
    Q_CLASSINFO("Default.CommandID", "703")

public:
    using TSelectCellEvent
        = std::function<void(QObject *Sender, int ACol, int ARow, bool &CanSelect)>;

    Q_INVOKABLE explicit TecSelCharPopup(TComponent *AOwner = nullptr);
    ~TecSelCharPopup() override;

    TSelCharGrid *Grid() const { return FGrid; }
    TFont Font() const { return FFont; }
    void SetFont(const TFont &Value);
    int CellWidth() const { return FGrid->CellWidth(); }
    void SetCellWidth(int Value) { FGrid->SetCellWidth(Value); }
    int CellHeight() const { return FGrid->CellHeight(); }
    void SetCellHeight(int Value) { FGrid->SetCellHeight(Value); }
    bool ShowCodeHint() const { return FShowCodeHint; }
    void SetShowCodeHint(bool Value) { FShowCodeHint = Value; }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    TColor BgColor() const { return FBgColor; }
    void SetBgColor(TColor Value);
    // The current cell's code; writing takes the code modulo 256.
    int SelChar() const;
    void SetSelChar(int Code);
    // The character a code shows and inserts in the bound editor.
    QChar CodeChar(int Code) const;

    TSelectCellEvent OnCanSelect;

    bool Execute() override;
    QSize GetPopupSize(int MaxWidth) override;
    void DoCloseUp(bool Accept) override;
    void DoChange() override;
    bool ParentWndProc(QObject *Watched, QEvent *Event) override;
    bool PopupWndProc(QObject *Watched, QEvent *Event) override;

private:
    TSelCharGrid *FGrid;
    bool FShowCodeHint = true;
    bool FAutoSelect = true;
    TFont FFont;
    TColor FBgColor = clWindow;
};
