#pragma once
// Everything the hexadecimal editor does, without a widget: the byte block, the selection,
// the two change lists, the commands with search and replace, the layout in character cells,
// the caret's place and the painting onto any TCanvas. The widget (TKCustomHexEditor) only
// supplies the view hooks below and turns Qt events into the input handlers; tests drive
// this class directly with a client size of their choosing.
//
// Coordinates: a position is a TKHexEditorSelection (byte index, digit); columns and scroll
// positions are counted in character cells, client points in pixels.

#include "documents/hex/hexbuffer.h"
#include "documents/hex/hexchangelist.h"
#include "documents/hex/hexcolors.h"
#include "documents/hex/hexeditcommon.h"
#include "documents/hex/hexeditortypes.h"
#include "platform/core/graphicvalues.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>

class QIODevice;
class TCanvas;

// The data of a command: a client point (goto), a digit or byte value (insert char), a digit
// text or a text of bytes (insert digits, insert string), or a search record.
using TKEditCommandData = std::variant<std::monostate, QPoint, int, QString, TKEditSearchData *>;

// What one paint pass draws: the lines first..last from column leftChar into rect.
struct TKHexEditorPaintData
{
    QRect Rect;
    int TopLine = 0;
    int BottomLine = 0;
    int LeftChar = 0;
    int CharWidth = 0;
    int CharHeight = 0;
    int CharSpacing = 0;
    bool Printing = false;
    bool CaretShown = false;
};

class TKHexEditorCore
{
public:
    using TNotifyEvent = std::function<void(TKHexEditorCore *sender)>;
    using TKEditReplaceTextEvent = std::function<void(TKHexEditorCore *sender,
        const QString &textToFind, const QString &textToReplace, TKEditReplaceAction &action)>;
    using TKEditDropFilesEvent
        = std::function<void(TKHexEditorCore *sender, int x, int y, const QStringList &files)>;

    // The private clipboard format that carries the raw bytes beside the mapped text.
    static QString ClipboardFormat();

    TKHexEditorCore();
    virtual ~TKHexEditorCore();
    TKHexEditorCore(const TKHexEditorCore &) = delete;
    TKHexEditorCore &operator=(const TKHexEditorCore &) = delete;

    // --- data --------------------------------------------------------------------------------
    bool Empty() const { return FBuffer.Empty(); }
    int Size() const { return FBuffer.Size(); }
    const uint8_t *Buffer() const { return FBuffer.Data(); }
    QByteArray Data() const;
    // Copies the bytes in as the new content (change lists emptied).
    void SetData(const QByteArray &bytes);
    void SetData(const uint8_t *data, int64_t size);
    QByteArray Lines(int index) const;
    void SetLines(int index, const QByteArray &bytes);
    int LineCount() const;
    void Clear();
    void ClearUndo();
    void LoadFromFile(const QString &fileName);
    void LoadFromStream(QIODevice &stream);
    void SaveToFile(const QString &fileName) const;
    void SaveToStream(QIODevice &stream) const;
    // The only two ways the size changes; positions and counts outside the data do nothing.
    bool InsertBytes(int pos, const QByteArray &bytes);
    bool DeleteBytes(int pos, int count);
    void Assign(const TKHexEditorCore &source);

    // --- selection ---------------------------------------------------------------------------
    TKHexEditorSelection SelStart() const { return FSelStart; }
    TKHexEditorSelection SelEnd() const { return FSelEnd; }
    TKHexEditorSelection CaretPos() const { return FSelEnd; }
    void SetSelStart(TKHexEditorSelection value);
    void SetSelEnd(TKHexEditorSelection value);
    TKHexEditorSelection SelLength() const;
    void SetSelLength(TKHexEditorSelection value);
    bool SelAvail() const { return SelLength().Index > 0; }
    TKHexEditorSelection GetRealSelStart() const;
    TKHexEditorSelection GetRealSelEnd() const;
    TKHexEditorSelText SelText() const;
    bool SelectionValid(TKHexEditorSelection sel, TKHexEditorArea area) const;
    void ValidateSelection(TKHexEditorSelection &sel, TKHexEditorArea area) const;

