/*
 * Holds the look of the marks as one visibility flag, one font and a character per kind of mark.
 * The setters ignore a value equal to the current one and otherwise report to the host, so a new
 * setter should follow the same pattern. Colour has no field of its own and lives in the font.
 */
#pragma once
// How spaces, tabs, null characters and line ends look when the editor shows non-printing
// characters. Which kinds show is decided by the editor's own switches; the renderer draws them.

#include "platform/core/graphicvalues.h"

#include <QChar>
#include <QObject>

class IMemoSettingsHost;

class TNonPrinted : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool UseFont READ UseFont WRITE SetUseFont)
    Q_PROPERTY(TFont Font READ Font WRITE SetFont)
    Q_PROPERTY(QChar TabChar READ TabChar WRITE SetTabChar)
    Q_PROPERTY(QChar NullChar READ NullChar WRITE SetNullChar)
    Q_PROPERTY(QChar SpaceChar READ SpaceChar WRITE SetSpaceChar)
    Q_PROPERTY(QChar LineBreakChar READ LineBreakChar WRITE SetLineBreakChar)
    Q_PROPERTY(QChar SoftLineBreakChar READ SoftLineBreakChar WRITE SetSoftLineBreakChar)
    Q_CLASSINFO("Default.Visible", "False")
    Q_CLASSINFO("Default.Color", "clSilver")
    Q_CLASSINFO("Default.UseFont", "False")

public:
    // Without an owner the object works as a plain value holder, because each notice checks the
    // pointer first.
    explicit TNonPrinted(IMemoSettingsHost *Owner = nullptr);

    bool Visible() const { return FVisible; }
    // A change lays every line out again.
    void SetVisible(bool Value);
    // Read from FFont, so SetFont and Assign replace the colour together with the font.
    TColor Color() const { return FFont.Color(); }
    void SetColor(TColor Value);
    bool UseFont() const { return FUseFont; }
    void SetUseFont(bool Value);
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &Value);
    QChar TabChar() const { return FTabChar; }
    void SetTabChar(QChar Value) { SetMark(FTabChar, Value); }
    QChar NullChar() const { return FNullChar; }
    void SetNullChar(QChar Value) { SetMark(FNullChar, Value); }
    QChar SpaceChar() const { return FSpaceChar; }
    void SetSpaceChar(QChar Value) { SetMark(FSpaceChar, Value); }
    QChar LineBreakChar() const { return FLineBreakChar; }
    void SetLineBreakChar(QChar Value) { SetMark(FLineBreakChar, Value); }
    QChar SoftLineBreakChar() const { return FSoftLineBreakChar; }
    void SetSoftLineBreakChar(QChar Value) { SetMark(FSoftLineBreakChar, Value); }

    void Assign(const TNonPrinted &Source);

private:
    // Field must be one of this object's own mark members, since it is compared and overwritten in
    // place before Changed() runs.
    void SetMark(QChar &Field, QChar Value);
    // Repaints while the marks show.
    void Changed();

    // Not owned: it is only used to send notices, and may be null.
    IMemoSettingsHost *FOwner;
    bool FVisible = false;
    bool FUseFont = false;
    QChar FSpaceChar {0x00B7};
    QChar FTabChar {0x203A};
    QChar FNullChar {0x00A4};
    QChar FLineBreakChar {0x00B6};
    // The constructor sets its colour to clSilver, which must agree with the Default.Color entry
    // above.
    TFont FFont;
    QChar FSoftLineBreakChar {0x00AC};
};
