/*
 * Shows a small text window beside an open popup and keeps it in step with the hint's properties.
 * Setters such as SetText store a value and run UpdateHint, which either hides the window or
 * sizes, places and shows it. The placement code asks HintSize how large the hint is for an
 * offered width, and the window's paint event comes back to PaintHint. Formatted text is measured
 * and drawn by the same renderer, set up in PrepareRender, so both work from the same font, styles
 * and lines.
 */
#include "engine/services/popups/toolhint.h"

#include "engine/services/export/complexrender.h"
#include "engine/services/popups/popupcontrol.h"
#include "platform/core/uitext.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphics.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

namespace {

// The hint's window: a tool tip that never takes the focus and paints through its hint.
class THintWidget : public QWidget
{
public:
    // There is no parent widget, so Qt will not delete this window: the hint that creates it has
    // to.
    explicit THintWidget(TecToolHint *Hint)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
          FHint(Hint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        FHint->PaintHint(painter, rect());
    }

private:
    TecToolHint *FHint;
};

} // namespace

TecToolHint::TecToolHint(TComponent *AOwner)
    : TComponent(AOwner), FComplRender(std::make_unique<TComplexRender>()), FColor(clInfoBk)
{
    // A null owner fails the cast too and raises. Popup relies on this check for its static_cast.
    if (!qobject_cast<TPopupControl *>(AOwner))
        throw Exception(UiText(QStringLiteral("Messages"), QStringLiteral("ToolHintOwner"),
            QStringLiteral("Owner of TecToolHint must be of type TPopupControl")));
}

TecToolHint::~TecToolHint()
{
    delete FWindow.data();
}

TPopupControl *TecToolHint::Popup() const
{
    return static_cast<TPopupControl *>(Owner());
}

void TecToolHint::SetActive(bool Value)
{
    // Switching on only stores the flag; the window appears at the next UpdateHint, for example
    // from SetText.
    FActive = Value;
    if (!Value)
        HideHint();
}

void TecToolHint::SetStyles(TStylesCollection *Value)
{
    FStyles = Value;
    UpdateHint();
}

void TecToolHint::SetImages(const QList<QPixmap> *Value)
{
    FImages = Value;
    UpdateHint();
}

void TecToolHint::SetFormatted(bool Value)
{
    if (Value == FFormatted)
        return;
    FFormatted = Value;
    UpdateHint();
}

void TecToolHint::SetLayoutSide(int Value)
{
    if (TLayoutSide(Value) == FLayoutSide)
        return;
    FLayoutSide = TLayoutSide(Value);
    UpdateHint();
}

void TecToolHint::SetFont(const TFont &Value)
{
    FFont = Value;
    UpdateHint();
}

void TecToolHint::SetColor(TColor Value)
{
    FColor = Value;
    // A colour changes neither size nor place, so a repaint is enough.
    if (FWindow)
        FWindow->update();
}

void TecToolHint::SetText(const QString &Value)
{
    FText = Value;
    UpdateHint();
}

bool TecToolHint::Showing() const
{
    return FWindow && FWindow->isVisible();
}

// FWindow is a QPointer and turns null by itself when the window is deleted, so calling this twice
// is harmless and Showing then reports false.
void TecToolHint::HideHint()
{
    // The window is released, as a hint that is gone needs none.
    delete FWindow.data();
}

void TecToolHint::PrepareRender(TCanvas &Canvas)
{
    Canvas.SetFont(FFont);
    Canvas.SetBrushColor(FColor);
    FComplRender->SetStyles(FStyles);
    FComplRender->SetFont(&FFont);
    FComplRender->SetImages(FImages);
    FComplRender->SetCanvas(&Canvas);
    QString text = FText;
    // Otherwise the split below would leave a carriage return at the end of an item.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    FComplRender->SetItems(text.split(u'\n'));
}

QSize TecToolHint::HintSize(int MaxWidth)
{
    QSize s;
    if (FFormatted) {
        TCanvas canvas;
        PrepareRender(canvas);
        s = QSize(FComplRender->Width() + 4, FComplRender->Height());
        // The canvas is local, so the renderer must let go of it before it is destroyed.
        FComplRender->SetCanvas(nullptr);
    } else {
        // The desktop's hint rectangle: the text wrapped to the offered width, a small margin.
        const QFontMetrics fm(FontToQFont(FFont));
        const QRect r = fm.boundingRect(
            QRect(0, 0, std::max(MaxWidth, 1), 0), Qt::AlignLeft | Qt::TextWordWrap, FText);
        // PaintHint insets the text by 3 pixels left and right, which the 6 makes room for: a text
        // of 100 by 14 gives 106 by 16, then 106 by 20 with the height added below.
        s = QSize(r.width() + 6, r.height() + 2);
    }
    return s + QSize(0, 4);
}

void TecToolHint::UpdateHint()
{
    TPopupControl *popup = Popup();
    if (!FActive || !popup || !popup->Visible() || FText.isEmpty()) {
        HideHint();
        return;
    }
    const auto r = PlacePopupOnScreens(popup->Container()->geometry(), FLayoutSide, FMinMaxWidth,
        FConstraints, [this](int MaxWidth) { return HintSize(MaxWidth); });
    if (!r) {
        HideHint();
        return;
    }
    if (!FWindow)
        FWindow = new THintWidget(this);
    FWindow->setGeometry(*r);
    FWindow->show();
    // A visible window that keeps its geometry is not repainted by the calls above, so a new text
    // of the same size needs this.
    FWindow->update();
}

void TecToolHint::PaintHint(QPainter &Painter, const QRect &Client)
{
    Painter.fillRect(Client, ColorToQColor(FColor, QColor(255, 255, 225)));
    Painter.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so it is
    // shrunk to keep them inside the window.
    Painter.drawRect(Client.adjusted(0, 0, -1, -1));
    if (!FFormatted) {
        Painter.setFont(FontToQFont(FFont));
        Painter.setPen(ColorToQColor(FFont.Color(), Qt::black));
        Painter.drawText(Client.adjusted(3, 3, -3, -1), Qt::AlignLeft | Qt::TextWordWrap, FText);
        return;
    }
    TCanvas canvas(&Painter);
    PrepareRender(canvas);
    QRect band = Client.translated(1, 1);
    for (int i = 0; i < FComplRender->VisibleCount(); ++i) {
        band.setHeight(FComplRender->ItemHeight(i));
        canvas.SetBrushColor(FColor);
        FComplRender->DrawItem(i, band, false);
        band.translate(0, band.height());
    }
    FComplRender->SetCanvas(nullptr);
}
