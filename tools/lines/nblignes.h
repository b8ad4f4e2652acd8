#pragma once
// The line counts of the open documents: one line per document, and their total.

#include <QDialog>
#include <QList>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class TMDIChild;

class TfNbLignes : public QDialog
{
    Q_OBJECT

public:
    explicit TfNbLignes(QWidget *Parent = nullptr);

    // "count -> file name" for each document in order; the label shows the total.
    void Fill(const QList<TMDIChild *> &Documents);

    QLabel *Label1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QListWidget *listbox1 = nullptr;
    QPushButton *Button1 = nullptr;
};

// Shows the dialog for the documents, modal.
void ShowLineCounts(QWidget *Parent, const QList<TMDIChild *> &Documents);
