#pragma once
// The hint window every popup owns: a text, plain or formatted with the renderer's tags, shown
// beside the open popup with the popup placement (preferred side right). It shows only while
// it is active, its popup is open and its text is not empty.

#include "engine/services/popups/popupplacement.h"
#include "platform/core/component.h"
#include "platform/core/graphicvalues.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <memory>

class TComplexRender;
class TPopupControl;
class TStylesCollection;
class QWidget;

class TecToolHint : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool Formatted READ Formatted WRITE SetFormatted)
    Q_PROPERTY(int MinMaxWidth READ MinMaxWidth WRITE SetMinMaxWidth)
    Q_PROPERTY(int LayoutSide READ LayoutSide WRITE SetLayoutSide)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_CLASSINFO("Default.Active", "False")
    Q_CLASSINFO("Default.Formatted", "False")
    Q_CLASSINFO("Default.MinMaxWidth", "150")
    Q_CLASSINFO("Default.LayoutSide", "2")

public:
    // Owner must be a popup: anything else raises.
    Q_INVOKABLE explicit TecToolHint(TComponent *AOwner = nullptr);
    ~TecToolHint() override;

    bool Active() const { return FActive; }
    // Off hides the hint at once.
    void SetActive(bool Value);
    TStylesCollection *Styles() const { return FStyles; }
    void SetStyles(TStylesCollection *Value);
    const QList<QPixmap> *Images() const { return FImages; }
    void SetImages(const QList<QPixmap> *Value);
    bool Formatted() const { return FFormatted; }
    void SetFormatted(bool Value);
    int MinMaxWidth() const { return FMinMaxWidth; }
    void SetMinMaxWidth(int Value) { FMinMaxWidth = Value; }
    int LayoutSide() const { return FLayoutSide; }
    void SetLayoutSide(int Value);
    TFont Font() const { return FFont; }
    void SetFont(const TFont &Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    QString Text() const { return FText; }
    // Always places the hint again.
    void SetText(const QString &Value);
    TSizeConstraints Constraints() const { return FConstraints; }
    void SetConstraints(const TSizeConstraints &Value) { FConstraints = Value; }

    // Places and shows the hint, or hides it.
    void UpdateHint();
    void HideHint();
    bool Showing() const;
    // The hint window (nil before it first showed).
    QWidget *Window() const { return FWindow; }
    // The hint's size for an offered width.
    QSize HintSize(int MaxWidth);
    // Draws the hint's content on a painter of its window's size.
    void PaintHint(class QPainter &Painter, const QRect &Client);

private:
    TPopupControl *Popup() const;
    void PrepareRender(class TCanvas &Canvas);

    std::unique_ptr<TComplexRender> FComplRender;
    bool FFormatted = false;
    bool FActive = false;
    const QList<QPixmap> *FImages = nullptr;
    TStylesCollection *FStyles = nullptr;
    int FMinMaxWidth = 150;
    TLayoutSide FLayoutSide = lsRight;
    QString FText;
    TFont FFont;
    TColor FColor;
    TSizeConstraints FConstraints;
    QPointer<QWidget> FWindow;
};
