#pragma once
// The main window's spelling: its one dictionary set, read from the settings file's list each
// time the settings are applied and its user and skipped-word lists kept in the user's
// configuration folder; the spelling sub-menu (under Outils and in the editor's menu) whose
// suggestions for the marked word at the caret are rebuilt each time it opens; and the
// editor's context menu with the clipboard commands and that sub-menu.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;
class TCommandRegistry;
class TMDIChild;
class TecDictionary;

// The user's own list and the skipped words, in the configuration folder.
QString UserDictionaryPath();
QString SkippedWordsPath();

// Nearest words of the dictionary to the marked word at the document's caret (one edit away),
// sorted, each once; none when its checker is off or nothing is marked there.
QStringList SpellingSuggestions(TMDIChild &Document);
// Replaces the word marked at the caret with Word, as one undo step; false when the caret
// is on no marked word (it may have left it since the menu opened).
bool ReplaceMarkedWord(TMDIChild &Document, const QString &Word);

class TSpellingMenu : public QObject
{
    Q_OBJECT

public:
    // The menus are children of Window; the commands are found by name in Registry when the
    // menus open, so the families may install them later.
    TSpellingMenu(
        QWidget &Window, TCommandRegistry &Registry, std::function<TMDIChild *()> ActiveDocument);
    ~TSpellingMenu() override;

    TecDictionary *Dictionary() const { return FDictionary.get(); }
    QMenu *SpellingMenu() const { return FSpellingMenu; }
    QMenu *EditorMenu() const { return FEditorMenu; }

    // The set's list from SettingsFile (the lists named there replace the previous ones); the
    // user's and skipped lists are read from their files the first time only, so words added
    // since are kept.
    void ReadSettings(const QString &SettingsFile);
    // The list of the set into the settings file (at closing).
    void SaveSettings(const QString &SettingsFile);
    // The user's and skipped lists into their files (at exit), each only when that loses no
    // words.
    void SaveLists();

    // Rebuilds the suggestions for the active document (what opening the menu does).
    void RebuildSuggestions();
    // The suggestion entries now in the sub-menu.
    QList<QAction *> SuggestionActions() const { return FSuggestions; }

private:
    void FillEditorMenu();

    TCommandRegistry &FRegistry;
    std::function<TMDIChild *()> FActiveDocument;
    std::unique_ptr<TecDictionary> FDictionary;
    QMenu *FSpellingMenu = nullptr;
    QMenu *FEditorMenu = nullptr;
    QList<QAction *> FSuggestions;
    bool FListsRead = false;
};
