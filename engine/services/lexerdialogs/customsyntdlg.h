#pragma once
// The two style dialogs. "Syntax Highlighting" changes the colours and font attributes of a
// lexer's styles on a working copy while its sample text shows them; it cannot change a
// style's kind, add or delete styles, or touch rules. "Listes des styles" edits a stand-alone
// style list with the collection editor beside the style editor.

#include "engine/memo/control/publishedmemo.h"

#include <QDialog>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class TStylesCollection;
class TSyntAnalyzer;
class TSyntColFrame;
class TSyntStyleFrame;
class TSyntStyles;
class TSyntaxFormat;

// The read-only preview: a press of a mouse button reports the text offset under it and goes
// no further, so the caret never moves.
class TStylePreviewMemo : public engine::TSyntaxMemo
{
    Q_OBJECT

public:
    explicit TStylePreviewMemo(QWidget *Parent = nullptr);

    std::function<void(int TextPos)> OnPick;
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y,
        bool Double = false) override;
};

class TCustomSyntDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TCustomSyntDlg(QWidget *Parent = nullptr);
    ~TCustomSyntDlg() override;

    // The working copy the dialog edits and previews.
    TSyntAnalyzer *Synt() const { return FSynt.get(); }

    void FormShow();
    void LBClick();
    // Selects the style of the token at TextPos, when it is listed.
    void SyntaxMemo1MouseDown(int TextPos);

    QLabel *Label1;
    QListWidget *LB;
    TSyntStyleFrame *SyntStyleFrame1;
    TStylePreviewMemo *SyntaxMemo1;
    QPushButton *Button1;
    QPushButton *Button2;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    TSyntaxFormat *StyleOfLine(int Line) const;

    std::unique_ptr<TSyntAnalyzer> FSynt;
};

class TStylesColEdit : public QDialog
{
    Q_OBJECT

public:
    explicit TStylesColEdit(QWidget *Parent = nullptr);
    ~TStylesColEdit() override;

    void FormShow();
    void StyleChanged();

    std::unique_ptr<TSyntStyles> SyntStyles1;
    TSyntColFrame *SyntColFrame1;
    TSyntStyleFrame *SyntStyleFrame1;
    QPushButton *Button1;
    QPushButton *Button2;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    bool FShown = false;
};

// Edits a copy of Lexer; on OK the copy goes back into Lexer. True when confirmed.
bool ShowCustomSyntDlg(TSyntAnalyzer *Lexer);
// Edits a copy of Styles; without AllowListOper the list itself cannot change (no button bar,
// no name box). On OK the copy goes back into Styles. True when confirmed.
bool ShowStylesColEdit(TStylesCollection *Styles, bool AllowListOper);
// Makes the engine's Customize calls open the lexer dialogs: the two style dialogs, the lexer
// properties dialog and the lexer library dialog.
void RegisterLexerDialogs();
