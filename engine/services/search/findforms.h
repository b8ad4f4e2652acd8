#pragma once
// The modal forms that ask for a search: "Rechercher", its replace descendant "Remplacer" and
// the tree search form (no scope group). They only react to the user; the components copy
// their options in and read them back after the modal loop.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class TSyntaxComboBox;

class TFindTextDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TFindTextDlg(QWidget *Parent = nullptr);
    ~TFindTextDlg() override;

    QLabel *Label1;
    TSyntaxComboBox *ComboBox1;
    QPushButton *Button4; // "I": the word at the editor's caret
    QPushButton *Button5; // "->": the regular-expression menu
    QGroupBox *GroupBox1;
    QCheckBox *CheckBox1;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox3;
    QCheckBox *cbMarquerLg;
    QCheckBox *cbTousFichiersOuverts;
    QComboBox *cbTokenType;
    QGroupBox *RadioGroup2; // Portée
    QRadioButton *rbGlobal;
    QRadioButton *rbSelection;
    QGroupBox *RadioGroup3; // Origine
    QRadioButton *rbFromCursor;
    QRadioButton *rbEntireScope;
    QGroupBox *RadioGroup1; // Direction
    QRadioButton *rbForward;
    QRadioButton *rbBackward;
    QSlider *TrackBar1;
    QPushButton *Button1;
    QPushButton *Button3;
    QPushButton *Button2;
    QMenu *PopupMenu1;
    QMenu *PopupMenu2;

    // The word at the editor's caret, for the "I" button.
    QString wordCursor;

    // The search field's highlighting follows "Expressions régulières".
    virtual void UpdateHighlighting();
    // Appends a snippet of the expression menu to the search field and ticks expressions.
    void AppendSnippet(const QString &Snippet);
    // Enter (without Ctrl) presses OK, Ctrl+Enter breaks the line, Escape cancels.
    void FieldKeyDown(TSyntaxComboBox *Field, uint16_t &Key, Qt::KeyboardModifiers Shift);

    void done(int Result) override;

protected:
    void showEvent(QShowEvent *Event) override;
    // The message refusing an empty search text; a hook so tests need no modal loop.
    virtual void ShowEmptyTextMessage();
    // Lays the groups, the track bar and the buttons out from Top down.
    void LayoutLower(int Top, bool WithScope);

    QMenu *MakeEditMenu(TSyntaxComboBox *Field);
};

class TReplaceTextDlg : public TFindTextDlg
{
    Q_OBJECT

public:
    explicit TReplaceTextDlg(QWidget *Parent = nullptr);

    QLabel *Label2;
    TSyntaxComboBox *ComboBox2;
    QCheckBox *CheckBox4;
    QCheckBox *CheckBox5;
    QMenu *PopupMenu3;

    void UpdateHighlighting() override;
};

class TFindTextInTreeDlg : public TFindTextDlg
{
    Q_OBJECT

public:
    explicit TFindTextInTreeDlg(QWidget *Parent = nullptr);
};
