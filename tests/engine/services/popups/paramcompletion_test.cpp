/*
 * Drives a parameter hint attached to a shown, focused editor. Many tests type text or run command
 * 702, then read back whether the hint is visible, which parameter is current and which pieces are
 * laid out. THint sets up the pair and answers the hint's requests from a table of declarations,
 * noting each name asked for. Other tests call the layout, the backward search or the fetching of
 * declarations directly, grab the window's pixels, or write the properties to text and read them
 * back. Those with a lexer attach it to the editor and detach it before they end.
 */
#include "engine/services/popups/paramcompletion.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/export/complexrender.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/clientanalyzer.h"
#include "engine/text/syntax/lexer.h"
#include "engine/text/syntax/lexerrules.h"
#include "engine/text/textform/componentstream.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A focused editor with a parameter hint that knows the declarations of a few functions.
struct THint
{
    // Declared before Hint: members are destroyed in reverse order, so the hint goes while its
    // editor still exists.
    engine::TSyntaxMemo Memo;
    TParamCompletion Hint;
    QHash<QString, QStringList> Declarations;
    QStringList Asked;

    explicit THint(const QString &Text = QStringLiteral("\n"))
    {
        Memo.resize(600, 300);
        Memo.Lines()->SetTextStr(Text);
        Memo.show();
        // A widget has keyboard focus only in the active window, so activation comes before
        // setFocus.
        QApplication::setActiveWindow(&Memo);
        Memo.setFocus();
        // With no delay, the processEvents call after the typed keys is enough to open the hint; a
        // test of the delay sets its own.
        Hint.SetDelay(0);
        Hint.SetDeclSeparator(u',');
        Hint.SetSyntMemo(&Memo);
        Declarations[QStringLiteral("f")] = {QStringLiteral("f(x, y)")};
        Declarations[QStringLiteral("g")] = {QStringLiteral("g(p, q)")};
        // An unknown name yields an empty list and adds no item, which is how a function without
        // declarations looks to the hint. The lambda holds this, so a THint must stay where it was
        // built.
        Hint.OnGetParams = [this](QObject *, const QString &Name, int) {
            Asked << Name;
            for (const QString &d : Declarations.value(Name))
                Hint.AddItem(d);
        };
    }
    void Type(const char *S)
    {
        QTest::keyClicks(&Memo, S);
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key K)
    {
        QTest::keyClick(&Memo, K);
        QCoreApplication::processEvents();
    }
    // The pieces laid out, the current one in brackets.
    QString Shown() const
    {
        QString s;
        // A piece ends after its separator and the function name belongs to the first one, so
        // "f(x, y)" is "f(x," and " y)", shown as "[f(x,] y)" at parameter 0.
        for (const auto &p : Hint.Window()->Placed())
            s += p.Current ? u'[' + p.Text + u']' : p.Text;
        return s;
    }
};

