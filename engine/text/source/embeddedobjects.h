#pragma once
// A shared text source that also holds objects anchored at text offsets and shown inline by the
// bound editors (pictures, icons of an image list, live controls), and character styles over
// spans of its text (formatranges.cpp).
//
// Each object takes one caret column of its line without taking a character of the text: a
// caret at an offset stands before the objects at that offset, so the caret conversions of the
// source count them.

#include "engine/text/source/textsource.h"
#include "engine/text/store/rangelist.h"
#include "engine/text/styles/styles.h"

#include <QFlags>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QMimeData;
class TCanvas;
class TImageList;
class TecEmbeddedObjects;

enum TecEmbeddedObjectFlag {
    efOpaque = 0x1,
    efSizable = 0x2,
    efControl = 0x4
};
Q_DECLARE_FLAGS(TecEmbeddedObjectFlags, TecEmbeddedObjectFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TecEmbeddedObjectFlags)

// What the source needs of an editor control bound to it: its caret, for pasting and for
// typing in front of objects, and its geometry, for placing control objects in it.
class IecEmbeddedObjectsEditor
{
public:
    virtual ~IecEmbeddedObjectsEditor() = default;
    virtual int CaretStrPos() const = 0;
    virtual QPoint CaretPos() const = 0;
    // The widget control objects are placed in.
    virtual QWidget *ControlParent() const = 0;
    virtual TCanvas *ControlCanvas() const = 0;
    // Offset of the start of the top visible line, and the height of the text area in pixels.
    virtual int TopLineStrPos() const = 0;
    virtual int TextAreaHeight() const = 0;
    // Caret position (column, line) to a point of ControlParent; the height of that line.
    virtual QPoint CaretToClient(const QPoint &Caret) const = 0;
    virtual int LineHeightAt(const QPoint &Caret) const = 0;
    virtual void InvalidateLine(int Line) = 0;
};

class TecCustomEmbeddedObject
{
public:
    TecCustomEmbeddedObject() = default;
    virtual ~TecCustomEmbeddedObject() = default;
    TecCustomEmbeddedObject(const TecCustomEmbeddedObject &) = delete;
    TecCustomEmbeddedObject &operator=(const TecCustomEmbeddedObject &) = delete;

    virtual int Position() const { return FPosition; }
    virtual void SetPosition(int Value) { FPosition = Value; }
    virtual QString Hint() const { return FHint; }
    virtual void SetHint(const QString &Value) { FHint = Value; }
    virtual TecEmbeddedObjectFlags Flags() const { return FFlags; }
    virtual void SetFlags(TecEmbeddedObjectFlags Value) { FFlags = Value; }
    TecEmbeddedObjects *Owner() const { return FOwner; }
    virtual void SetOwner(TecEmbeddedObjects *AOwner) { FOwner = AOwner; }
    // Index in the owner's list; -1 without owner.
    int Index() const;

    // Loads the content from the clipboard data in that format.
    virtual bool PasteFormat(const QMimeData *Data, const QString &Format);
    virtual void SaveToStream(QIODevice &) {}
    virtual void LoadFromStream(QIODevice &) {}
    virtual void Draw(QWidget *Target, TCanvas *Canvas, const QRect &R) = 0;
    virtual QSize GetSize(QWidget *Target, TCanvas *Canvas) const = 0;
    virtual void SetSize(QWidget *, TCanvas *, const QSize &) {}

protected:
    int FPosition = 0;
    QString FHint;
    TecEmbeddedObjectFlags FFlags;
    TecEmbeddedObjects *FOwner = nullptr;
};

// Pixels of a picture or icon scaled from the screen's resolution to the canvas font's.
QSize ScaleToCanvas(QSize Size, const TCanvas *Canvas);

class TecEmbeddedImage : public TecCustomEmbeddedObject
{
public:
    TecEmbeddedImage();
    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &Value) { FPicture = Value; }
    // Every image format the picture reader knows.
    static bool CanPasteFormat(const QString &Format);
    bool PasteFormat(const QMimeData *Data, const QString &Format) override;
    void Draw(QWidget *Target, TCanvas *Canvas, const QRect &R) override;
    QSize GetSize(QWidget *Target, TCanvas *Canvas) const override;

