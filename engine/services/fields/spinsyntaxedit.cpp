/*
 * An edit field whose text is its value: Value() parses the text on each call, and SetValue()
 * limits a number, writes it back as text and updates the arrow buttons. Arrow buttons and the Up
 * and Down keys meet in Step(), which reads the value, asks FieldStep for the difference and
 * stores the sum. Kind and locale decide how the text is read, so the value has to be fetched
 * before either changes. The button for the integer kinds opens a list that ends in
 * SetValueType().
 */
#include "engine/services/fields/spinsyntaxedit.h"

#include "engine/memo/settings/caret.h"
#include "engine/services/export/complexrender.h"
#include "engine/services/fields/editsres.h"
#include "platform/core/uitext.h"

#include <QFocusEvent>

// The list entries carry picture codes such as "\i0\", which call for formatted drawing.
TIntTypeSelector::TIntTypeSelector(TComponent *AOwner) : TFormattedSyntMemoPopupList(AOwner)
{
    Render()->SetFormatted(true);
}

// The buttons are reached by index later (UpButton, DownButton, BaseButton), so they must be added
// in this order.
TCustomSpinSyntaxEdit::TCustomSpinSyntaxEdit(QWidget *Parent) : TCustomBtnSyntaxEdit(Parent)
{
    TCollectionUpdate update(Buttons());
    TButtonProps *up = Buttons()->Add();
    up->SetGlyphKind(TButtonProps::bgScrollUp);
    up->SetUpDown(true);
    up->SetTrackTime(100);
    // All three events take a step, so holding the button repeats it and the second press of a
    // double click is not lost.
    up->OnClick = up->OnTrack = up->OnDblClick = [this](QObject *) { UpClick(); };
    TButtonProps *down = Buttons()->Add();
    down->SetGlyphKind(TButtonProps::bgScrollDown);
    down->SetTrackTime(100);
    down->OnClick = down->OnTrack = down->OnDblClick = [this](QObject *) { DownClick(); };
    TButtonProps *base = Buttons()->Add();
    // Stays hidden until UpdateBaseButton finds that the selector is wanted and the kind is an
    // integer one.
    base->SetVisible(false);
    base->SetLayout(TButtonProps::blLeft);
    base->SetGlyphImages(SyntaxEditsRes()->IntTypesImages());
    base->SetImageIndex(0);
    base->OnMouseDown = [this](QObject *) { ShowTypeList(); };
    // Goes past SetValue, which would also mark the new field as modified.
    TCustomSyntaxMemo::SetText(QStringLiteral("0"));
}

// The list is freed only after this body has run, so its link to the field is cut while the field
// is still whole.
TCustomSpinSyntaxEdit::~TCustomSpinSyntaxEdit()
{
    if (FIntTypeSelector)
        FIntTypeSelector->SetSyntMemo(nullptr);
}

// A bound counts only while its flag is set. The maximum is applied last and wins if the two
// bounds cross.
double TCustomSpinSyntaxEdit::Clamp(double V) const
{
    if (FUseMinValue && V < FMinValue)
        V = FMinValue;
    if (FUseMaxValue && V > FMaxValue)
        V = FMaxValue;
    return V;
}

// Text that does not parse counts as 0 moved into the limits, so 5 with an active minimum of 5.
// Text that does parse is returned as typed, even outside the limits; those are enforced in
// SetValue.
double TCustomSpinSyntaxEdit::Value() const
{
    double v = 0;
    if (ParseFieldValue(Text(), FValueType, FLocale, v))
        return v;
    return Clamp(0);
}

void TCustomSpinSyntaxEdit::SetValue(double V)
{
    V = Clamp(V);
    // The caret stays where it was, so that a date keeps stepping the same field.
    const int caret = CaretStrPos();
    TCustomSyntaxMemo::SetText(FormatFieldValue(V, FValueType, FPrecision, FLocale));
    // The new text may be shorter: stepping "100" down to "99" with the caret at 3 leaves it at 2.
    SetCaretStrPos(std::min(caret, TextLength()));
    Buttons()->Items(UpButton)->SetEnabled(!(FUseMaxValue && V >= FMaxValue));
    Buttons()->Items(DownButton)->SetEnabled(!(FUseMinValue && V <= FMinValue));
    SetModified(true);
}

void TCustomSpinSyntaxEdit::SetValueType(TEditValueType Value)
{
    if (FValueType == Value)
        return;
    // Read while the old kind still applies: "255" parsed as hexadecimal would turn into 597.
    const double v = this->Value();
    FValueType = Value;
    SetValue(v);
    UpdateBaseButton();
}

void TCustomSpinSyntaxEdit::SetMinValue(double Value)
{
    if (FMinValue != Value)
        FMinValue = Value;
}

void TCustomSpinSyntaxEdit::SetMaxValue(double Value)
{
    if (FMaxValue != Value)
        FMaxValue = Value;
}

void TCustomSpinSyntaxEdit::SetUseMinValue(bool Value)
{
    FUseMinValue = Value;
    Reformat();
}

void TCustomSpinSyntaxEdit::SetUseMaxValue(bool Value)
{
    FUseMaxValue = Value;
    Reformat();
}

// A value outside 0 to 19 is ignored and the old precision stays.
void TCustomSpinSyntaxEdit::SetPrecision(int Value)
{
    if (Value < 0 || Value > 19)
        return;
    FPrecision = Value;
    Reformat();
}

void TCustomSpinSyntaxEdit::SetShowTypeSelector(bool Value)
{
    FShowTypeSelector = Value;
    UpdateBaseButton();
}

