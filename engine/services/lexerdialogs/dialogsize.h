#pragma once
// The size of the fixed dialogs of lexer customization: at least the size they were laid out
// for, grown to what their layout asks for with the fonts in use.

#include <QDialog>
#include <QSize>

inline void FitFixedSize(QDialog *Dialog, QSize Size)
{
    Dialog->setFixedSize(Size.expandedTo(Dialog->sizeHint()));
}
