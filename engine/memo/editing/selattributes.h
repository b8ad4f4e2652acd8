#pragma once
// Font attributes of the selected text, read and written through the formatted text ranges of
// an embedded-objects text source. Over any other text every getter answers its neutral value
// and every setter does nothing.
//
// The selection is visited piece by piece: the word at the caret when nothing is selected, the
// stream or line selection as one span, a column block as one span per line.

#include "platform/core/colors.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TSyntTextSource;
class TSyntaxFormat;
class TecEmbeddedObjects;

// What the selection attributes need of their editor, which implements it.
class ITextAttributesHost
{
public:
    using TSpanVisit = std::function<bool(int StartPos, int EndPos)>;

    virtual ~ITextAttributesHost() = default;
    // The text source in force: only an embedded-objects source holds formatting.
    virtual TSyntTextSource *AttributesSource() const = 0;
    // The pieces of the selection, as TecTextAttributes::ForEachSelPiece tells.
    virtual bool ForEachSelectedSpan(const TSpanVisit &Visit) const = 0;
    // The formatting of the lines from StartPos's to EndPos's changed: they lay out again.
    virtual void FormattingChanged(int StartPos, int EndPos) = 0;
    // The formatting of the whole text went: every line lays out again, and a repaint.
    virtual void FormattingCleared() = 0;
    // Changed lines show.
    virtual void RepaintFormatting() = 0;
};

class TecTextAttributes : public QObject
{
    Q_OBJECT

public:
    explicit TecTextAttributes(ITextAttributesHost *Owner) : FOwner(Owner) {}

    bool Bold() const;
    void SetBold(bool Value);
    bool Italic() const;
    void SetItalic(bool Value);
    bool Underline() const;
    void SetUnderline(bool Value);
    bool StrikeOut() const;
    void SetStrikeOut(bool Value);
    QString Name() const;
    void SetName(const QString &Value);
    int Size() const;
    void SetSize(int Value);
    TFontCharset Charset() const;
    void SetCharset(TFontCharset Value);
    TColor Color() const;
    void SetColor(TColor Value);
    TColor BgColor() const;
    void SetBgColor(TColor Value);
    bool ReadOnly() const;
    void SetReadOnly(bool Value);
    bool Hidden() const;
    void SetHidden(bool Value);
    // The text source's FormatEnabled; false over a text without formatted ranges.
    bool Enabled() const;
    void SetEnabled(bool Value);
    bool CanFormat() const { return Enabled(); }

    // What every formatted range under the selection has in common; nil when some part of it
    // has no formatting.
    std::unique_ptr<TSyntaxFormat> GetSelStyle() const;
    // Merges Style into the formatting of every piece of the selection and repaints.
    void ApplyToSelection(const TSyntaxFormat &Style);
    void ClearFormat();
    void ClearSelFormat();

    using TSpanVisit = ITextAttributesHost::TSpanVisit;
    // Visits the pieces of the selection, stopping at the first visit that answers false; the
    // answer is the walk's (false for an empty word at the caret).
    bool ForEachSelPiece(const TSpanVisit &Visit) const;

private:
    TecEmbeddedObjects *Source() const;
    bool FontStyle(int Flag, int Style) const;
    void SetFontStyle(int Flag, int Style, bool Value);
    // A fresh custom-font style without flags, changed by Setup, then applied.
    void ApplyAttribute(const std::function<void(TSyntaxFormat &)> &Setup);
    void ResetSpanLines(int StartPos, int EndPos) const;

    ITextAttributesHost *FOwner;
};
