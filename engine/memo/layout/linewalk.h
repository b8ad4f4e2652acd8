#pragma once
// The walk over one line that drawing, measuring and hit testing share (linelayout.cpp); its
// drawing steps live in paint/rundraw.cpp. Only the control's own files include this.

#include "engine/memo/control/syntaxmemo.h"
#include "engine/text/styles/styles.h"

#include <QPoint>
#include <QRect>
#include <QString>

class TLineInfo;
class TTabList;

// Longest run measured or drawn in one piece, so very long lines are handled in bounded parts.
constexpr int MaxRunLength = 512;
// Re-measuring a wrapped line stops after this many sub-lines kept their breaks.
constexpr int UnchangedSubLinesToStop = 6;

// Drawing a line catches its failure and logs it once; tests set this to see the failure.
extern bool RethrowLineDrawErrors;

// S with its tabs turned into spaces up to the next stops, the first character at visual
// column Column.
QString ExpandTabs(const TTabList &Tabs, const QString &S, int Column, bool AllowZeroTab = false);

class TLineWalk
{
public:
    TLineWalk(TCustomSyntaxMemo &Memo, TCanvas &Canvas, TLineInfo &Info, int Line,
        TProcessLineOper Op, const QRect &R, QPoint Param, int FromPos, int ToPos);
    QPoint Run();

private:
    // Style setup at text offset Pos; answers the character index where the run must end.
    int SetupStyle(int Pos);
    // Run text of Count characters at index Index: tabs expanded from Col, case applied.
    QString RunText(int Index, int Count, int Col) const;
    QSize Measure(const QString &Text);
    int CharHeight();
    // Break search inside the run [Index, Index + Count): the break index, or -1.
    int FindBreak(int Index, int Count);
    int SubLineLeft(int SubLine) const;
    int RecordedBreak(int SubLine) const;
    int AvailableTop(int Height, bool First, bool Last, int &Top) const;

    // Drawing (paint/rundraw.cpp).
    void DrawRun(const QString &Text, int Index, int Count, int Width, int Col);
    void FillStretch(const QRect &Rect);
    void DrawNonPrintedRun(const QString &Raw, int RunX, int Col);
    void DrawLineEnd();
    void DrawLineEndMarks();

    TCustomSyntaxMemo &M;
    TCanvas &C;
    TLineInfo &Info;
    int Line;
    TProcessLineOper Op;
    QRect R;
    int RLeft, RRight;
    QPoint Param;
    int FromPos, ToPos;

    QString Text; // the line part
    int Start = 0, Len = 0;
    bool External = false, Wrapping = false, FixedHeight = false, Dynamic = false;
    bool NoBackground = false, MonoOwn = false;
    int Mask = 0;
    int WrapEdge = 0;
    QSize Cell;
    TSyntaxFormat *LineStyle = nullptr;
    TStyleEntries Entries;

    int Index = 0, Col = 0, X = 0, Y = 0, SubLine = 0, SubStart = 0, SubH = 0;
    bool PrevSpace = false;
};
