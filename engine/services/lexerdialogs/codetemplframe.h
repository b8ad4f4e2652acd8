#pragma once
// The code templates frame: the templates of a lexer with their name, description and
// "Advanced" flag in a list, the selected template's code below; every change goes into the
// collection at once. The small dialog asks a template's name and description, and refuses a
// name the collection cannot take before it closes, so the user keeps what was typed.

#include <QDialog>
#include <QFrame>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCodeTemplate;
class TCodeTemplates;
namespace engine {
class TSyntaxMemo;
}

// Raises with the message of the first rule Name breaks: empty, a character up to the blank,
// or the name (ignoring case) of a template of Templates other than Exclude.
void CheckTemplateName(
    const TCodeTemplates *Templates, const QString &Name, const TCodeTemplate *Exclude);

class TAddTemplateDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TAddTemplateDlg(QWidget *Parent = nullptr);

    // The collection and the template the name must be checked against; without a collection
    // any name is taken.
    QPointer<TCodeTemplates> Templates;
    QPointer<TCodeTemplate> Exclude;

    // With Accepted, closes only when the name is valid; else the failure is reported and the
    // dialog stays open with the texts as typed.
    void done(int Result) override;

    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label2;
    QLineEdit *Edit2;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
};

class TSyntCodeTemplFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TSyntCodeTemplFrame(QWidget *Parent = nullptr);

    TCodeTemplates *Templates() const { return FTemplates; }
    void SetTemplates(TCodeTemplates *Value);

    void ReloadTemplates();
    // The selected template; nil without one.
    TCodeTemplate *Selected() const;

    // CheckChange: the change was a change of the row's check box.
    void LVChange(QTreeWidgetItem *Row, bool CheckChange);
    void SyntaxMemo2Exit();
    void Button4Click(); // add
    void Button5Click(); // edit
    void Button6Click(); // delete

    bool eventFilter(QObject *Watched, QEvent *Event) override;

    QLabel *Label1;
    QTreeWidget *LV;
    QPushButton *Button4;
    QPushButton *Button6;
    QPushButton *Button5;
    QLabel *Label2;
    engine::TSyntaxMemo *SyntaxMemo2;

private:
    QTreeWidgetItem *AddRow(TCodeTemplate *Template);
    static void ShowRow(QTreeWidgetItem *Row, const TCodeTemplate *Template);
    // Opens the name dialog; True with OK and a valid name.
    bool AskName(
        const QString &Caption, QString &Name, QString &Description, TCodeTemplate *Exclude);

    QPointer<TCodeTemplates> FTemplates;
    bool FReloading = false;
};

// Gives a header label its look: centred bold yellow text on the active-caption colour.
void MakeHeaderLabel(QLabel *Label);
