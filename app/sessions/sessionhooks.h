#pragma once
// The session commands' file dialogs, replaceable so that tests never open a modal dialog.
// Unset, Qt's dialogs with the filter "Sessions Korvex (*.ksession)"; the save dialog adds
// ".ksession" to a name without extension.

#include <QString>
#include <functional>

class QWidget;

struct TSessionHooks
{
    // A name, or empty when cancelled.
    std::function<QString(QWidget *Parent, const QString &Caption, const QString &Filter)> SaveName;
    std::function<QString(QWidget *Parent, const QString &Caption, const QString &Filter)> OpenName;

    QString AskSaveName(QWidget *Parent, const QString &Caption) const;
    QString AskOpenName(QWidget *Parent, const QString &Caption) const;
};

// "Sessions Korvex (*.ksession)" from the language texts.
QString SessionFilter();
