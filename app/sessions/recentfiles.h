#pragma once
// The recent-file lists: the same entries, oldest first, shown twice — in the File menu's
// "Documents récents" sub-menu (the file name, its full path as tip) and in the "Récents"
// sub-menu of the Open button's drop-down (the full path). Each action keeps the real path as
// its data, so a name holding "&" (shown "&&") opens what it names.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QWidget;

class TRecentFiles : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMax = 20;

    explicit TRecentFiles(QWidget *Parent);

    // The application menu's list (File menu) and the "Récents" sub-menu of the Open drop-down.
    QMenu *AppMenu() const { return FAppMenu; }
    QMenu *Recents() const { return FRecents; }

    // A name already listed (the same path) changes nothing, so an entry is not moved when it is
    // used again; otherwise the oldest entry leaves both lists when they hold 20, and the name is
    // appended to both.
    void Add(const QString &Name);
    // Both lists cleared, then the non-blank names added in order.
    void Fill(const QStringList &Names);
    // The full paths, oldest first (what the settings keep).
    QStringList Entries() const;

    // The click handlers: the entry's path opens through OnOpen when such a file exists;
    // otherwise nothing happens and the entry stays.
    void FichierRecentClick(QAction *Entry);
    void MenuFichierRecentClick(QAction *Entry);
    std::function<void(const QString &)> OnOpen;

    // The sub-menus' titles from the language texts.
    void ApplyTexts();

private:
    void OpenEntry(QAction *Entry);
    QMenu *FAppMenu;
    QMenu *FRecents;
};

// A path as a menu caption: every "&" doubled, so it shows and is no accelerator.
QString MenuCaption(const QString &Text);