bool TCustomSpinSyntaxEdit::Flat() const
{
    return Buttons()->Items(UpButton)->Flat();
}

void TCustomSpinSyntaxEdit::SetFlat(bool Value)
{
    Buttons()->Items(UpButton)->SetFlat(Value);
    Buttons()->Items(DownButton)->SetFlat(Value);
}

void TCustomSpinSyntaxEdit::SetLocale(const QLocale &Value)
{
    // Read before the switch, as the old text follows the separators and date order of the old
    // locale.
    const double v = this->Value();
    FLocale = Value;
    SetValue(v);
}

void TCustomSpinSyntaxEdit::UpdateBaseButton()
{
    TButtonProps *base = Buttons()->Items(BaseButton);
    const bool integer = FValueType == vtInteger || FValueType == vtHex || FValueType == vtBinary;
    base->SetVisible(FShowTypeSelector && integer);
    // Works because the three integer kinds are the first enum values, in the order of the
    // pictures. For other kinds the button is hidden and keeps its last picture.
    if (integer)
        base->SetImageIndex(int(FValueType));
}

void TCustomSpinSyntaxEdit::Step(bool Up)
{
    const double v = Value();
    // The text left of the caret tells FieldStep which date or time field to move; the caret
    // position is limited to the text's length first.
    const QString before = Text().left(std::min(CaretStrPos(), TextLength()));
    SetValue(v + FieldStep(v, FValueType, FIncrement, before, Up, FLocale));
}

void TCustomSpinSyntaxEdit::UpClick()
{
    Step(true);
}

void TCustomSpinSyntaxEdit::DownClick()
{
    Step(false);
}

// Built on first use and kept for later calls; only the position is worked out anew each time.
void TCustomSpinSyntaxEdit::ShowTypeList()
{
    if (!FIntTypeSelector) {
        TSyntaxEditsRes *res = SyntaxEditsRes();
        FIntTypeSelector = std::make_unique<TIntTypeSelector>();
        FIntTypeSelector->SetSyntMemo(this);
        FIntTypeSelector->SetImages(res->IntTypesPixmaps());
        // The order must match Kinds below, where the index of the chosen name selects the kind.
        const QString names[] = {UiText(u"SyntaxEdits"_qs, u"Decimal"_qs, u"Decimal"_qs),
            UiText(u"SyntaxEdits"_qs, u"Hexadecimal"_qs, u"Hexadecimal"_qs),
            UiText(u"SyntaxEdits"_qs, u"Binary"_qs, u"Binary"_qs)};
        QStringList shown;
        for (int i = 0; i < 3; ++i)
            shown << u"\\i"_qs + QString::number(i) + u"\\  "_qs + names[i];
        FIntTypeSelector->SetItems(QStringList(std::begin(names), std::end(names)));
        FIntTypeSelector->SetDisplayItems(shown);
        FIntTypeSelector->SetAutoSize(true);
        FIntTypeSelector->SetSizable(false);
        FIntTypeSelector->SetBgColor(clBtnFace);
        FIntTypeSelector->OnAcceptListItem = [this](QObject *, int Row) {
            static constexpr TEditValueType Kinds[] = {vtInteger, vtHex, vtBinary};
            // The list reports a row, which is translated to the index of the item; a result
            // outside the three names changes nothing.
            const int item = FIntTypeSelector->ListItemIndex(Row);
            if (item >= 0 && item < 3)
                SetValueType(Kinds[item]);
        };
    }
    const QRect r = Buttons()->Items(BaseButton)->Bounds();
    FIntTypeSelector->PopupAtRect(QRect(viewport()->mapToGlobal(r.topLeft()), r.size()));
}

// The base class sees each key first, but Return, Up and Down act here whatever it answered and
// are always reported as handled.
bool TCustomSpinSyntaxEdit::KeyDown(uint16_t &Key, Qt::KeyboardModifiers Shift)
{
    const bool handled = TCustomBtnSyntaxEdit::KeyDown(Key, Shift);
    switch (Key) {
    case VK_RETURN:
        Reformat();
        SelectAll();
        return true;
    case VK_UP:
        UpClick();
        return true;
    case VK_DOWN:
        DownClick();
        return true;
    default:
        return handled;
    }
}

// The filter may replace Key, and the base class then receives the replacement.
void TCustomSpinSyntaxEdit::KeyPress(QChar &Key)
{
    // Control characters are the editor's; a refused character never reaches it.
    if (Key.unicode() >= 0x20 && !FilterFieldChar(Key, FValueType, FLocale))
        return;
    TCustomBtnSyntaxEdit::KeyPress(Key);
}

// The caret is hidden while an arrow button is held and shown again in ButtonUp; the two tests
// must name the same buttons.
void TCustomSpinSyntaxEdit::ButtonDown(int Index, int X, int Y)
{
    if (Index == UpButton || Index == DownButton)
        Caret()->SetVisible(false);
    TCustomBtnSyntaxEdit::ButtonDown(Index, X, Y);
}

void TCustomSpinSyntaxEdit::ButtonUp()
{
    // Fetched before the base class ends the press, since the button is still needed afterwards.
    const int pressed = TrackBtn();
    TCustomBtnSyntaxEdit::ButtonUp();
    if (pressed == UpButton || pressed == DownButton)
        Caret()->SetVisible(true);
}

void TCustomSpinSyntaxEdit::focusOutEvent(QFocusEvent *Event)
{
    TCustomBtnSyntaxEdit::focusOutEvent(Event);
    // Focus can also be lost while the field is being destroyed, when its text and buttons must no
    // longer be touched.
    if (!Destroying())
        Reformat();
}
