#pragma once
// The to-do list: the "TODO" comments of the active document, one item a comment, each with
// its subject (what follows the first "TODO " of its line) and its tag (the line, from 1).
// Selecting an item puts the caret at the start of that line. The list is made again when the
// panel shows, when another document comes forward, and when the document's analysis finishes
// while the panel shows (before that the comments are not known).

#include "app/mainwindow/sidepanels.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TCommandRegistry;
class TCustomSyntaxMemo;
class TTodoWatch;

namespace todo {

// One line of the scan's results: the line, from 1, ";" and the line's text (NUL as blanks).
// A comment holding "TODO" and a blank (a tab, a line break...) makes one; only the lexer's
// comments count, so a "TODO" in a string or in code makes none.
QStringList ScanTodo(TCustomSyntaxMemo &Editor);

struct TTodoItem
{
    int Tag = 0;     // the number before the first ";" (0 when none)
    QString Subject; // what follows the first "TODO " of the entry; empty when none
    bool operator==(const TTodoItem &) const = default;
};
QList<TTodoItem> ItemsOf(const QStringList &Hits);

// Line without the first "<comment> TODO <subject>" (case ignored); nullopt when it has none.
std::optional<QString> WithoutTodo(
    const QString &Line, const QString &LineComment, const QString &Subject);

// The line comment of the lexer at the caret; empty when the lexer defines none (or there is
// no lexer).
QString LineCommentAtCaret(TCustomSyntaxMemo &Editor);

} // namespace todo

class TfrmTodo : public QWidget, public ITodoPanel
{
    Q_OBJECT

public:
    explicit TfrmTodo(QWidget *Parent = nullptr);
    ~TfrmTodo() override;

    QTreeWidget *TodoList1() const { return FList; }
    QMenu *PopupMenu() const { return FPopup; }
    // The last scan's results.
    const QStringList &resRecherche() const { return FHits; }

    void initialiser() override;
    // The caret of the active document goes to the start of the item's line.
    void TodoList1ItemSelect(QTreeWidgetItem *Item);
    // "Supprimer": the selected item's comment leaves its line, and the item the list.
    void actTodoSupprimerExecute();

    // The active document's editor; null when none.
    std::function<TCustomSyntaxMemo *()> ActiveEditor;
    // The end-to-end tests' view: the count and, for each row shown, its place, tag and subject.
    Q_INVOKABLE QString StatusLines() const;

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    friend class TTodoWatch;
    // Follows the analysis of Editor (null: none).
    void Watch(TCustomSyntaxMemo *Editor);

    QTreeWidget *FList;
    QMenu *FPopup;
    QStringList FHits;
    std::unique_ptr<TTodoWatch> FWatch;
};

// Fills the dock "TfrmTodo" with the panel and installs actElementAFaire and actTodoSupprimer.
TfrmTodo *InstallTodoList(TCommandRegistry &Registry);
// "Ajouter un élément à faire...": the line comment, " TODO " and Text at Editor's caret, when
// its lexer defines a line comment; false when it did nothing.
bool AjouterElementAFaire(TCustomSyntaxMemo &Editor, const QString &Text);
