/*
 * Drives a template popup through a real, focused editor and checks the text, caret, selection and
 * list that result. Most tests build a TTemplates, add templates, place the caret or type a word,
 * and then either run the editor command that the bound popup answers or insert a template
 * directly. A typed name that matches is expanded at once; otherwise the list may open and takes
 * the keys that follow. Time comes from clocks inside the fixture, so date tags and search pauses
 * give the same result on each run. Streaming is tested apart, on a pair of small forms.
 */
#include "engine/services/popups/templatepopup.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/popups/toolhint.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/codetemplates.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/textform/componentstream.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

// A focused editor with a template popup bound to it, on a clock the test moves.
struct TTemplates
{
    // Popup is declared after Memo, so it is destroyed first and does not outlive the editor it is
    // bound to.
    engine::TSyntaxMemo Memo;
    TTemplatePopup Popup;
    qint64 Now = 100000;

    explicit TTemplates(const QString &Text = QStringLiteral("\n"))
    {
        Memo.resize(500, 300);
        Memo.Lines()->SetTextStr(Text);
        Memo.show();
        QApplication::setActiveWindow(&Memo);
        Memo.setFocus();
        Popup.SetSyntMemo(&Memo);
        // The lambda reads Now through this, so adding to the field moves the popup's time. A copy
        // of the fixture would still follow the clock of the first one.
        Popup.SetTickClock([this] { return Now; });
        Popup.SetNowClock([] { return QDateTime(QDate(2031, 3, 4), QTime(15, 7, 9)); });
    }
    // Without a description the template gets its name plus " loop", for example "for loop". The
    // returned pointer refers to the entry held by the popup's own collection.
    TCodeTemplate *Add(const QString &Name, const QStringList &Code, bool Advanced = false,
        const QString &Description = QString())
    {
        TCodeTemplate *t = Popup.Templates()->Add();
        t->SetName(Name);
        t->SetCode(Code);
        t->SetAdvanced(Advanced);
        t->SetDescription(Description.isEmpty() ? Name + QStringLiteral(" loop") : Description);
        return t;
    }
    void Type(const char *S)
    {
        // Keys are sent to the editor even while the list is open, so the search and list tests
        // also show that the popup takes them over from there.
        QTest::keyClicks(&Memo, S);
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key K)
    {
        QTest::keyClick(&Memo, K);
        QCoreApplication::processEvents();
    }
    void Run()
    {
        // The command goes to the editor, not to the popup, so the binding made by SetSyntMemo is
        // tested too.
        Memo.ExecCommand(701);
        QCoreApplication::processEvents();
    }
    QString Text() const { return Memo.Lines()->GetTextStr(); }
    QString Selected() const
    {
        const TCodeTemplate *t = Popup.CurrentTemplate();
        return t ? t->Name() : QString();
    }
};

TEST(TemplatePopup, TypedNameExpandsIgnoringCase)
{
    TTemplates t;
    t.Add(QStringLiteral("FOR"), {QStringLiteral("for (;;)")});
    t.Type("x for");
    t.Run();
    EXPECT_FALSE(t.Popup.Visible());
    EXPECT_EQ(t.Memo.Lines()->Get(0), QStringLiteral("x for (;;)"));
    // The typed name is replaced, not added to: "x " is 2 characters and "for (;;)" is 8. With no
    // caret mark in the code the caret ends behind the insertion, at 10.
    EXPECT_EQ(t.Memo.CaretPos(), QPoint(10, 0));
    EXPECT_FALSE(t.Memo.HaveSelection());
}

