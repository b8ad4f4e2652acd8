#pragma once
// The buttons drawn inside the border of a button edit: one item each, kept in a collection
// owned by the edit. A change of anything drawn tells the collection, whose update has the edit
// lay its margins out again and repaint that button (or the whole control).

#include "engine/memo/settings/imagelistcomponent.h"
#include "engine/text/support/imagelist.h"
#include "platform/core/collection.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <functional>

class TCustomBtnSyntaxEdit;

class TButtonProps : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(QImage Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(TButtonGlyphKind GlyphKind READ GlyphKind WRITE SetGlyphKind)
    Q_PROPERTY(TButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(int TrackTime READ TrackTime WRITE SetTrackTime)
    Q_PROPERTY(bool UpDown READ UpDown WRITE SetUpDown)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int ImageCount READ ImageCount WRITE SetImageCount)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int TrackDelay READ TrackDelay WRITE SetTrackDelay)
    Q_PROPERTY(bool AutoCheck READ AutoCheck WRITE SetAutoCheck)
    Q_PROPERTY(TThemeUsing ThemeUsing READ ThemeUsing WRITE SetThemeUsing)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_CLASSINFO("Default.Visible", "True")
    Q_CLASSINFO("Default.Width", "19")
    Q_CLASSINFO("Default.GlyphKind", "bgDefault")
    Q_CLASSINFO("Default.Layout", "blRight")
    Q_CLASSINFO("Default.Flat", "False")
    Q_CLASSINFO("Default.TrackTime", "0")
    Q_CLASSINFO("Default.UpDown", "False")
    Q_CLASSINFO("Default.Checked", "False")
    Q_CLASSINFO("Default.ImageCount", "1")
    Q_CLASSINFO("Default.ImageIndex", "-1")
    Q_CLASSINFO("Default.Enabled", "True")
    Q_CLASSINFO("Default.TrackDelay", "500")
    Q_CLASSINFO("Default.AutoCheck", "False")
    Q_CLASSINFO("Default.ThemeUsing", "tuDefault")

public:
    enum TButtonGlyphKind {
        bgDefault,    // pictures and caption
        bgScrollDown, // a down arrow
        bgScrollUp,   // an up arrow
        bgEllipsis,   // three dots
        bgRadioButton,
        bgCheckBox,
        bgCustomImages, // pictures and caption on the control's colour, no frame
        bgStaticImage   // pictures and caption in a face-coloured box with a shadow border
    };
    Q_ENUM(TButtonGlyphKind)
    enum TButtonLayout {
        blRight,
        blLeft
    };
    Q_ENUM(TButtonLayout)
    // Every style draws through QStyle here; the setting is kept for the forms that stream it.
    enum TThemeUsing {
        tuDefault,
        tuDoNotUse,
        tuAlwaysUse
    };
    Q_ENUM(TThemeUsing)

    using TNotifyEvent = std::function<void(QObject *Sender)>;
    using TPaintButtonEvent
        = std::function<void(QObject *Sender, const QRect &R, bool Pushed, bool Hot)>;

    Q_INVOKABLE explicit TButtonProps(TCollection *Collection = nullptr);
    ~TButtonProps() override;

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    // Holds ImageCount pictures side by side; its bottom-left pixel is the transparent colour.
    QImage Glyph() const { return FGlyph; }
    void SetGlyph(const QImage &Value);
    TButtonGlyphKind GlyphKind() const { return FGlyphKind; }
    void SetGlyphKind(TButtonGlyphKind Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    // An image list elsewhere; forgotten when it is freed.
    TCustomImageList *GlyphImages() const { return FGlyphImages; }
    void SetGlyphImages(TCustomImageList *Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    int TrackTime() const { return FTrackTime; }
    void SetTrackTime(int Value);
    // This button and the next share one column, this one on top.
    bool UpDown() const { return FUpDown; }
    void SetUpDown(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    // Values of 0 or less become 1.
    int ImageCount() const { return FImageCount; }
    void SetImageCount(int Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    Qt::CursorShape Cursor() const { return FCursor; }
    void SetCursor(Qt::CursorShape Value) { FCursor = Value; }
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value) { FHint = Value; }
    // Before the first repeat; 0 or less takes TrackTime.
    int TrackDelay() const { return FTrackDelay; }
    void SetTrackDelay(int Value) { FTrackDelay = Value; }
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    TThemeUsing ThemeUsing() const { return FThemeUsing; }
    void SetThemeUsing(TThemeUsing Value);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);

    // The pictures cut from Glyph.
    const TImageList &IntGlyphs() const { return FIntGlyphs; }
    // Set by the edit's layout, in viewport coordinates.
    QRect Bounds() const { return FBounds; }
    void SetBounds(const QRect &Value) { FBounds = Value; }
    // The first repeat interval: TrackDelay, or TrackTime when that is 0 or less.
    int FirstRepeatInterval() const { return FTrackDelay > 0 ? FTrackDelay : FTrackTime; }

    void Assign(const TButtonProps *Source);

    TNotifyEvent OnClick;
    TNotifyEvent OnTrack;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseDown;
    TPaintButtonEvent OnPaint;

private:
    void CutGlyph();

    bool FVisible = true;
    int FWidth = 19;
    QImage FGlyph;
    TButtonGlyphKind FGlyphKind = bgDefault;
    TButtonLayout FLayout = blRight;
    QPointer<TCustomImageList> FGlyphImages;
    bool FFlat = false;
    int FTrackTime = 0;
    bool FUpDown = false;
    bool FChecked = false;
    int FImageCount = 1;
    int FImageIndex = -1;
    bool FEnabled = true;
    Qt::CursorShape FCursor = Qt::ArrowCursor;
    QString FHint;
    int FTrackDelay = 500;
    bool FAutoCheck = false;
    TThemeUsing FThemeUsing = tuDefault;
    QString FCaption;
    TImageList FIntGlyphs;
    QRect FBounds;
};

class TButtonPropsCollection : public TTypedCollection<TButtonProps>
{
    Q_OBJECT

public:
    explicit TButtonPropsCollection(TCustomBtnSyntaxEdit *Owner);
    TCustomBtnSyntaxEdit *Edit() const { return FEdit; }

protected:
    void Update(TCollectionItem *Item) override;

private:
    TCustomBtnSyntaxEdit *FEdit;
};
