/*
 * Exercises the completion popup through the editor it serves: keys, wheel turns and clicks are
 * sent to the editor, which keeps the focus, and results are read from the popup's list and the
 * editor's text. TCompletion sets up the pair; Open places the caret and runs the opening command,
 * after which typing refilters the rows, and accepting, Escape or a click closes the list.
 * Counters of compared, measured and drawn rows are read before and after a step, so the cost of a
 * key is checked as well as its result. Delays are set long and elapsed by hand.
 */
#include "engine/services/popups/autocomplete.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/styles/styles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

using TPopup = TCustomAutoCompletePopup;

// A focused editor with a completion popup bound to it.
struct TCompletion
{
    // Declared before the popup, which is bound to it, so that the popup is destroyed first.
    engine::TSyntaxMemo Memo;
    TAutoCompletePopup Popup;

    // The default text gives an empty first line, so a popup opened at the caret's default place
    // starts with nothing typed and nothing filtered out.
    explicit TCompletion(const QStringList &Items, const QString &Text = QStringLiteral("\n"))
    {
        Memo.resize(500, 300);
        Memo.Lines()->SetTextStr(Text);
        Memo.show();
        // The window has to be active for setFocus to take effect, and the tests rely on the
        // editor having the focus.
        QApplication::setActiveWindow(&Memo);
        Memo.setFocus();
        Popup.SetItems(Items);
        Popup.SetSyntMemo(&Memo);
    }
    // The caret goes first because the text before it is what the list is filtered by. The return
    // value tells whether the popup is really showing once pending events have run.
    bool Open(QPoint Caret = QPoint(0, 0))
    {
        Memo.SetCaretPos(Caret);
        Memo.ExecCommand(700);
        QCoreApplication::processEvents();
        return Popup.Visible();
    }
    void Type(const char *S)
    {
        QTest::keyClicks(&Memo, S);
        QCoreApplication::processEvents();
    }
    // Any text, one character a key press, as a keyboard layout would send it.
    void TypeText(const QString &S)
    {
        for (const QChar c : S) {
            // The key code is 0 and the character travels in the event's text, so letters such as
            // "é" need no key of their own.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&Memo, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&Memo, &release);
        }
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key K)
    {
        QTest::keyClick(&Memo, K);
        QCoreApplication::processEvents();
    }
    QStringList Shown() const
    {
        // Reads the rows through the list box's count, so it gives what is left after filtering
        // and in sorted order, not the list that was set.
        QStringList s;
        for (int i = 0; i < Popup.ListBox()->Count(); ++i)
            s << Popup.GetListItem(i);
        return s;
    }
    QString Selected() const { return Popup.GetListItem(Popup.ListBox()->ItemIndex()); }
    QString Line(int I = 0) const { return Memo.Lines()->Get(I); }
};

// "Print" is the one word with a capital, to tell the case rules apart, and "tpx" is the one that
// does not begin with "pr" in any case.
const QStringList kWords = {"Print", "private", "printf", "tpx", "protected"};

TEST(AutoComplete, TypingNarrowsByEachFilterKind)
{
    const struct
    {
        const char *Label;
        TPopup::TAutoCompleteFilter Filter;
        bool CaseSensitive;
        const char *Typed;
        QStringList Expected;
    } cases[] = {
        {"start, any case", TPopup::afCmpStart, false, "pr",
            {"Print", "private", "printf", "protected"}},
        {"start, case counts", TPopup::afCmpStart, true, "pr", {"private", "printf", "protected"}},
        {"substring", TPopup::afCmpSubStr, false, "nt", {"Print", "printf"}},
        {"substring, case counts", TPopup::afCmpSubStr, true, "P", {"Print"}},
        {"no match: an empty list", TPopup::afCmpSubStr, true, "Q", {}},
        {"character sequence", TPopup::afCharSeq, false, "pt",
            {"Print", "private", "printf", "protected"}},
        {"character sequence, order counts", TPopup::afCharSeq, false, "tp", {"tpx"}},
        {"no filter", TPopup::afNone, false, "zz", kWords},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TCompletion t(kWords);
        t.Popup.SetFilterType(c.Filter);
        if (c.CaseSensitive)
            t.Popup.SetOptions(t.Popup.Options() | TPopup::aoCaseSensitive);
        ASSERT_TRUE(t.Open());
        // With nothing typed the filter lets every word through, whichever kind is set.
        EXPECT_EQ(t.Shown(), kWords);
        t.Type(c.Typed);
        ASSERT_TRUE(t.Popup.Visible()); // aoShowEmpty keeps an empty list open
        EXPECT_EQ(t.Shown(), c.Expected);
        EXPECT_TRUE(t.Memo.hasFocus());
    }
}