    // --- properties --------------------------------------------------------------------------
    TKHexEditorAddressMode AddressMode() const { return FAddressMode; }
    void SetAddressMode(TKHexEditorAddressMode value);
    QString AddressPrefix() const { return FAddressPrefix; }
    void SetAddressPrefix(const QString &value);
    int AddressSize() const { return FAddressSize; }
    void SetAddressSize(int value);
    int AreaSpacing() const { return FAreaSpacing; }
    void SetAreaSpacing(int value);
    int CharSpacing() const { return FCharSpacing; }
    void SetCharSpacing(int value);
    int DigitGrouping() const { return FDigitGrouping; }
    void SetDigitGrouping(int value);
    TKHexEditorDisabledDrawStyle DisabledDrawStyle() const { return FDisabledDrawStyle; }
    void SetDisabledDrawStyle(TKHexEditorDisabledDrawStyle value);
    TKHexEditorDrawStyles DrawStyles() const { return FDrawStyles; }
    void SetDrawStyles(TKHexEditorDrawStyles value);
    TKHexEditorArea EditArea() const { return FEditArea; }
    void SetEditArea(TKHexEditorArea value);
    // The font's colour is not used: the colour set gives every text colour.
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &font);
    int LineHeightPercent() const { return FLineHeightPercent; }
    void SetLineHeightPercent(int value);
    int LineSize() const { return FLineSize; }
    void SetLineSize(int value);
    TKEditOptions Options() const { return FOptions; }
    void SetOptions(TKEditOptions value);
    bool ReadOnly() const { return FStates & elReadOnly; }
    void SetReadOnly(bool value);
    TKHexEditorScrollBars ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TKHexEditorScrollBars value);
    int ScrollSpeed() const { return FScrollSpeed; }
    void SetScrollSpeed(int value);
    int UndoLimit() const { return FUndoList->Limit(); }
    void SetUndoLimit(int value);
    const TKEditCharMapping &CharMapping() const { return FCharMapping; }
    void SetCharMapping(const TKEditCharMapping &value);
    const TKEditKeyMapping &KeyMapping() const { return FKeyMapping; }
    void SetKeyMapping(const TKEditKeyMapping &value) { FKeyMapping = value; }
    TKEditKey CommandKey(TKEditCommand command) const;
    void SetCommandKey(TKEditCommand command, TKEditKey key);
    bool InsertMode() const { return !(FStates & elOverwrite); }
    bool CaretVisible() const { return FStates & elCaretVisible; }
    TKHexEditorStates States() const { return FStates; }
    bool Modified() const;
    void SetModified(bool value);
    TKHexEditorColors &Colors() { return *FColors; }
    const TKHexEditorColors &Colors() const { return *FColors; }
    int CharWidth() const { return FCharWidth; }
    int CharHeight() const { return FCharHeight; }
    int LeftChar() const { return FLeftChar; }
    void SetLeftChar(int value);
    int TopLine() const { return FTopLine; }
    void SetTopLine(int value);
    // Positions at the corners of the whole-cell client rectangle (EditArea is left alone).
    TKHexEditorSelection FirstVisibleIndex() const;
    TKHexEditorSelection LastVisibleIndex() const;
    TKHexEditorChangeList &UndoList() { return *FUndoList; }
    TKHexEditorChangeList &RedoList() { return *FRedoList; }

    // --- commands (hexeditor_commands.cpp, hexeditor_editing.cpp, hexsearch.cpp) -------------
    virtual bool CommandEnabled(TKEditCommand command) const;
    virtual bool ExecuteCommand(TKEditCommand command, const TKEditCommandData &data = {});
    bool CanScrollFor(TKEditCommand command) const;
    int PageWidthBytes() const;

    // Input handlers: the widget calls these with its events.
    // Returns true when the key ran a command (the key is consumed).
    bool KeyDown(int key, uint16_t shift);
    void KeyPress(QChar c);
    void MouseDown(QPoint point, bool shift);
    void MouseMove(QPoint point);
    void MouseUp();
    void MouseWheel(int delta, bool ctrl);
    void ScrollTimerTick();
    void DropFiles(int x, int y, const QStringList &files);

    // --- layout (hexeditor_layout.cpp) -------------------------------------------------------
    TKHexEditorAreaDimensions GetAreaDimensions() const;
    int GetClientWidthChars() const;
    int GetClientHeightChars() const;
    QRect GetModifiedClientRect() const;
    int GetMaxLeftChar(int extent = 0) const;
    int GetMaxTopLine(int extent = 0) const;
    QPoint SelToPoint(TKHexEditorSelection sel, TKHexEditorArea area) const;
    TKHexEditorSelection PointToSel(QPoint point, bool outOfArea, TKHexEditorArea &area) const;
    bool CaretInView() const;
    enum TScrollCode {
        scLineUp,
        scLineDown,
        scPageUp,
        scPageDown,
        scThumbPosition,
        scThumbTrack,
        scEndScroll,
        scBy
    };
    void ScrollTo(Qt::Orientation axis, TScrollCode code, int position, bool update);
    void ScrollBy(int columns, int lines, bool update);
    void UpdateScrollRange();
    void UpdateCharMetrics();
    void UpdateEditCaret(bool recreate);
    // The caret as the view draws it: a rectangle in client pixels, empty when hidden.
    QRect CaretRect() const { return FCaretShown ? FCaretRect : QRect(); }

    // --- painting (hexeditor_paint.cpp) ------------------------------------------------------
    // The address shown for a line starting at `offset`.
    QString AddressText(int offset) const;
    void PaintLines(TCanvas &canvas, const TKHexEditorPaintData &data);
    // Paints the whole view as the control shows it (the widget's paint handler).
    void PaintView(TCanvas &canvas);
    // Paints into rect from column leftChar and line topLine, without the inactive caret; the
    // canvas's clip is put back afterwards.
    void PaintToCanvasEx(TCanvas &canvas, const QRect &rect, int leftChar, int topLine);

    // --- events --------------------------------------------------------------------------------
    TNotifyEvent OnChange;
    TKEditDropFilesEvent OnDropFiles;
    TKEditReplaceTextEvent OnReplaceText;

