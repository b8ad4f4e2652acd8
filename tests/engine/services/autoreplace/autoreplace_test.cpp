/*
 * Drives auto-replace through a live editor and compares the resulting text and caret with what is
 * expected. TEditor wires the two together and adds a recording hook behind auto-replace, so a
 * command missing from the record was handled. Most tests set a marked text, send characters or a
 * command through the memo, then read the marked text back; the rest check events, undo, the
 * separator, the stored form and the component without an editor. Entries have the form
 * key=replacement, or a bare word whose own spelling is enforced.
 */
#include "engine/services/autoreplace/autoreplace.h"

#include "engine/memo/input/commandhook.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/textform/componentstream.h"
#include "platform/core/component.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// A hook registered after auto-replace: it sees a command only when nobody handled it before.
class TSeenHook : public TComponent, public IecCommandHook
{
public:
    void BeforeCommand(int Command, void *, bool &) override { Seen << Command; }
    void AfterCommand(int, void *, bool &) override {}
    void IsCommandEnabled(int, void *, bool &) override {}
    QList<int> Seen;
};

// The program's editor with auto-replace attached; the text "|" marks the caret.
struct TEditor
{
    // Members are destroyed in reverse order, so After goes first and Memo last. Auto is therefore
    // still attached to a living memo when its destructor runs.
    TSyntaxMemo Memo;
    TSyntAutoReplace Auto;
    TSeenHook After;

    explicit TEditor(const QStringList &Items)
    {
        Memo.resize(400, 200);
        Auto.SetItems(Items);
        // Attaching Auto before AddClient puts the recording hook behind it. With the two swapped,
        // After would see commands before auto-replace could handle them, and the checks for an
        // empty Seen would fail.
        Auto.SetSyntMemo(&Memo);
        Memo.AddClient(&After);
    }
    // After is destroyed before Memo, so it must be unregistered here or the memo would keep a
    // pointer to a dead hook.
    ~TEditor() { Memo.RemoveClient(&After); }

    void SetText(const QString &Marked)
    {
        // Without a "|" indexOf gives -1 and the caret goes to the end of the text. "a | b" puts
        // it at offset 2, and the stored text is "a  b" with two blanks.
        const int caret = int(Marked.indexOf(u'|'));
        QString text = Marked;
        text.remove(u'|');
        Memo.Lines()->SetTextStr(text);
        // Loading the text must not count as an edit: later checks of CanUndo rely on an undo list
        // holding just what the test did after this point.
        Memo.ClearUndo();
        Memo.SetCaretStrPos(caret < 0 ? int(text.size()) : caret);
    }
    // Types through the editor's commands: characters, "\n" as the line-break command.
    void Type(const QString &Text)
    {
        for (QChar c : Text) {
            if (c == u'\n')
                Memo.ExecCommand(339);
            else
                Memo.ExecCommand(341, &c);
        }
    }
    // The text with "|" at the caret.
    QString Marked() const
    {
        // The caret offset counts both characters of a "\r\n" break, so it can index the whole
        // text directly: after "the" and a line break it is 5.
        QString text = Memo.Lines()->Text();
        text.insert(Memo.CaretStrPos(), u'|');
        return text;
    }
};

