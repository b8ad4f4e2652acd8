/*
 * Runs the go-to-line dialog through the engine's entry point and checks what it accepts, refuses
 * and remembers. The entry point blocks while the dialog is open, so RunDialog queues the test's
 * actions on a timer beforehand, and they run inside the dialog's own event loop.
 * ConfirmAndReadError does the same one level deeper for the error box. The history of entries is
 * shared by the whole process, so the fixture clears it before and after each test.
 */
#include "engine/services/gotolinedlg.h"

#include "engine/text/support/servicehooks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using TDriver = std::function<void(TecGotoLineDlg *Dialog)>;

// Opens the dialog through the engine's entry point; Driver works it once it is shown.
bool RunDialog(int &Line, int &Col, int LineCount, TDriver Driver)
{
    bool driven = false;
    // This must be queued before the call below, which does not return until the dialog closes.
    // The captured references stay valid because this function is still waiting in that call.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TecGotoLineDlg *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no go-to-line dialog";
            return;
        }
        driven = true;
        // The driver has to close the dialog before it ends, or the blocking call would never
        // return.
        Driver(dialog);
    });
    const bool result = ShowGotoLineDlg(Line, Col, LineCount);
    EXPECT_TRUE(driven);
    return result;
}

void Type(TecGotoLineDlg *Dialog, const QString &Text)
{
    // The old text is deleted by a key of its own, so that an empty entry really leaves the box
    // empty; typing an empty string sends no keys.
    QLineEdit *edit = Dialog->Combo->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, Text);
}

// Confirms with OK and answers the message box that comes up, if any: "title|text" of the box
// (empty when none came) and whether it showed the error icon.
QString ConfirmAndReadError(TecGotoLineDlg *Dialog, bool UseEnter, bool *ErrorIcon = nullptr)
{
    QString seen;
    // The timer is started before the confirming click, because a message box holds that click
    // until it is answered. After a valid entry no box comes: the timer ends with this function,
    // or finds no box if it fires, and the result stays empty.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = box->windowTitle() + u'|' + box->text();
        if (ErrorIcon)
            *ErrorIcon = box->icon() == QMessageBox::Critical;
        EXPECT_EQ(box->parentWidget(), Dialog);
        // Accepting the box ends its loop and lets the confirming click below return.
        box->accept();
    });
    timer.start(0);
    if (UseEnter)
        QTest::keyClick(Dialog->Combo->lineEdit(), Qt::Key_Return);
    else
        QTest::mouseClick(Dialog->Button1, Qt::LeftButton);
    return seen;
}

class GotoLineDlg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearGotoLineHistory();
        // The entry point finds the dialog through the registered services, which TearDown resets
        // for the next test.
        RegisterGotoLineDlg();
    }
    void TearDown() override
    {
        ResetEditorServices();
        ClearGotoLineHistory();
    }
};

TEST_F(GotoLineDlg, OpensPrefilledWithLineAndColumn)
{
    int line = 12, col = 5;
    RunDialog(line, col, 40, [](TecGotoLineDlg *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Go to Line Number"));
        EXPECT_EQ(d->size(), QSize(263, 76));
        EXPECT_EQ(d->Combo->currentText(), QStringLiteral("12:5"));
        EXPECT_EQ(d->Combo->lineEdit()->selectedText(), QStringLiteral("12:5"));
        EXPECT_EQ(d->Max(), 40);
        EXPECT_EQ(d->Label1->text(), QStringLiteral("&Enter new position:"));
        EXPECT_EQ(d->Label1->buddy(), d->Combo);
        EXPECT_EQ(d->Button1->text(), QStringLiteral("&OK"));
        EXPECT_TRUE(d->Button1->isDefault());
        EXPECT_EQ(d->Button2->text(), QStringLiteral("&Cancel"));
        QTest::mouseClick(d->Button2, Qt::LeftButton);
    });
    // Cancelling leaves the caller's variables as they were and adds nothing to the history.
    EXPECT_EQ(line, 12);
    EXPECT_EQ(col, 5);
    EXPECT_TRUE(GotoLineHistory().isEmpty());
}