private:
    QImage FPicture;
};

class TecEmbeddedImageIdx : public TecCustomEmbeddedObject
{
public:
    TecEmbeddedImageIdx();
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    void Draw(QWidget *Target, TCanvas *Canvas, const QRect &R) override;
    QSize GetSize(QWidget *Target, TCanvas *Canvas) const override;

private:
    int FImageIndex = -1;
};

// Owns its control; a control destroyed elsewhere is simply forgotten.
class TecEmbeddedControl : public TecCustomEmbeddedObject
{
public:
    TecEmbeddedControl();
    explicit TecEmbeddedControl(QWidget *AControl);
    ~TecEmbeddedControl() override;
    QWidget *Control() const { return FControl; }
    void Draw(QWidget *Target, TCanvas *Canvas, const QRect &R) override;
    QSize GetSize(QWidget *Target, TCanvas *Canvas) const override;

private:
    QPointer<QWidget> FControl;
};

// An entry of the classes tried, in order, when a paste brings no text.
struct TecEmbeddedObjectClass
{
    std::function<bool(const QString &Format)> CanPasteFormat;
    std::function<std::unique_ptr<TecCustomEmbeddedObject>()> Create;
};
void RegisterEmbeddedObjectClass(TecEmbeddedObjectClass Class);
const std::vector<TecEmbeddedObjectClass> &EmbeddedObjectClasses();

// A character style over a span of the text; the index names a style of the source's cache.
class TFormatRange : public TRange
{
public:
    TFormatRange() = default;
    TFormatRange(int AStartPos, int AEndPos, int AStyleIdx)
        : TRange(AStartPos, AEndPos), FStyleIdx(AStyleIdx)
    {}
    int StyleIdx() const { return FStyleIdx; }
    void SetStyleIdx(int Value) { FStyleIdx = Value; }
    // The source edits its spans in place (empty or touching for a moment while it works).
    void SetStartPos(int Value) { FStartPos = Value; }
    void SetEndPos(int Value) { FEndPos = Value; }

private:
    int FStyleIdx = 0;
};

class TecEmbeddedObjects : public TSyntTextSource
{
    Q_OBJECT
    Q_PROPERTY(bool FormatEnabled READ FormatEnabled WRITE SetFormatEnabled)
    Q_CLASSINFO("Default.FormatEnabled", "true")

public:
    Q_INVOKABLE explicit TecEmbeddedObjects(TComponent *AOwner = nullptr);
    ~TecEmbeddedObjects() override;

    // --- objects ---
    int Count() const { return int(FList.size()); }
    TecCustomEmbeddedObject *Items(int Index) const { return FList.at(size_t(Index)).get(); }
    TecCustomEmbeddedObject *GetItem(int Index) const { return Items(Index); }
    bool HasControls() const { return FHasControls; }
    // Goes after every object at or before its position; answers its index.
    int Add(std::unique_ptr<TecCustomEmbeddedObject> Obj);
    void Delete(int Index);
    int Remove(TecCustomEmbeddedObject *Obj);
    int IndexOf(const TecCustomEmbeddedObject *Obj) const;
    // -1 when nothing lies at or before Pos; among objects at Pos the first (First) or last.
    int PriorAt(int Pos, bool First) const;
    void ChangePosition(TecCustomEmbeddedObject *Obj, int NewPos);
    // Objects positioned in FromPos..ToPos (both included), in list order; nil when none.
    std::unique_ptr<std::vector<TecCustomEmbeddedObject *>> GetObjectsInRange(
        int FromPos, int ToPos) const;
    // From the line's start to the start of the next line, both included.
    std::unique_ptr<std::vector<TecCustomEmbeddedObject *>> ObjectsAtLine(int Line) const;
    TecEmbeddedControl *InsertControl(QWidget *Control, int Position);
    TecEmbeddedImageIdx *InsertIcon(int ImageIndex, int Position);
    TecEmbeddedImage *InsertPicture(const QImage &Graphic, int Position);