// The number is the count of separators between the call's open character and the caret, at the
// call's own depth. In "f(g(1, 2), " the comma inside g's parentheses is passed over and only the
// one after them counts, giving 1. In "f(h(" the innermost open call is h, so the hint closes
// instead of staying on f.
TEST(ParamCompletion, TheParameterAtTheCaretIsBold)
{
    const struct
    {
        const char *Label;
        const char *Typed;
        bool Visible;
        int Param;
        QString Shown;
    } cases[] = {
        {"first parameter", "f(a", true, 0, QStringLiteral("[f(x,] y)")},
        {"second parameter", "f(a, ", true, 1, QStringLiteral("f(x,[ y)]")},
        {"separators of an inner call do not count", "f(g(1, 2), ", true, 1,
            QStringLiteral("f(x,[ y)]")},
        {"blanks before the open character", "f (a, b", true, 1, QStringLiteral("f(x,[ y)]")},
        {"a terminate character closes", "f(a; ", false, 0, QString()},
        {"past the closing character", "f(a, b) ", false, 0, QString()},
        {"no declarations: nothing opens", "h(a, ", false, 0, QString()},
        {"an inner call without declarations closes the hint", "f(h(", false, 0, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        THint t;
        t.Type(c.Typed);
        EXPECT_EQ(t.Hint.Visible(), c.Visible);
        // For a hint that must be closed, Param and Shown are only fillers and are not compared.
        if (c.Visible) {
            EXPECT_EQ(t.Hint.ParamNumber(), c.Param);
            EXPECT_EQ(t.Shown(), c.Shown);
        }
        // The hint must leave the focus in the editor even while open, or further typing would not
        // reach the text.
        EXPECT_TRUE(t.Memo.hasFocus());
    }
}

TEST(ParamCompletion, TheHintFollowsTheCaret)
{
    THint t;
    t.Type("x = f(a, b");
    ASSERT_TRUE(t.Hint.Visible());
    // The offset of "(" in "x = f(a, b", not of the name, which is at 4.
    EXPECT_EQ(t.Hint.ParamStart(), 5);
    EXPECT_EQ(t.Hint.ParamNumber(), 1);
    // Three steps take the caret from 10 to 7, just before the comma, so that comma no longer
    // counts.
    for (int i = 0; i < 3; ++i)
        t.Key(Qt::Key_Left);
    EXPECT_TRUE(t.Hint.Visible());
    EXPECT_EQ(t.Hint.ParamNumber(), 0);
    EXPECT_EQ(t.Shown(), QStringLiteral("[f(x,] y)"));
    // Offset 0 lies before the open character, so the caret is in no call and the hint closes.
    t.Key(Qt::Key_Home);
    EXPECT_FALSE(t.Hint.Visible());
    // Reopened by the command, inside the call.
    t.Memo.SetCaretPos(QPoint(9, 0));
    // Column 9 is past the comma at 7, so the hint comes back at parameter 1.
    t.Memo.ExecCommand(702);
    QCoreApplication::processEvents();
    EXPECT_TRUE(t.Hint.Visible());
    EXPECT_EQ(t.Hint.ParamNumber(), 1);
    t.Key(Qt::Key_Escape);
    EXPECT_FALSE(t.Hint.Visible());
    // Escape and the command act on the hint alone; the text is as typed.
    EXPECT_EQ(t.Memo.Lines()->Get(0), QStringLiteral("x = f(a, b"));
}

TEST(ParamCompletion, TheCommandFindsTheCallPastAnUnknownInnerCall)
{
    THint t;
    t.Type("f(h(1, 2), ");
    EXPECT_FALSE(t.Hint.Visible()); // "h(" has no declarations: the walk ended there
    t.Memo.ExecCommand(702);
    ASSERT_TRUE(t.Hint.Visible());
    // From the caret the search passes the closed "(1, 2)" and stops at f's "(" at offset 1. The
    // comma at 9 counts, the one at 5 is inside the inner call.
    EXPECT_EQ(t.Hint.ParamStart(), 1);
    EXPECT_EQ(t.Hint.ParamNumber(), 1);
}

TEST(ParamCompletion, FilterDropsDeclarationsWithTooFewParameters)
{
    THint t;
    t.Declarations[QStringLiteral("f")] = {QStringLiteral("f(x, y)"), QStringLiteral("f(x, y, z)")};
    t.Type("f(1, 2, ");
    ASSERT_TRUE(t.Hint.Visible());
    // Filtering works on what is laid out, not on the list: both declarations are still counted,
    // while only the one with a parameter of index 2 is shown.
    EXPECT_EQ(t.Hint.ItemCount(), 2);
    EXPECT_EQ(t.Shown(), QStringLiteral("f(x, y,[ z)]"));
    t.Type("3, ");
    EXPECT_FALSE(t.Hint.Visible()); // nothing left to show
    t.Hint.SetFilterItems(false);
    t.Memo.ExecCommand(702);
    EXPECT_TRUE(t.Hint.Visible());
    // The caret is now at index 3, which neither declaration has, so with the filter off both
    // appear and no piece is current.
    EXPECT_EQ(t.Shown(), QStringLiteral("f(x, y)f(x, y, z)"));
}

TEST(ParamCompletion, UpDownModeShowsOneDeclarationAndWraps)
{
    THint t;
    t.Declarations[QStringLiteral("f")]
        = {QStringLiteral("f(a)"), QStringLiteral("f(a, b)"), QStringLiteral("f(a, b, c)")};
    t.Hint.SetUpDownSwitch(true);
    t.Type("f(");
    ASSERT_TRUE(t.Hint.Visible());
    // The header counts from 1, whereas Selected counts from 0.
    EXPECT_EQ(t.Hint.Window()->Header(), QStringLiteral("1 from 3"));
    EXPECT_EQ(t.Shown(), QStringLiteral("[f(a)]"));
    // The up button moves forward through the list, 0 to 1 to 2, and the down button moves back.
    QToolButton *up = t.Hint.Window()->UpDown()->UpButton();
    ASSERT_TRUE(up->isVisible());
    QTest::mouseClick(up, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(t.Hint.Visible()); // a click on the buttons keeps the hint open
    EXPECT_EQ(t.Hint.Window()->Header(), QStringLiteral("2 from 3"));
    EXPECT_EQ(t.Shown(), QStringLiteral("[f(a,] b)"));
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(t.Hint.Selected(), 2);
    QTest::mouseClick(up, Qt::LeftButton); // past the last: the first
    EXPECT_EQ(t.Hint.Selected(), 0);
    EXPECT_EQ(t.Hint.Window()->Header(), QStringLiteral("1 from 3"));
    QTest::mouseClick(t.Hint.Window()->UpDown()->DownButton(), Qt::LeftButton);
    EXPECT_EQ(t.Hint.Selected(), 2); // before the first: the last
    EXPECT_TRUE(t.Memo.hasFocus());
}

// The buttons share a strip of the set width and 17 pixels of height. Side by side, a width of 41
// splits into 20 for down and 21 for up; stacked, up takes the top 8 rows and down the lower 9.
TEST(ParamCompletion, UpDownWidthAndOrientationPlaceTheButtons)
{
    const struct
    {
        const char *Label;
        int Width;
        TParamUpDown::TUDOrientation Orientation;
        QRect Down, Up;
    } cases[] = {
        {"default: side by side", 24, TParamUpDown::udHorizontal, {0, 0, 12, 17}, {12, 0, 12, 17}},
        {"wider, the odd pixel to the second", 41, TParamUpDown::udHorizontal, {0, 0, 20, 17},
            {20, 0, 21, 17}},
        {"one above the other", 30, TParamUpDown::udVertical, {0, 8, 30, 9}, {0, 0, 30, 8}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        THint t;
        t.Declarations[QStringLiteral("f")] = {QStringLiteral("f(a)"), QStringLiteral("f(a, b)")};
        t.Hint.SetUpDownSwitch(true);
        EXPECT_EQ(t.Hint.UpDownWidth(), 24);
        EXPECT_EQ(t.Hint.UpDownOrientation(), TParamUpDown::udHorizontal);
        t.Type("f(");
        ASSERT_TRUE(t.Hint.Visible());
        // Measured at the default width of 24, so the later checks can expect shifts of Width -
        // 24, which are 0, 17 and 6 pixels.
        const int textAt = t.Hint.Window()->Placed().at(0).Rect.x();
        const int hintWidth = t.Hint.Window()->width();
        t.Hint.SetUpDownWidth(c.Width);
        t.Hint.SetUpDownOrientation(c.Orientation);
        TParamUpDown *upDown = t.Hint.Window()->UpDown();
        EXPECT_EQ(upDown->size(), QSize(c.Width, 17));
        EXPECT_EQ(upDown->DownButton()->geometry(), c.Down);
        EXPECT_EQ(upDown->UpButton()->geometry(), c.Up);
        // The declaration follows the buttons, and the shown hint is sized again.
        EXPECT_EQ(t.Hint.Window()->Placed().at(0).Rect.x(), textAt + c.Width - 24);
        EXPECT_EQ(t.Hint.Window()->width(), hintWidth + c.Width - 24);
        // Clicks after the change show that the moved buttons still work: up selects 1, down
        // returns to 0.
        QTest::mouseClick(upDown->UpButton(), Qt::LeftButton);
        EXPECT_EQ(t.Hint.Selected(), 1);
        QTest::mouseClick(upDown->DownButton(), Qt::LeftButton);
        EXPECT_EQ(t.Hint.Selected(), 0);
    }
}

TEST(ParamCompletion, TheSeparatorIsDrawnWithItsPen)
{
    const auto pen = [](TPen::TPenStyle Style, int Width) {
        TPen p;
        p.SetColor(clRed);
        p.SetStyle(Style);
        p.SetWidth(Width);
        return p;
    };
    const struct
    {
        const char *Label;
        TPen Pen;
        int Rows;      // rows holding red pixels
        bool Unbroken; // every pixel of a red row along the line is red
    } cases[] = {
        {"solid", pen(TPen::psSolid, 1), 1, true},
        {"three pixels wide", pen(TPen::psSolid, 3), 3, true},
        {"dotted", pen(TPen::psDot, 1), 1, false},
        {"clear", pen(TPen::psClear, 1), 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        THint t;
        // Two declarations have one line between them, so the number of red rows is the thickness
        // of that one line.
        t.Declarations[QStringLiteral("f")] = {QStringLiteral("f(a)"), QStringLiteral("f(a, b)")};
        t.Hint.SetSeparatorPen(c.Pen);
        EXPECT_EQ(t.Hint.SeparatorPen(), c.Pen);
        t.Type("f(");
        ASSERT_TRUE(t.Hint.Visible());
        const QImage image = t.Hint.Window()->grab().toImage();
        int rows = 0;
        bool unbroken = true;
        for (int y = 0; y < image.height(); ++y) {
            int red = 0;
            // Two columns at the left and four at the right are left out, which leaves width - 6
            // columns to test. A row is unbroken only when its red count equals that number.
            for (int x = 2; x < image.width() - 4; ++x)
                red += image.pixelColor(x, y) == QColor(Qt::red);
            if (red > 0) {
                ++rows;
                unbroken = unbroken && red == image.width() - 6;
            }
        }
        EXPECT_EQ(rows, c.Rows);
        // Without a red row, unbroken keeps its starting value of true and says nothing, so the
        // clear pen is judged by the row count alone.
        if (c.Rows > 0) {
            EXPECT_EQ(unbroken, c.Unbroken);
        }
    }
}

TEST(ParamCompletion, PublishedPropertiesStreamByName)
{
    TComponent form;
    form.SetName(QStringLiteral("Form1"));
    auto *hint = new TParamCompletion(&form);
    hint->SetName(QStringLiteral("ParamCompletion1"));
    // Left at their defaults, the up-down properties are not written.
    const QString plain = WriteComponentText(hint, &form);
    EXPECT_FALSE(plain.contains(QStringLiteral("UpDown"))) << plain.toStdString();
    // The font name is written even though no font was set, unlike the up-down properties.
    EXPECT_TRUE(plain.contains(QStringLiteral("Font.Name"))) << plain.toStdString();

    TPen pen;
    pen.SetColor(clRed);
    pen.SetWidth(2);
    pen.SetStyle(TPen::psDash);
    hint->SetSeparatorPen(pen);
    hint->SetColor(clYellow);
    TFont font;
    font.SetName(QStringLiteral("Courier New"));
    font.SetStyle(fsItalic);
    hint->SetFont(font);
    hint->SetUpDownWidth(40);
    hint->SetUpDownOrientation(TParamUpDown::udVertical);
    const QString text = WriteComponentText(hint, &form);
    // Each value set above must appear under its property name, with enumerations and colors
    // written as names and not numbers.
    for (const char *line :
        {"SeparatorPen.Color = clRed", "SeparatorPen.Style = psDash", "SeparatorPen.Width = 2",
            "Color = clYellow", "UpDownWidth = 40", "UpDownOrientation = udVertical"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();

    TComponent form2;
    form2.SetName(QStringLiteral("Form1"));
    auto *copy = new TParamCompletion(&form2);
    TComponentReader reader;
    // Any problem the reader reports becomes a test failure with its message, so a property that
    // cannot be read back is not passed over in silence.
    reader.SetOnError([](const QString &Message) -> bool {
        ADD_FAILURE() << Message.toStdString();
        return false;
    });
    reader.ReadComponentText(text, copy, &form2);
    EXPECT_EQ(copy->SeparatorPen(), pen);
    EXPECT_EQ(copy->Color(), clYellow);
    EXPECT_EQ(copy->Font().Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(copy->Font().Style(), TFontStyles(fsItalic));
    EXPECT_EQ(copy->UpDownWidth(), 40);
    EXPECT_EQ(copy->UpDownOrientation(), TParamUpDown::udVertical);
    // Writing the copy must give the same text again, which also covers written properties that
    // are not compared one by one above.
    EXPECT_EQ(WriteComponentText(copy, &form2), text);
}

TEST(ParamCompletion, DeclarationsOfSeveralLinesAndNarrowWindows)
{
    THint t;
    t.Hint.AddItem(QStringLiteral("first(a,\r\n b)"));
    t.Hint.AddItem(QStringLiteral("second(c)"));
    // AddItem cuts the text at "\r\n" without keeping either character, and the blank that starts
    // the second line stays.
    EXPECT_EQ(t.Hint.Items(), (QStringList {"first(a,", " b)", "second(c)"}));
    // Lines of one AddItem call share a tag, counted from 1, and ItemCount counts declarations,
    // not lines: three lines, two declarations.
    EXPECT_EQ(t.Hint.ItemTag(0), 1);
    EXPECT_EQ(t.Hint.ItemTag(1), 1);
    EXPECT_EQ(t.Hint.ItemTag(2), 2);
    EXPECT_EQ(t.Hint.ItemCount(), 2);
    // Untagged lines each start a declaration.
    t.Hint.SetItems({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(t.Hint.ItemCount(), 2);

    // A long declaration wraps at the offered width, each piece whole.
    t.Hint.SetItems({QStringLiteral("long(alpha, beta, gamma, delta, epsilon)")});
    // CalcSize does the layout as well as returning the size, so Placed gives the pieces for the
    // width last asked for. At 2000 all five pieces stand in one row.
    const QSize wide = t.Hint.Window()->CalcSize(2000);
    const auto &placed = t.Hint.Window()->Placed();
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_EQ(placed[4].Rect.y(), placed[0].Rect.y());
    // The right edge of the third piece, taken before the next layout. Offered exactly this width,
    // " gamma," still fits in the first row and " delta," is the first piece to move down.
    const int fits = placed[2].Rect.x() + placed[2].Rect.width();
    const QSize narrow = t.Hint.Window()->CalcSize(fits);
    EXPECT_GT(narrow.height(), wide.height());
    const auto &rows = t.Hint.Window()->Placed();
    EXPECT_EQ(rows[2].Rect.y(), rows[0].Rect.y());
    EXPECT_GT(rows[3].Rect.y(), rows[2].Rect.y());
    // A wrapped row starts again at the left margin of 2 pixels.
    EXPECT_EQ(rows[3].Rect.x(), 2);
    // A line of its own starts a row.
    t.Hint.SetItems({QStringLiteral("g(a,"), QStringLiteral(" b)")}, {7, 7});
    // Equal tags make the two lines one declaration, yet the second goes below the first although
    // 2000 pixels would hold both in a row.
    t.Hint.Window()->CalcSize(2000);
    EXPECT_GT(t.Hint.Window()->Placed()[1].Rect.y(), t.Hint.Window()->Placed()[0].Rect.y());
}

TEST(ParamCompletion, FormattedDeclarationsStyleTheCurrentParameter)
{
    THint t;
    // One declaration of two lines: tags 0 and 1 on the first, 2 and 3 on the second.
    t.Hint.SetItems({QStringLiteral("f(\\X\\x\\X\\,"), QStringLiteral("\\X\\y\\X\\)")}, {4, 4});
    // With formatting on, parameter n is enclosed by the custom tags 2n and 2n + 1, so parameter 0
    // lies on the first line and parameter 1 on the second.
    t.Hint.SetFmtEnable(true);
    t.Hint.SetFmtSelParamStyleIndex(2);
    t.Hint.SetFmtSelStartImage(5);
    const auto customs = [&](int Line) {
        std::vector<std::pair<int, int>> out; // style, image of each custom element
        for (const TElemRec &e : t.Hint.Window()->Render()->ParsedLine(Line).FElems)
            if (e.FIsCustom)
                out.emplace_back(e.FStyleIdx, e.FImageIdx);
        return out;
    };
    using TPairs = std::vector<std::pair<int, int>>;
    t.Hint.SetParamNumber(1);
    ASSERT_NE(t.Hint.Window()->CalcSize(500), QSize(0, 0));
    EXPECT_EQ(customs(0), (TPairs {{-1, -1}, {-1, -1}}));
    // The tag that opens the current parameter gets the selected style 2 and image 5; the closing
    // one goes back to style 0 without an image. Tags of other parameters keep -1 for both.
    EXPECT_EQ(customs(1), (TPairs {{2, 5}, {0, -1}}));
    t.Hint.SetParamNumber(0);
    t.Hint.Window()->CalcSize(500);
    EXPECT_EQ(customs(0), (TPairs {{2, 5}, {0, -1}}));
    EXPECT_EQ(customs(1), (TPairs {{-1, -1}, {-1, -1}}));
    // Two parameters: the third filters the declaration out.
    t.Hint.SetParamNumber(2);
    // A size of (0, 0) tells that there is nothing to show; the same width gave a real size for
    // parameter 1.
    EXPECT_EQ(t.Hint.Window()->CalcSize(500), QSize(0, 0));
}

TEST(ParamCompletion, DelayAndTheTypedOpenCharacter)
{
    THint t;
    t.Hint.SetDelay(60000); // run by hand below; a loaded machine must not run it out
    t.Type("f(");
    EXPECT_FALSE(t.Hint.Visible());
    // An active timer shows that the opening is only pending, not refused.
    EXPECT_TRUE(t.Hint.DelayTimer()->isActive());
    // The private signal timeout cannot be emitted from here, so it is invoked by name; this runs
    // the connected code without waiting a minute.
    QMetaObject::invokeMethod(t.Hint.DelayTimer(), "timeout");
    EXPECT_TRUE(t.Hint.Visible());
    t.Hint.CloseUp(false);
    // A caret that moved away before the delay ran out stops it.
    t.Type("(");
    ASSERT_TRUE(t.Hint.DelayTimer()->isActive());
    t.Key(Qt::Key_Home);
    EXPECT_FALSE(t.Hint.DelayTimer()->isActive());
    // Only "(" typed alone opens it.
    t.Hint.SetAutomatic(false);
    // Back to the end of the line first, so that the "(" is typed where the earlier one started
    // the timer.
    t.Key(Qt::Key_End);
    t.Type("(");
    EXPECT_FALSE(t.Hint.DelayTimer()->isActive());
}

TEST(ParamCompletion, TheBackwardWalkStopsAtItsBound)
{
    const int limit = TParamCompletion::ParamSearchLimit;
    QString text = QStringLiteral("f(a, ");
    text += QString(limit, u'x');
    THint t(text + QStringLiteral("\n"));
    t.Hint.SetTerminateChar(QChar());
    int n = 0;
    // The open character is at offset 1 and the search starts at limit + 5, so it would have to
    // read limit + 4 characters. It gives up with -1.
    EXPECT_EQ(t.Hint.FindParamStart(int(text.size()), n), -1);
    EXPECT_LE(t.Hint.LastWalkLength(), limit);
    // Starting 10 characters earlier brings "(" within reach, limit - 6 characters back, with one
    // comma on the way.
    EXPECT_EQ(t.Hint.FindParamStart(int(text.size()) - 10, n), 1);
    EXPECT_EQ(n, 1);
}

// A lexer with strings, so that characters inside them are not read.
struct TLexerHint : ::testing::Test
{
    TSyntAnalyzer Lexer;
    std::unique_ptr<THint> T;

    void SetUp() override
    {
        // The quoted string is one token, and the last rule excludes the quote, so a "(" or ","
        // inside a closed string never becomes a token of its own.
        Lexer.TokenRules()->Add()->SetExpression(QStringLiteral("\"[^\"]*\""));
        Lexer.TokenRules()->Add()->SetExpression(QStringLiteral("\\w+"));
        Lexer.TokenRules()->Add()->SetExpression(QStringLiteral("[^\\s\\w\"]"));
        T = std::make_unique<THint>(QStringLiteral("f(\"(\", \"a,b\", \n"));
        T->Memo.SetSyntaxAnalyzer(&Lexer);
    }
    void TearDown() override
    {
        // The analyzer is detached while the editor still exists; the reset then destroys the
        // editor ahead of Lexer.
        T->Memo.SetSyntaxAnalyzer(nullptr);
        T.reset();
    }
};

TEST_F(TLexerHint, CharactersInsideStringsAreIgnored)
{
    int n = 0;
    const int end = T->Memo.Lines()->LineLength(0);
    EXPECT_EQ(T->Hint.FindParamStart(end, n), 1);
    // The commas at offsets 5 and 12 count, the one at 9 lies inside "a,b" and does not, so the
    // caret at 14 is in parameter 2.
    EXPECT_EQ(n, 2);
    T->Hint.SetUseParserResults(false);
    EXPECT_EQ(T->Hint.FindParamStart(end, n), -1); // the "(" in the string has no name before it
}

} // namespace

namespace {

// Words and single symbols: the tokens a grammar of names reads.
void SetNameTokens(TSyntAnalyzer &Lexer)
{
    // The token types set below are indexes into this list, and the grammars refer to type 1 by
    // its name, as <Identifier>.
    Lexer.SetTokenTypeNames(
        {QStringLiteral("Unknown"), QStringLiteral("Identifier"), QStringLiteral("Symbol")});
    TTokenRule *word = Lexer.TokenRules()->Add();
    word->SetExpression(QStringLiteral("\\w+"));
    word->SetTokenType(1);
    TTokenRule *symbol = Lexer.TokenRules()->Add();
    // Blanks match neither rule and give no token, so a grammar reads "a . b" just like "a.b".
    symbol->SetExpression(QStringLiteral("[^\\s\\w]"));
    symbol->SetTokenType(2);
}

} // namespace

// A grammar names the called function: the name rule's text, handed to OnGetParams, or the
// names collected, handed to OnGetParamsEx.
TEST(ParamCompletionGrammar, RulesNameTheFunction)
{
    TSyntAnalyzer lexer;
    SetNameTokens(lexer);
    lexer.Gramma()->SetGramma(QStringLiteral("Path = Name; Name = <Identifier>;"));
    THint t(QStringLiteral("x = obj.method(\n"));
    t.Declarations[QStringLiteral("method")] = {QStringLiteral("method(a)")};
    t.Memo.SetSyntaxAnalyzer(&lexer);
    // Nothing here waits for the analysis to run on its own, so it is finished before the rules
    // are looked up in its result.
    t.Memo.SyntObj()->CompleteAnalysis();
    t.Hint.SetFuncPathRule(QStringLiteral("Path"));
    t.Hint.SetFuncNameRule(QStringLiteral("Name"));
    // 14 is the offset of "(" in "x = obj.method(". This Path is a single name, so only "method"
    // is found and "obj." stays out of it.
    EXPECT_TRUE(t.Hint.FetchParams(14));
    EXPECT_EQ(t.Asked, QStringList {QStringLiteral("method")});
    QStringList names;
    t.Hint.OnGetParamsEx = [&](QObject *, const QStringList &Names) { names = Names; };
    // OnGetParamsEx goes before OnGetParams, which is still set and would have added "method(a)"
    // and made the result true.
    EXPECT_FALSE(t.Hint.FetchParams(14)); // the handler added nothing
    EXPECT_EQ(names, QStringList {QStringLiteral("method")});
    // A path rule the grammar does not have: the word before the open character.
    t.Hint.OnGetParamsEx = nullptr;
    t.Hint.SetFuncPathRule(QStringLiteral("Nope"));
    t.Asked.clear();
    EXPECT_TRUE(t.Hint.FetchParams(14));
    EXPECT_EQ(t.Asked, QStringList {QStringLiteral("method")});
    t.Memo.SetSyntaxAnalyzer(nullptr);
}

// A path of several names: the name rule's nodes give the names in text order (the tree keeps
// them newest first, the walk takes children last to first), a matched name is not entered, and
// the last name is the function asked for, with its end offset.
TEST(ParamCompletionGrammar, APathGivesEveryNameAndAsksForTheLast)
{
    const struct
    {
        const char *Label;
        const char *Text;
        const char *NameRule;
        QStringList Names; // handed to OnGetParamsEx
        QString Asked;     // handed to OnGetParams without OnGetParamsEx
        // The offset just past the name, not that of the open character: in "a . b . c (" the name
        // c ends at 9 and "(" is at 10.
        int AskedEnd;
    } cases[] = {
        {"one name", "x = f(", "Name", {"f"}, "f", 5},
        {"a path", "x = obj.method(", "Name", {"obj", "method"}, "method", 14},
        {"blanks around the dots", "a . b . c (", "Name", {"a", "b", "c"}, "c", 9},
        {"a matched name rule is not entered", "ns:obj.method(", "Qual", {"ns:obj", "method"},
            "method", 13},
        {"without a name rule: the whole path", "x = obj.method(", "", {}, "obj.method", 14},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TSyntAnalyzer lexer;
        SetNameTokens(lexer);
        // Qual lies between Path and Name so that a name rule can match above the single names: as
        // Qual, "ns:obj" comes out whole, where entering it would give "ns" and "obj".
        lexer.Gramma()->SetGramma(QStringLiteral("Path = Qual ('.' Qual)*;"
                                                 "Qual = Name (':' Name)*;"
                                                 "Name = <Identifier>;"));
        const QString text = QString::fromUtf8(c.Text);
        THint t(text + QStringLiteral("\n"));
        int askedEnd = -1;
        // Replaces THint's handler to catch the end offset as well, and answers whatever name
        // comes with a declaration, so the table is not needed here.
        t.Hint.OnGetParams = [&](QObject *, const QString &Name, int End) {
            t.Asked << Name;
            askedEnd = End;
            t.Hint.AddItem(Name + QStringLiteral("(a)"));
        };
        t.Memo.SetSyntaxAnalyzer(&lexer);
        t.Memo.SyntObj()->CompleteAnalysis();
        t.Hint.SetFuncPathRule(QStringLiteral("Path"));
        t.Hint.SetFuncNameRule(QString::fromUtf8(c.NameRule));
        const int open = int(text.indexOf(u'('));

        EXPECT_TRUE(t.Hint.FetchParams(open));
        EXPECT_EQ(t.Asked, QStringList {c.Asked});
        EXPECT_EQ(askedEnd, c.AskedEnd);
        // The case without a name rule has no list to expect, so its names are not compared.
        if (!c.Names.isEmpty()) {
            QStringList names;
            t.Hint.OnGetParamsEx = [&](QObject *, const QStringList &Names) { names = Names; };
            // The result is ignored: this handler only notes the names and adds no declaration.
            t.Hint.FetchParams(open);
            EXPECT_EQ(names, c.Names);
        }
        // Typing on in the call shows the hint of the path's function.
        t.Hint.OnGetParamsEx = nullptr;
        // The caret goes just past "(", so the command has to find the call itself, where
        // FetchParams was given its offset.
        t.Memo.SetCaretPos(QPoint(open + 1, 0));
        t.Memo.ExecCommand(702);
        EXPECT_TRUE(t.Hint.Visible());
        EXPECT_EQ(t.Hint.ParamStart(), open);
        // Detached while both objects exist; t, declared after lexer, is then destroyed first.
        t.Memo.SetSyntaxAnalyzer(nullptr);
    }
}
