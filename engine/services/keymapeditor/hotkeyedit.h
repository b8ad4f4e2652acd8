#pragma once
// A field that takes a key combination instead of text: any key press (Tab, Enter, Escape and
// the arrows included) becomes its HotKey and the field shows the combination's text; nothing
// is typed. A bare Shift, Ctrl or Alt changes nothing.

#include "platform/gui/shortcut.h"

#include <QLineEdit>

class TecHotKey : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int HotKey READ HotKeyValue WRITE SetHotKeyValue)

public:
    explicit TecHotKey(QWidget *Parent = nullptr);

    TShortCut HotKey() const { return FHotKey; }
    // Shows the combination's text; 0 empties the field.
    void SetHotKey(TShortCut Value);

Q_SIGNALS:
    void HotKeyChanged();

protected:
    bool event(QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void inputMethodEvent(QInputMethodEvent *Event) override;

private:
    int HotKeyValue() const { return FHotKey; }
    void SetHotKeyValue(int Value) { SetHotKey(TShortCut(Value)); }

    TShortCut FHotKey = 0;
};
