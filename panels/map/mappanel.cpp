/*
 * Links the document and its reduced map in both directions. From the document, SyncMapData lends
 * the map its text source, colours and analyser, then SyncMapPos turns the scroll position into a
 * map top line and two band lines, which MajZoneVisible paints as a search mark. From the map, a
 * left press or drag runs through PointAt, OnPoint, ClicCarte and OnMapClick to CarteClick, which
 * moves the document's caret and view. FLineTop and FLineBottom keep the last synchronised band,
 * so the data has to be in place before the position is computed. InstallMapPanel connects these
 * callbacks to the command registry.
 */
#include "panels/map/mappanel.h"

#include "app/commands/commandregistry.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "engine/memo/settings/caret.h"
#include "engine/memo/settings/defaultstyles.h"
#include "engine/memo/settings/gutter.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/store/rangelist.h"
#include "engine/text/styles/styles.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// --- arithmetic --------------------------------------------------------------------------------

int minimap::MapTopLine(int DocLines, int DocVisible, int DocTop, int MapVisible)
{
    int range = DocLines - DocVisible;
    // A document that fits in its view has nothing to scroll; 1 keeps the division below valid.
    if (range <= 0)
        range = 1;
    const int extra = std::max(DocLines - MapVisible, 0);
    return int(qint64(DocTop) * extra / range);
}

int minimap::BandBottom(int DocTop, int DocVisible, int MapLines)
{
    return std::min(DocTop + DocVisible, MapLines - 1);
}

int minimap::CenteredTopLine(int CaretLine, int ClientHeight, int LineHeight)
{
    if (LineHeight <= 0)
        return std::max(CaretLine, 0);
    return std::max(CaretLine - ClientHeight / LineHeight / 2, 0);
}

// --- the map's editor --------------------------------------------------------------------------

TMapEditor::TMapEditor(QWidget *Parent) : TSyntaxMemo(Parent)
{
    setObjectName(QStringLiteral("editeurMap"));
    Lines()->Clear();
    Caret()->SetVisible(false);
    SetOptions(Options() | soDisableSelection);
    SetOptionsEx(OptionsEx() | soKeepSearchMarks);
    SetDisableFolding(true);
    Gutter()->SetVisible(false);
    SetReadOnly(true);
    SetZoom(TfMap::kDefaultZoom);
    // The text is the document's: nothing typed, dropped or pasted here reaches it, whatever
    // its own read-only state.
    OnBeforeInsert = [](QObject *, int &, QString &, bool &Accept) { Accept = false; };
    OnBeforeDelete = [](QObject *, int &, int &, bool &Accept) { Accept = false; };
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(false);
}

void TMapEditor::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y, bool)
{
    // No focus, no selection: the keyboard stays with the document.
    if (Button != Qt::LeftButton)
        return;
    FMouseDown = true;
    PointAt(X, Y, false);
}

void TMapEditor::MouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    // Only a left press sets FMouseDown, so moving the pointer over the map without it leaves the
    // document where it is.
    if (FMouseDown)
        PointAt(X, Y, true);
}

void TMapEditor::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers, int, int)
{
    if (Button == Qt::LeftButton)
        FMouseDown = false;
}

void TMapEditor::Notification(TComponent *AComponent, TOperation Operation)
{
    // The base class may clear the source while it handles the notification. Comparing before and
    // after tells that loss from notifications about other components.
    const bool bound = TextSource() != nullptr;
    TSyntaxMemo::Notification(AComponent, Operation);
    if (bound && !TextSource() && OnSourceGone)
        OnSourceGone();
}

void TMapEditor::PointAt(int X, int Y, bool Dragging)
{
    if (Lines()->Count() == 0)
        return;
    // The caret moves before OnPoint is called because the listeners take the target position from
    // the map's caret.
    SetCaretPos(MouseToCaret(X, Y));
    if (OnPoint)
        OnPoint(Dragging);
}

// --- the panel ---------------------------------------------------------------------------------

