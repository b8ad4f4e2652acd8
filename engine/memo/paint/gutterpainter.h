#pragma once
// The gutter of the editor: the objects of one line laid out in their bands, the bands with
// their colours and gradients, the line number, the images, the fold line and the fold button,
// and what lies under a point of the gutter (the menu and the mouse cursor there).

#include "platform/core/graphicvalues.h"

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QtCore/qnamespace.h>
#include <memory>
#include <optional>
#include <vector>

class QMenu;
class QPainter;
class TBookmarks;
class TCanvas;
class TClientSyntAnalyzer;
class TCollapsedRanges;
class TCustomGutterObject;
class TGutter;
class TLineInfo;
class TLineNumbers;
class TLineStateDisplay;
class TSyntMemoStrings;
class TUserRanges;

// What the gutter painter reads of its editor and the editor's hooks it calls back.
class IGutterPaintHost
{
public:
    virtual ~IGutterPaintHost() = default;
    virtual TGutter &Gutter() const = 0;
    virtual TLineNumbers &LineNumbers() const = 0;
    virtual TLineStateDisplay &LineStateDisplay() const = 0;
    virtual TBookmarks &Bookmarks() const = 0;
    virtual TCollapsedRanges &Collapsed() const = 0;
    virtual TUserRanges &UserRanges() const = 0;
    virtual TSyntMemoStrings *Lines() const = 0;
    virtual TClientSyntAnalyzer *SyntObj() const = 0;
    virtual const TFont &Font() const = 0;
    // True from the start of the editor's destructor on.
    virtual bool Destroying() const = 0;
    virtual bool FoldingDisabled() const = 0;
    // The top of the text area in client pixels.
    virtual int TextTop() const = 0;
    // The layout record of a line (laid out when needed) and its client rows.
    virtual TLineInfo &LineInfo(int Line) = 0;
    virtual void LineTop(int Line, int &Top, int &Bottom) = 0;
    // The line at client Y, Y moved to that line's top.
    virtual int LineAt(int &Y) = 0;
    // The editor's hooks: the images a handler adds to a line, a band's colour a handler
    // changes, and the text of a line's number.
    virtual void GutterImages(int Line, std::vector<TCustomGutterObject *> &List) = 0;
    virtual void BandColor(int Band, int Line, TColor &Color) = 0;
    virtual QString LineNumberString(int Line) = 0;
};

class TGutterPainter
{
public:
    explicit TGutterPainter(IGutterPaintHost &Host);
    ~TGutterPainter();
    TGutterPainter(const TGutterPainter &) = delete;
    TGutterPainter &operator=(const TGutterPainter &) = delete;

    // The gutter objects of one line, laid out in their bands (Objects lists them).
    void CollectObjects(int Line);
    // Frees the objects handed over by the image hook and empties the list.
    void ClearObjects();
    const std::vector<TCustomGutterObject *> &Objects() const { return FLineInfos; }
    // The bands of one line (-1: the strip below the text) from Top to Bottom.
    void PaintBands(int Line, int Top, int Bottom, TCanvas &Canvas);
    // The whole gutter of one line: bands, number, images, fold line and fold button.
    void PaintLine(TCanvas &Canvas, int Top, int Bottom, int Line, int FoldState);
    // True when PaintLine draws the line's gutter in its buffer, then the buffer at once at
    // (0, Top): the canvas's clip to the gutter's rectangle changes nothing then.
    bool Buffered(const TCanvas &Canvas, int Top, int Bottom) const;
    // Ends the painter kept on the line buffer from one line to the next (end of a paint).
    void EndBuffer();
    // -3 nothing, -2 inside a fold, -1 its last line, 0 start of an open fold, 1 folded.
    int LineFoldState(int Line) const;
    // The menu of the gutter object under client point P, else the gutter's; the cursor over
    // P: the object's, else the band's, else the gutter's.
    QMenu *PopupAt(const QPoint &P);
    Qt::CursorShape CursorAt(const QPoint &P);
    // The gutter object laid out under P, collected for its line (ClearObjects after).
    TCustomGutterObject *CollectObjectAt(const QPoint &P);

private:
    IGutterPaintHost &H;
    // The objects of the line being painted or hit-tested.
    std::vector<TCustomGutterObject *> FLineInfos;
    // The buffer a line's gutter is drawn in when the gutter is double-buffered, with its
    // painter and canvas: kept while lines of one height follow, as making them for every
    // line was much of a gutter's cost. A pixmap, drawn as it is (an image was copied into one
    // for every line).
    std::unique_ptr<QPixmap> FBuffer; // made when first needed: a pixmap needs the application
    std::unique_ptr<QPainter> FBufferPainter;
    std::unique_ptr<TCanvas> FBufferCanvas;
    // The fold button last cut from the strip of buttons, and what it was cut from.
    struct TButtonCell
    {
        qint64 Strip;
        int Index;
        int Width;
        QPixmap Cell;
    };
    std::optional<TButtonCell> FButtonCell;
};