protected:
    // View hooks: a headless editor answers from the fields below; the widget overrides.
    virtual int ClientWidth() const { return FClientWidth; }
    virtual int ClientHeight() const { return FClientHeight; }
    virtual bool IsFocused() const { return FFocused; }
    virtual bool IsEnabledView() const { return FEnabled; }
    virtual bool IsShownView() const { return true; }
    virtual void Invalidate() { ++FInvalidateCount; }
    virtual void FocusEditor() {}
    virtual void ScrollBarsChanged() {}
    virtual void CaretChanged() {}
    virtual void StartScrollTimer() { FScrollTimerActive = true; }
    virtual void StopScrollTimer() { FScrollTimerActive = false; }
    virtual bool ScrollTimerActive() const { return FScrollTimerActive; }
    virtual QPoint MouseClientPos() const { return FMousePos; }
    virtual void FontChanged();

public:
    // Headless view state, for tests and for painting without a widget.
    void SetClientSize(int width, int height);
    void SetFocused(bool value);
    void SetEnabledView(bool value);
    int InvalidateCount() const { return FInvalidateCount; }
    void SetMouseClientPos(QPoint p) { FMousePos = p; }
    bool ScrollTimerRunning() const { return ScrollTimerActive(); }

    // Scroll bar state computed by UpdateScrollRange (the widget copies it onto its bars).
    struct TScrollBarState
    {
        bool Visible = false;
        int Max = 0; // range is 0..Max
        int Page = 0;
        int Position = 0;
    };
    TScrollBarState HorzScrollBar() const { return FHorzBar; }
    TScrollBarState VertScrollBar() const { return FVertBar; }

