/*
 * Tests the page setup dialog, both filled directly from a printer and run modally by the printer
 * itself. SetParams copies the printer's settings into the controls, the test edits those or sends
 * the signals a user would cause, and GetParams writes them back. Numbers are read and shown in
 * the default locale, so TSetup fixes that before building the dialog. Modal boxes and dialogs
 * block the caller, so whatever answers them is queued on a timer beforehand.
 */
#include "engine/services/print/pagesetupdlg.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/popups/autocomplete.h"
#include "engine/services/print/syntprinter.h"
#include "engine/text/store/memostrings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

using M = TCustomSyntaxMemo;

// Sets the default locale for one scope.
struct TLocaleScope
{
    // A default-constructed QLocale is a copy of the current default. As a member it is set before
    // the constructor body installs the new one, so nested scopes restore correctly.
    QLocale Saved;
    explicit TLocaleScope(const QLocale &Locale) { QLocale::setDefault(Locale); }
    ~TLocaleScope() { QLocale::setDefault(Saved); }
};

// Answers the next message box and remembers its text.
struct TMessageCatcher
{
    QString Text;
    QString Caption;
    TMessageCatcher()
    {
        QTimer::singleShot(0, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                Text = box->text();
                Caption = box->windowTitle();
                box->accept();
            }
        });
    }
};

struct TSetup
{
    // Declared first, so the locale is in force before the dialog formats a number and is restored
    // after the dialog is gone.
    TLocaleScope Locale {QLocale(QLocale::English, QLocale::UnitedStates)};
    TecSyntPrinter Printer;
    TPageSetupEditorDlg Dialog;
    TSetup()
    {
        Printer.SetUnits(TecCustomPrinter::puCM);
        for (auto set : {&TecCustomPrinter::SetMarginLeft, &TecCustomPrinter::SetMarginRight,
                 &TecCustomPrinter::SetMarginTop, &TecCustomPrinter::SetMarginBottom})
            (Printer.*set)(1.27);
        Printer.SetHeader(QStringLiteral("\t\t#title#\r\n"));
        Dialog.SetParams(Printer);
    }
    void ChooseUnit(int Index)
    {
        Dialog.CBUnits->setCurrentIndex(Index);
        // Qt emits activated only when a user picks an entry. Setting the index in code does not,
        // so the signal is sent by hand.
        Q_EMIT Dialog.CBUnits->activated(Index);
    }
};

TEST(PageSetup, UnitChangeRewritesTheMargins)
{
    TSetup s;
    EXPECT_EQ(s.Dialog.EditLeft->text(), QStringLiteral("1.27"));
    const struct
    {
        int Unit;
        const char *Text;
    } cases[] = {{0, "12.7"}, {2, "0.5"}, {3, "500"}, {1, "1.27"}};
    // The combo box index equals the value of the unit enum. Each step converts from the unit
    // before it, and the last one returns to 1.27, so no rounding has piled up.
    for (const auto &c : cases) {
        s.ChooseUnit(c.Unit);
        EXPECT_EQ(s.Dialog.EditTop->text(), QString::fromLatin1(c.Text)) << c.Unit;
        EXPECT_EQ(int(s.Dialog.CurrentUnits()), c.Unit);
    }
}

