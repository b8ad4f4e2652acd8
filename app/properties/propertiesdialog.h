#pragma once
// The document properties dialog: lines, characters, words, longest line, file size, the three
// file dates, line ends and coding in a two-column list, then the file's name and folder.

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QTableWidget;
class TMDIChild;

class TfPropriete : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kRows = 10;

    explicit TfPropriete(QWidget *Parent);

    QPointer<TMDIChild> Editeur; // the document shown
    // Fills the list and the boxes from Editeur (with the hourglass meanwhile).
    void FormShow();
    void Button1Click() { accept(); }

    // What the list shows (for tests and the look of the dialog).
    QString Caption(int Row) const;
    QString Value(int Row) const;
    QString StaticText1() const;
    QString StaticText2() const;
    QPushButton *Button1() const { return FButton1; }

protected:
    void showEvent(QShowEvent *Event) override;

private:
    // Widens the columns to their texts once the values are in.
    void FitColumns();

    QTableWidget *FListView1;
    QLabel *FStaticText1;
    QLabel *FStaticText2;
    QPushButton *FButton1;
    bool FFilled = false;
};
