#pragma once
// The go-to dialog: a line and a character, or an absolute position in the text. Its three
// fields take digits only as they are typed (a paste goes in as it is; Backspace and Delete
// still erase), and Enter and Escape act when the key is released, so a key whose press
// opened or closed something else is not taken twice.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfAllerA : public QDialog
{
    Q_OBJECT

public:
    explicit TfAllerA(QWidget *Parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *Edit1 = nullptr; // line number, from 1
    QLineEdit *Edit2 = nullptr; // character (column)
    QLineEdit *Edit3 = nullptr; // position in the whole text
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    // The user confirmed.
    bool ok = false;

    // Caption, labels and buttons from the interface texts; Caption is the go-to command's.
    void UseProgramTexts(const QString &Caption);

    // A typed text the fields refuse: a printable character other than a digit.
    static bool Refused(const QString &Typed);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Confirm();
    void Cancel();
};