TfMap::TfMap(QWidget *Parent) : QWidget(Parent), FMap(new TMapEditor(this))
{
    setObjectName(QStringLiteral("fMap"));
    resize(260, 474);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FMap);

    // The band is the map's one search mark.
    TSyntaxFormat *band = FMap->DefaultStyles()->SearchMark();
    TFont font = band->Font();
    font.SetColor(clNone);
    band->SetFont(font);
    band->SetBgColor(MakeColor(kBandColor));

    FZoomMenu = new QMenu(this);
    FZoomMenu->setObjectName(QStringLiteral("pmemMiniMap"));
    for (int zoom = 10; zoom <= 100; zoom += 10) {
        QAction *item = FZoomMenu->addAction(QStringLiteral("%1%").arg(zoom));
        item->setObjectName(QStringLiteral("N%1").arg(zoom));
        item->setData(zoom);
        connect(item, &QAction::triggered, this, [this, zoom] { SetMapZoom(zoom); });
    }
    FMap->SetPopupMenu(FZoomMenu);

    // The document closed: once it is gone, the one in front takes its place.
    FMap->OnSourceGone = [this] {
        // The call waits for the event loop, so the closing document can finish going away first.
        // Visibility is tested when the timer fires, since the panel may have been hidden
        // meanwhile, and the timer is dropped if the panel is destroyed.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && OnShown)
                OnShown();
        });
    };
    FMap->OnPoint = [this](bool Dragging) {
        // A drag repaints the band from the last synchronised lines before the document is moved;
        // a plain click goes straight to the move.
        if (Dragging)
            MajZoneVisible();
        ClicCarte();
    };
}

void TfMap::SyncMapData(TCustomSyntaxMemo *Src)
{
    // Null releases the text source and the analyser and removes the band, leaving the map
    // attached to no document.
    if (!Src) {
        FMap->SetTextSource(nullptr);
        FMap->SetSyntaxAnalyzer(nullptr);
        FMap->ResetSearchMarks();
        return;
    }
    TCustomSyntaxMemo::TUpdateBracket update(*FMap);
    FMap->SetColor(Src->Color());
    // Only the text colour is taken over; the map keeps the rest of its own font.
    TFont font = FMap->Font();
    font.SetColor(Src->Font().Color());
    FMap->SetFont(font);
    FMap->SetTextSource(Src->TextSource());
    FMap->SetSyntaxAnalyzer(Src->SyntaxAnalyzer());
}

void TfMap::SyncMapPos(TCustomSyntaxMemo &Src)
{
    TCustomSyntaxMemo::TUpdateBracket update(*FMap);
    const int lines = Src.Lines()->Count();
    const int shown = Src.VisibleLines();
    // The map's proportional top line is set first, because MajZoneVisible starts from it and
    // scrolls further only if the band would be out of view.
    FMap->SetTopLine(minimap::MapTopLine(lines, shown, Src.TopLine(), FMap->VisibleLines()));
    FLineTop = Src.TopLine();
    FLineBottom = minimap::BandBottom(FLineTop, shown, FMap->Lines()->Count());
    MajZoneVisible();
}

void TfMap::SetMapZoom(int N)
{
    FMap->SetZoom(N);
}

void TfMap::MajZoneVisible()
{
    TCustomSyntaxMemo::TUpdateBracket update(*FMap);
    const int count = FMap->Lines()->Count();
    FMap->ResetSearchMarks();
    if (count == 0 || FLineBottom < 0)
        return;
    // The text may have shrunk since the last SyncMapPos, so the stored lines are brought back
    // into it. The empty case has already returned, which keeps the clamp's upper bound at 0 or
    // more.
    const int top = std::clamp(FLineTop, 0, count - 1);
    const int bottom = std::clamp(FLineBottom, top, count - 1);
    if (top < FMap->TopLine()) {
        FMap->SetTopLine(top);
    } else {
        const int lastShown = FMap->TopLine() + FMap->VisibleLines() - 1;
        if (lastShown < bottom)
            FMap->SetTopLine(FMap->TopLine() + bottom - lastShown);
    }
    const int start = FMap->CaretPosToStrPos(QPoint(0, top));
    const int end = FMap->CaretPosToStrPos(QPoint(0, bottom));
    FMap->SetSearchMark(start, end - start, true);
    FMap->Invalidate();
}

