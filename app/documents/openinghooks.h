#pragma once
// What the opening commands ask of the user and the desktop, behind replaceable functions so
// that tests never open a modal dialog or start a program. Unset members fall back to Qt's
// dialogs, QDesktopServices and QProcess.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct TOpeningHooks
{
    // Files to open; `filter` in Qt's form ("Texte (*.txt *.log);;Tous (*)"). Empty: cancelled.
    std::function<QStringList(QWidget *parent, const QString &caption, const QString &filter)>
        GetOpenFileNames;
    // A folder; empty when cancelled.
    std::function<QString(QWidget *parent, const QString &caption)> GetExistingDirectory;
    // A line of text (the address to open); false when cancelled.
    std::function<bool(
        QWidget *parent, const QString &title, const QString &prompt, QString &value)>
        GetText;
    // A folder shown by the desktop's file manager; false when none answered.
    std::function<bool(const QString &folder)> ShowFolder;
    // Another, independent instance of the program with these arguments.
    std::function<bool(const QStringList &arguments)> StartInstance;

    QStringList OpenFileNames(QWidget *parent, const QString &caption, const QString &filter) const;
    QString ExistingDirectory(QWidget *parent, const QString &caption) const;
    bool Text(QWidget *parent, const QString &title, const QString &prompt, QString &value) const;
    // Shows the folder; Failed runs, now or once the desktop's opener has ended, when no file
    // manager answered (no opener, or one that found nothing to show a folder with).
    void OpenFolder(const QString &folder, std::function<void()> Failed) const;
    bool NewInstance(const QStringList &arguments) const;
};

class QInputDialog;

// The dialog that asks for a line of text, its buttons captioned from the language texts.
QInputDialog *NewTextDialog(
    QWidget *parent, const QString &title, const QString &prompt, const QString &value);

// A filter of the lexer library ("Texte|*.txt;*.log|Tous|*.*") in Qt's form
// ("Texte (*.txt *.log);;Tous (*)"); "*.*" becomes "*" so files without a dot show too.
QString QtFileFilter(const QString &filter);
