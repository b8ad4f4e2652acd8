#pragma once
// The print preview: the pages of a printer component drawn by the printer's own page
// operation on a scaled picture of the sheet, one, two or four at a time. It zooms by a
// percentage, to the page width or to whole pages, scrolls, and turns pages from the keys,
// the wheel and the scroll bars; scrolling on past the end of a page turns to the next one.
//
// Sizes are screen pixels: a page at 100 % is the printer's paper size at the screen's
// resolution. The scroll offset is in screen pixels of the zoomed view.

#include "engine/services/print/customprinter.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <functional>

class QPainter;

class TecCustomPreview : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum TPreviewZoomMode {
        zmCustom,
        zmPageWidth,
        zmWholePage
    };
    Q_ENUM(TPreviewZoomMode)
    enum TPreviewMode {
        pm1Page,
        pm2Pages,
        pm4Pages
    };
    Q_ENUM(TPreviewMode)
    enum TBorderStyle {
        bsNone,
        bsSingle
    };
    Q_ENUM(TBorderStyle)
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TecCustomPreview(QWidget *Parent = nullptr);
    ~TecCustomPreview() override;

    TecCustomPrinter *SyntPrinter() const { return FSyntPrinter; }
    void SetSyntPrinter(TecCustomPrinter *Value);
    int Page() const { return FPage; }
    void SetPage(int Value);
    int PageCount() const;
    int Zoom() const { return FZoom; }
    void SetZoom(int Value);
    TPreviewZoomMode ZoomMode() const { return FZoomMode; }
    void SetZoomMode(TPreviewZoomMode Value);
    TPreviewMode PreviewMode() const { return FPreviewMode; }
    void SetPreviewMode(TPreviewMode Value);
    QPoint ScrollOffset() const { return FScrollOffset; }
    void SetScrollOffset(QPoint Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // bsSingle is a sunken frame, bsNone no frame; the zoom follows the client's new size.
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // Pages shown at once: 1, 2 or 4.
    int PagesPerView() const;

    // The printer's pages again (after a change of its settings), then the zoom.
    void UpdatePreview();
    void UpdateZoom();
    // One page and the whole view in screen pixels, zoomed or at 100 %.
    QSize GetPageSize(bool Zoomed) const;
    QSize GetViewSize(bool Zoomed) const;
    // The empty border around the pages.
    QMargins ViewMargin() const { return FViewMargin; }
    // Draws what the viewport shows onto Painter (the paint event and tests).
    void PaintView(QPainter &Painter, const QRect &Area);

    TNotifyEvent OnZoomChanged;
    TNotifyEvent OnPageChanged;

protected:
    virtual void DrawPageFrame(QPainter &Painter, const QRect &Rect);
    void DrawPage(QPainter &Painter, const QRect &Rect, int PageNum);
    bool viewportEvent(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void scrollContentsBy(int Dx, int Dy) override;

private:
    void ClampScrollOffset();
    void UpdateScrollBars();
    void SetBarPolicies();
    void BarAction(Qt::Orientation Bar, int Action);

    QPointer<TecCustomPrinter> FSyntPrinter;
    int FPage = 1;
    int FZoom = 100;
    int FShadowSize = 10;
    QPoint FScrollOffset;
    TPreviewZoomMode FZoomMode = zmCustom;
    TPreviewMode FPreviewMode = pm1Page;
    QMargins FViewMargin {30, 20, 30, 20};
    TColor FColor = clAppWorkSpace;
    TBorderStyle FBorderStyle = bsSingle;
};

// The preview as forms use it.
class TecSyntPreview : public TecCustomPreview
{
    Q_OBJECT
    Q_PROPERTY(TecCustomPreview::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int Zoom READ Zoom WRITE SetZoom)
    Q_PROPERTY(TecCustomPreview::TPreviewZoomMode ZoomMode READ ZoomMode WRITE SetZoomMode)
    Q_PROPERTY(TecCustomPreview::TPreviewMode PreviewMode READ PreviewMode WRITE SetPreviewMode)
    Q_CLASSINFO("Default.BorderStyle", "bsSingle")
    Q_CLASSINFO("Default.Color", "clAppWorkSpace")
    Q_CLASSINFO("Default.Zoom", "100")
    Q_CLASSINFO("Default.ZoomMode", "zmCustom")
    Q_CLASSINFO("Default.PreviewMode", "pm1Page")

public:
    explicit TecSyntPreview(QWidget *Parent = nullptr) : TecCustomPreview(Parent) {}
};
