#pragma once
// The import dialog of the collection editor: copies chosen items of the same kind of
// collection of another lexer (styles into styles, token rules into token rules, …) into the
// collection being edited. The source lexers are the lexers owned by LexOwner.

#include "engine/text/styles/styles.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QListWidget;
class QPushButton;
class TSyntAnalyzer;

class TImportRules : public QDialog
{
    Q_OBJECT

public:
    explicit TImportRules(QWidget *Parent = nullptr);

    TSyntCollection *Collection() const { return FCollection; }
    // Stores the target and fills the list of lexers.
    void SetCollection(TSyntCollection *Value);
    QPointer<TComponent> LexOwner;

    // The collection of Lexer that feeds Target's kind; EAbort for another kind of target.
    static TSyntCollection *SourceCollection(TSyntAnalyzer *Lexer, TSyntCollection *Target);

    void FillLexerList();
    void LListClick();
    void UpdateOkButton();
    void FormShow();
    // With OK, copies every checked item, in row order, to the end of the target.
    void FormClose(int Result);
    void done(int Result) override;

    QLabel *Label1;
    QListWidget *LList;
    QLabel *Label2;
    QListWidget *RuleList;
    QPushButton *OkButton;
    QPushButton *CancelButton;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    TSyntAnalyzer *LexerOfLine(int Line) const;
    TSyntCollectionItem *ItemOfRow(int Row) const;

    QPointer<TSyntCollection> FCollection;
    // The lexer shown last, kept selected when the list is filled again.
    QPointer<TSyntAnalyzer> FShownLexer;
};
