#pragma once
// The program's editor control: the published editor with extra carets that edit together.
// The editor's own caret stays; while extra carets exist it is hidden and its selection empty,
// the extra carets blink on a timer of their own and their selections show as formatted ranges.
// Editing commands then run once per caret, from the last caret in the text to the first.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/memo/control/publishedmemo.h"

class QTimer;

// Pnt: the clicked caret position; setting Handled gives the click to the editor instead.
using TCtrlClickEvent = std::function<void(QObject *Sender, QPoint Pnt, bool &Handled)>;

class TSyntaxMemo : public engine::TSyntaxMemo
{
    Q_OBJECT
    Q_CLASSINFO("ClassName", "TSyntaxMemo")
    Q_PROPERTY(bool CaretsEnabled READ CaretsEnabled WRITE SetCaretsEnabled)
    Q_PROPERTY(bool CaretsSelEnabled READ CaretsSelEnabled WRITE SetCaretsSelEnabled)
    Q_PROPERTY(TCaretsColorIndicator CaretsColorIndicator READ CaretsColorIndicator WRITE
            SetCaretsColorIndicator)
    Q_PROPERTY(int CaretsGutterBand READ CaretsGutterBand WRITE SetCaretsGutterBand)
    Q_PROPERTY(TColor CaretsGutterColor READ CaretsGutterColor WRITE SetCaretsGutterColor)
    Q_PROPERTY(QString ColMarkersString READ ColMarkersString WRITE SetColMarkersString)
    Q_CLASSINFO("Default.CaretsEnabled", "True")
    Q_CLASSINFO("Default.CaretsSelEnabled", "True")
    Q_CLASSINFO("Default.CaretsColorIndicator", "cciGutterBg")
    Q_CLASSINFO("Default.CaretsGutterBand", "0")
    Q_CLASSINFO("Default.CaretsGutterColor", "clSilver")

public:
    enum TCaretsColorIndicator {
        cciNone,
        cciLineBg,
        cciGutterBg
    };
    Q_ENUM(TCaretsColorIndicator)
    enum TCaretsColumnSelectionType {
        ccsSelEmpty,
        ccsSelToLeft,
        ccsSelToRight
    };
    Q_ENUM(TCaretsColumnSelectionType)

    explicit TSyntaxMemo(QWidget *Parent = nullptr);
    ~TSyntaxMemo() override;

    // --- caret list, modes, commands, mouse, drawing (multicaret/multicaretmemo.cpp)
public:
    // Extra carets; 0 outside multi-caret mode (one caret is never kept: it becomes the normal
    // one).
    int CaretsCount() const { return int(FCarets.size()); }
    QPoint GetCaret(int N) const { return FCarets.at(size_t(N)); }
    int GetCaretSel(int N) const;
    bool IsSelectionExist() const;
    void AddCaret(QPoint Pnt, int ASelCount, bool AddDefaultPos);
    // Appends without any update: for callers that place many carets (see RemoveCarets ...
    // DoInitBaseEditor, SetStaticDraw, BeginUpdate, DoAddCaretInt..., EndUpdate, DoUpdateCarets).
    void DoAddCaretInt(QPoint Pnt, int NSelCount);
    void AddCaretsColumn(QPoint PntFrom, QPoint PntTo, TCaretsColumnSelectionType ASelType);
    void AddCaretsAtLineEnds(QPoint PntFrom, QPoint PntTo);
    void RemoveCarets(bool LeaveFirst = true);
    void DoInitBaseEditor();
    void DoUpdateCarets();
    void DoUpdateCaretsSelections();
    void SetStaticDraw();
    void SetBlinkingDraw();
    void SortCarets();
    void RemoveDuplicateCarets();
    bool CanAddCarets() const;
    void CaretsFromSelection(bool AtStart, bool Delete);
    void CaretsAtLineEnds(bool AtStart, bool Delete);
    void CaretsFromSearchMarks(bool AtStart, bool Delete);
    void AddCaretsVertical(bool Up, int N);
    void CaretsProps(int &NTop, int &NBottom) const;
    void DoShowInfo();
    void DoUpdateMargins();
    bool IsTabstopMode() const;
    void DoJumpToNextTabstop();
    // A caret line: the normal caret's line with fewer than 2 carets, else a line holding a caret.
    bool IsCaretLine(int Line) const;

    void ExecCommand(int Command, void *Data = nullptr) override;
    // 17 and 117 are exchanged before dispatch; this exchanges them back.
    int CallerCommand(int Command) const override;
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y,
        bool Double = false) override;
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;
    // The clock of Ctrl double clicks in milliseconds; tests set their own.
    void SetCaretsClock(std::function<quint32()> Clock) { FCaretsClock = std::move(Clock); }
    // Drawing state, for the program's status and for tests: the blink phase shows the carets.
    bool StaticDraw() const { return FStaticDraw; }
    bool BlinkingActive() const;

    bool CaretsEnabled() const { return FCaretsEnabled; }
    void SetCaretsEnabled(bool Value);
    bool CaretsSelEnabled() const { return FCaretsSelEnabled; }
    void SetCaretsSelEnabled(bool Value);
    TCaretsColorIndicator CaretsColorIndicator() const { return FCaretsColorIndicator; }
    void SetCaretsColorIndicator(TCaretsColorIndicator Value);
    int CaretsGutterBand() const { return FCaretsGutterBand; }
    void SetCaretsGutterBand(int Value) { FCaretsGutterBand = Value; }
    TColor CaretsGutterColor() const { return FCaretsGutterColor; }
    void SetCaretsGutterColor(TColor Value);
    QString ColMarkersString() const;
    void SetColMarkersString(const QString &Value);

    TCtrlClickEvent OnCtrlClick;

    // Tab stops: one entry per marker of the marker stack, low 16 bits the length, high 16 the
    // group.
    std::vector<int> MarkersLen;
    // Column markers; 0 is an empty slot.
    std::array<int, 15> ColMarkers {};
    bool BracketsHilited = false;
    QString UserTag;

