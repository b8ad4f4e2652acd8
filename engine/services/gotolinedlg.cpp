/*
 * Asks for a position written as "line" or "line:column" and hands it back through the caller's
 * variables. ShowGotoLineDlg prefills the box and sets the limit, then runs the dialog; done
 * checks the text and keeps the dialog open while it is invalid. After acceptance the same text is
 * stored in the history and split again for the results. The history is a single list shared by
 * all dialogs, stored oldest first and displayed in reverse.
 */
#include "engine/services/gotolinedlg.h"

#include "engine/text/support/servicehooks.h"
#include "platform/core/runtime.h"

#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <limits>

namespace {

constexpr int MaxHistory = 20;

QStringList &History()
{
    // Created at the first call and returned by reference, so callers in this unit change the one
    // shared list.
    static QStringList history;
    return history;
}

// The integer value of the trimmed text, with the program's integer syntax.
bool ToInt(const QString &Text, int &Value)
{
    // Parsing in 64 bits lets the range be checked before narrowing: 3000000000 is read correctly
    // and then refused instead of wrapping. On failure Value keeps its old content.
    int64_t v = 0;
    if (!TryStrToInt64(Trim(Text), v) || v < std::numeric_limits<int>::min()
        || v > std::numeric_limits<int>::max())
        return false;
    Value = int(v);
    return true;
}

// The text cut at its first ":" into the line part and the column part (null without ":").
void SplitPosition(const QString &Text, QString &LinePart, QString &ColPart)
{
    // "12:5" gives "12" and "5", and "12" alone gives a null column. "12:" gives a column that is
    // empty but not null, so it is still checked as a number.
    const qsizetype colon = Text.indexOf(u':');
    if (colon < 0) {
        LinePart = Text;
        ColPart = QString();
    } else {
        LinePart = Text.left(colon);
        ColPart = Text.mid(colon + 1);
    }
}

void AddToHistory(const QString &Text)
{
    QStringList &history = History();
    for (qsizetype i = 0; i < history.size(); ++i)
        if (AnsiSameText(history[i], Text)) {
            // An entry used again moves to the newest end. One removal is enough, since the list
            // never holds two entries equal without regard to case.
            history.removeAt(i);
            break;
        }
    history << Text;
    // Each call appends one entry, so at most the oldest one has to go.
    if (history.size() > MaxHistory)
        history.removeFirst();
}

} // namespace

TecGotoLineDlg::TecGotoLineDlg(QWidget *Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Go to Line Number"));
    setFixedSize(263, 76);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 4, 249, 37);
    Label1 = new QLabel(QStringLiteral("&Enter new position:"), this);
    Label1->move(20, 16);
    Combo = new QComboBox(this);
    Combo->setEditable(true);
    // The history is ours to keep: Enter must not add the text to the list by itself, nor
    // swap what was typed for a list entry that differs only in case.
    Combo->setInsertPolicy(QComboBox::NoInsert);
    // A combo box has a completer only once it is editable, so setEditable must come first.
    Combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    Combo->setGeometry(124, 12, 121, Combo->sizeHint().height());
    Label1->setBuddy(Combo);
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setGeometry(101, 47, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setGeometry(182, 47, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(Combo, Button1);
    setTabOrder(Button1, Button2);
    Combo->setFocus();
}

void TecGotoLineDlg::showEvent(QShowEvent *Event)
{
    // Clearing the list and adding the first item both change the edit text, so it is saved here
    // and restored after the refill. This also preserves the text that ShowGotoLineDlg set before
    // the dialog was shown.
    const QString text = Combo->currentText();
    Combo->clear();
    const QStringList &history = History();
    for (qsizetype i = history.size() - 1; i >= 0; --i)
        Combo->addItem(history[i]);
    Combo->setEditText(text);
    Combo->lineEdit()->selectAll();
    QDialog::showEvent(Event);
}

void TecGotoLineDlg::done(int Result)
{
    if (Result == QDialog::Accepted) {
        QString linePart, colPart;
        SplitPosition(Combo->currentText(), linePart, colPart);
        int value = 0;
        QString error;
        // The column is checked first because both checks write to value: the range test below
        // needs the line number in it. For "x:y" the column is therefore the part reported.
        if (!colPart.isNull() && !ToInt(colPart, value))
            error = QStringLiteral("Invalid column number.");
        else if (!ToInt(linePart, value))
            error = QStringLiteral("Invalid line number.");
        else if (value < 1 || value > FMax)
            error = QStringLiteral("Line number must be between 1 and %1").arg(FMax);
        if (!error.isEmpty()) {
            QMessageBox box(
                QMessageBox::Critical, QStringLiteral("Error"), error, QMessageBox::Ok, this);
            box.exec();
            // Returning without the base class's done keeps the dialog open, with the typed text
            // still there to correct.
            return;
        }
    }
    QDialog::done(Result);
}

bool TecGotoLineDlg::ShowGotoLineDlg(int &Line, int &Col, int LineCount)
{
    TecGotoLineDlg dialog;
    dialog.Combo->setEditText(QStringLiteral("%1:%2").arg(Line).arg(Col));
    // The limit starts at 0, which would refuse every line, so it must be set before the dialog
    // runs.
    dialog.SetMax(LineCount);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog.move(area.left() + (area.width() - dialog.width()) / 2,
            area.top() + (area.height() - dialog.height()) / 2);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QString text = dialog.Combo->currentText();
    AddToHistory(text);
    QString linePart, colPart;
    SplitPosition(text, linePart, colPart);
    // done has already accepted this text, so the results of ToInt need no check here. Without a
    // colon, Col keeps the caller's value.
    if (!colPart.isNull())
        ToInt(colPart, Col);
    ToInt(linePart, Line);
    return true;
}

QStringList GotoLineHistory()
{
    return History();
}

void ClearGotoLineHistory()
{
    History().clear();
}

void RegisterGotoLineDlg()
{
    EditorServices().ShowGotoLineDlg = &TecGotoLineDlg::ShowGotoLineDlg;
}
