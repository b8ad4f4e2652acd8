#pragma once
// The number field: a button edit with up and down arrows at its right edge that step the value,
// a key filter for the kind of value shown, bounds, and for the three integer kinds an optional
// button at its left edge that switches the base through a small list.
//
// The text is the truth: Value reads it (an unreadable text reads as the clamped 0) and writing
// Value rewrites it, clamped and formatted. Enter and leaving the field write back what was read.

#include "engine/services/fields/btnsyntaxedit.h"
#include "engine/services/fields/numbervalues.h"
#include "engine/services/popups/autocomplete.h"

#include <QLocale>
#include <memory>

// The base list of the number field.
class TIntTypeSelector : public TFormattedSyntMemoPopupList
{
    Q_OBJECT

public:
    explicit TIntTypeSelector(TComponent *AOwner = nullptr);
};

class TCustomSpinSyntaxEdit : public TCustomBtnSyntaxEdit
{
    Q_OBJECT

public:
    // The buttons the constructor makes, in this order.
    enum : int {
        UpButton,
        DownButton,
        BaseButton
    };

    explicit TCustomSpinSyntaxEdit(QWidget *Parent = nullptr);
    ~TCustomSpinSyntaxEdit() override;

    double Value() const;
    void SetValue(double Value);
    TEditValueType ValueType() const { return FValueType; }
    void SetValueType(TEditValueType Value);
    double MinValue() const { return FMinValue; }
    void SetMinValue(double Value);
    double MaxValue() const { return FMaxValue; }
    void SetMaxValue(double Value);
    bool UseMinValue() const { return FUseMinValue; }
    void SetUseMinValue(bool Value);
    bool UseMaxValue() const { return FUseMaxValue; }
    void SetUseMaxValue(bool Value);
    int Precision() const { return FPrecision; }
    // 0 (automatic) to 19; anything else is refused and the old precision stays.
    void SetPrecision(int Value);
    double Increment() const { return FIncrement; }
    void SetIncrement(double Value) { FIncrement = Value; }
    bool ShowTypeSelector() const { return FShowTypeSelector; }
    void SetShowTypeSelector(bool Value);
    bool Flat() const;
    void SetFlat(bool Value);
    // The locale whose formats and separators the field uses; the system's by default.
    QLocale Locale() const { return FLocale; }
    void SetLocale(const QLocale &Value);

    double Clamp(double V) const;
    // The arrows and arrow keys: one step up or down.
    virtual void UpClick();
    virtual void DownClick();
    // Opens the base list beside the base button.
    void ShowTypeList();
    // The base list; nil until it first opened.
    TIntTypeSelector *IntTypeSelector() const { return FIntTypeSelector.get(); }

    bool KeyDown(uint16_t &Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(QChar &Key) override;
    void ButtonDown(int Index, int X, int Y) override;
    void ButtonUp() override;

protected:
    void focusOutEvent(QFocusEvent *Event) override;

private:
    void Reformat() { SetValue(Value()); }
    void UpdateBaseButton();
    void Step(bool Up);

    double FIncrement = 1.0;
    int FPrecision = 0;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FUseMaxValue = false;
    bool FUseMinValue = false;
    TEditValueType FValueType = vtInteger;
    bool FShowTypeSelector = false;
    std::unique_ptr<TIntTypeSelector> FIntTypeSelector;
    QLocale FLocale;
};

class TSpinSyntaxEdit : public TCustomSpinSyntaxEdit
{
    Q_OBJECT
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(bool UseMaxValue READ UseMaxValue WRITE SetUseMaxValue)
    Q_PROPERTY(bool UseMinValue READ UseMinValue WRITE SetUseMinValue)
    Q_PROPERTY(TEditValueTypes::TEditValueType ValueType READ ValueType WRITE SetValueType)
    Q_PROPERTY(bool ShowTypeSelector READ ShowTypeSelector WRITE SetShowTypeSelector)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_CLASSINFO("Default.Increment", "1")
    Q_CLASSINFO("Default.Precision", "0")
    Q_CLASSINFO("Default.UseMaxValue", "False")
    Q_CLASSINFO("Default.UseMinValue", "False")
    Q_CLASSINFO("Default.ValueType", "vtInteger")
    Q_CLASSINFO("Default.ShowTypeSelector", "False")

public:
    explicit TSpinSyntaxEdit(QWidget *Parent = nullptr) : TCustomSpinSyntaxEdit(Parent) {}
};