    // --- clipboard ---
    bool CanPaste() const;
    // Sender: the editor whose caret places the object.
    bool Paste(QObject *Sender);
    bool PasteFrom(const QMimeData *Data, QObject *Sender);

    // --- positions ---
    int CaretPosToStrPos(const QPoint &P) const override;
    QPoint StrPosToCaretPos(int Pos) const override;
    int LineLength(int Line) const override;
    int ObjectAtCaret(const QPoint &CP) const;
    QPoint ObjectCaretPos(int Index) const;

    // --- editors ---
    void TextChanged(TSyntMemoStrings *Sender, int Pos, int Count, int LineChange) override;
    // The site leaves with its client entry.
    void RemoveClient(QObject *Client) override;
    QObject *ControlSite() const { return FControlSite; }
    // Only a registered client that is an editor control (or nil).
    void SetControlSite(QObject *Value);
    TImageList *ImageList() const { return FInTextImageList; }
    void SetImageList(TImageList *Value) { FInTextImageList = Value; }
    void AfterScroll() { PositionControls(); }
    void PositionControls();
    void InvalidatePos(int Pos);

    // --- formatted spans (formatranges.cpp) ---
    void FormatRange(int StartPos, int EndPos, const TSyntaxFormat *Style);
    // True when the spans cover StartPos..EndPos without a gap; Style then holds what their
    // styles share (made when nil). False: Style is untouched when no span starts the range,
    // else freed.
    bool RangeStyle(int StartPos, int EndPos, std::unique_ptr<TSyntaxFormat> &Style) const;
    void ClearFormatting();
    void ClearFormatting(int StartPos, int EndPos);
    bool HasFormatting() const { return !FFormatRanges.empty(); }
    bool FormatEnabled() const { return FFormatEnabled; }
    void SetFormatEnabled(bool Value);
    // The next offset where the answer changes; -1 when nothing more.
    int GetStyleEntries(int Pos, TStyleEntries &List) const;
    void PrepareToPos(int) {}
    void SaveFormatting(QIODevice &Stream) const;
    // Raises "Invalid stream format" and changes nothing when the stream is not whole and valid.
    void LoadFormatting(QIODevice &Stream);
    void SaveFormatting(const QString &FileName) const;
    void LoadFormatting(const QString &FileName);
    const std::vector<TFormatRange> &FormatRanges() const { return FFormatRanges; }
    const TStyleCache &Styles() const { return FStyles; }
    // Raises when a span is empty, spans overlap, touching spans share a style, or a style is
    // unused or missing.
    void CheckFormatInvariants() const;

private:
    // The objects of a caret line: from its start to its end before the line break.
    void LineObjects(int Line, int &First, int &Last) const;
    void MoveObjects(int Pos, int Count);
    void UpdateHasControls();
    IecEmbeddedObjectsEditor *SiteEditor() const;

    void PackFormatRanges();
    void FormatTextChanged(int Pos, int Count);
    int SpanCount() const { return int(FFormatRanges.size()); }
    TFormatRange &Span(int Index) { return FFormatRanges[size_t(Index)]; }
    // Index of the last span starting at or before Pos; -1 when none.
    int SpanPriorAt(int Pos) const;
    // The span containing Pos, else the first after it; -1 when none.
    int SpanNextAt(int Pos) const;
    // Kept in order of start; among equal starts, after the others.
    void InsertSpan(int StartPos, int EndPos, int StyleIdx);
    void DeleteSpan(int Index) { FFormatRanges.erase(FFormatRanges.begin() + Index); }

    std::vector<std::unique_ptr<TecCustomEmbeddedObject>> FList;
    TImageList *FInTextImageList = nullptr;
    TStyleCache FStyles;
    // Ordered by start, not overlapping; edited in place, so a plain vector.
    std::vector<TFormatRange> FFormatRanges;
    bool FFormatEnabled = true;
    QPointer<QObject> FControlSite;
    bool FHasControls = false;
};
