#pragma once
// The style editor frame: edits one style of a lexer or a style list in place, every change of
// a control written into the style at once. A three-state box in its grey state means the style
// leaves that attribute alone: its flag of FormatFlags is off.

#include "engine/text/styles/styles.h"

#include <QFrame>
#include <QPointer>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TColorBox;
class TLineTypeBox;

class TSyntStyleFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TSyntStyleFrame(QWidget *Parent = nullptr);

    TSyntaxFormat *Style() const { return FStyle; }
    // Nil allowed: the controls keep what they showed and those of the enabling table go off.
    void SetStyle(TSyntaxFormat *Value);
    // The format type cannot be changed while this is set.
    bool DisableStyle = false;

    // Copies the style into the controls.
    void ShowStyle();
    void UpdateStyleControls();

    // Asks for a font starting from Font; false when cancelled. Unset: the system font dialog.
    std::function<bool(TFont &Font)> OnChooseFont;

    // The handlers, one per control; a shared one takes the control.
    void ComboBox1Change();
    void ComboBox2Change();
    void ColorBox1Change();
    void ColorBox2Change();
    void CheckBox2Click();
    void CheckBox1Click();
    void CheckBox7Click();
    void Button3Click();
    void ComboBox3Change(int Side);
    void ColorBox3Change(int Side);
    void CheckBox6Click();
    void ComboBox7Change();

    QLabel *Label1;
    QComboBox *ComboBox1;
    QLabel *Label2;
    TColorBox *ColorBox1;
    QLabel *Label3;
    TColorBox *ColorBox2;
    QPushButton *Button3;
    QGroupBox *GroupBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QCheckBox *CheckBox4;
    QCheckBox *CheckBox5;
    QLabel *Label4;
    QComboBox *ComboBox2;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox7;
    QCheckBox *CheckBox6;
    QLabel *Label5;
    QComboBox *ComboBox7;
    QGroupBox *GroupBox2;
    // Index = side: 0 left, 1 top, 2 right, 3 bottom.
    std::array<TLineTypeBox *, 4> LineTypeBoxes;
    std::array<TColorBox *, 4> BorderColorBoxes;

private:
    // True when a handler may write: a style is shown and the frame is not copying it.
    bool CanWrite() const { return FStyle && !FSelfChange; }
    void UpdateFlags();
    static void ShowTriState(QCheckBox *Box, bool FlagOn, bool Value);

    QPointer<TSyntaxFormat> FStyle;
    bool FSelfChange = false;
};
