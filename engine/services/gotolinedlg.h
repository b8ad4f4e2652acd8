#pragma once
// The go-to-line dialog the editor opens for its command "Go to line number": a line, optionally
// followed by ":" and a column, both counted from 1. The positions entered are kept in one
// history for the whole program, which every editor's dialog offers newest first.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class TecGotoLineDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TecGotoLineDlg(QWidget *Parent = nullptr);

    // The highest line number allowed.
    int Max() const { return FMax; }
    void SetMax(int Value) { FMax = Value; }

    // Shows the dialog prefilled with "Line:Col"; on OK keeps the text in the history and
    // takes each part that is a number (the other keeps its old value). False on Cancel, with
    // both left alone.
    static bool ShowGotoLineDlg(int &Line, int &Col, int LineCount);

    // Closing with OK is refused (and the reason shown in a message box) until the text is a
    // valid position; cancelling always closes.
    void done(int Result) override;

    QFrame *Bevel1;
    QLabel *Label1;
    QComboBox *Combo;
    QPushButton *Button1;
    QPushButton *Button2;

protected:
    // Refills the list from the history, newest first, keeping the text being edited.
    void showEvent(QShowEvent *Event) override;

private:
    int FMax = 0;
};

// The history, oldest first (at most 20 entries, no two equal without regard to case).
QStringList GotoLineHistory();
void ClearGotoLineHistory();

// Makes the engine's go-to-line command open this dialog.
void RegisterGotoLineDlg();
