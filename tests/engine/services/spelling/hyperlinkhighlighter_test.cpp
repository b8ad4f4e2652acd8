/*
 * Checks that web and mail addresses in an editor's text are found, marked and opened by an Alt
 * click. Text goes in first, attaching the editor starts a timed pass over it, and tests that do
 * not wait for the timer call Analyze before they read the ranges. Opened addresses land in a list
 * instead of a browser, through an opener that is shared by the whole program and so is set and
 * cleared around each fixture. Further tests cover edits, switches, styles and objects freed in an
 * unusual order.
 */
#include "engine/services/spelling/hyperlinkhighlighter.h"

#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

namespace {

// An editor with the program's four link rules; opened addresses are recorded.
struct TLinkEditor
{
    // Members are destroyed in reverse order, so Links goes while the memo it is attached to still
    // exists.
    TSyntaxMemo Memo;
    THyperlinkHighlighter Links;
    QList<QUrl> Opened;

    explicit TLinkEditor(const QString &Text)
    {
        // The opener captures this object, so the destructor has to clear it or a later click
        // would call into freed memory.
        SetLinkOpener([this](const QUrl &Url) {
            Opened << Url;
            return true;
        });
        Memo.resize(600, 300);
        Memo.Lines()->SetTextStr(Text);
        Links.AddStandardRules();
        // Attached last, with text and rules in place: the timer is already running when the
        // constructor returns, and a rule changed later clears the marks.
        Links.SetEditor(&Memo);
    }
    ~TLinkEditor() { SetLinkOpener({}); }