protected:
    // Changes of the data, all recorded on the undo list (hexeditor_editing.cpp).
    void AddCaretUndo(bool force);
    void AddByteUndo(TKHexEditorChangeReason reason, uint8_t byte, bool inserted);
    void AddBytesUndo(TKHexEditorChangeReason reason, int start, int count, bool inserted);
    void AddTextUndo(TKHexEditorChangeReason reason, const QByteArray &text, bool inserted);
    void NotifyChange();
    void ResetAfterLoad();
    void ValidateEditArea();
    void SelectionChanged(bool collapse, bool scroll = true);
    void MoveCaretLeft();
    void MoveCaretRight();
    void ScrollToPoint(QPoint point, bool startTimer, bool force);
    void SelectToPoint(QPoint point, bool clip);
    void ShowEditCaret();
    void HideEditCaret();

private:
    int ColumnOf(int m, int digit, TKHexEditorArea area) const;
    bool NavigationEnabled(TKEditCommand command) const;
    void ExecuteNavigation(TKEditCommand command, const TKEditCommandData &data, bool &result);
    bool ExecuteScroll(TKEditCommand command);
    bool ExecuteEditing(TKEditCommand command, const TKEditCommandData &data);
    static bool ClipboardHasData();
    bool InsertChar(int value);
    bool InsertDigits(const QString &digits);
    bool InsertString(const QByteArray &bytes);
    void ClearIndexSelection();
    void ClearSelection();
    void DeleteRange(TKEditCommand command);
    void SelectAll();
    void Undo();
    void Redo();
    void ApplyUndoItem(const TKHexEditorChangeItem &item, bool redo);
    void Copy();
    void Paste();
    bool Search(TKEditCommand command, TKEditSearchData *data);
    int FindForward(const QByteArray &pattern, int from, int to, bool exact) const;
    int FindBackward(const QByteArray &pattern, int from, int to, bool exact) const;
    bool MatchAt(int pos, const QByteArray &pattern, bool exact) const;
    void ReplaceSelection(const QByteArray &replacement);
    void ShowCaretCentred();
    TKHexEditorChangeItem *NextInRun(
        TKHexEditorChangeList &List, uint32_t Group, TKHexEditorChangeReason RunReason) const;
    QString SelectionToDigitText(TKHexEditorSelection start, TKHexEditorSelection end) const;
    QString SelectionToByteText(int start, int end, bool mapped) const;
    void ReplaceNibble(int index, int digit, int value);

    THexByteBuffer FBuffer;
    TKHexEditorAddressMode FAddressMode = eamHex;
    QString FAddressPrefix = QStringLiteral("0x");
    int FAddressSize = 8;
    int FAreaSpacing = 1;
    int FCharHeight = 8;
    TKEditCharMapping FCharMapping;
    int FCharSpacing = 0;
    int FCharWidth = 6;
    std::unique_ptr<TKHexEditorColors> FColors;
    int FDigitGrouping = 2;
    TKHexEditorDisabledDrawStyle FDisabledDrawStyle = eddBright;
    TKHexEditorDrawStyles FDrawStyles = KHexEditorDefaultDrawStyles;
    TKHexEditorArea FEditArea = eaDigits;
    TFont FFont;
    int FFontHeight = 0;
    TKEditKeyMapping FKeyMapping;
    int FLeftChar = 0;
    int FLineHeightPercent = 130;
    int FLineSize = 16;
    int FMouseWheelAccumulator = 0;
    TKEditOptions FOptions = eoGroupUndo;
    std::unique_ptr<TKHexEditorChangeList> FRedoList;
    TKHexEditorScrollBars FScrollBars = ssBoth;
    int FScrollDeltaX = 0;
    int FScrollDeltaY = 0;
    int FScrollSpeed = 100;
    TKHexEditorSelection FSelEnd;
    TKHexEditorSelection FSelStart;
    TKHexEditorStates FStates = 0;
    int FTopLine = 0;
    int FTotalCharSpacing = 0;
    std::unique_ptr<TKHexEditorChangeList> FUndoList;

    TScrollBarState FHorzBar, FVertBar;
    QRect FCaretRect;
    bool FCaretShown = false;
    int FClientWidth = 400;
    int FClientHeight = 300;
    bool FFocused = false;
    bool FEnabled = true;
    bool FScrollTimerActive = false;
    QPoint FMousePos;
    int FInvalidateCount = 0;
};