TEST(AutoReplace, TypingCorrectsAWordEndedByABlankOrALineBreak)
{
    struct TCase
    {
        const char *Label;
        QStringList Items;
        QString Before, Typed, After;
    };
    // The trigger character itself stays in the text. With "um=" the typed "a um " loses just the
    // word, leaving the blank before it and the blank that ended it, hence two blanks before the
    // caret.
    const TCase cases[] = {
        {"blank after the word", {"teh=the"}, "|", "teh ", "the |"},
        {"comma: no trigger", {"teh=the"}, "|", "teh,", "teh,|"},
        {"blank inside a text", {"teh=the"}, "a | b", "teh ", "a the | b"},
        {"typed capital keeps it", {"teh=The"}, "|", "Teh ", "The |"},
        {"typed small lowers the entry", {"teh=The"}, "|", "teh ", "the |"},
        {"kept spelling", {"Paris"}, "|", "paris ", "Paris |"},
        {"kept spelling without its blanks", {"  Paris  "}, "|", "paris ", "Paris |"},
        {"first of two lines with one key", {"teh=the", "teh=tea"}, "|", "teh ", "the |"},
        {"no entry", {"teh=the"}, "|", "tea ", "tea |"},
        {"longer replacement", {"btw=by the way"}, "|", "btw x", "by the way x|"},
        {"empty replacement", {"um="}, "|", "a um ", "a  |"},
        {"line break", {"teh=the"}, "|", "teh\n", "the\r\n|"},
        {"word already right", {"Paris"}, "|", "Paris ", "Paris |"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TEditor e(c.Items);
        e.SetText(c.Before);
        e.Type(c.Typed);
        EXPECT_EQ(e.Marked(), c.After);
        e.Memo.Lines()->CheckInvariants();
    }
}

TEST(AutoReplace, RealKeysOnTheEditor)
{
    TEditor e({QStringLiteral("teh=the")});
    e.SetText(QStringLiteral("|"));
    // Sends key events to the widget instead of calling ExecCommand, so the path from the keyboard
    // to the commands is covered as well.
    QTest::keyClicks(&e.Memo, QStringLiteral("teh "));
    EXPECT_EQ(e.Marked(), QStringLiteral("the |"));
}

TEST(AutoReplace, EnterWithIndentationTriggersOnce)
{
    TEditor e({QStringLiteral("teh=the")});
    // With auto-indent a line break also brings the four leading blanks onto the new line. The
    // word must still be corrected once and the caret must end up after the indentation.
    e.Memo.SetOptions(e.Memo.Options() | TCustomSyntaxMemo::soAutoIndentMode);
    e.SetText(QStringLiteral("    teh|"));
    e.Type(QStringLiteral("\n"));
    EXPECT_EQ(e.Marked(), QStringLiteral("    the\r\n    |"));
}

TEST(AutoReplace, OptionsOfTheLookup)
{
    struct TCase
    {
        const char *Label;
        QStringList Items;
        bool IgnoreCase, MaintainCase, CaseConsistancy, SmartReplace;
        QString Typed, After;
    };
    // In "xteh" both "eh" and "teh" are endings with an entry. The longer one wins and gives
    // "xthe"; taking "eh" would give "xtEH". In the "Teh=the" case the key matches exactly, and
    // maintaining case then capitalises the replacement to "The".
    const TCase cases[] = {
        {"smart: an ending", {"teh=the"}, true, true, true, true, "xteh ", "xthe |"},
        {"smart: the longest ending first", {"eh=EH", "teh=the"}, true, false, true, true, "xteh ",
            "xthe |"},
        {"not smart: whole word only", {"teh=the"}, true, true, true, false, "xteh ", "xteh |"},
        {"case-sensitive keys", {"teh=the"}, false, true, true, false, "Teh ", "Teh |"},
        {"case-sensitive, same case", {"Teh=the"}, false, true, true, false, "Teh ", "The |"},
        {"maintain case off", {"teh=The"}, true, false, true, false, "teh ", "The |"},
        {"maintain case lowers ASCII only", {"cafe=CAFÉ"}, true, true, true, false, "cafe ",
            "cafÉ |"},
        {"consistency off", {"Paris"}, true, true, false, false, "paris ", "paris |"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TEditor e(c.Items);
        // The options are set after the constructor has loaded the items, so they must also take
        // effect on entries already present.
        e.Auto.SetIgnoreCase(c.IgnoreCase);
        e.Auto.SetMaintainCase(c.MaintainCase);
        e.Auto.SetCaseConsistancy(c.CaseConsistancy);
        e.Auto.SetSmartReplace(c.SmartReplace);
        e.SetText(QStringLiteral("|"));
        e.Type(c.Typed);
        EXPECT_EQ(e.Marked(), c.After);
    }
}

TEST(AutoReplace, CorrectAllCommand)
{
    TEditor e({QStringLiteral("teh=the"), QStringLiteral("Paris")});
    e.SetText(QStringLiteral("teh cat, teh paris|"));
    e.Memo.ExecCommand(705);
    EXPECT_EQ(e.Memo.Lines()->Text(), QStringLiteral("the cat, the Paris"));
    EXPECT_TRUE(e.After.Seen.isEmpty()) << "handled";
    // One undo step takes all of them back.
    e.Memo.Undo();
    EXPECT_EQ(e.Memo.Lines()->Text(), QStringLiteral("teh cat, teh paris"));

    // Nothing to correct (a word already spelt right included): not handled, no undo step.
    e.SetText(QStringLiteral("the cat in Paris|"));
    e.Memo.ExecCommand(705);
    // Seen was still empty after the first 705, so this one entry comes from the second call,
    // which found nothing to correct and let the command pass on.
    EXPECT_EQ(e.After.Seen, QList<int>({705}));
    EXPECT_FALSE(e.Memo.CanUndo());
}

TEST(AutoReplace, CorrectCurrentWordCommand)
{
    struct TCase
    {
        const char *Label;
        QString Before, After;
        bool Handled;
    };
    // A word counts as current when the caret is inside it or touches either end. In "teh | x" the
    // caret is at offset 4 with a blank on both sides, so no word is touched and the command
    // passes on unhandled.
    const TCase cases[] = {
        {"caret inside the last word", "xx t|eh", "xx the", true},
        {"caret after the last word", "xx teh|", "xx the", true},
        {"caret before a word", "|teh x", "the x", true},
        {"caret on a blank", "teh | x", "teh  x", false},
        {"word without entry", "xx tea|", "xx tea", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TEditor e({QStringLiteral("teh=the")});
        e.Auto.SetEnabled(false); // the commands work anyway
        e.SetText(c.Before);
        e.Memo.ExecCommand(704);
        EXPECT_EQ(e.Memo.Lines()->Text(), c.After);
        EXPECT_EQ(e.After.Seen.isEmpty(), c.Handled);
        // Starts as false so that a true result can come only from the call. The command is
        // reported as enabled even where there is nothing to correct and while correction during
        // typing is off.
        bool enabled = false;
        e.Auto.IsCommandEnabled(704, nullptr, enabled);
        EXPECT_TRUE(enabled);
    }
}

TEST(AutoReplace, DisabledDoesNotCorrectWhileTyping)
{
    TEditor e({QStringLiteral("teh=the")});
    e.Auto.SetEnabled(false);
    e.SetText(QStringLiteral("|"));
    e.Type(QStringLiteral("teh "));
    EXPECT_EQ(e.Marked(), QStringLiteral("teh |"));
}

TEST(AutoReplace, UndoAndRedoReplayWithoutCorrectingAgain)
{
    TEditor e({QStringLiteral("teh=the")});
    e.SetText(QStringLiteral("|"));
    e.Type(QStringLiteral("teh x"));
    ASSERT_EQ(e.Memo.Lines()->Text(), QStringLiteral("the x"));
    // Undoing and redoing to the end makes the test independent of how many steps the typing and
    // its correction were grouped into.
    while (e.Memo.CanUndo())
        e.Memo.Undo();
    EXPECT_EQ(e.Memo.Lines()->Text(), QString());
    while (e.Memo.CanRedo())
        e.Memo.Redo();
    EXPECT_EQ(e.Memo.Lines()->Text(), QStringLiteral("the x"));
    e.Memo.Lines()->CheckInvariants();

    // A deleted blank given back by undo is no typing either.
    e.SetText(QStringLiteral("teh x"));
    // Removes the blank at offset 3. Undo then inserts a blank right after "teh", the same change
    // that typing makes, and a correction there would leave "the x".
    e.Memo.ReplaceText(3, 1, QString());
    ASSERT_EQ(e.Memo.Lines()->Text(), QStringLiteral("tehx"));
    e.Memo.Undo();
    EXPECT_EQ(e.Memo.Lines()->Text(), QStringLiteral("teh x"));
    EXPECT_TRUE(e.Memo.CanRedo());
}

TEST(AutoReplace, ActivateExpression)
{
    struct TCase
    {
        const char *Label;
        QString Expression, Typed, After;
    };
    // The expression replaces the blank as trigger instead of adding to it. "(?<=h)!" matches only
    // if the text before the typed "!" is visible to the expression, since the lookbehind needs
    // the "h" of "teh".
    const TCase cases[] = {
        {"matches a comma", "[,;]", "teh,", "the,|"},
        {"a blank no longer triggers", "[,;]", "teh ", "teh |"},
        {"sees the context", "(?<=h)!", "teh!", "the!|"},
        {"does not compile: never", "(", "teh,", "teh,|"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TEditor e({QStringLiteral("teh=the")});
        e.Auto.SetActivateExpression(c.Expression);
        // The getter returns the expression as it was set, even the "(" that does not compile.
        EXPECT_EQ(e.Auto.ActivateExpression(), c.Expression);
        e.SetText(QStringLiteral("|"));
        e.Type(c.Typed);
        EXPECT_EQ(e.Marked(), c.After);
    }
    TEditor e({QStringLiteral("teh=the")});
    e.Auto.SetActivateExpression(QStringLiteral("x"));
    // An empty expression brings back the default trigger, so a blank corrects again after "x" had
    // replaced it.
    e.Auto.SetActivateExpression(QString());
    e.SetText(QStringLiteral("|"));
    e.Type(QStringLiteral("teh "));
    EXPECT_EQ(e.Marked(), QStringLiteral("the |"));
}

TEST(AutoReplace, EventsDecide)
{
    TEditor e({QStringLiteral("teh=the")});
    QStringList seen;
    // The handler receives the word's offset and the proposed replacement, which it may change or
    // refuse. Refusing the first "teh" leaves it in place, so the second starts at 3 + 1 = 4 and
    // is logged with the entry's "the" before the handler turns it into "THE".
    e.Auto.OnAutoReplace = [&](int APos, const QString &AWord, QString &AReplace, bool &Accept) {
        seen << QStringLiteral("%1:%2>%3").arg(APos).arg(AWord, AReplace);
        if (AWord == u"teh" && APos == 0)
            Accept = false;
        else
            AReplace = QStringLiteral("THE");
    };
    e.SetText(QStringLiteral("|"));
    e.Type(QStringLiteral("teh teh "));
    EXPECT_EQ(e.Marked(), QStringLiteral("teh THE |"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("0:teh>the"), QStringLiteral("4:teh>the")}));

    // A word character of the caller's: "-" joins words.
    TEditor d({QStringLiteral("a-b=ab")});
    d.Auto.OnCheckChar = [](QObject *, QChar C, bool &IsWord) {
        if (C == u'-')
            IsWord = true;
    };
    d.SetText(QStringLiteral("|"));
    d.Type(QStringLiteral("a-b "));
    EXPECT_EQ(d.Marked(), QStringLiteral("ab |"));
}

TEST(AutoReplace, SeparatorChangeRewritesTheEntries)
{
    TSyntAutoReplace a;
    // Just the first separator of a line divides key from replacement, so "a=b=c" becomes "a:b=c"
    // and its replacement "b=c" keeps its equals sign.
    a.SetItems({QStringLiteral("teh=the"), QStringLiteral("a=b=c"), QStringLiteral("Paris")});
    a.SetSeparator(u':');
    EXPECT_EQ(a.Items(),
        QStringList({QStringLiteral("teh:the"), QStringLiteral("a:b=c"), QStringLiteral("Paris")}));
    TEditor e({});
    // The separator is set before the items because changing it rewrites the entries already
    // loaded. In the other order "a:b=c" would be taken as divided at "=" and turn into "a:b:c".
    e.Auto.SetSeparator(u':');
    e.Auto.SetItems(a.Items());
    e.SetText(QStringLiteral("|"));
    e.Type(QStringLiteral("teh a "));
    EXPECT_EQ(e.Marked(), QStringLiteral("the b=c |"));
}

TEST(AutoReplace, StoredFormDropsTheOldKeyProperties)
{
    TSyntAutoReplace a;
    TComponentReader reader;
    // A message from the reader fails the test, so the two key properties have to be skipped
    // silently. MaintainCase stands after them in the text to show that reading goes on past them.
    reader.SetOnError([](const QString &Message) -> bool {
        ADD_FAILURE() << Message.toStdString();
        return false;
    });
    reader.ReadComponentText(QStringLiteral("object SyntAutoReplace1: TSyntAutoReplace\r\n"
                                            "  Separator = ':'\r\n"
                                            "  Items.Strings = (\r\n"
                                            "    'teh:the')\r\n"
                                            "  CorrCurKey = 16452\r\n"
                                            "  CorrAllKey = 0\r\n"
                                            "  MaintainCase = False\r\n"
                                            "end\r\n"),
        &a);
    EXPECT_EQ(a.Items(), QStringList({QStringLiteral("teh:the")}));
    EXPECT_FALSE(a.MaintainCase());
    EXPECT_FALSE(WriteComponentText(&a).contains(QStringLiteral("CorrCurKey")));
}

TEST(AutoReplace, NothingWithoutAnEditor)
{
    TSyntAutoReplace a;
    a.SetItems({QStringLiteral("teh=the")});
    EXPECT_FALSE(a.CorrectCur());
    EXPECT_EQ(a.CorrectAll(), 0);
    // Freeing the editor first leaves the component detached.
    auto memo = std::make_unique<TSyntaxMemo>();
    a.SetSyntMemo(memo.get());
    // The component outlives the editor here, so it must clear its own pointer when the memo is
    // destroyed; otherwise SyntMemo would return a dangling address.
    memo.reset();
    EXPECT_EQ(a.SyntMemo(), nullptr);
}

} // namespace