TEST(TemplatePopup, MarkupAndIndentation)
{
    // Advanced templates read tags, plain ones read only the bar. In the first row the caret lands
    // at 4 spaces plus "if (", which is 8, and the second code line repeats the 4 spaces. In the
    // date row "<Date:yyyy> " takes 12 characters and "2031-03" another 7, so the caret ends at
    // 19.
    const struct
    {
        const char *Label;
        bool Advanced;
        QStringList Code;
        QString Line; // the line the caret stands on, at its end
        QString Expected;
        QPoint Caret;
    } cases[] = {
        {"caret tag, second line indented to the visual column", true,
            {QStringLiteral("if (<caret>) {"), QStringLiteral("}")}, QStringLiteral("    "),
            QStringLiteral("    if () {\r\n    }\r\n"), QPoint(8, 0)},
        {"the second caret tag stays text", true, {QStringLiteral("a<caret>b<caret>c")}, QString(),
            QStringLiteral("ab<caret>c\r\n"), QPoint(1, 0)},
        {"date tag in exact case only", true, {QStringLiteral("<Date:yyyy> <date:yyyy-mm>")},
            QString(), QStringLiteral("<Date:yyyy> 2031-03\r\n"), QPoint(19, 0)},
        {"date tag without its end stays", true, {QStringLiteral("<date:yyyy and more")}, QString(),
            QStringLiteral("<date:yyyy and more\r\n"), QPoint(19, 0)},
        {"caret after a date", true, {QStringLiteral("<date:yy><caret>!")}, QString(),
            QStringLiteral("31!\r\n"), QPoint(2, 0)},
        {"plain: the first bar places the caret", false, {QStringLiteral("x|y|z")}, QString(),
            QStringLiteral("xy|z\r\n"), QPoint(1, 0)},
        {"plain: tags are text", false, {QStringLiteral("<caret>x")}, QString(),
            QStringLiteral("<caret>x\r\n"), QPoint(8, 0)},
        {"one empty line is a line break", false, {QString()}, QString(),
            QStringLiteral("\r\n\r\n"), QPoint(0, 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TTemplates t(c.Line + QStringLiteral("\r\n"));
        TCodeTemplate *templ = t.Add(QStringLiteral("t"), c.Code, c.Advanced);
        // The caret is put at the end of the prepared line because the indent of later code lines
        // is taken from where the insertion starts.
        t.Memo.SetCaretPos(QPoint(int(c.Line.size()), 0));
        t.Popup.InsertTemplate(templ);
        EXPECT_EQ(t.Text(), c.Expected);
        EXPECT_EQ(t.Memo.CaretPos(), c.Caret);
    }
}

TEST(TemplatePopup, TabsCountToTheirStopInTheIndent)
{
    TTemplates t(QStringLiteral("\t\r\n"));
    // The caret tag is written in capitals here and still works, unlike the date tag, which needs
    // its exact case.
    TCodeTemplate *templ
        = t.Add(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b<CARET>")}, true);
    t.Memo.SetCaretPos(QPoint(1, 0));
    const int column = t.Memo.LinesPosToLog(QPoint(1, 0)).x();
    // The tab is one character but must span more than one column; otherwise counting characters
    // and counting columns would give the same indent and the test would prove nothing.
    ASSERT_GT(column, 1);
    t.Popup.InsertTemplate(templ);
    EXPECT_EQ(t.Memo.Lines()->Get(1), QString(column, u' ') + QStringLiteral("b"));
    EXPECT_EQ(t.Memo.CaretPos(), QPoint(column + 1, 1));
}

TEST(TemplatePopup, PastedTextIsNotReadAndMarkersArePushed)
{
    // The clipboard text itself contains a caret tag. It has to arrive as plain text, which shows
    // that tags are not looked for in what was pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("<caret>P"));
    TTemplates t;
    TCodeTemplate *templ
        = t.Add(QStringLiteral("t"), {QStringLiteral("<marker>a<paste>b<marker>c<caret>")}, true);
    t.Popup.InsertTemplate(templ);
    EXPECT_EQ(t.Memo.Lines()->Get(0), QStringLiteral("a<caret>Pbc"));
    // "a" is 1 character, the pasted "<caret>P" 8, then "b" and "c": the second marker stands at
    // 10 and the caret at 11. The marker tags themselves leave no text behind.
    EXPECT_EQ(t.Memo.CaretPos(), QPoint(11, 0));
    // Markers pop newest first: the first one pushed last.
    ASSERT_TRUE(t.Memo.CollectMarker());
    EXPECT_EQ(t.Memo.CaretPos(), QPoint(0, 0));
    ASSERT_TRUE(t.Memo.CollectMarker());
    EXPECT_EQ(t.Memo.CaretPos(), QPoint(10, 0));
    EXPECT_FALSE(t.Memo.CollectMarker());
}

TEST(TemplatePopup, CaretPastTheLineEndCountsTheFill)
{
    TTemplates t(QStringLiteral("ab\r\n"));
    // With this option the caret may stand beyond the text, here at column 5 of a line that is 2
    // characters long.
    t.Memo.SetOptionsEx(t.Memo.OptionsEx() | TCustomSyntaxMemo::soUnlimitedCaretPos);
    TCodeTemplate *templ = t.Add(QStringLiteral("t"), {QStringLiteral("x|y")});
    t.Memo.SetCaretPos(QPoint(5, 0));
    t.Popup.InsertTemplate(templ);
    EXPECT_EQ(t.Memo.Lines()->Get(0), QStringLiteral("ab   xy"));
    // Three spaces fill the gap from 2 to 5, "x" follows at 5, and the bar puts the caret at 6.
    // Without counting the fill it would land inside the spaces.
    EXPECT_EQ(t.Memo.CaretPos(), QPoint(6, 0));
}

TEST(TemplatePopup, UnknownWordStaysSelectedAndTheChosenEntryReplacesIt)
{
    TTemplates t;
    t.Add(QStringLiteral("while"), {QStringLiteral("while (|)")});
    t.Add(QStringLiteral("for"), {QStringLiteral("for (|)")});
    t.Type("fo");
    t.Run();
    ASSERT_TRUE(t.Popup.Visible());
    // The selection is what lets the chosen entry replace the typed "fo" rather than be added
    // behind it.
    EXPECT_EQ(t.Memo.SelText(), QStringLiteral("fo"));
    // Both names are listed although only one begins with "fo": filtering is an option, off here,
    // and the order is that of adding.
    EXPECT_EQ(t.Popup.ListBox()->Items(), (QStringList {"while", "for"}));
    t.Key(Qt::Key_Down);
    EXPECT_EQ(t.Selected(), QStringLiteral("for"));
    t.Key(Qt::Key_Return);
    EXPECT_FALSE(t.Popup.Visible());
    EXPECT_EQ(t.Memo.Lines()->Get(0), QStringLiteral("for ()"));
    EXPECT_EQ(t.Memo.CaretPos(), QPoint(5, 0));
    EXPECT_TRUE(t.Memo.hasFocus());
}

TEST(TemplatePopup, WhenTheListOpensOrNot)
{
    // The option columns change the popup's default set: OptionsOff is removed first, then
    // OptionsOn is added. In the first row the caret stands behind "for", a template name, but the
    // word goes on, so nothing is selected and the list opens.
    const struct
    {
        const char *Label;
        QString Text;
        QPoint Caret;
        int OptionsOff;
        int OptionsOn;
        bool Opens;
        QString SelText;
    } cases[] = {
        {"caret inside a word: no expansion, the list", QStringLiteral("forward\n"), QPoint(3, 0),
            0, 0, true, QString()},
        {"disabled popup: only the word is selected", QStringLiteral("zz\n"), QPoint(2, 0), 0,
            TTemplatePopup::ctDisablePopup, false, QStringLiteral("zz")},
        {"neither name nor description shown", QStringLiteral("zz\n"), QPoint(2, 0),
            TTemplatePopup::ctDisplayShortCut | TTemplatePopup::ctDisplayDesc, 0, false,
            QStringLiteral("zz")},
        {"own templates left out: nothing to offer", QStringLiteral("for\n"), QPoint(3, 0),
            TTemplatePopup::ctIncludeOwn, 0, false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TTemplates t(c.Text);
        t.Add(QStringLiteral("for"), {QStringLiteral("for")});
        t.Popup.SetOptions((t.Popup.Options() & ~c.OptionsOff) | c.OptionsOn);
        t.Memo.SetCaretPos(c.Caret);
        t.Run();
        EXPECT_EQ(t.Popup.Visible(), c.Opens);
        EXPECT_EQ(t.Memo.SelText(), c.SelText);
        // The text must be the same afterwards in each row, whether or not the list opened.
        EXPECT_EQ(t.Text(), c.Text);
    }
}

TEST(TemplatePopup, LexerAndExternTemplatesJoinTheOwnOnes)
{
    // Both sources are declared before the fixture, so they are destroyed after the editor and the
    // popup that point at them.
    TSyntAnalyzer lexer, extern_;
    TTemplates t;
    t.Add(QStringLiteral("own"), {QStringLiteral("OWN")});
    TCodeTemplate *l = lexer.CodeTemplates()->Add();
    l->SetName(QStringLiteral("lex"));
    l->SetCode({QStringLiteral("LEX")});
    TCodeTemplate *e = extern_.CodeTemplates()->Add();
    e->SetName(QStringLiteral("ext"));
    e->SetCode({QStringLiteral("EXT")});
    t.Memo.SetSyntaxAnalyzer(&lexer);
    t.Popup.SetExternSource(&extern_);
    t.Run();
    ASSERT_TRUE(t.Popup.Visible());
    // The order is the popup's own templates, then those of the extern source, then those of the
    // editor's lexer.
    EXPECT_EQ(t.Popup.ListBox()->Items(), (QStringList {"own", "ext", "lex"}));
    // Closing with false inserts nothing, so the line is still empty when "lex" is typed.
    t.Popup.CloseUp(false);
    t.Type("lex");
    t.Run();
    EXPECT_EQ(t.Memo.Lines()->Get(0), QStringLiteral("LEX"));
    t.Memo.SetSyntaxAnalyzer(nullptr);
}

// A form holding a lexer and a template popup, as a text form streams them.
struct TTemplateForm
{
    // Form comes first because the initialisers of the other two take its address as their owner.
    TComponent Form;
    TSyntAnalyzer *Lexer = new TSyntAnalyzer(&Form);
    TTemplatePopup *Popup = new TTemplatePopup(&Form);

    TTemplateForm()
    {
        // The names matter: a reference to another component is written as its name and looked up
        // by that name when read.
        Form.SetName(QStringLiteral("Form1"));
        Lexer->SetName(QStringLiteral("Pascal"));
        Popup->SetName(QStringLiteral("TemplatePopup1"));
    }
};

TEST(TemplatePopup, TemplatesAndExternSourceStreamByName)
{
    TTemplateForm source;
    TCodeTemplate *t = source.Popup->Templates()->Add();
    t->SetName(QStringLiteral("for"));
    t->SetDescription(QStringLiteral("for loop"));
    t->SetCode({QStringLiteral("for <caret> do"), QStringLiteral("end;")});
    t->SetAdvanced(true);
    source.Popup->SetExternSource(source.Lexer);
    const QString text = WriteComponentText(source.Popup, &source.Form);
    EXPECT_TRUE(text.contains(QStringLiteral("ExternSource = Pascal"))) << text.toStdString();

    TTemplateForm copy;
    TComponentReader reader;
    // A reading error would otherwise pass unnoticed; the handler turns it into a test failure
    // carrying the message.
    reader.SetOnError([](const QString &Message) -> bool {
        ADD_FAILURE() << Message.toStdString();
        return false;
    });
    reader.ReadComponentText(text, copy.Popup, &copy.Form);
    // The name resolves within the form being read into, so the copy points at its own lexer and
    // not at the source's.
    EXPECT_EQ(copy.Popup->ExternSource(), copy.Lexer);
    ASSERT_EQ(copy.Popup->Templates()->Count(), 1);
    const TCodeTemplate *read = copy.Popup->Templates()->Items(0);
    EXPECT_EQ(read->Name(), QStringLiteral("for"));
    EXPECT_EQ(read->Description(), QStringLiteral("for loop"));
    EXPECT_EQ(read->Code(), t->Code());
    EXPECT_TRUE(read->Advanced());
    // Writing the copy again must give the same text, which also covers properties not compared
    // one by one above.
    EXPECT_EQ(WriteComponentText(copy.Popup, &copy.Form), text);

    // The reference goes with the lexer.
    delete copy.Lexer;
    EXPECT_EQ(copy.Popup->ExternSource(), nullptr);
    EXPECT_FALSE(
        WriteComponentText(copy.Popup, &copy.Form).contains(QStringLiteral("ExternSource")));
}

TEST(TemplatePopup, IncrementalSearchOnTheClock)
{
    TTemplates t;
    // Three names share "wh" or "w", and "for" is the start of "foreach", so each further letter
    // can move the selection.
    for (const char *name : {"for", "while", "with", "when", "foreach"})
        t.Add(QString::fromLatin1(name), {QStringLiteral("x")});
    t.Run();
    ASSERT_TRUE(t.Popup.Visible());
    t.Type("wh");
    EXPECT_EQ(t.Selected(), QStringLiteral("while"));
    EXPECT_EQ(t.Text(), QStringLiteral("\n")); // nothing reached the editor
    t.Now += 4000;                             // not more than the pause: the search goes on
    t.Type("e");
    // The search text is now "whe", which passes over "while" and "with".
    EXPECT_EQ(t.Selected(), QStringLiteral("when"));
    // The "e" was typed at 104000 and the "f" comes at 108001. That is one tick more than the 4000
    // allowed, so "f" starts a new search instead of making "whef".
    t.Now += 4001;
    t.Type("f");
    EXPECT_EQ(t.Popup.SearchText(), QStringLiteral("f"));
    EXPECT_EQ(t.Selected(), QStringLiteral("for"));
    t.Type("ore");
    EXPECT_EQ(t.Selected(), QStringLiteral("foreach"));
    // Backspace drops the whole search text "fore", not just its last letter, so the "w" that
    // follows begins afresh.
    t.Key(Qt::Key_Backspace);
    EXPECT_TRUE(t.Popup.SearchText().isEmpty());
    t.Type("w");
    EXPECT_EQ(t.Selected(), QStringLiteral("while"));
    // The search text keeps 32 characters.
    t.Type("zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz");
    EXPECT_EQ(t.Popup.SearchText().size(), TTemplatePopup::SearchMaxLength);
    EXPECT_TRUE(t.Popup.Visible());
    // Esc closes and clears; the text outlives the list otherwise.
    t.Key(Qt::Key_Escape);
    EXPECT_FALSE(t.Popup.Visible());
    EXPECT_TRUE(t.Popup.SearchText().isEmpty());
    EXPECT_EQ(t.Text(), QStringLiteral("\n"));
}

TEST(TemplatePopup, SortFilterAndCodeHint)
{
    TTemplates t(QStringLiteral("wh\n"));
    t.Add(QStringLiteral("while"), {QStringLiteral("while (|)"), QStringLiteral("{}")}, false,
        QStringLiteral("b loop"));
    t.Add(QStringLiteral("for"), {QStringLiteral("for")}, false, QStringLiteral("c loop"));
    t.Add(QStringLiteral("when"), {QStringLiteral("when")}, false, QStringLiteral("a case"));
    // With this sort type the list holds descriptions in place of names, in alphabetical order
    // rather than the order of adding.
    t.Popup.SetSortType(TTemplatePopup::ctsDescription);
    t.Popup.ToolHint()->SetActive(true);
    t.Memo.SetCaretPos(QPoint(2, 0));
    t.Run(); // "wh" names no template: selected, then the list
    ASSERT_TRUE(t.Popup.Visible());
    EXPECT_EQ(t.Popup.ListBox()->Items(), (QStringList {"a case", "b loop", "c loop"}));
    t.Key(Qt::Key_Down);
    // Down moves to the second entry, "b loop", whose template is "while". The hint shows its code
    // as stored, with the bar still in it and the lines joined by a line feed.
    EXPECT_EQ(t.Popup.ToolHint()->Text(), QStringLiteral("while (|)\n{}"));
    t.Popup.CloseUp(false);
    t.Popup.SetOptions(t.Popup.Options() | TTemplatePopup::ctFiltered);
    t.Run();
    ASSERT_TRUE(t.Popup.Visible());
    // The filter compares the word "wh" with the names, not with the descriptions shown: "when"
    // and "while" stay, "for" goes.
    EXPECT_EQ(t.Popup.ListBox()->Items(), (QStringList {"a case", "b loop"}));
}

} // namespace