TEST_F(GotoLineDlg, ConfirmedPositions)
{
    struct Case
    {
        const char *label;
        QString text;
        bool useEnter;
        int line;
        int col;
    } cases[] = {
        {"line in blanks keeps the column", QStringLiteral("  7 "), false, 7, 5},
        {"line and column", QStringLiteral("3:9"), true, 3, 9},
        {"blanks around both parts", QStringLiteral(" 4 : 8 "), false, 4, 8},
        {"column 0 is not checked", QStringLiteral("2:0"), true, 2, 0},
        {"negative column is not checked", QStringLiteral("2:-6"), false, 2, -6},
        {"last line", QStringLiteral("10"), true, 10, 5},
        {"hexadecimal, as every integer of the program", QStringLiteral("$A:$1F"), false, 10, 31},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Both values start afresh for each case, so a column of 5 afterwards means that the entry
        // did not touch it. In the hexadecimal case $A is 10, just within the ten lines, and $1F
        // is 16 + 15 = 31.
        int line = 1, col = 5;
        const bool ok = RunDialog(line, col, 10, [&](TecGotoLineDlg *d) {
            Type(d, c.text);
            EXPECT_EQ(ConfirmAndReadError(d, c.useEnter), QString());
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(col, c.col);
        // The history holds the text as typed, blanks included, not the numbers read from it.
        EXPECT_EQ(GotoLineHistory().last(), c.text);
    }
}

TEST_F(GotoLineDlg, EveryRefusalShowsItsMessageAndKeepsTheDialogOpen)
{
    // The messages show the order of the checks: the column is read first, so abc:x complains
    // about the column. The split is at the first colon, which leaves 2:3 as the column of 1:2:3.
    // A number too large for an integer counts as unreadable, and the range from 1 to the line
    // count is tested last.
    struct Case
    {
        QString text;
        QString message;
    } cases[] = {
        {QStringLiteral("7:x"), QStringLiteral("Invalid column number.")},
        {QStringLiteral("7:"), QStringLiteral("Invalid column number.")},
        {QStringLiteral("abc:x"), QStringLiteral("Invalid column number.")},
        {QStringLiteral("1:2:3"), QStringLiteral("Invalid column number.")},
        {QStringLiteral("abc"), QStringLiteral("Invalid line number.")},
        {QString(), QStringLiteral("Invalid line number.")},
        {QStringLiteral("   "), QStringLiteral("Invalid line number.")},
        {QStringLiteral(":4"), QStringLiteral("Invalid line number.")},
        {QStringLiteral("1 2"), QStringLiteral("Invalid line number.")},
        {QStringLiteral("99999999999"), QStringLiteral("Invalid line number.")},
        {QStringLiteral("0"), QStringLiteral("Line number must be between 1 and 10")},
        {QStringLiteral("11:1"), QStringLiteral("Line number must be between 1 and 10")},
        {QStringLiteral("-3"), QStringLiteral("Line number must be between 1 and 10")},
    };
    int line = 2, col = 3;
    const bool ok = RunDialog(line, col, 10, [&](TecGotoLineDlg *d) {
        // The loop stays within one dialog, so a refusal that closed it would spoil the cases
        // after it.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            Type(d, c.text);
            bool errorIcon = false;
            EXPECT_EQ(
                ConfirmAndReadError(d, false, &errorIcon), QStringLiteral("Error|") + c.message);
            EXPECT_TRUE(errorIcon);
            EXPECT_TRUE(d->isVisible());
        }
        // After the refusals a valid entry still closes it.
        Type(d, QStringLiteral("6:1"));
        EXPECT_EQ(ConfirmAndReadError(d, false), QString());
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(line, 6);
    EXPECT_EQ(col, 1);
    // The refused entries leave no trace in the history; just the one that closed the dialog is
    // kept.
    EXPECT_EQ(GotoLineHistory(), QStringList {QStringLiteral("6:1")});
}

TEST_F(GotoLineDlg, HistoryIsSharedKeepsTwentyAndMovesARepeatToTheEnd)
{
    auto enter = [](const QString &text) {
        int line = 1, col = 1;
        return RunDialog(line, col, 100, [&](TecGotoLineDlg *d) {
            Type(d, text);
            ConfirmAndReadError(d, true);
        });
    };
    // One entry more than the limit of twenty pushes out the oldest, so 1 is gone and 2 to 21
    // remain.
    for (int i = 1; i <= 21; ++i)
        ASSERT_TRUE(enter(QString::number(i)));
    QStringList expected;
    for (int i = 2; i <= 21; ++i)
        expected << QString::number(i);
    EXPECT_EQ(GotoLineHistory(), expected);

    // Equal without regard to case: one entry, now the newest, as last typed.
    ASSERT_TRUE(enter(QStringLiteral("$a")));
    ASSERT_TRUE(enter(QStringLiteral("$A")));
    EXPECT_EQ(GotoLineHistory().count(QStringLiteral("$A")), 1);
    EXPECT_FALSE(GotoLineHistory().contains(QStringLiteral("$a")));
    EXPECT_EQ(GotoLineHistory().last(), QStringLiteral("$A"));
    ASSERT_TRUE(enter(QStringLiteral("5")));
    EXPECT_EQ(GotoLineHistory().size(), 20);
    EXPECT_EQ(GotoLineHistory().last(), QStringLiteral("5"));
    EXPECT_EQ(GotoLineHistory().count(QStringLiteral("5")), 1);

    // Another editor's dialog lists it newest first, with its own position in the edit box.
    int line = 8, col = 2;
    RunDialog(line, col, 100, [](TecGotoLineDlg *d) {
        const QStringList history = GotoLineHistory();
        ASSERT_EQ(d->Combo->count(), history.size());
        EXPECT_EQ(d->Combo->itemText(0), QStringLiteral("5"));
        EXPECT_EQ(d->Combo->itemText(1), QStringLiteral("$A"));
        // The list runs opposite to the stored order, so its last row is the oldest entry.
        EXPECT_EQ(d->Combo->itemText(d->Combo->count() - 1), history.first());
        EXPECT_EQ(d->Combo->currentText(), QStringLiteral("8:2"));
        // Escape cancels, so the prefilled 8:2 must not enter the history.
        QTest::keyClick(d->Combo->lineEdit(), Qt::Key_Escape);
    });
    EXPECT_EQ(GotoLineHistory().last(), QStringLiteral("5"));
}

} // namespace