TEST(AutoComplete, BackspaceWidensAndNoMatchClosesWithoutShowEmpty)
{
    TCompletion t(kWords);
    ASSERT_TRUE(t.Open());
    t.Type("pri");
    EXPECT_EQ(t.Shown(), (QStringList {"Print", "private", "printf"}));
    t.Key(Qt::Key_Backspace);
    t.Key(Qt::Key_Backspace);
    // One "p" is left after two Backspaces. The default filter compares starts, so "tpx" stays out
    // although it contains a p.
    EXPECT_EQ(t.Shown(), (QStringList {"Print", "private", "printf", "protected"}));
    // From here on an empty result closes the popup. "px" occurs inside "tpx" but starts no word,
    // so the next key leaves no row.
    t.Popup.SetOptions(t.Popup.Options() & ~TPopup::aoShowEmpty);
    t.Type("x");
    EXPECT_FALSE(t.Popup.Visible());
    // Closing for want of a match accepts nothing: the line keeps just what was typed.
    EXPECT_EQ(t.Line(), QStringLiteral("px"));
}

// The selected row shows in the highlight colour, in which a style's background gives way; the
// other rows keep their styles' backgrounds.
TEST(AutoComplete, RowsShowTheSelectionAndTheirStylesBackgrounds)
{
    TSyntStyles styles;
    styles.Styles()->Add()->SetBgColor(clYellow);
    TCompletion t({"alpha", "beta", "gamma"});
    t.Popup.SetStyles(&styles);
    t.Popup.SetDisplayItems({"\\S1\\alpha", "\\S1\\beta", "gamma"});
    t.Popup.SetBgColor(clWhite);
    ASSERT_TRUE(t.Open());
    TPopupListBox *list = t.Popup.ListBox();
    ASSERT_EQ(list->ItemIndex(), 0);
    const QImage image = list->viewport()->grab().toImage();
    const QColor highlight = QGuiApplication::palette().color(QPalette::Highlight);
    // Counts the pixels in a row's rectangle that equal a colour exactly. Blended pixels at the
    // edges of letters do not match, so the checks ask for none or some and not for a number.
    const auto pixels = [&](int Row, const QColor &Color) {
        const QRect r = list->visualRect(list->model()->index(Row, 0));
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixelColor(x, y).rgb() == Color.rgb();
        return n;
    };
    EXPECT_GT(pixels(0, highlight), 0);
    // Row 0 uses the yellow style too, so its lack of yellow shows that the highlight replaced the
    // style's background.
    EXPECT_EQ(pixels(0, Qt::yellow), 0);
    EXPECT_GT(pixels(1, Qt::yellow), 0);
    EXPECT_EQ(pixels(1, highlight), 0);
    EXPECT_EQ(pixels(2, Qt::yellow), 0);
    EXPECT_GT(pixels(2, Qt::white), 0);
}

