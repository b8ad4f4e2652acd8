#pragma once
// The minimap panel: the active document's whole text in a small read-only editor that shares
// the document's text source (no copy of the text, the document's own analysis), the lines the
// document shows marked by a grey band. A click or a drag in the map moves the document there.
//
// The main window keeps it in step (SyncMapData when another document or text is shown,
// SyncMapPos when the document scrolls); the map lets go of a text source when its document
// closes, and of any text while it is hidden.

#include "app/mainwindow/mappanel.h"
#include "engine/memo/multicaret/multicaretmemo.h"

#include <QWidget>
#include <functional>

class QMenu;
class TCommandRegistry;

// The map's arithmetic, apart from any widget.
namespace minimap {
// The map's top line for a document of DocLines lines showing DocVisible of them from DocTop,
// in a map showing MapVisible lines: the map scrolls through its extra lines in the proportion
// the document scrolls through its own.
int MapTopLine(int DocLines, int DocVisible, int DocTop, int MapVisible);
// The last line of the band: the line below the document's view, within the map's lines.
int BandBottom(int DocTop, int DocVisible, int MapLines);
// The top line that puts CaretLine about in the middle of a client area ClientHeight high.
int CenteredTopLine(int CaretLine, int ClientHeight, int LineHeight);
} // namespace minimap

// The map's editor: read-only whatever its text source says, without caret, gutter, folds or
// selection; the left button moves its caret and tells the panel instead of selecting.
class TMapEditor : public TSyntaxMemo
{
    Q_OBJECT

public:
    explicit TMapEditor(QWidget *Parent = nullptr);

    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y,
        bool Double = false) override;
    void MouseMove(Qt::KeyboardModifiers Shift, int X, int Y) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) override;

    void Notification(TComponent *AComponent, TOperation Operation) override;

    bool MouseIsDown() const { return FMouseDown; }
    // A click, and every move while the left button is down, after the caret moved.
    std::function<void(bool Dragging)> OnPoint;
    // The text source shown went away with its document.
    std::function<void()> OnSourceGone;

private:
    void PointAt(int X, int Y, bool Dragging);
    bool FMouseDown = false;
};

class TfMap : public QWidget, public IMapPanel
{
    Q_OBJECT

public:
    static constexpr int kDefaultZoom = 30;
    static constexpr unsigned kBandColor = 0x999999;

    explicit TfMap(QWidget *Parent = nullptr);

    TMapEditor *editeurMap() const { return FMap; }
    QMenu *pmemMiniMap() const { return FZoomMenu; }
    // The document lines the band covers, as last synchronised.
    int LineTop() const { return FLineTop; }
    int LineBottom() const { return FLineBottom; }

    void SyncMapData(TCustomSyntaxMemo *Src) override;
    void SyncMapPos(TCustomSyntaxMemo &Src) override;
    void SetMapZoom(int N);
    // Redraws the band and scrolls the map so that the band shows.
    void MajZoneVisible();
    // Tells OnMapClick.
    void ClicCarte();

    // A click or a drag in the map, with the map's editor (its caret where the mouse is).
    std::function<void(TCustomSyntaxMemo &Map)> OnMapClick;
    // The panel became visible: the window is asked for the active document again.
    std::function<void()> OnShown;

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    TMapEditor *FMap;
    QMenu *FZoomMenu;
    int FLineTop = 0;
    int FLineBottom = 0;
};

// What a click in the map does to the active document's editor (null: nothing): its caret to
// the map's caret, the caret line about in the middle of a client area ClientHeight high.
void CarteClick(const TCustomSyntaxMemo &Map, TCustomSyntaxMemo *Editeur, int ClientHeight);

// Fills the dock "TfMap", hands the panel to the window and adds actMiniCarte (the active
// document's own map strip).
TfMap *InstallMapPanel(TCommandRegistry &Registry);
