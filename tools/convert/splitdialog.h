#pragma once
// "Scinder par ligne": how to split the document (dealt over a number of files, or blocks of a
// number of lines) and the folder the parts go to.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QLabel;

class TfScinderLigne : public QDialog
{
    Q_OBJECT

public:
    // Folder: where the parts go at first (the document's folder).
    TfScinderLigne(const QString &Folder, QWidget *Parent = nullptr);

    QRadioButton *RadioButton1 = nullptr; // dealt files
    QLineEdit *Edit1 = nullptr;
    QRadioButton *RadioButton2 = nullptr; // blocks of lines
    QLineEdit *Edit2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *AdvDirectoryEdit1 = nullptr;
    QToolButton *BrowseButton = nullptr;
    QPushButton *Button1 = nullptr; // "&Traitement"
    QPushButton *Button2 = nullptr; // "&Annuler"

    // Set once "&Traitement" validated the fields (the folder then exists).
    bool ok = false;
    bool Dealt() const;
    // The chosen mode's number; 0 when it is not a decimal integer.
    int Number() const;
    QString Folder() const;

    // Checks the fields as "&Traitement" does; true when the dialog may close.
    bool Validate();

private:
    void ModeChanged();
    void Browse();
};
