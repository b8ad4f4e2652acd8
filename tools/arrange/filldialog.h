#pragma once
// The fill dialog: the text, the column and lines it goes to, numbering or random numbers. The
// caller gives the document's state before showing it and reads the options once it says ok.

#include "tools/core/fill.h"

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TfRemplir : public QDialog
{
    Q_OBJECT

public:
    explicit TfRemplir(QWidget *Parent = nullptr);

    // Given by the caller before showing.
    bool ok = false;
    bool BlocSelectionne = false; // a column block holding more than blanks is selected
    int nbLigne = 0;
    int caretPosX = 1;
    int caretposy = 1;
    QPoint debutBloc; // column and line, from 0
    QPoint finBloc;
    int largeurligne = 0;
    // Set by "Ok": the range of lines, from 1.
    int deb = 1;
    int fin = 1;

    // The options as the fields hold them.
    TFillOptions Options() const;

    QLabel *Label6 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label3 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QLabel *Label4 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QLabel *Label5 = nullptr;
    QSpinBox *SpinEdit3 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *CheckBox4 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QLabel *Label7 = nullptr;
    QSpinBox *SpinEdit4 = nullptr;
    QLabel *Label8 = nullptr;
    QSpinBox *SpinEdit5 = nullptr;
    QLabel *Label9 = nullptr;
    QSpinBox *SpinEdit6 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label11 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    // Sets the fields from the caller's state: call it just before showing.
    void Prepare();

private:
    void NumberingToggled(bool On);
    void RandomToggled(bool On);
};