void TfMap::ClicCarte()
{
    if (OnMapClick)
        OnMapClick(*FMap);
}

void TfMap::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    if (OnShown)
        OnShown();
}

void TfMap::hideEvent(QHideEvent *Event)
{
    // A hidden map follows no edits: it takes the document again when it shows.
    SyncMapData(nullptr);
    QWidget::hideEvent(Event);
}

// --- the window's side -------------------------------------------------------------------------

void CarteClick(const TCustomSyntaxMemo &Map, TCustomSyntaxMemo *Editeur, int ClientHeight)
{
    // The map's caret means something only in the same text, so an editor on another source is
    // left alone.
    if (!Editeur || Editeur->TextSource() != Map.TextSource())
        return;
    TCustomSyntaxMemo::TUpdateBracket update(*Editeur);
    // The caret goes first, so that the explicit top line has the last word on scrolling. Its line
    // is then read back from the editor, which takes in any adjustment made there.
    Editeur->SetCaretPos(Map.CaretPos());
    Editeur->SetTopLine(
        minimap::CenteredTopLine(Editeur->CaretPos().y(), ClientHeight, Editeur->DefLineHeight()));
}

TfMap *InstallMapPanel(TCommandRegistry &Registry)
{
    auto *dock = Registry.Window().findChild<QDockWidget *>(QStringLiteral("TfMap"));
    auto *panel = new TfMap(dock ? static_cast<QWidget *>(dock) : &Registry.Window());
    if (dock) {
        // The old widget must be fetched before setWidget, after which the dock returns the panel.
        // Qt does not delete a replaced dock widget, hence the explicit delete.
        QWidget *placeholder = dock->widget();
        dock->setWidget(panel);
        delete placeholder;
    } else {
        panel->setWindowFlag(Qt::Tool);
    }
    const TCommandContext &context = Registry.Context();
    // The registry is captured by reference and has to outlive the panel. The editor and services
    // are looked up at each click, so the document active at that moment is the one moved.
    panel->OnMapClick = [&Registry](TCustomSyntaxMemo &Map) {
        // The caret line in the middle of the document's own view, which the window's docks
        // and bars make smaller than the window.
        TCustomSyntaxMemo *editor = Registry.Context().Editor();
        if (!editor)
            return;
        CarteClick(Map, editor, editor->height());
        if (IMainWindowServices *services = Registry.Context().Services)
            services->UpdateStatusBar(editor);
    };
    panel->OnShown = [&Registry] {
        if (IMainWindowServices *services = Registry.Context().Services) {
            // Data comes before position: SyncMapPos measures the band against the line count of
            // the text the map holds.
            services->SyncMapData();
            services->SyncMapPos();
        }
    };
    // Another document brought forward is shown at once.
    if (auto *area = qobject_cast<QMdiArea *>(Registry.Window().centralWidget()))
        QObject::connect(area, &QMdiArea::subWindowActivated, panel, [panel] {
            if (panel->isVisible() && panel->OnShown)
                panel->OnShown();
        });
    if (context.SetMapPanel)
        context.SetMapPanel(panel);

    TCommandSpec strip;
    strip.Name = QStringLiteral("actMiniCarte");
    strip.Caption = QStringLiteral("Barre mini carte");
    strip.Menu = QStringLiteral("affichage");
    strip.MenuOrder = 105;
    strip.Checkable = true;
    strip.Execute = [&Registry] {
        TMDIChild *document = Registry.Context().Document();
        if (!document || !document->PanelMap())
            return;
        QWidget *map = document->PanelMap();
        // isHidden tells the strip's own state even when its parent is not on screen, where
        // isVisible would be false for an open strip and the toggle would fail to close it.
        map->setVisible(map->isHidden());
        if (!map->isHidden())
            document->SyncMap();
    };
    Registry.Add(strip);
    return panel;
}
