#include "engine/text/library/lexerlibrary.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <memory>

namespace {

// The menu as text: one line per item, "-" for a separator, "[x]" for a check mark, nesting by
// two blanks.
QString Outline(const QMenu *Menu, int Level = 0)
{
    QString out;
    for (const QAction *a : Menu->actions()) {
        out += QString(Level * 2, u' ');
        if (a->isSeparator())
            out += u'-';
        else
            out += (a->isChecked() ? QStringLiteral("[x]") : QString()) + a->text();
        out += u'\n';
        if (a->menu())
            out += Outline(a->menu(), Level + 1);
    }
    return out;
}

QAction *Item(const QMenu *Menu, const QString &Text)
{
    for (QAction *a : Menu->actions())
        if (a->text() == Text)
            return a;
    return nullptr;
}

class LexersMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Library = std::make_unique<TSyntaxManager>(&Form);
        Library->OnLexerChanged = [this](QObject *sender) {
            EXPECT_EQ(sender, Library.get());
            ++Changed;
        };
        Menu = std::make_unique<QMenu>();
        Menu->addAction(QStringLiteral("Autre"));
    }

    TSyntAnalyzer *Add(const QString &Name, bool Internal = false)
    {
        TSyntAnalyzer *lexer = Library->AddAnalyzer();
        lexer->SetLexerName(Name);
        lexer->SetInternal(Internal);
        return lexer;
    }

    TComponent Form;
    std::unique_ptr<TSyntaxManager> Library;
    std::unique_ptr<QMenu> Menu;
    int Changed = 0;
};

TEST_F(LexersMenuTest, NamesNestInSubmenusAfterThePlainTextItem)
{
    Add(QStringLiteral("Pascal"));
    Add(QStringLiteral("Web::HTML::Scripts::JS"));
    Add(QStringLiteral("Hidden"), true);
    Add(QStringLiteral("web::CSS"));
    Add(QStringLiteral("::Odd::Name"));
    Add(QStringLiteral("C::::D"));
    Add(QStringLiteral("R&D"));
    Library->SetLexersMenu(Menu.get());
    EXPECT_EQ(Outline(Menu.get()),
        QStringLiteral("Autre\n"
                       "-\n"
                       "[x]Plain Text\n"
                       "-\n"
                       "Pascal\n"
                       "Web\n"
                       "  HTML\n"
                       "    Scripts\n"
                       "      JS\n"
                       "  CSS\n"
                       "::Odd::Name\n"
                       "C\n"
                       "  ::D\n"
                       "R&&D\n"));

    // Rebuilding takes out exactly the library's items.
    Library->UpdateLexersMenu();
    Library->UpdateLexersMenu();
    EXPECT_EQ(Menu->actions().size(), 9);
    Library->SetMenuPlainText(QString());
    EXPECT_EQ(Outline(Menu.get()).section(u'\n', 0, 2), QStringLiteral("Autre\n-\nPascal"));
}

TEST_F(LexersMenuTest, NoLeadingSeparatorInAnEmptyMenuWithoutPlainText)
{
    Add(QStringLiteral("Web::HTML"));
    QMenu empty;
    Library->SetMenuPlainText(QString());
    Library->SetLexersMenu(&empty);
    EXPECT_EQ(Outline(&empty), QStringLiteral("Web\n  HTML\n"));
}

TEST_F(LexersMenuTest, ClickingAnItemChoosesItsLexerAndFiresOnce)
{
    Add(QStringLiteral("Pascal"));
    TSyntAnalyzer *js = Add(QStringLiteral("Web::HTML::Scripts::JS"));
    Library->SetLexersMenu(Menu.get());

    QMenu *web = Item(Menu.get(), QStringLiteral("Web"))->menu();
    QMenu *html = Item(web, QStringLiteral("HTML"))->menu();
    QMenu *scripts = Item(html, QStringLiteral("Scripts"))->menu();
    QAction *jsItem = Item(scripts, QStringLiteral("JS"));
    ASSERT_TRUE(jsItem);

    jsItem->trigger();
    EXPECT_EQ(Changed, 1);
    EXPECT_EQ(Library->CurrentLexer(), js);
    EXPECT_TRUE(jsItem->isChecked());
    EXPECT_FALSE(Item(Menu.get(), QStringLiteral("Plain Text"))->isChecked());

    jsItem->trigger();
    EXPECT_EQ(Changed, 2);
    EXPECT_TRUE(jsItem->isChecked()) << "clicking the checked item keeps its mark";

    Item(Menu.get(), QStringLiteral("Plain Text"))->trigger();
    EXPECT_EQ(Changed, 3);
    EXPECT_EQ(Library->CurrentLexer(), nullptr);
    EXPECT_TRUE(Item(Menu.get(), QStringLiteral("Plain Text"))->isChecked());
    EXPECT_FALSE(jsItem->isChecked());

    Library->LexerMenuClick(-2);
    Library->LexerMenuClick(7);
    EXPECT_EQ(Changed, 3) << "other tags do nothing";

    Library->SetCurrentLexer(js);
    EXPECT_EQ(Changed, 3) << "setting the current lexer in code fires nothing";
    EXPECT_TRUE(jsItem->isChecked());
}

TEST_F(LexersMenuTest, ItemsFollowTheListAndOutliveNeitherSide)
{
    TSyntAnalyzer *pascal = Add(QStringLiteral("Pascal"));
    Add(QStringLiteral("C"));
    Library->SetLexersMenu(Menu.get());
    Library->Move(0, 1);
    Item(Menu.get(), QStringLiteral("Pascal"))->trigger();
    EXPECT_EQ(Library->CurrentLexer(), pascal) << "tags follow a move";

    delete pascal;
    EXPECT_EQ(Item(Menu.get(), QStringLiteral("Pascal")), nullptr);
    EXPECT_TRUE(Item(Menu.get(), QStringLiteral("Plain Text"))->isChecked());

    Library.reset();
    EXPECT_EQ(Outline(Menu.get()), QStringLiteral("Autre\n"));

    Library = std::make_unique<TSyntaxManager>(&Form);
    Add(QStringLiteral("C"));
    Library->SetLexersMenu(Menu.get());
    Menu.reset();
    EXPECT_EQ(Library->LexersMenu(), nullptr);
    Library->UpdateLexersMenu();
    Add(QStringLiteral("D"));
}

} // namespace
