#pragma once
// The number base conversion window: five rows (decimal, binary, hexadecimal, Roman, octal),
// each with its field and a "->" button that inserts the row's text into the active document.
// Typed keys are filtered per field (a paste is not); the rules of baseconversion.h run on the
// user's own edits only, so a field a rule writes starts no other rule and no warning.

#include "tools/core/baseconversion.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class Tfconversion : public QDialog
{
    Q_OBJECT

public:
    // Insert hands a row's text to the active document.
    explicit Tfconversion(QWidget *Parent, std::function<void(const QString &)> Insert = {});

    // Shows the window modally over Parent, centred, and frees it.
    static void Executer(QWidget *Parent, std::function<void(const QString &)> Insert);

    QLineEdit *Edit1;                                             // decimal
    QLineEdit *Edit2;                                             // binary
    QLineEdit *Edit3;                                             // hexadecimal
    QLineEdit *Edit4;                                             // Roman (read-only)
    QLineEdit *Edit5;                                             // octal
    QPushButton *Button1, *Button3, *Button4, *Button5, *Button6; // "->"
    QPushButton *Button2;                                         // "&Fermer"
    QLabel *Label5;                                               // the Roman note

    // The warnings shown so far (tests read them; each is also shown in a box unless
    // QuietWarnings).
    QStringList Warnings;
    bool QuietWarnings = false;

    // The end-to-end tests' view: the fields' texts and the buttons' places.
    Q_INVOKABLE QString StatusLines() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Edited(QLineEdit *Field);
    void Warn(TConversionWarning Warning);
    TConversionFields Fields() const;
    void Show(const TConversionFields &Fields);

    std::function<void(const QString &)> FInsert;
};
