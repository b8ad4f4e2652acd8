#pragma once
// The lexer library dialog: lists the lexers of a library and opens and saves the library,
// creates, copies, imports, exports, deletes, clears and reorders its lexers, marks them
// internal and opens the lexer properties dialog for one. Every edit goes straight into the
// library; there is no cancel.

#include "engine/text/library/lexerlibrary.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class TLexerLibraryDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TLexerLibraryDlg(QWidget *Parent = nullptr);

    TSyntaxManager *LexLib() const { return FLexLib; }
    void SetLexLib(TSyntaxManager *Value);

    void ReloadRows();
    void ShowLexerRow(QTreeWidgetItem *Row, TSyntAnalyzer *Lexer);
    // The lexer of a row; nil for a row whose lexer left the library.
    TSyntAnalyzer *LexerOfRow(const QTreeWidgetItem *Row) const;
    TSyntAnalyzer *SelectedLexer() const;
    // The row of Lexer appended and selected.
    void AppendRow(TSyntAnalyzer *Lexer);
    void UpdateActions();
    // The rows as HTML table rows, the text Ctrl+K puts on the clipboard.
    QString HtmlRows() const;
    // Moves the selected lexer to the row Target.
    void LVDragDrop(int Target);
    // True when the key was consumed.
    bool LVKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void ShowDetailes1Click();
    bool DetailsShown() const;

    void actOpenLibExecute();
    void actSaveLibExecute();
    void actNewLexerExecute();
    void actLexerPropsExecute();
    void actCopyExecute();
    void actImportLexerExecute();
    void actExportLexerExecute();
    void actDeleteLexerExecute();
    void actClearExecute();

    bool eventFilter(QObject *Watched, QEvent *Event) override;

    QToolBar *ToolBar1;
    QAction *actOpenLib;
    QAction *actSaveLib;
    QAction *actNewLexer;
    QAction *actLexerProps;
    QAction *actCopy;
    QAction *actImportLexer;
    QAction *actExportLexer;
    QAction *actDeleteLexer;
    QAction *actClear;
    QAction *actClose;
    QTreeWidget *LV;
    QMenu *PopupMenu1;
    QAction *ShowDetailes1;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    QPointer<TSyntaxManager> FLexLib;
    bool FReloading = false;
};

// Shows the dialog on Library; always True.
bool ShowLexerLibraryDlg(TSyntaxManager *Library);
