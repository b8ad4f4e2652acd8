#pragma once
// What the settings objects need of the editor that owns them: one notice when a setting changed
// (what the editor must do again), and one method for each thing they read or ask of it. The
// editor implements it (control/syntaxmemo_settingshost.cpp); a settings object without an
// editor (nil) tells nobody and reads defaults.

#include "platform/core/graphicvalues.h"

#include <QFlags>
#include <optional>

class QObject;
class QPoint;
class QRect;
class TBookmark;
class TCanvas;
class TComponent;
class TCustomSyntaxMemo;
class TGutter;
class TSyntAnalyzer;
class TSyntMemoStrings;
class TSyntStyles;
class TSyntaxFormat;

// What a change of settings asks of the editor, done in this order.
enum class TMemoChange : unsigned {
    // The line layouts from the notice's first line on are dropped (wrapping, heights, runs).
    LineLayouts = 0x1,
    // The text area's borders again (the gutter's or the ruler's size).
    Margin = 0x2,
    // Margins and scroll range again, and a repaint.
    Layout = 0x4,
    // The look only: the viewport repaints.
    Repaint = 0x8,
};
Q_DECLARE_FLAGS(TMemoChanges, TMemoChange)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMemoChanges)

class IMemoSettingsHost
{
public:
    virtual ~IMemoSettingsHost() = default;

    // The one notice of a changed setting.
    virtual void SettingsChanged(TMemoChanges What, int FromLine = 0) = 0;
    // Only these pixels repaint (the animation's frame).
    virtual void RepaintRect(const QRect &Rect) = 0;

    // The editor as the settings' published Owner, and as the owner their collections report.
    virtual TCustomSyntaxMemo *SettingsOwner() = 0;
    virtual QObject *SettingsOwnerObject() = 0;
    // The editor is being destroyed: a range going away lays nothing out again.
    virtual bool SettingsOwnerDestroying() const = 0;
    // A component a setting refers to: the editor hears when it is freed.
    virtual void ObserveComponent(TComponent *Component) = 0;

    // The editor's text, where offsets become lines and back.
    virtual const TSyntMemoStrings *EditorText() const = 0;
    virtual TFont EditorFont() const = 0;
    virtual int CaretLine() const = 0;
    // The line count the line numbers size themselves for.
    virtual int EditorLineCount() const = 0;
    virtual TGutter *EditorGutter() const = 0;
    // Where user ranges find their styles by name: the user styles, then the lexer's formats.
    virtual TSyntStyles *EditorUserStyles() const = 0;
    virtual TSyntAnalyzer *EditorLexer() const = 0;
    // A user range's style put on a canvas as the editor draws it.
    virtual void ApplyRangeStyle(TCanvas &Canvas, const TSyntaxFormat *Style) = 0;

    // The animation's custom frame, which the editor's OnAnimate draws.
    virtual void AnimateCustom(const QPoint &Pt, int Size) = 0;
    // The editor's OnDeleteBookmark for a bookmark inside deleted text: false keeps it.
    virtual bool AllowDeleteBookmark(TBookmark *Bookmark) = 0;

    // The hint window's font and colour; nothing while the editor has no hint window.
    virtual std::optional<TFont> HintFont() const = 0;
    virtual void SetHintFont(const TFont &Value) = 0;
    virtual std::optional<TColor> HintColor() const = 0;
    virtual void SetHintColor(TColor Value) = 0;
    // Puts the hint window into the folded-lines preview of those lines.
    virtual void SetHintLines(int StartLine, int EndLine) = 0;
};