// A key that extends the typed text compares only the entries the previous key kept; a key that
// shortens it, or a filter handler, compares every entry again.
TEST(AutoComplete, ANarrowingKeyComparesOnlyWhatThePreviousKeyKept)
{
    // Six stems with seven words each make 42 entries. "Prune" with a capital shows that case is
    // ignored, and "set" and "get" drop out at the first key.
    QStringList words;
    for (const char *stem : {"print", "private", "process", "set", "get", "Prune"})
        for (int i = 0; i < 7; ++i)
            words << QString::fromLatin1(stem) + QString::number(i);
    for (const bool handler : {false, true}) {
        SCOPED_TRACE(handler ? "with a filter handler" : "without a handler");
        TCompletion t(words);
        // The handler leaves the popup's decision as it is, so the rows stay the same and just the
        // number of comparisons changes.
        if (handler)
            t.Popup.OnFilter
                = [](QObject *, const QString &, const QString &, const QString &, bool &) {};
        ASSERT_TRUE(t.Open());
        // Nothing typed: nothing compared, unless a handler is to see every entry.
        EXPECT_EQ(t.Popup.ComparedCount(), handler ? int(words.size()) : 0);
        // Opening with nothing typed keeps all 42, so the first key has to compare them all.
        int kept = int(words.size());
        // "<" stands for Backspace; each step: what the key compares without a handler.
        const struct
        {
            char Key;
            bool Narrows;
            int Shown;
        } steps[] = {{'p', true, 28}, {'r', true, 28}, {'i', true, 14}, {'v', true, 7},
            {'<', false, 14}, {'n', true, 7}, {'<', false, 14}, {'<', false, 28}, {'u', true, 7}};
        for (const auto &step : steps) {
            SCOPED_TRACE(step.Key);
            const int before = t.Popup.ComparedCount();
            if (step.Key == '<')
                t.Key(Qt::Key_Backspace);
            else
                t.TypeText(QString(QChar::fromLatin1(step.Key)));
            ASSERT_TRUE(t.Popup.Visible());
            EXPECT_EQ(t.Popup.ListBox()->Count(), step.Shown);
            // A narrowing key costs as many comparisons as rows were shown before it: "i" compares
            // the 28 left by "pr" and not 42. Backspace, or the presence of a handler, costs 42.
            EXPECT_EQ(t.Popup.ComparedCount() - before,
                step.Narrows && !handler ? kept : int(words.size()));
            kept = step.Shown;
        }
    }
}

// Each key narrows from what the previous key kept; a filter handler that accepts what the
// popup decided makes it compare every entry. Both must show the same rows after every key.
TEST(AutoComplete, NarrowingFromTheLastFilterShowsWhatAFullFilterShows)
{
    const QStringList words
        = {"print", "Printf", "private", "protected", "sprint", "tpx", "pr", "PRIME", "Stra\u00dfe",
            "strasse", "\u00e9t\u00e9", "\u00c9tage", "etc", "p_r_i", "rip", "pipe"};
    // "<" stands for Backspace.
    const char *const sequences[] = {"pri", "pri<<", "pri<<<rt", "prin<t", "p<p<pr", "stras",
        "strass<e", "pxz<<<", "ri<<pi", "\u00e9t<t", "\u00c9T"};
    const struct
    {
        const char *Label;
        TPopup::TAutoCompleteFilter Filter;
        bool CaseSensitive;
    } kinds[] = {
        {"start", TPopup::afCmpStart, false},
        {"start, case counts", TPopup::afCmpStart, true},
        {"substring", TPopup::afCmpSubStr, false},
        {"substring, case counts", TPopup::afCmpSubStr, true},
        {"character sequence", TPopup::afCharSeq, false},
        {"character sequence, case counts", TPopup::afCharSeq, true},
    };
    for (const auto &k : kinds) {
        for (const char *seq : sequences) {
            const QString keys = QString::fromUtf8(seq);
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(QLatin1String(k.Label), keys).toStdString());
            // What each key shows: whether the list is open, its rows, the editor's line.
            const auto run = [&](bool Full) {
                QStringList steps;
                TCompletion t(words);
                if (Full)
                    t.Popup.OnFilter = [](QObject *, const QString &, const QString &,
                                           const QString &, bool &) {};
                t.Popup.SetFilterType(k.Filter);
                if (k.CaseSensitive)
                    t.Popup.SetOptions(t.Popup.Options() | TPopup::aoCaseSensitive);
                if (!t.Open())
                    return QStringList {u"not open"_qs};
                for (const QChar c : keys) {
                    if (c == u'<')
                        t.Key(Qt::Key_Backspace);
                    else
                        t.TypeText(QString(c));
                    // A closed popup is recorded as "closed", apart from an open list without
                    // rows, which gives an empty text before the bar.
                    steps << (t.Popup.Visible() ? t.Shown().join(u',') : u"closed"_qs) + u" | "_qs
                            + t.Line();
                }
                return steps;
            };
            const QStringList narrowed = run(false);
            // If both runs failed to open they would agree with each other. That result has one
            // entry, while each sequence has at least two keys, so this check catches it.
            EXPECT_EQ(narrowed.size(), keys.size());
            // Joined into one text each, so a failure prints the whole course of both runs.
            EXPECT_EQ(narrowed.join(u'\n').toStdString(), run(true).join(u'\n').toStdString());
        }
    }
}

