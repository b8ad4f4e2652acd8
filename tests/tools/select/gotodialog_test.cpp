/*
 * Checks the go-to dialog on its own: its starting texts, the filter on typed characters and the
 * ways to close it. Simulated key events and button clicks drive real widgets, and the tests then
 * read the fields, the visibility, the dialog result and the ok flag. Each test builds its own
 * dialogs, so no field content or flag passes from one test to another.
 */
#include "tools/select/gotodialog.h"

#include "platform/core/uitext.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

TEST(GotoDialog, StartsAtZeroWithItsTexts)
{
    // Without a lookup the built-in French labels are expected. The title is the one handed to
    // UseProgramTexts.
    SetUiTextLookup({});
    TfAllerA dialog;
    dialog.UseProgramTexts(QStringLiteral("Aller à..."));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Aller à..."));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Ligne n° :"));
    EXPECT_EQ(dialog.Label2->text(), QStringLiteral("Caractère :"));
    EXPECT_EQ(dialog.Label3->text(), QStringLiteral("Position :"));
    EXPECT_EQ(dialog.Button1->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(dialog.Button2->text(), QStringLiteral("&Annuler"));
    for (QLineEdit *edit : {dialog.Edit1, dialog.Edit2, dialog.Edit3})
        EXPECT_EQ(edit->text(), QStringLiteral("0"));
    EXPECT_FALSE(dialog.ok);
}

// Typed characters: digits only; Backspace and Delete still erase.
TEST(GotoDialog, FieldsTakeDigitsAsTheyAreTyped)
{
    // Type holds the keystrokes for an empty field, and Expected what is left of them. In "1x-2;"
    // the refused characters fall out one by one and "12" stays.
    const struct
    {
        const char *Label;
        std::function<void(QLineEdit &)> Type;
        const char *Expected;
    } cases[] = {
        {"digits", [](QLineEdit &e) { QTest::keyClicks(&e, QStringLiteral("12")); }, "12"},
        {"a letter", [](QLineEdit &e) { QTest::keyClicks(&e, QStringLiteral("a")); }, ""},
        {"a minus", [](QLineEdit &e) { QTest::keyClick(&e, Qt::Key_Minus); }, ""},
        {"a blank", [](QLineEdit &e) { QTest::keyClick(&e, Qt::Key_Space); }, ""},
        {"mixed", [](QLineEdit &e) { QTest::keyClicks(&e, QStringLiteral("1x-2;")); }, "12"},
        {"backspace",
            [](QLineEdit &e) {
                QTest::keyClicks(&e, QStringLiteral("45"));
                QTest::keyClick(&e, Qt::Key_Backspace);
            },
            "4"},
        {"delete",
            [](QLineEdit &e) {
                QTest::keyClicks(&e, QStringLiteral("45"));
                // Delete erases behind the caret, which stands at the end after typing. Home
                // brings it before the 4, so "5" is left.
                QTest::keyClick(&e, Qt::Key_Home);
                QTest::keyClick(&e, Qt::Key_Delete);
            },
            "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TfAllerA dialog;
        for (QLineEdit *edit : {dialog.Edit1, dialog.Edit2, dialog.Edit3}) {
            // A new dialog shows "0" in each field, which would otherwise mix with the typed
            // characters.
            edit->clear();
            c.Type(*edit);
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.Expected))
                << edit->objectName().toStdString();
        }
    }
}

// A paste goes in as it is: only typing is filtered.
TEST(GotoDialog, PastingIsNotFiltered)
{
    // The letter would be refused if typed, so finding it in the field shows that the paste went
    // past the filter.
    TfAllerA dialog;
    QApplication::clipboard()->setText(QStringLiteral("7a"));
    dialog.Edit1->clear();
    dialog.Edit1->paste();
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("7a"));
}

TEST(GotoDialog, EnterConfirmsAndEscapeCancelsOnRelease)
{
    {
        TfAllerA dialog;
        dialog.show();
        dialog.Edit3->setText(QStringLiteral("42"));
        // The press alone does nothing: the release acts.
        QTest::keyPress(dialog.Edit3, Qt::Key_Return);
        // A dialog that acted on the press would already be closed here, with ok set.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.ok);
        QTest::keyRelease(dialog.Edit3, Qt::Key_Return);
        EXPECT_TRUE(dialog.ok);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // Confirming must leave the typed number in place for the caller to read.
        EXPECT_EQ(dialog.Edit3->text(), QStringLiteral("42"));
    }
    {
        TfAllerA dialog;
        dialog.show();
        // keyClick sends the press and the release, so the cancel is complete when it returns.
        QTest::keyClick(dialog.Edit1, Qt::Key_Escape);
        EXPECT_FALSE(dialog.ok);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    {
        TfAllerA dialog;
        dialog.show();
        // Set by hand so that the check proves the Cancel button clears the flag, and does not
        // merely find its starting value.
        dialog.ok = true;
        dialog.Button2->click();
        EXPECT_FALSE(dialog.ok);
        // The same dialog is used again: after a cancel, Ok must still be able to set the flag.
        dialog.show();
        dialog.Button1->click();
        EXPECT_TRUE(dialog.ok);
    }
}

} // namespace
