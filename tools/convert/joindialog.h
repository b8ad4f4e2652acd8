#pragma once
// "Concaténer plusieurs fichiers": a folder tree, the files of the chosen folder under a mask,
// and the ordered list of the files to join.

#include <QDialog>
#include <functional>

class QFileSystemModel;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

class TfConcatenationMultiple : public QDialog
{
    Q_OBJECT

public:
    // Join gets the chosen files in order; the dialog stays open afterwards.
    TfConcatenationMultiple(const QString &StartFolder,
        std::function<void(const QStringList &Files)> Join, QWidget *Parent = nullptr);

    QGroupBox *AdvGroupBox1 = nullptr;
    QTreeView *JvDirectoryListBox1 = nullptr;
    QLineEdit *Edit1 = nullptr; // the mask
    QListWidget *JvFileListBox1 = nullptr;
    QPushButton *Button1 = nullptr; // select all
    QPushButton *Button2 = nullptr; // select none
    QPushButton *Button5 = nullptr; // "+"
    QPushButton *Button6 = nullptr; // "-"
    QListWidget *ListBox1 = nullptr;
    QPushButton *Button3 = nullptr; // "Concaténer"
    QPushButton *Button4 = nullptr; // "Annuler"

    QString CurrentFolder() const { return FFolder; }
    void SetFolder(const QString &Folder);
    QStringList ChosenFiles() const;
    // "+": the selected files of the folder go to the end of the chosen list.
    void AddSelected();
    void Concatenate();

private:
    void FillFiles();

    QFileSystemModel *FFolders = nullptr;
    QString FFolder;
    std::function<void(const QStringList &)> FJoin;
};