    // "text@rule" for every mark.
    QStringList Marks() const
    {
        QStringList result;
        const QString &text = Memo.Lines()->Text();
        for (int i = 0; i < Links.Ranges().Count(); ++i) {
            // Ranges hold offsets into the whole text. A range without a rule is shown with a
            // question mark.
            const THltRange &r = Links.Ranges()[i];
            result << text.mid(r.StartPos(), r.Size()) + u'@'
                    + (r.FRule ? r.FRule->DisplayName() : QStringLiteral("?"));
        }
        return result;
    }
    bool AltClickAt(int Pos, Qt::KeyboardModifiers Mods = Qt::AltModifier)
    {
        // The link is found from the caret's offset: the mouse position handed on is 0, 0 in each
        // call, and still different Pos values reach different links.
        Memo.SetCaretStrPos(Pos);
        return Links.HandleMouseDown(Qt::LeftButton, Mods, 0, 0);
    }
};

TEST(HyperlinkHighlighter, FourRulesMarkOnceTheTimerRan)
{
    TLinkEditor e(QStringLiteral("see http://example.com/a?x=1#top and www.korvex.org/doc,\n"
                                 "mail mailto: me@example.com or you@host.fr.\n"
                                 "ftp://ftp.gnu.org/pub plain words"));
    EXPECT_TRUE(e.Marks().isEmpty());
    EXPECT_TRUE(e.Links.Timer()->isActive());
    // CheckPos is how far the main pass has come. Being above 0 tells a pass that has run from one
    // that never started.
    QTRY_VERIFY_WITH_TIMEOUT(!e.Links.Timer()->isActive() && e.Links.CheckPos() > 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(e.Links.CheckPos(), int(e.Memo.Lines()->Text().size()), 5000);
    EXPECT_EQ(e.Marks(),
        (QStringList {"http://example.com/a?x=1#top@http & ftp", "www.korvex.org/doc@http (www)",
            "mailto: me@example.com@e-mail (mailto)", "you@host.fr@e-mail",
            "ftp://ftp.gnu.org/pub@http & ftp"}));
}

TEST(HyperlinkHighlighter, AltClickOpensTheBuiltAddressPlainClickNothing)
{
    TLinkEditor e(QStringLiteral("go www.korvex.org now, mailto:a@b.fr or c@d.org"));
    e.Links.Analyze(false);
    const QString &text = e.Memo.Lines()->Text();
    EXPECT_FALSE(e.AltClickAt(int(text.indexOf("korvex")), Qt::NoModifier));
    EXPECT_FALSE(e.AltClickAt(int(text.indexOf("korvex")), Qt::ControlModifier));
    EXPECT_TRUE(e.Opened.isEmpty());
    EXPECT_TRUE(e.AltClickAt(int(text.indexOf("korvex"))));
    EXPECT_TRUE(e.AltClickAt(int(text.indexOf("a@b"))));
    EXPECT_TRUE(e.AltClickAt(int(text.indexOf("d.org"))));
    EXPECT_FALSE(e.AltClickAt(int(text.indexOf("now"))));
    EXPECT_EQ(e.Opened,
        (QList<QUrl> {
            QUrl("http://www.korvex.org"), QUrl("mailto:a@b.fr"), QUrl("mailto:c@d.org")}));
    // Through the editor's own mouse handling.
    e.Opened.clear();
    const QPoint at = e.Memo.CaretToMouse(int(text.indexOf("korvex")), 0) + QPoint(2, 2);
    QTest::mousePress(e.Memo.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(e.Memo.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(e.Opened.isEmpty());
    QTest::mousePress(e.Memo.viewport(), Qt::LeftButton, Qt::AltModifier, at);
    QTest::mouseRelease(e.Memo.viewport(), Qt::LeftButton, Qt::AltModifier, at);
    EXPECT_EQ(e.Opened, QList<QUrl> {QUrl("http://www.korvex.org")});
    Qt::CursorShape cursor = Qt::IBeamCursor;
    // Without Alt the shape passed in is left as it was; with Alt over the link it is overwritten
    // by the hand.
    e.Links.UpdateCursor(at.x(), at.y(), Qt::NoModifier, cursor);
    EXPECT_EQ(cursor, Qt::IBeamCursor);
    e.Links.UpdateCursor(at.x(), at.y(), Qt::AltModifier, cursor);
    EXPECT_EQ(cursor, Qt::PointingHandCursor);
}

TEST(HyperlinkHighlighter, OnlyWebAndMailAddressesAreOpened)
{
    struct TCase
    {
        const char *Text;
        bool Opens;
    };
    const TCase cases[] = {
        {"http://a.org/x", true},
        {"HTTPS://a.org", true},
        {"ftp://ftp.a.org/f", true},
        {"mailto:  x@y.org", true},
        {"ftp:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:nobody", false},
        {"/usr/bin/xterm", false},
        {"calc.exe", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(SafeLinkUrl(QString::fromLatin1(c.Text)).isValid(), c.Opens);
    }
    // A rule of the user's that builds a local address: marked, never opened.
    TLinkEditor e(QStringLiteral("open file:///etc/passwd or javascript:alert(1)"));
    THyperlinkRule *rule = e.Links.Rules()->Add();
    rule->SetExpression(QStringLiteral("(file|javascript):\\S+"));
    rule->SetShellCommand(QStringLiteral("\\0"));
    e.Links.Analyze(false);
    ASSERT_EQ(e.Links.Ranges().Count(), 2);
    // The marks cover 5 to 23 and 27 to 46, so 6 and 30 are both inside one: the clicks fail
    // because of the address, not because they miss the link.
    EXPECT_FALSE(e.AltClickAt(6));
    EXPECT_FALSE(e.AltClickAt(30));
    EXPECT_TRUE(e.Opened.isEmpty());
}

TEST(HyperlinkHighlighter, OnExecuteDecidesFirst)
{
    TLinkEditor e(QStringLiteral("www.a.org"));
    e.Links.Analyze(false);
    QString seen;
    e.Links.OnExecute = [&](QObject *, const THyperlinkRange &Range, bool &Handled) {
        seen = Range.FShellCommand;
        Handled = true;
    };
    EXPECT_TRUE(e.AltClickAt(2));
    EXPECT_EQ(seen, "http://www.a.org");
    EXPECT_TRUE(e.Opened.isEmpty());
}

TEST(HyperlinkHighlighter, LinkAtASliceBoundaryAndFaultyRules)
{
    for (int at : {199, 200, 201, 399, 400}) {
        SCOPED_TRACE(at);
        TLinkEditor e(QString(at, u' ') + QStringLiteral("http://x.org/p tail"));
        // Index 0 puts the broken pattern ahead of the standard rules, so a pass that gave up on
        // it would not reach them.
        THyperlinkRule *bad = e.Links.Rules()->Insert(0);
        bad->SetExpression(QStringLiteral("(unclosed"));
        e.Links.Analyze(true);
        ASSERT_EQ(e.Links.Ranges().Count(), 1);
        EXPECT_EQ(e.Links.Ranges()[0].StartPos(), at);
        EXPECT_EQ(e.Links.Ranges()[0].Size(), 14);
    }
}

TEST(HyperlinkHighlighter, EditsReCheckOnlyTheEditedWordAndAGrownLinkIsFoundAgain)
{
    TLinkEditor e(QStringLiteral("one www.a.org two three four five www.b.co"));
    e.Links.Analyze(false);
    ASSERT_EQ(e.Marks(), (QStringList {"www.a.org@http (www)", "www.b.co@http (www)"}));
    // Typing inside the examined part: one pending range over the edited word.
    e.Memo.SetCaretStrPos(13);
    QChar x(u'x');
    e.Memo.ExecCommand(341, &x);
    EXPECT_EQ(e.Links.ToCheck().Count(), 1);
    EXPECT_EQ(e.Links.ToCheck()[0].StartPos(), 4);
    EXPECT_EQ(e.Links.ToCheck()[0].EndPos(), 14);
    // Typing at the end: the main pass goes back to the last word's start.
    e.Memo.SetCaretStrPos(int(e.Memo.Lines()->Text().size()));
    QChar m(u'm');
    e.Memo.ExecCommand(341, &m);
    EXPECT_EQ(e.Links.CheckPos(), 35);
    e.Links.Analyze(false);
    EXPECT_EQ(e.Marks(), (QStringList {"www.a.orgx@http (www)", "www.b.com@http (www)"}));
    EXPECT_EQ(e.Links.ToCheck().Count(), 0);
}

TEST(HyperlinkHighlighter, StateSwitches)
{
    TLinkEditor e(QStringLiteral("www.a.org"));
    e.Links.Analyze(false);
    TStyleEntries entries;
    // The result is the offset where the mark ends, 9 here, or -1 when there is nothing to show.
    EXPECT_EQ(e.Links.GetStyleEntries(0, entries), 9);
    ASSERT_EQ(entries.Count(), 1);
    EXPECT_EQ(entries.Items(0).Style->Font().Color(), clBlue);
    e.Links.SetHighlighting(false);
    entries.Clear();
    EXPECT_EQ(e.Links.GetStyleEntries(0, entries), -1);
    EXPECT_EQ(entries.Count(), 0);
    EXPECT_EQ(e.Links.Ranges().Count(), 1); // still collected
    e.Links.SetActive(false);
    EXPECT_EQ(e.Links.Ranges().Count(), 0);
    e.Links.SetActive(true);
    EXPECT_TRUE(e.Links.Timer()->isActive());
    EXPECT_EQ(e.Links.CheckPos(), 0);
    e.Links.Analyze(false);
    EXPECT_EQ(e.Links.HltRangeAt(3), "www.a.org");
    EXPECT_EQ(e.Links.HltRangeBndAt(3), QPoint(0, 9));
    // Any rule change clears the marks.
    e.Links.Rules()->Items(0)->SetEnabled(false);
    EXPECT_EQ(e.Links.Ranges().Count(), 0);
    e.Links.SetEditor(nullptr);
    EXPECT_EQ(e.Links.HltRangeAt(3), QString());
}

// Records the region of every paint of a widget.
class TPaintSpy : public QObject
{
public:
    QRegion Painted;

protected:
    bool eventFilter(QObject *, QEvent *E) override
    {
        // The filter returns false, so the widget still paints, and the region adds up over
        // several paint events.
        if (E->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent *>(E)->region();
        return false;
    }
};

// Switched off, the highlighter shows nothing: a key typed repaints what the editor itself
// repaints (its line), not the whole view.
TEST(HyperlinkHighlighter, SwitchedOffItAddsNoRepaintToAKey)
{
    TSyntaxMemo memo;
    THyperlinkHighlighter links;
    // Without extra spacing a line is as tall as DefTextExt, the height the painted area is
    // compared with at the end.
    memo.SetLineSpacing(0);
    memo.resize(400, 300);
    memo.Lines()->SetTextStr(QStringLiteral("one\ntwo www.a.org\nthree\nfour\nfive"));
    links.AddStandardRules();
    links.SetEditor(&memo);
    links.SetActive(false);
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    TPaintSpy spy;
    memo.viewport()->installEventFilter(&spy);
    // Qt gathers repaints into a posted UpdateRequest. Sending it here, and again after the caret
    // move, gets those repaints over with, so the region cleared afterwards holds the key's
    // repaint alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    memo.SetCaretPos(QPoint(1, 2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    spy.Painted = QRegion();
    QTest::keyClicks(&memo, QStringLiteral("x"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    EXPECT_EQ(memo.Lines()->Get(2), QStringLiteral("txhree"));
    EXPECT_FALSE(spy.Painted.isEmpty());
    EXPECT_LE(spy.Painted.boundingRect().height(), memo.DefTextExt().height())
        << "the typed line alone";
}

TEST(HyperlinkHighlighter, StyleIndexPicksFromTheStylesComponent)
{
    TLinkEditor e(QStringLiteral("www.a.org x@y.org"));
    e.Links.Rules()->Items(3)->SetStyleIndex(0);
    e.Links.Rules()->Items(1)->SetStyleIndex(5); // beyond the styles: the own style
    auto styles = std::make_unique<TSyntStyles>();
    TSyntaxFormat *red = styles->Styles()->Add();
    red->SetFontColor(clRed);
    e.Links.SetStyles(styles.get());
    e.Links.Analyze(false);
    TStyleEntries entries;
    EXPECT_EQ(e.Links.GetStyleEntries(0, entries), 9);
    // Offset 9 is the blank between the marks: it adds no entry and returns 10, where the next
    // mark starts. That leaves two entries from the three calls.
    EXPECT_EQ(e.Links.GetStyleEntries(9, entries), 10);
    EXPECT_EQ(e.Links.GetStyleEntries(10, entries), 17);
    ASSERT_EQ(entries.Count(), 2);
    EXPECT_EQ(entries.Items(0).Style, e.Links.Style());
    EXPECT_EQ(entries.Items(1).Style, red);
    styles.reset(); // freed first: forgotten
    EXPECT_EQ(e.Links.Styles(), nullptr);
    entries.Clear();
    e.Links.GetStyleEntries(10, entries);
    EXPECT_EQ(entries.Items(0).Style, e.Links.Style());
}

TEST(HyperlinkHighlighter, EditorFreedFirstIsForgotten)
{
    // Declared outside the block, so it outlives the memo, the reverse of the order in
    // TLinkEditor. The ranges must go with the memo, since their offsets refer to its text.
    THyperlinkHighlighter links;
    links.AddStandardRules();
    {
        TSyntaxMemo memo;
        memo.Lines()->SetTextStr(QStringLiteral("www.a.org"));
        links.SetEditor(&memo);
        links.Analyze(false);
        EXPECT_EQ(links.Ranges().Count(), 1);
    }
    EXPECT_EQ(links.Editor(), nullptr);
    EXPECT_EQ(links.Ranges().Count(), 0);
    links.Analyze(true); // nothing to do, nothing to crash on
}

} // namespace
