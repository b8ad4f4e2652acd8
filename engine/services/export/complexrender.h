#pragma once
// Measures and draws short formatted texts, one per item of a list: text runs in the styles of
// a style list, small images, columns lined up across items, and elements the caller fills in.
// The markup sits between backslashes: "\S<n>\" style n (1-based; 0 the base font), "\I<n>\"
// image n, "\T\" a column start ("\TC\" centred, "\TR\" right-aligned), "\X\" a custom element;
// "\\" is one backslash. Each item is measured once until a setting changes (its height, width
// and column widths); its parsed elements are kept only once it is drawn or asked for, so a
// list of many thousand items costs a few numbers per item. A filtered view is only a list of
// item indexes (IndexMap).

#include "engine/services/export/runwidths.h"
#include "engine/text/support/servicehooks.h"
#include "platform/core/graphicvalues.h"

#include <QList>
#include <QPixmap>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TCanvas;
class TStylesCollection;

// Scoped: scNone is also the empty shortcut.
enum class TColumnStart {
    scNone,
    scLeft,
    scCenter,
    scRight
};

struct TElemRec
{
    QString FText;      // empty for tags
    int FStyleIdx = -1; // -1 no change, 0 the base font, n style n (1-based)
    int FImageIdx = -1;
    int FWidth = 0;
    int FTextWidth = 0; // the text's own advance, as measured when parsed
    bool FIsCustom = false;
    TColumnStart FColumn = TColumnStart::scNone;
};

struct TLineRec
{
    std::vector<TElemRec> FElems;
    int FHeight = 0;
};

class TComplexRender : public IecComplexRender
{
public:
    // ItemIndex is the item's own index, TagIndex the 0-based number of the "\X\" tag in it.
    using TGetCustomElemEvent = std::function<void(
        int ItemIndex, int TagIndex, int &ImageIndex, int &StyleIndex, QString &Text)>;

    TComplexRender();
    ~TComplexRender() override;
    TComplexRender(const TComplexRender &) = delete;
    TComplexRender &operator=(const TComplexRender &) = delete;

    // IecComplexRender
    // The canvas lays runs out as the system does, as the summed run widths measure them.
    void SetCanvas(TCanvas *Canvas) override;
    void SetFont(const TFont *Font) override;
    void SetImages(const QList<QPixmap> *Images) override;
    void SetStyles(TStylesCollection *Styles) override;
    void SetColumnSpace(int Value) override;
    void SetItems(const QStringList &Items) override;
    QStringList Items() const override { return FItems; }
    int GetWidth() override { return Width(); }
    int GetHeight() override { return Height(); }
    int VisibleCount() const override;
    int ItemHeight(int Index) override;
    void DrawItem(int Index, const QRect &Rect, bool FixedColors) override;

    TCanvas *Canvas() const { return FCanvas; }
    int ColumnSpace() const { return FColumnSpace; }
    bool Formatted() const { return FFormatted; }
    void SetFormatted(bool Value);
    bool WithColumns() const { return FWithColumns; }
    void SetWithColumns(bool Value);
    const std::vector<int> &Columns() const { return FColumns; }
    TGetCustomElemEvent OnGetCustomElem;

    // Visible items: with a map, the mapped item indexes in map order; without, every item.
    int MapIndex(int Index) const;
    void AddIndex(int Idx);
    // An empty map: nothing visible.
    void ClearIndex();
    // No map: everything visible.
    void ReleaseIndex();
    // The visible items become Map (none: everything). A map sharing the data of the one the
    // columns were worked out for keeps the columns: the same items show.
    void SetIndexMap(const std::optional<QList<int>> &Map);
    // The map itself; none while everything is visible.
    const std::optional<QList<int>> &IndexMap() const { return FIndexMap; }

    virtual void ParseItems();
    void UpdateColumns();
    int ItemWidth(int Index);
    int Width();
    int Height();
    int MaxItemHeight();
    int CustomTagCount(int Index);
    // The parsed line of an item (by item index, not visible index).
    const TLineRec &ParsedLine(int ItemIndex);

private:
    // What the column layout and the list's sizing need of an item, kept for every item; the
    // parsed elements are kept only for items drawn or asked for.
    struct TItemMeasure
    {
        int Height = -1; // -1: not measured yet
        int Width = 0;
        int FirstSum = 0; // the item's column widths in FColumnSums
        int SumCount = 0;
    };

    void DiscardParses();
    void EnsureParses();
    const TItemMeasure &Measure(int ItemIndex);
    // Measures an item straight from its markup, without making its elements, to the same
    // figures as its parse; false (nothing kept) for an item that needs the parse: custom
    // elements, an escaped backslash, an open tag, an empty line, a run its font's layout must
    // measure. Only while ParseItems measures every item, on a plain canvas.
    bool QuickMeasure(int ItemIndex, TItemMeasure &M);
    // The font runs are measured in after style Style (0: the base font), kept for one pass.
    TRunWidths::TFontRecord &StyleFont(int Style);
    void ParseItemInto(int ItemIndex, TLineRec &Line);
    TFont BaseFont() const;
    QSize ImageSize() const;
    std::unique_ptr<TLineRec> ParseItem(int ItemIndex);
    void AddElem(TLineRec &Line, TElemRec Elem);
    QSize RunExtent(const QString &Text);
    // Draws a run straight from the font's glyphs where the canvas paints on the screen (see
    // TRunWidths::DrawRun); false: the canvas draws it.
    bool DrawRun(TCanvas &Canvas, int X, int Y, const QString &Text);
    TLineRec &Parsed(int ItemIndex);

    const QList<QPixmap> *FImages = nullptr;
    TStylesCollection *FStyles = nullptr;
    QStringList FItems;
    std::vector<int> FColumns;
    std::optional<std::vector<std::unique_ptr<TLineRec>>> FParsedItems;
    std::vector<TItemMeasure> FMeasures;
    std::vector<int> FColumnSums;
    TLineRec FScratch;
    TCanvas *FCanvas = nullptr;
    const TFont *FFont = nullptr;
    int FColumnSpace = 8;
    bool FFormatted = true;
    bool FWithColumns = true;
    bool FColumnsValid = false; // the columns are those of the parses and the map as they are
    std::optional<QList<int>> FIndexMap;
    std::optional<QList<int>> FColumnsMap; // the map the columns were worked out for
    TRunWidths FRunWidths;
    bool FQuick = false; // ParseItems is measuring with quick measures
    std::vector<std::shared_ptr<TRunWidths::TFontRecord>> FStyleFonts;
};
