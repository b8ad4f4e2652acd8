#pragma once
// The project's two dialogs: its properties (name, folder, environment file) and the folder to
// import with its file filter. A folder edit is a line with a browse button.

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// A folder path typed or chosen with the folder picker ("Selection d'un répertoire", new folders
// allowed).
class TDirectoryEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TDirectoryEdit(QWidget *Parent = nullptr);
    QString Text() const;
    void SetText(const QString &Value);
    QLineEdit *Edit() const { return FEdit; }
    QToolButton *Button() const { return FButton; }
    // The picker; unset, the folder dialog. Answers the folder chosen, empty when cancelled.
    std::function<QString(const QString &Start)> Browse;

Q_SIGNALS:
    // The user left the line or picked a folder.
    void Changed();

private:
    QLineEdit *FEdit;
    QToolButton *FButton;
};

// A file name chosen with a file dialog (filtered "*.env"); the line itself is read-only.
class TFileNameEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TFileNameEdit(QWidget *Parent = nullptr);
    QString Text() const;
    void SetText(const QString &Value);
    QLineEdit *Edit() const { return FEdit; }
    QToolButton *Button() const { return FButton; }
    std::function<QString(const QString &Start)> Browse;

private:
    QLineEdit *FEdit;
    QToolButton *FButton;
};

class TfProjetProps : public QDialog
{
    Q_OBJECT

public:
    explicit TfProjetProps(QWidget *Parent = nullptr);

    QLineEdit *LabeledEdit1() const { return FName; }
    TDirectoryEdit *AdvDirectoryEdit1() const { return FFolder; }
    TFileNameEdit *AdvFileNameEdit1() const { return FEnv; }
    QPushButton *OkButton() const { return FOk; }
    QPushButton *CancelButton() const { return FCancel; }

    void SetFields(const QString &Nom, const QString &Rep, const QString &VarEnv);
    QString Nom() const;
    QString Rep() const; // without a final "/"
    QString VarEnv() const;

    // Whether the dialog may close with "&Ok" (the last check's answer).
    bool ok = false;
    // A warning box (text, title); unset, a message box over the dialog.
    std::function<void(const QString &, const QString &)> Avertir;

private:
    // The environment file follows the name and the folder: folder + "/" + name + ".env".
    void ProposerFichierEnv();
    void OkClick();

    QLineEdit *FName;
    TDirectoryEdit *FFolder;
    TFileNameEdit *FEnv;
    QPushButton *FOk;
    QPushButton *FCancel;
};

class TfProjetAjoutRep : public QDialog
{
    Q_OBJECT

public:
    explicit TfProjetAjoutRep(QWidget *Parent = nullptr);
    TDirectoryEdit *AdvDirectoryEdit1() const { return FFolder; }
    QLineEdit *LabeledEdit1() const { return FFilter; }
    QPushButton *OkButton() const { return FOk; }

private:
    TDirectoryEdit *FFolder;
    QLineEdit *FFilter;
    QPushButton *FOk;
};
