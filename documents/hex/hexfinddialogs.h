#pragma once
// The find and replace forms of the hexadecimal page and the question asked before one
// replacement. The forms move the search options between their controls and a
// TKEditSearchData record (SetData / GetData); the search itself is the editor's ecSearch or
// ecReplace, run by THexFindState (hexfindstate.h).

#include "documents/hex/hexeditcommon.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// How a form closed (its exec() result). Closing the window or Escape gives Cancel.
enum THexFormAnswer : int {
    hfaCancel = 0,
    hfaYes = 1,
    hfaNo = 2,
    hfaAll = 3,
    hfaYesToAll = 4
};

// The text itself when n <= 0 or it has at most n characters, else its first n and "...".
QString AbbreviateText(const QString &text, int n);

// "Rechercher": the find text and the options.
class TSearchForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSearchForm(QWidget *parent = nullptr);

    // The options into the controls; the record's texts are not shown.
    virtual void SetData(const TKEditSearchData &data, bool selAvail);
    // The controls into the record: its options become exactly those of the controls, and
    // its find text the combo box's. ErrorReason and the selection are left alone.
    virtual void GetData(TKEditSearchData &data) const;

    QComboBox *CBTextToFind;
    QGroupBox *GBOptions;
    QLabel *LBFindText;
    QPushButton *BUFind;
    QPushButton *BUCancel;
    QCheckBox *CBMatchCase;
    QCheckBox *CBHexaSearch;
    QGroupBox *GBDirection;
    QRadioButton *RBForward;
    QRadioButton *RBBackward;
    QGroupBox *GBScope;
    QRadioButton *RBGlobal;
    QRadioButton *RBSelectedOnly;
    QGroupBox *GBOrigin;
    QRadioButton *RBFromCursor;
    QRadioButton *RBEntireScope;

protected:
    void showEvent(QShowEvent *event) override;
    // The find button is usable only with a text to find.
    virtual void CBTextToFindChange();
    virtual void BUFindClick();
    // Puts text at the top of the combo box's list unless the list holds it.
    static void AddToHistory(QComboBox *box, const QString &text);
};

// "Remplacer": the find form with a replacement text, the confirmation option and
// "Tout remplacer".
class TReplaceForm : public TSearchForm
{
    Q_OBJECT
public:
    explicit TReplaceForm(QWidget *parent = nullptr);

    void SetData(const TKEditSearchData &data, bool selAvail) override;
    void GetData(TKEditSearchData &data) const override;

    QLabel *LBReplaceText;
    QComboBox *CBTextToReplace;
    QPushButton *BUReplaceAll;
    QCheckBox *CBPromptOnReplace;

protected:
    void CBTextToFindChange() override;
    // The find button and the choice of a listed replacement: the replacement text joins its
    // list; the find text does not join its own.
    void BUFindClick() override;
    void CBTextToReplaceClick();
};

// "Confirmer le remplacement": Oui, Non, Tous or Annuler for one replacement.
class TReplacePromptForm : public QDialog
{
    Q_OBJECT
public:
    explicit TReplacePromptForm(QWidget *parent = nullptr);

    QLabel *LBText;
    QPushButton *BUYes;
    QPushButton *BuNo;
    QPushButton *BUAll;
    QPushButton *BUCancel;
};
