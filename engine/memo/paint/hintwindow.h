#pragma once
// The editor's hint window: a frameless tool-tip window showing either a text, word-wrapped
// within a width, or a preview of folded lines drawn by the editor's own line drawing. It
// measures itself (CalcHintRect) and paints through a TCanvas (PaintTo), so both are tested
// without showing it.

#include "platform/core/graphicvalues.h"

#include <QRect>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class TCanvas;
class TLineInfo;

// What a folded-lines preview reads of its editor: the editor lays out and draws the lines.
class IHintPreviewHost
{
public:
    virtual ~IHintPreviewHost() = default;
    // The width of the editor's text area, and its line count.
    virtual int PreviewTextWidth() const = 0;
    virtual int PreviewLineCount() const = 0;
    // The editor's line drawing set for a preview: line and block highlights and background.
    virtual void BeginPreview() = 0;
    virtual void LayoutLineOn(TCanvas &Canvas, int Line, TLineInfo &Info, int MaxWidth) = 0;
    virtual void DrawLineOn(TCanvas &Canvas, int Line, const QRect &Rect) = 0;
};

class TSyntHintWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr TColor DefaultColor = MakeColor(0xC6FFFF);

    // Owner may be nil: text hints only, measured within the given width.
    explicit TSyntHintWindow(IHintPreviewHost *Owner = nullptr);
    ~TSyntHintWindow() override;

    TFont HintFont() const { return FFont; }
    void SetHintFont(const TFont &Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);

    // Preview of the lines First to Last (the line list is made or emptied).
    void SetLines(int First, int Last);
    // Back to text mode.
    void ResetLines();
    bool PreviewMode() const { return FLineInfos != nullptr; }
    int FirstLine() const { return FFirstLine; }
    int LastLine() const { return FLastLine; }
    int PreviewLineCount() const { return FLineInfos ? int(FLineInfos->size()) : 0; }

    // The window's rectangle from (0, 0) for a hint; MaxWidth 0 or less: the editor's text width.
    QRect CalcHintRect(int MaxWidth, const QString &AHint);
    // Shows the window at Rect (screen coordinates) with that text.
    void ActivateHint(const QRect &Rect, const QString &AHint);

    // Draws the whole window, frame included, on a canvas of its size.
    void PaintTo(TCanvas &Canvas);

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    // The text cut into the lines drawn, by the same rule measuring and painting use.
    QStringList WrapText(const QString &Text, int Width) const;

    IHintPreviewHost *FOwner;
    int FFirstLine = 0;
    int FLastLine = -1;
    std::unique_ptr<std::vector<std::unique_ptr<TLineInfo>>> FLineInfos;
    TFont FFont;
    TColor FColor = DefaultColor;
    QString FCaption;
    // The width the caption was measured within, so painting breaks it the same way.
    int FTextWidth = 0;
};