TEST(PageSetup, ANumberInAnotherLocaleIsRefused)
{
    TSetup s;
    s.Dialog.EditRight->setText(QStringLiteral("1,5"));
    {
        TMessageCatcher catcher;
        s.ChooseUnit(0);
        EXPECT_EQ(catcher.Text, QStringLiteral("Invalid value"));
        EXPECT_EQ(catcher.Caption, QStringLiteral("Error"));
    }
    EXPECT_EQ(s.Dialog.CBUnits->currentIndex(), 1) << "the unit stays";
    // The left margin was valid, yet it is not converted either: one unreadable number stops the
    // whole change of unit.
    EXPECT_EQ(s.Dialog.EditLeft->text(), QStringLiteral("1.27"));
    {
        TMessageCatcher catcher;
        // Accepting goes through the same check, so the dialog refuses to close and its result
        // stays 0.
        s.Dialog.done(QDialog::Accepted);
        EXPECT_EQ(catcher.Text, QStringLiteral("Invalid value"));
    }
    EXPECT_EQ(s.Dialog.result(), 0) << "still open";
    TLocaleScope french(QLocale(QLocale::French, QLocale::France));
    double v = 0;
    EXPECT_TRUE(TPageSetupBaseDlg::ReadNumber(QStringLiteral("1,5"), v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_EQ(TPageSetupBaseDlg::FormatNumber(12.7), QStringLiteral("12,7"));
}

TEST(PageSetup, OkStoresEverythingBack)
{
    TSetup s;
    s.ChooseUnit(0);
    // The unit is already millimetres, so this is 20 mm, while the untouched top margin is the
    // converted 12.7.
    s.Dialog.EditLeft->setText(QStringLiteral("20"));
    s.Dialog.ComboBox1->setCurrentIndex(1);
    s.Dialog.ComboBox2->setCurrentIndex(2);
    s.Dialog.SyntaxMemo2->Lines()->SetTextStr(QStringLiteral("a\nb"));
    s.Dialog.CheckTransparent->setChecked(true);
    s.Dialog.CheckHideCollapsed->setChecked(true);
    s.Dialog.ComboBox3->setCurrentIndex(3);
    s.Dialog.CheckBox1->setChecked(true);
    s.Dialog.GetParams(s.Printer);
    EXPECT_EQ(s.Printer.Units(), TecCustomPrinter::puMM);
    EXPECT_NEAR(s.Printer.MarginLeft(), 20, 1e-9);
    EXPECT_NEAR(s.Printer.MarginTop(), 12.7, 1e-9);
    EXPECT_EQ(s.Printer.Orientation(), TecPrinterInfo::poLandscape);
    EXPECT_EQ(s.Printer.ColorMode(), cmBlackWhite);
    EXPECT_EQ(s.Printer.Footer(), QStringLiteral("a\r\nb\r\n")) << "each line with CR LF";
    // The check box is the reverse of the flag: transparent on means that no background is
    // printed.
    EXPECT_FALSE(s.Printer.Options().testFlag(M::mpBackColor)) << "transparent";
    EXPECT_TRUE(s.Printer.Options().testFlag(M::mpHideCollapsed));
    EXPECT_TRUE(s.Printer.Options().testFlag(M::mpWordWrap));
    EXPECT_EQ(s.Printer.LineNumbersPos(), TecSyntPrinter::lnpOddLeft);
    EXPECT_TRUE(s.Printer.PrintSelection());
    s.Dialog.CheckTransparent->setChecked(false);
    s.Dialog.GetParams(s.Printer);
    EXPECT_TRUE(s.Printer.Options().testFlag(M::mpBackColor));
}

TEST(PageSetup, AMarginBelowThePrintersSmallestIsShownRaised)
{
    TSetup s;
    s.Dialog.EditLeft->setText(QStringLiteral("0.1"));
    // Setting the text in code does not emit editingFinished, which is the signal that makes the
    // dialog check this field.
    Q_EMIT s.Dialog.EditLeft->editingFinished();
    // 130 pixels at 600 dpi in centimetres, written as the dialog writes numbers.
    EXPECT_EQ(s.Dialog.EditLeft->text(), QStringLiteral("0.55"));
    s.Dialog.EditTop->setText(QStringLiteral("0"));
    // No signal was sent for the top field, so it is the validation that raises 0 to 150 / 600 *
    // 2.54 = 0.635.
    ASSERT_TRUE(s.Dialog.ValidateMargins());
    EXPECT_EQ(s.Dialog.EditTop->text(), QStringLiteral("0.635"));
    s.Dialog.GetParams(s.Printer);
    // The tolerance is wide because the value went through the text "0.55", while the exact margin
    // is 0.55033.
    EXPECT_NEAR(s.Printer.MarginLeft(), 130.0 / 600 * 2.54, 1e-3);
    EXPECT_NEAR(s.Printer.MarginTop(), 150.0 / 600 * 2.54, 1e-3);
    // Reopened, the dialog shows what the printer keeps.
    TPageSetupEditorDlg again;
    again.SetParams(s.Printer);
    EXPECT_EQ(again.EditLeft->text(), QStringLiteral("0.55"));
}

TEST(PageSetup, CancelLeavesThePrinterAlone)
{
    TLocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
    TecSyntPrinter printer;
    printer.SetUnits(TecCustomPrinter::puCM);
    printer.SetMarginLeft(2);
    bool sawDialog = false;
    // PageSetup blocks until the dialog closes, so the answer is queued first. The references the
    // lambda holds stay valid for that time.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TPageSetupEditorDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        sawDialog = true;
        dialog->CBUnits->setCurrentIndex(0);
        Q_EMIT dialog->CBUnits->activated(0);
        dialog->EditLeft->setText(QStringLiteral("50"));
        dialog->Button2->click();
    });
    EXPECT_FALSE(printer.PageSetup());
    // A failed ASSERT inside the lambda leaves only the lambda, so this flag confirms that the
    // steps after it were reached.
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(printer.Units(), TecCustomPrinter::puCM);
    EXPECT_NEAR(printer.MarginLeft(), 2, 1e-9);

    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TPageSetupEditorDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The cancelled change to millimetres left no trace, so 3 is read in centimetres.
        dialog->EditLeft->setText(QStringLiteral("3"));
        dialog->Button1->click();
    });
    EXPECT_TRUE(printer.PageSetup());
    EXPECT_NEAR(printer.MarginLeft(), 3, 1e-9);
}

