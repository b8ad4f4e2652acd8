#pragma once
// The editor control as a one-line input field of a dialog: it keeps the editor's highlighting,
// key mapping and undo, but looks and sizes like a text box. Line breaks set as its text are
// dropped, its height follows its font, it selects everything when tabbed into, and Tab moves
// the focus on.

#include "engine/memo/control/syntaxmemo.h"

class TCustomSyntaxEdit : public TCustomSyntaxMemo
{
    Q_OBJECT

public:
    explicit TCustomSyntaxEdit(QWidget *Parent = nullptr);
    ~TCustomSyntaxEdit() override;

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    // The font of the field; the height follows it.
    void SetFont(const TFont &Value);

    // Every CR LF pair is removed (a lone CR or LF stays).
    void SetText(const QString &Value) override;
    void SetBorderStyle(TBorderStyle Value) override;
    void SetCtl3D(bool Value);
    // With AutoSize and a single border, the height the font asks for; else the height stays.
    void AdjustHeight();
    // The height AdjustHeight gives: the character height plus the border allowance.
    int AutoHeight() const;

    // The text starts one pixel lower than in the editor.
    QRect GetMarginRect() const override;
    // The editor's notice after any change of its settings: a new font, however it was set
    // (through the editor's own SetFont too), gives a new height.
    void UpdateEditor() override;

protected:
    void PaintToCanvas(TCanvas &Canvas) override;
    void focusInEvent(QFocusEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    bool FAutoSize = true;
    bool FAutoSelect = true;
    // The font the height was last computed for.
    TFont FHeightFont;
};
