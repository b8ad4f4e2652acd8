#pragma once
// The sort dialog: the order, and the key the lines are sorted on (fields cut at a separator,
// a stretch of each line, or the whole line). It only asks: the command sorts once it says ok.

#include "tools/core/sorting.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TTri : public QDialog
{
    Q_OBJECT

public:
    explicit TTri(QWidget *Parent = nullptr);

    // True once "Trier" was pressed.
    bool ok = false;
    bool Descending() const;
    TSortKeys Keys() const;
    const QList<int> &KeyList() const { return FKeys; }

    QLabel *Label3 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *Croissant = nullptr;
    QRadioButton *Decroissant = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label1 = nullptr;
    QSpinBox *Edit2 = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QSpinBox *Edit3 = nullptr;
    QLabel *Label4 = nullptr;
    QSpinBox *Edit4 = nullptr;
    QLabel *Label5 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void FieldSortToggled(bool On);
    void StretchSortToggled(bool On);
    void SeparatorLeft();
    void AddField();
    void UpdateSortButton();

    QList<int> FKeys;
};
