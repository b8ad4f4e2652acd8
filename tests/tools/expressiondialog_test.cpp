/*
 * Tests the expression evaluator dialog through its own fields and buttons. The fixture sets a
 * French locale, which decides the decimal comma in the results, and collects in Reported whatever
 * reaches the exception reporter. Type sends a text key by key, so the dialog also evaluates each
 * unfinished expression on the way. The tests then read the result field, the captions or the
 * clipboard.
 */
#include "support/testenv.h"
#include "tools/expressiondialog.h"

#include "platform/gui/application.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace {

class ExpressionDialogTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        SetExceptionReporter([this](const QString &message, QWidget *) { Reported << message; });
    }
    void TearDown() override
    {
        SetExceptionReporter({});
        // The default locale belongs to the whole process, so it is set back for the tests that
        // follow.
        QLocale::setDefault(QLocale::c());
        TempDirTest::TearDown();
    }

    void Type(const QString &text)
    {
        Dialog.Edit1->clear();
        QTest::keyClicks(Dialog.Edit1, text);
    }

    TfEvaluerExpression Dialog;
    QStringList Reported;
};

TEST_F(ExpressionDialogTest, TypingUpdatesTheResult)
{
    Type(QStringLiteral("2+3"));
    EXPECT_EQ(Dialog.Edit2->text(), u"5"_qs);
    // Each keystroke evaluates again: "2+3+" does not parse, so the last value stays.
    QTest::keyClicks(Dialog.Edit1, QStringLiteral("+"));
    EXPECT_EQ(Dialog.Edit2->text(), u"5"_qs);
    QTest::keyClicks(Dialog.Edit1, QStringLiteral("1"));
    EXPECT_EQ(Dialog.Edit2->text(), u"6"_qs);

    // The unfinished "2e" and "2e-" come first on the way; only the whole number counts, 0.002,
    // shown with a comma.
    Type(QStringLiteral("2e-3"));
    EXPECT_EQ(Dialog.Edit2->text(), u"0,002"_qs);
    // The result is cut to fifteen digits behind the comma.
    Type(QStringLiteral("1/3"));
    EXPECT_EQ(Dialog.Edit2->text(), u"0,333333333333333"_qs);
    // An empty field gives 0; unlike an unfinished expression it does not keep the last value.
    Dialog.Edit1->setText(QString());
    EXPECT_EQ(Dialog.Edit2->text(), u"0"_qs);
}

TEST_F(ExpressionDialogTest, AnErrorShowsItsMessage)
{
    Type(QStringLiteral("1/0"));
    EXPECT_EQ(Dialog.Edit2->text(), u"Erreur : Division par zéro"_qs);
    Type(QStringLiteral("max(1)"));
    EXPECT_EQ(Dialog.Edit2->text(), u"Erreur : Pas assez de paramètres"_qs);
    Type(QStringLiteral("x"));
    EXPECT_EQ(Dialog.Edit2->text(), u"Erreur : Fonction ou constante inconnue"_qs);
    // Errors of the expression belong in the result field; none may reach the reporter.
    EXPECT_TRUE(Reported.isEmpty());

    // An overflow and 0 raised to a negative power show in the field, no error box.
    Dialog.Edit1->setText(QStringLiteral("10^400"));
    EXPECT_EQ(Dialog.Edit2->text(), u"Erreur : Dépassement de capacité"_qs);
    Dialog.Edit1->setText(QStringLiteral("0^-1"));
    EXPECT_EQ(Dialog.Edit2->text(), u"Erreur : Division par zéro"_qs);
    EXPECT_TRUE(Reported.isEmpty());
}

TEST_F(ExpressionDialogTest, CaptionsComeFromTheLanguageFile)
{
    EXPECT_EQ(Dialog.windowTitle(), u"Evaluer une expression"_qs);
    EXPECT_EQ(Dialog.Label1->text(), u"Expression :"_qs);
    EXPECT_EQ(Dialog.Label2->text(), u"Résultat :"_qs);
    EXPECT_EQ(Dialog.Button1->text(), u"Copier le résultat"_qs);
    EXPECT_EQ(Dialog.Button2->text(), u"Fermer"_qs);

    const QString langue = TempFile(QStringLiteral("English.ini"));
    // Leaves out the keys for Label1 and Button2 on purpose: they must fall back to their French
    // defaults.
    korvex::test::WriteFileBytes(langue,
        "[Libelles]\r\nevaluerExpression=Evaluate an expression\r\nResultat=Result:\r\n"
        "copierResultat=Copy the result\r\n");
    Dialog.AppliquerTextes(langue);
    EXPECT_EQ(Dialog.windowTitle(), u"Evaluate an expression"_qs);
    EXPECT_EQ(Dialog.Label1->text(), u"Expression :"_qs); // no key: the default
    EXPECT_EQ(Dialog.Label2->text(), u"Result:"_qs);
    EXPECT_EQ(Dialog.Button1->text(), u"Copy the result"_qs);
    EXPECT_EQ(Dialog.Button2->text(), u"Fermer"_qs);
}

TEST_F(ExpressionDialogTest, ButtonsCopyAndClose)
{
    Type(QStringLiteral("6*7"));
    QTest::mouseClick(Dialog.Button1, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), u"42"_qs);

    // Shown first, because a dialog that was never open would pass the last check as well.
    Dialog.show();
    ASSERT_TRUE(Dialog.isVisible());
    QTest::mouseClick(Dialog.Button2, Qt::LeftButton);
    EXPECT_FALSE(Dialog.isVisible());
}

} // namespace