TEST(AutoComplete, EachFilterComparesTheCurrentListsInAnyScript)
{
    // Upper case beyond ASCII: "é" matches "É", and "ß" upper-cases to two letters.
    TCompletion t({"\u00e9t\u00e9", "\u00c9tage", "etc", "Stra\u00dfe", "strasse"});
    ASSERT_TRUE(t.Open());
    t.TypeText(QStringLiteral("\u00e9t"));
    EXPECT_EQ(t.Shown(), (QStringList {"\u00e9t\u00e9", "\u00c9tage"}));
    // Two Backspaces clear the two letters typed, so the next word starts on an empty line.
    t.Key(Qt::Key_Backspace);
    t.Key(Qt::Key_Backspace);
    t.Type("strass");
    // Both entries upper-case to "STRASSE", which begins with "STRASS"; the typed text is longer
    // than the part of "Straße" it matches.
    EXPECT_EQ(t.Shown(), (QStringList {"Stra\u00dfe", "strasse"}));
    t.Key(Qt::Key_Escape);

    // A filter handler sees the upper-cased entries of the lists as they are now, not of the
    // lists an earlier opening had.
    QStringList seen;
    // Notes each entry handed to the filter and leaves the decision to the popup.
    t.Popup.OnFilter = [&](QObject *, const QString &Item, const QString &, const QString &,
                           bool &) { seen << Item; };
    // Escape leaves the typed text in the line, so it is reset before the next opening.
    t.Memo.Lines()->SetTextStr(QStringLiteral("\n"));
    t.Popup.SetItems({"alpha", "beta", "gamma", "delta", "omega"});
    ASSERT_TRUE(t.Open());
    t.Type("a");
    EXPECT_EQ(t.Shown(), (QStringList {"alpha"}));
    t.Key(Qt::Key_Escape);
    t.Memo.Lines()->SetTextStr(QStringLiteral("\n"));
    t.Popup.SetItems({"one", "two", "three", "four", "apple"});
    // Drops what the first opening noted, so that "ALPHA" could appear only if entries of the
    // earlier list were still in use.
    seen.clear();
    ASSERT_TRUE(t.Open());
    t.Type("a");
    EXPECT_EQ(t.Shown(), (QStringList {"apple"}));
    EXPECT_TRUE(seen.contains(QStringLiteral("APPLE")));
    EXPECT_FALSE(seen.contains(QStringLiteral("ALPHA")));
}

TEST(AutoComplete, UpAndDownWrapLeftAndRightMoveTheCaret)
{
    TCompletion t(kWords, QStringLiteral("ab\n"));
    // No word begins with "ab", so the list is empty until the filter is turned off; the popup
    // opens all the same because empty lists may show.
    ASSERT_TRUE(t.Open(QPoint(2, 0)));
    t.Type("");
    t.Popup.SetFilterType(TPopup::afNone);
    ASSERT_EQ(t.Popup.ListBox()->ItemIndex(), 0);
    t.Key(Qt::Key_Up);
    // Up from the first row wraps to the last, and Down from there returns to the first.
    EXPECT_EQ(t.Selected(), QStringLiteral("protected"));
    t.Key(Qt::Key_Down);
    EXPECT_EQ(t.Selected(), QStringLiteral("Print"));
    t.Key(Qt::Key_Down);
    EXPECT_EQ(t.Selected(), QStringLiteral("private"));
    t.Key(Qt::Key_Left);
    // The key reaches the editor and moves the caret from column 2 to 1 without closing the popup.
    EXPECT_EQ(t.Memo.CaretPos(), QPoint(1, 0));
    EXPECT_TRUE(t.Popup.Visible());
}