TEST(PageSetup, FieldCompletionOffersTheFields)
{
    TecSyntPrinter printer;
    printer.SetFields({QStringLiteral("Author=Me")});
    TPageSetupBaseDlg base;
    base.SetParams(printer);
    // The base dialog offers no page count; the editor dialog below adds it. User fields follow
    // the built-in ones and keep their case.
    EXPECT_EQ(base.FieldItems(),
        QStringList({"#PAGE#", "#TITLE#", "#DATE#", "#TIME#", "#DATETIME#", "#Author#"}));
    EXPECT_EQ(
        base.FieldCaptions(), QStringList({"PAGE", "TITLE", "DATE", "TIME", "DATETIME", "Author"}));
    TPageSetupEditorDlg editor;
    editor.SetParams(printer);
    EXPECT_TRUE(editor.FieldItems().contains(QStringLiteral("#PAGECOUNT#")));
    EXPECT_TRUE(editor.FieldItems().contains(QStringLiteral("#Author#")));

    // The field check counts "#" as part of a word.
    bool isWord = false;
    editor.AutoCompletePopup1->OnCheckChar(nullptr, u'#', isWord);
    EXPECT_TRUE(isWord);
    // isWord is still true from the call before, so the handler has to set it to false itself.
    editor.AutoCompletePopup1->OnCheckChar(nullptr, u' ', isWord);
    EXPECT_FALSE(isWord);
}

TEST(PageSetup, FontButtonsGiveTheirFontToTheEditors)
{
    TSetup s;
    TFont chosen;
    chosen.SetName(QStringLiteral("DejaVu Sans"));
    chosen.SetSize(14);
    // Replacing the hook keeps a real font dialog from opening; returning true stands for a
    // confirmed choice.
    s.Dialog.ChooseFont = [&](TFont &Font, QWidget *) {
        Font = chosen;
        return true;
    };
    s.Dialog.Button4->click();
    EXPECT_EQ(s.Dialog.ButtonFont(s.Dialog.Button4), chosen);
    EXPECT_EQ(s.Dialog.SyntaxMemo1->Font(), chosen);
    s.Dialog.Button3->click();
    s.Dialog.GetParams(s.Printer);
    EXPECT_EQ(s.Printer.FontHeader(), chosen);
    EXPECT_EQ(s.Printer.FontLineNumders(), chosen);
    // The footer's button was not pressed, so its font must differ from the chosen one.
    EXPECT_NE(s.Printer.FontFooter(), chosen);
}

} // namespace
