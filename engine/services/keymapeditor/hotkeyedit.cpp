#include "engine/services/keymapeditor/hotkeyedit.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

TecHotKey::TecHotKey(QWidget *Parent) : QLineEdit(Parent)
{
    // No input method: a composed character would type text of its own.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TecHotKey::SetHotKey(TShortCut Value)
{
    FHotKey = Value;
    setText(Value ? ShortCutToText(Value) : QString());
    Q_EMIT HotKeyChanged();
}

bool TecHotKey::event(QEvent *Event)
{
    switch (Event->type()) {
    case QEvent::ShortcutOverride:
        // Every combination is the field's, none runs a menu or window shortcut.
        Event->accept();
        return true;
    case QEvent::KeyPress:
        // Tab and Shift+Tab would move the focus before keyPressEvent sees them.
        keyPressEvent(static_cast<QKeyEvent *>(Event));
        return true;
    default:
        return QLineEdit::event(Event);
    }
}

void TecHotKey::keyPressEvent(QKeyEvent *Event)
{
    Event->accept();
    const TShortCut shortCut = ShortCutFromKeyEvent(*Event);
    if (!(shortCut & 0xFF))
        return;
    SetHotKey(shortCut);
}

void TecHotKey::inputMethodEvent(QInputMethodEvent *Event)
{
    Event->accept();
}