protected:
    void PaintToCanvas(TCanvas &Canvas) override;
    QRegion PaintedOverlays() const override;
    void DoScroll() override;
    void DrawCarets(TCanvas &Canvas);
    QSize CaretShapeSize() const;
    void BlinkTick();
    void GetCaretGutterColor(QObject *Sender, int NBand, int NLine, TColor &NColor);
    void CaretLineBeforeDraw(QObject *Sender, const QRect &Rect, int Line);
    void RemoveCaretAt(int N);
    void DoCtrlClick(QPoint Pnt, bool &Handled);
    // The carets on the visible lines with their client points; other entries of FCaretsCoord
    // are not kept up to date.
    void UpdateVisibleCarets();
    // The first and last line that can show in the viewport.
    void VisibleLineRange(int &First, int &Last);
    QRect CaretRect(QPoint Coord) const;
    // Leaves multi-caret mode when a series ended with a single caret.
    void DropSingleCaret();
    // The start of a command that makes a series of carets in place of the selection and every
    // caret; false when carets may not be added.
    bool StartCaretSeries();
    // The end of every command that makes a series of carets: the carets shown, the caret placed
    // (Caret, when given), the gutter repainted, a series of one left, blinking, one change.
    void FinishCaretSeries(const QPoint *Caret = nullptr);
    // A selection within one line makes no carets: it is deleted, or leaves the caret at its
    // start or end. False when the selection spans lines.
    bool SelectionOnOneLine(int First, int Last, bool AtStart, bool Delete);
    // Empties the lines First to Last, last first, in one update.
    void EmptySelectedLines(int First, int Last);
    void RestoreBaseEditor();
    int CaretIndexAt(QPoint Pnt) const;
    // Sorted lines of the carets for IsCaretLine; built per paint when the list is unsorted.
    const std::vector<int> *CaretLines() const;

    // --- per-caret execution (multicaret/caretexec.cpp)
public:
    void ExecCommandForCarets(int Command, void *Data);
    // Moves the other carets after an edit at O; DX below DxLineBreak marks a line break whose
    // new line starts with indentation DxLineBreak - DX.
    void ShiftCarets(QPoint O, int DX, int DY);
    void InsertAtCaret(const QString &Text, QPoint &P, int &DX, int &DY);
    void DeleteCaretSel(QPoint &P, int N, int &DX, int &DY);
    void BackspaceAtCaret(QPoint &P, int &DX, int &DY);
    void MergeCaretSelections(bool Forward);
    void PushCaretsUndo();
    bool PopCaretsUndo();
    static constexpr int DxLineBreak = -1073741823;

protected:
    // Held back while a command runs at the carets: the command reports once, at its end.
    void DoChange() override;

private:
    struct TCaretTrack;
    class TQuietScope;
    void RunCaretStep(int Command, int N, bool AnySel, QPoint &P, QString &Clip);
    bool NavigateCaret(int Command, QPoint &P);
    bool ReplaceAtCaret(int Pos, int Count, const QString &Text);
    // Len, when given, receives the length of the clamped caret's line.
    QPoint ClampedCaret(QPoint P, int *Len = nullptr) const;
    // CaretPosToStrPos(P) when Len is the length of P's line: no second look at the line.
    int CaretOffset(QPoint P, int Len) const;
    TCaretTrack *FTrack = nullptr;            // the running command's, on its stack
    bool FQuiet = false;                      // a command at the carets is changing the text
    std::vector<int> FTrackOffs, FTrackExtra; // the room of TCaretTrack, kept between commands

    // --- state shared by both files
protected:
    bool FCaretsEnabled = true;
    bool FCaretsSelEnabled = true;
    TCaretsColorIndicator FCaretsColorIndicator = cciGutterBg;
    std::unique_ptr<QTimer> FCaretsTimer;
    std::vector<QPoint> FCarets;      // caret positions (column, line)
    std::vector<QPoint> FCaretsCoord; // client top-left pixel; kept for FVisibleCarets only
    std::vector<int> FCaretsSel;      // signed selection length; < 0 runs back from the caret
    int FCaretsGutterBand = 0;
    TColor FCaretsGutterColor = clSilver;
    QSize FTextExt;
    bool FPrevReplaceMode = false;
    bool FPrevDrawFocus = false;
    bool FPrevDrawLine = false;
    bool FPrevSaved = false;
    std::vector<int> FListDups;
    std::deque<std::vector<QPoint>> FListUndo;
    std::vector<int> FListOffsets;
    QStringList FListClip;
    bool FStaticDraw = false;
    QPoint FMouseDownPoint {-1, -1};
    int FMouseDownCaret = -1;
    quint32 FMouseDblTick = 0;
    QPoint FMouseDblPoint {-1, -1};
    // Indexes of the carets on the visible lines, as last computed, and the blink phase.
    std::vector<int> FVisibleCarets;
    bool FBlinkOn = true;
    bool FLeftDown = false;
    bool FInPaint = false;
    mutable std::vector<int> FCaretLines;
    mutable bool FCaretLinesValid = false;
    std::function<quint32()> FCaretsClock;
    // The formatted ranges of the text source are the carets' own (none of the user's).
    bool FOwnFormatting = false;
};

using TCaretsColorIndicator = TSyntaxMemo::TCaretsColorIndicator;
using TCaretsColumnSelectionType = TSyntaxMemo::TCaretsColumnSelectionType;