TEST(AutoComplete, OneWheelNotchMovesOneRowAndLeavesItOpen)
{
    // Zero-padded names keep the rows in the same order whether compared as text or as numbers,
    // and forty rows leave room to scroll.
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0'));
    TCompletion t(many);
    t.Popup.SetFixedItemHeight(true);
    ASSERT_TRUE(t.Open());
    ASSERT_EQ(t.Popup.ListBox()->TopIndex(), 0);
    const auto turn = [&](int Delta) {
        // The wheel event goes to the editor's viewport. A delta of 120 is one notch, and a
        // negative one turns towards the end of the list.
        QWheelEvent wheel(QPointF(5, 5), t.Memo.viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
            QPoint(0, Delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(t.Memo.viewport(), &wheel);
    };
    turn(-120);
    EXPECT_EQ(t.Popup.ListBox()->TopIndex(), 1);
    EXPECT_TRUE(t.Popup.Visible());
    turn(-360);
    // Three notches in one event move three rows, from 1 to 4.
    EXPECT_EQ(t.Popup.ListBox()->TopIndex(), 4);
    turn(120 * 10);
    // Ten notches back from row 4 stop at the first row.
    EXPECT_EQ(t.Popup.ListBox()->TopIndex(), 0);
    // The editor itself has not scrolled, although the events were sent to its viewport.
    EXPECT_EQ(t.Memo.TopLine(), 0);
}

// A key that changes the count of a long list costs its view nothing per row: with fixed heights
// no row is measured, with heights of their own each row once per count; a paint draws only the
// rows in sight, and the keys, the wheel and the rows under the mouse go by the rows' places.
TEST(AutoComplete, ALongListLaysOutAndDrawsOnlyWhatItShows)
{
    QStringList many;
    // Entries 0 to 2999 begin with "a" and the rest with "b", so typing "a" changes the count from
    // 5000 to 3000.
    for (int i = 0; i < 5000; ++i)
        many << QStringLiteral("%1word%2")
                    .arg(QLatin1Char(i < 3000 ? 'a' : 'b'))
                    .arg(i, 4, 10, QLatin1Char('0'));
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed heights" : "heights of their own");
        TCompletion t(many);
        t.Popup.SetFixedItemHeight(fixed);
        t.Popup.SetDropDownCount(8);
        ASSERT_TRUE(t.Open());
        TPopupListBox *list = t.Popup.ListBox();
        // Taken after opening, so the measuring done for the full list does not count towards the
        // key.
        const int measured = list->MeasuredRows();
        t.Type("a");
        ASSERT_EQ(list->Count(), 3000);
        // Painting forces any layout that was put off, so that its measuring is part of the count
        // checked next.
        list->viewport()->grab();
        EXPECT_EQ(list->MeasuredRows() - measured, fixed ? 0 : 3000);
        const int rowHeight = list->visualRect(list->model()->index(0, 0)).height();
        ASSERT_GT(rowHeight, 0);
        // Whole rows that fit in the viewport; the integer division drops a row cut off at the
        // bottom, which is why the bound on drawn rows below allows one more.
        const int inSight = list->viewport()->height() / rowHeight;
        ASSERT_GT(inSight, 1);
        const int drawn = list->DrawnRows();
        list->viewport()->grab();
        EXPECT_GT(list->DrawnRows() - drawn, 0);
        EXPECT_LE(list->DrawnRows() - drawn, inSight + 1);
        // Painting a second time measures nothing further: the heights are kept until the count
        // changes.
        EXPECT_EQ(list->MeasuredRows() - measured, fixed ? 0 : 3000);

        // Page Down moves a page less one row and keeps the selection in sight; End and Home
        // reach the ends; the row under a point is the one drawn there.
        t.Key(Qt::Key_PageDown);
        // From row 0 the selection moves by one less than the rows in sight: with eight in sight
        // it lands on row 7.
        EXPECT_EQ(list->ItemIndex(), inSight - 1);
        t.Key(Qt::Key_End);
        EXPECT_EQ(list->ItemIndex(), 2999);
        // The last row sits at the bottom, so with eight rows in sight the top one is 2992.
        EXPECT_EQ(list->TopIndex(), 3000 - inSight);
        // A point one row height and a pixel down lies in the second row on show, which is one
        // past the top index.
        EXPECT_EQ(list->ItemAtPos(QPoint(2, rowHeight + 1)), 3000 - inSight + 1);
        EXPECT_EQ(t.Selected(), QStringLiteral("aword2999"));
        t.Key(Qt::Key_Home);
        EXPECT_EQ(list->ItemIndex(), 0);
        EXPECT_EQ(list->TopIndex(), 0);
        EXPECT_EQ(list->ItemAtPos(QPoint(2, 1)), 0);
    }
}

TEST(AutoComplete, AcceptingReplacesTheWholeWordAroundTheCaret)
{
    TCompletion t(kWords, QStringLiteral("x = printf;"));
    ASSERT_TRUE(t.Open(QPoint(8, 0))); // between "prin" and "tf"
    // The word starts at column 4 and the caret stands at 8, so the filter goes by "prin", the
    // part before the caret, and keeps both "Print" and "printf".
    EXPECT_EQ(t.Popup.StartPos(), QPoint(4, 0));
    EXPECT_EQ(t.Shown(), (QStringList {"Print", "printf"}));
    t.Key(Qt::Key_Down);
    ASSERT_EQ(t.Selected(), QStringLiteral("printf"));
    t.Key(Qt::Key_Return);
    EXPECT_FALSE(t.Popup.Visible());
    // The accepted word replaces columns 4 to 9. Replacing just the part before the caret would
    // leave "x = printftf;".
    EXPECT_EQ(t.Line(), QStringLiteral("x = printf;"));
    EXPECT_EQ(t.Memo.CaretPos(), QPoint(10, 0));
}

TEST(AutoComplete, ExactCloseWhenTheWholeSingleMatchIsTyped)
{
    for (const bool exact : {true, false}) {
        SCOPED_TRACE(exact ? "exact close" : "without it");
        TCompletion t({"alpha", "beta"});
        if (!exact)
            t.Popup.SetOptions(t.Popup.Options() & ~TPopup::aoExactClose);
        ASSERT_TRUE(t.Open());
        t.Type("alph");
        // "alpha" is already the single row here, but the typed text is still one letter short of
        // it.
        EXPECT_TRUE(t.Popup.Visible());
        t.Type("A");
        EXPECT_EQ(t.Popup.Visible(), !exact);
        // The capital counts as a match because case is ignored, and closing this way leaves the
        // typed letters and does not put the entry in their place.
        EXPECT_EQ(t.Line(), QStringLiteral("alphA"));
    }
}

TEST(AutoComplete, TheClosingCharacterArrivesInTheEditor)
{
    const struct
    {
        const char *Label;
        const char *Typed;
        QString Expected;
    } cases[] = {
        {"after the accepted entry", "pri(", QStringLiteral("Print(")},
        {"a dot", "printf.", QStringLiteral("printf.")},
        {"a blank", "prot ", QStringLiteral("protected ")},
        {"alone when nothing is selected", "zz;", QStringLiteral("zz;")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TCompletion t(kWords);
        ASSERT_TRUE(t.Open());
        t.Type(c.Typed);
        EXPECT_FALSE(t.Popup.Visible());
        EXPECT_EQ(t.Line(), c.Expected);
    }
}

TEST(AutoComplete, EscAndClickCloseWithoutAccepting)
{
    TCompletion t(kWords);
    ASSERT_TRUE(t.Open());
    t.Type("pr");
    t.Key(Qt::Key_Escape);
    EXPECT_FALSE(t.Popup.Visible());
    EXPECT_EQ(t.Line(), QStringLiteral("pr"));
    ASSERT_TRUE(t.Open(QPoint(2, 0)));
    // The click lands on the second line, yet the caret stays at column 2 of the first: the click
    // closes the popup and does not act on the text.
    QTest::mouseClick(t.Memo.viewport(), Qt::LeftButton, {}, t.Memo.CaretToMouse(0, 1));
    EXPECT_FALSE(t.Popup.Visible());
    EXPECT_EQ(t.Memo.CaretPos(), QPoint(2, 0));
    EXPECT_EQ(t.Line(), QStringLiteral("pr"));
}

TEST(AutoComplete, EventsComeInOrder)
{
    TCompletion t({"beta", "alpha"});
    QStringList log;
    // Repeats in a row are noted once, since the filter handler is called for each entry; an event
    // that comes back after another one is noted again.
    const auto note = [&](const char *E) {
        if (log.isEmpty() || log.last() != QLatin1String(E))
            log << QLatin1String(E);
    };
    TPopup &p = t.Popup;
    p.SetSortType(TPopup::asItems);
    p.OnGetAutoCompleteList
        = [&](QObject *, QPoint, QStringList &, QStringList &) { note("GetAutoCompleteList"); };
    p.OnCanShow = [&](QObject *, bool &) { note("CanShow"); };
    // The handler orders the keys itself, which puts "alpha" first, ahead of "beta" as set.
    p.OnSortItems = [&](QObject *, std::vector<TAutoCompleteSortKey> &Keys) {
        note("SortItems");
        std::sort(
            Keys.begin(), Keys.end(), [](const auto &A, const auto &B) { return A.Key < B.Key; });
    };
    p.OnGetFilterString = [&](QObject *, QString &, bool &) { note("GetFilterString"); };
    p.OnFilter = [&](QObject *, const QString &, const QString &, const QString &, bool &) {
        note("Filter");
    };
    p.OnChange = [&](QObject *) { note("Change"); };
    p.OnShow = [&](QObject *) { note("Show"); };
    ASSERT_TRUE(t.Open());
    EXPECT_EQ(log,
        (QStringList {"GetAutoCompleteList", "CanShow", "SortItems", "GetFilterString", "Filter",
            "Change", "Show", "Change"}));
    log.clear();
    // The handlers that ran during opening are cleared, so the second log holds what accepting
    // sets off.
    p.OnGetFilterString = nullptr;
    p.OnFilter = nullptr;
    p.OnChange = nullptr;
    p.OnCloseUp = [&](QObject *, bool &) { note("CloseUp"); };
    p.OnAcceptListItem = [&](QObject *, int) { note("AcceptListItem"); };
    // The text comes by reference, so what the handler appends ends up in the editor.
    p.OnBeforeComplete = [&](QObject *, QString &Item) {
        note("BeforeComplete");
        Item += QStringLiteral("()");
    };
    p.OnAfterComplete = [&](QObject *, const QString &) { note("AfterComplete"); };
    t.Key(Qt::Key_Return);
    EXPECT_EQ(log, (QStringList {"CloseUp", "AcceptListItem", "BeforeComplete", "AfterComplete"}));
    EXPECT_EQ(t.Line(), QStringLiteral("alpha()"));
}

TEST(AutoComplete, SortKindsAndNoSortWhenTheListsAreUnchanged)
{
    const struct
    {
        const char *Label;
        TPopup::TAutoCompleteSort Sort;
        QStringList Expected;
    } cases[] = {
        {"items", TPopup::asItems, {"apple", "Banana", "cherry", "date"}},
        {"items descending", TPopup::asItems_Desc, {"date", "cherry", "Banana", "apple"}},
        // Display texts: "zulu" for cherry, "/x/yankee" for apple; date and Banana have none.
        {"display texts", TPopup::asDisplayItems, {"apple", "Banana", "date", "cherry"}},
        {"display texts descending", TPopup::asDisplayItems_Desc,
            {"cherry", "date", "Banana", "apple"}},
        {"display texts without slash runs", TPopup::asDisplayText,
            {"Banana", "date", "apple", "cherry"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TCompletion t({"cherry", "apple", "date", "Banana"});
        t.Popup.SetDisplayItems({"zulu", "/x/yankee"});
        t.Popup.SetSortType(c.Sort);
        ASSERT_TRUE(t.Open());
        EXPECT_EQ(t.Shown(), c.Expected);
        // Two display texts were set for four items; after opening both lists have the same
        // length, so an index is valid in either.
        EXPECT_EQ(t.Popup.DisplayItems().size(), t.Popup.Items().size());
        EXPECT_EQ(t.Popup.SortCount(), 1);
        t.Key(Qt::Key_Escape);
        ASSERT_TRUE(t.Open());
        // The count stays at one after the second opening, because neither the lists nor the sort
        // kind changed in between.
        EXPECT_EQ(t.Popup.SortCount(), 1);
    }
}

TEST(AutoComplete, StartStringOpensAfterTheDelay)
{
    // The two rounds differ in aoResetOnInput, which decides whether the next key stops a delay
    // that is already running.
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "typing on cancels" : "typing on keeps it");
        TCompletion t({"div", "span"}, QStringLiteral("\n"));
        t.Popup.SetStartString(QStringLiteral("<"));
        // Long enough that a loaded machine never lets it run out: the test runs it by hand.
        t.Popup.SetDelay(60000);
        if (reset)
            t.Popup.SetOptions(t.Popup.Options() | TPopup::aoResetOnInput);
        t.Type("<");
        EXPECT_TRUE(t.Popup.DelayTimer()->isActive());
        EXPECT_FALSE(t.Popup.Visible());
        t.Type("d");
        EXPECT_EQ(t.Popup.DelayTimer()->isActive(), !reset);
        if (!reset) {
            // Stands in for the timer running out. By now "d" has been typed after the start
            // string, so the list opens already filtered to "div".
            t.Popup.DelayElapsed();
            EXPECT_TRUE(t.Popup.Visible());
            EXPECT_EQ(t.Shown(), QStringList {"div"});
        }
    }
}

TEST(AutoComplete, WhatStartsTheDelay)
{
    const struct
    {
        const char *Label;
        QString StartString;
        QString StartExpr;
        const char *Typed;
        bool Fires;
    } cases[] = {
        {"start string typed", QStringLiteral("->"), QString(), "a->", true},
        {"start string case counts", QStringLiteral("ab"), QString(), "AB", false},
        {"start string split", QStringLiteral("->"), QString(), "-a>", false},
        // The expression reads leftwards from the insertion's end, its items in written order.
        {"expression ending at the insertion", QString(), QStringLiteral("\\.\\w"), "obj.", true},
        {"expression not matching", QString(), QStringLiteral("\\.\\w"), "obj", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TCompletion t({"x"});
        t.Popup.SetDelay(60000); // only whether it starts counts here
        t.Popup.SetStartString(c.StartString);
        t.Popup.SetStartExpr(c.StartExpr);
        t.Type(c.Typed);
        EXPECT_EQ(t.Popup.DelayTimer()->isActive(), c.Fires);
    }
    // The start string would match here, so the idle timer comes from the popup being disabled.
    TCompletion off({"x"});
    off.Popup.SetDelay(60000);
    off.Popup.SetStartString(QStringLiteral("."));
    off.Popup.SetEnabled(false);
    off.Type("a.");
    EXPECT_FALSE(off.Popup.DelayTimer()->isActive());
}

TEST(AutoComplete, NothingOpensWithoutAnEditorOrOverAColumnBlock)
{
    TAutoCompletePopup lone;
    lone.SetItems({"a"});
    EXPECT_FALSE(lone.Execute());
    TCompletion t(kWords, QStringLiteral("abc\ndef"));
    // The block covers two lines, from column 0 of the first to column 2 of the second.
    t.Memo.SetSelRect(QRect(QPoint(0, 0), QPoint(2, 1)));
    EXPECT_FALSE(t.Popup.Execute());
    // Having no entries at all differs from a filter that matches none: the option that keeps an
    // empty list open does not make this popup open.
    TCompletion empty({});
    EXPECT_FALSE(empty.Open());
}

} // namespace
