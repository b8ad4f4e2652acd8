#pragma once
// The marks of one document window: bookmarks, error lines found in a tool's output, search
// hits, column markers, the COBOL margins and the synchronised-editing gutter marks, shown in
// the main editor's gutter and on the marker strip. The window makes one and keeps it for its
// life; the main window drives it through TMDIChild::Marks().
//
// Bookmarks and error marks are text offsets in the window's lists (FBreakPoints,
// FErrorCompile), kept on their lines through every edit. The strip is drawn at once for a
// short text and at most once per 500 ms burst of changes for one above 3000 lines.

#include "platform/core/colors.h"

#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QRect;
class TCustomGutterObject;
class TCustomSyntaxMemo;
class TMDIChild;
class TMarkerStrip;
class TSyntaxMemo;
struct TStripTick;
struct TStripView;

// The colours of the marks on the strip (the main window's settings).
struct TStripColors
{
    TColor Bookmark;
    TColor Occurrence;
    TColor Error;
};

// One tick per marked line, in line order: a bookmark over an error line over a search hit over
// the line's change state (whose colours are the editor's; clNone marks nothing). Each mark is
// placed once by its offset, so the cost is the lines plus the marks, never their product.
std::vector<TStripTick> CollectStripTicks(TCustomSyntaxMemo &Editor, const QList<int> *Bookmarks,
    const QList<int> *Errors, const TStripColors &Colors);
// The strip's view of the editor: line count, top line, the line under its client bottom + 1,
// and the gutter colour as ground.
TStripView StripViewOf(TCustomSyntaxMemo &Editor);

// The delay before a deferred strip refresh; the window's TimerMap stands behind it, tests put
// a fake in its place.
class IMapTimer
{
public:
    virtual ~IMapTimer() = default;
    virtual bool IsActive() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    std::function<void()> OnTick;
};

class TDocumentMarks
{
public:
    // Texts above this many lines refresh the strip through the timer.
    static constexpr int DeferredLineCount = 3000;

    // The last run of a user tool as the console panel records it.
    struct TToolRun
    {
        QString FileName;    // the document the tool ran on
        int OutputLines = 0; // lines in the console's output editor
    };

    TDocumentMarks(TMDIChild &Window, TMarkerStrip *Strip);
    ~TDocumentMarks();
    TDocumentMarks(const TDocumentMarks &) = delete;
    TDocumentMarks &operator=(const TDocumentMarks &) = delete;

    // --- bookmarks ---
    void ToggleBreakpoint(int Line);
    // True when a bookmark lies on the line; the bookmark gutter object's hint then names it.
    bool IsBreakPt(int Line);
    void RemoveAllBreakpoint();
    // Caret to the N-th bookmark (from 1); outside 1..count an information message.
    void GotoMarque(int N);

    // --- gutter tests of search hits and error lines ---
    bool EstLigneOccurrence(int Line);
    bool EstLigneErreur(int Line);
    // Error marks from the window's resultCompil and the error pattern of the settings.
    void ErreurCompileMarque();

    // --- the strip ---
    // Refresh when the window's SynchroAFaire is on: now, or deferred above 3000 lines.
    void SyncMap();
    // Queues the drawing of the strip when it is visible.
    void UpdateMap();
    // The deferred refresh's tick.
    void TimerMapTimer();
    // The strip's picture for a strip of Size, from the current state.
    QImage RenderMap(QSize Size);
    // The strip's ticks: one per marked line, in line order.
    std::vector<TStripTick> MapTicks();
    // A click (or a drag) on the strip at pixel row Y.
    void MapClick(int Y);
    // Times UpdateMap was asked for.
    int MapRequests() const { return FMapRequests; }
    void SetMapTimer(std::unique_ptr<IMapTimer> Timer);

    // --- editor events (bound in the constructor; public for tests) ---
    void TextChanged(int Pos, int Count);
    void GutterClick(int Line, Qt::MouseButton Button, Qt::KeyboardModifiers Shift);
    void GetGutterImage(int Line, std::vector<TCustomGutterObject *> &List);
    void SyncEditGutterClick(int Line);
    void AfterLineDraw(const QRect &Rect, int Line);

    // --- what the main window tells ---
    std::function<TToolRun()> OnGetToolRun;
    // Status-bar panel 4: the end of the current lexer's name.
    std::function<QString()> OnGetLexerPanel;
    // An information message with an OK button (a message box unless replaced).
    std::function<void(const QString &Text)> OnInform;

private:
    TSyntaxMemo &Editor() const;
    void Repaint() const;

    TMDIChild &FWindow;
    TMarkerStrip *FStrip;
    std::unique_ptr<IMapTimer> FTimer;
    bool FDrawQueued = false;
    int FMapRequests = 0;
};
