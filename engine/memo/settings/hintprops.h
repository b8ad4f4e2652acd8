#pragma once
// Which hover hints the editor shows, when and for how long. Font and colour live on the
// editor's hint window and are read and written there.

#include "platform/core/colors.h"
#include "platform/core/graphicvalues.h"

#include <QObject>

class IMemoSettingsHost;
class TCustomSyntaxMemo;
class TCustomImageList;
class TSyntStyles;
Q_MOC_INCLUDE("engine/memo/settings/imagelistcomponent.h")
Q_MOC_INCLUDE("engine/text/styles/styles.h")

class THintProps : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TFont Font READ Font WRITE SetFont)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TSyntShowHints ShowHints READ ShowHints WRITE SetShowHints)
    Q_PROPERTY(int DelayBefore READ DelayBefore WRITE SetDelayBefore)
    Q_PROPERTY(int TimeCollapsed READ TimeCollapsed WRITE SetTimeCollapsed)
    Q_PROPERTY(int TimeGutter READ TimeGutter WRITE SetTimeGutter)
    Q_PROPERTY(int TimeTokens READ TimeTokens WRITE SetTimeTokens)
    Q_PROPERTY(int CollapsedLines READ CollapsedLines WRITE SetCollapsedLines)
    Q_PROPERTY(TSyntStyles *Styles READ Styles WRITE SetStyles)
    Q_PROPERTY(TCustomImageList *Images READ Images WRITE SetImages)
    Q_PROPERTY(bool Formated READ Formated WRITE SetFormated)
    Q_PROPERTY(bool ShowFirstLine READ ShowFirstLine WRITE SetShowFirstLine)
    Q_CLASSINFO("Default.ShowHints", "[shScroll, shCollapsed, shGutter, shTokens]")
    Q_CLASSINFO("Default.DelayBefore", "500")
    Q_CLASSINFO("Default.TimeCollapsed", "10000")
    Q_CLASSINFO("Default.TimeGutter", "5000")
    Q_CLASSINFO("Default.TimeTokens", "10000")
    Q_CLASSINFO("Default.CollapsedLines", "20")
    Q_CLASSINFO("Default.Formated", "False")
    Q_CLASSINFO("Default.ShowFirstLine", "False")

public:
    enum TSyntShowHint {
        shScroll = 0x1,
        shCollapsed = 0x2,
        shGutter = 0x4,
        shTokens = 0x8
    };
    Q_DECLARE_FLAGS(TSyntShowHints, TSyntShowHint)
    Q_FLAG(TSyntShowHints)

    // The hint window's own colour until one is set.
    static constexpr TColor DefaultColor = MakeColor(0xC6FFFF);

    explicit THintProps(IMemoSettingsHost *Owner = nullptr);
    ~THintProps() override;

    // The hint window's; kept here while the editor has no window.
    TFont Font() const;
    void SetFont(const TFont &Value);
    TColor Color() const;
    void SetColor(TColor Value);

    TSyntShowHints ShowHints() const { return FShowHints; }
    void SetShowHints(TSyntShowHints Value) { FShowHints = Value; }
    // Times in milliseconds; 0 or less raises "Time must be greater 0" and keeps the old value.
    int DelayBefore() const { return FDelayBefore; }
    void SetDelayBefore(int Value) { SetTime(FDelayBefore, Value); }
    int TimeCollapsed() const { return FTimeCollapsed; }
    void SetTimeCollapsed(int Value) { SetTime(FTimeCollapsed, Value); }
    int TimeGutter() const { return FTimeGutter; }
    void SetTimeGutter(int Value) { SetTime(FTimeGutter, Value); }
    int TimeTokens() const { return FTimeTokens; }
    void SetTimeTokens(int Value) { SetTime(FTimeTokens, Value); }
    int CollapsedLines() const { return FCollapsedLines; }
    // 0 or less raises and keeps the old value.
    void SetCollapsedLines(int Value);

    // Component references: the editor hears when they are freed.
    TSyntStyles *Styles() const { return FStyles; }
    void SetStyles(TSyntStyles *Value);
    TCustomImageList *Images() const { return FImages; }
    void SetImages(TCustomImageList *Value);
    bool Formated() const { return FFormated; }
    void SetFormated(bool Value) { FFormated = Value; }
    bool ShowFirstLine() const { return FShowFirstLine; }
    void SetShowFirstLine(bool Value) { FShowFirstLine = Value; }

    // Puts the editor's hint window into the folded-lines preview of those lines.
    void SetHintLines(int StartLine, int EndLine);

    // Copies font, colour, the hint kinds and the four times.
    void Assign(const THintProps &Source);

private:
    friend class TCustomSyntaxMemo;
    static void SetTime(int &Field, int Value);
    // The editor forgets a freed component.
    void ClearStyles() { FStyles = nullptr; }
    void ClearImages() { FImages = nullptr; }

    IMemoSettingsHost *FOwner;
    int FTimeGutter = 5000;
    int FTimeTokens = 10000;
    int FDelayBefore = 500;
    int FTimeCollapsed = 10000;
    TSyntShowHints FShowHints = TSyntShowHints(shScroll | shCollapsed | shGutter | shTokens);
    int FCollapsedLines = 20;
    bool FFormated = false;
    TCustomImageList *FImages = nullptr;
    TSyntStyles *FStyles = nullptr;
    bool FShowFirstLine = false;
    // Where font and colour stay while there is no hint window.
    TFont FFont;
    TColor FColor;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(THintProps::TSyntShowHints)

using TSyntShowHint = THintProps::TSyntShowHint;
using TSyntShowHints = THintProps::TSyntShowHints;
