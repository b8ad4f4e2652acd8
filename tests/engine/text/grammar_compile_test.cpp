// Compiling grammar texts: the tokenizer, the rules read from a text, binding of names, the
// grammar's property and notification, and robustness against any text.

#include "engine/text/grammar/grammar.h"
#include "engine/text/grammar/grammartokenizer.h"

#include "engine/text/textform/componentstream.h"
#include "engine/text/textform/loadablecomponent.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

// A name's position in this list is the token type that a rule is bound to: Identifier is 2,
// String is 4.
const QStringList kTypeNames {QStringLiteral("Unknown"), QStringLiteral("Comment"),
    QStringLiteral("Identifier"), QStringLiteral("Symbol"), QStringLiteral("String")};

// Writes a token as its kind number, a colon and its text, so the expected strings below also pin
// the numeric values of the kinds.
QString Tokens(const QString &Text)
{
    QStringList out;
    for (const TGrammaToken &t : TokenizeGramma(Text))
        out << QString::number(int(t.Kind)) + u':' + t.Text;
    return out.join(u' ');
}

// Declared ahead because items and rules call each other: an item may hold an inline rule, whose
// branches hold items again.
QString DumpRule(const TParserRule &Rule);

// Uses the grammar's own notation: double quotes for a terminal that minds case, single quotes for
// one that does not, angle brackets for a token type.
QString DumpItem(const TParserRuleItem &Item)
{
    QString s;
    switch (Item.ItemType()) {
    case itTerminal:
        s = u'"' + Item.Terminal() + u'"';
        break;
    case itTerminalNoCase:
        s = u'\'' + Item.Terminal() + u'\'';
        break;
    case itTokenRule:
        s = u'<' + Item.Terminal() + u'>';
        break;
    case itParserRule:
        // Only an inline rule is opened up. A named rule is written as its name, so rules that
        // refer to themselves do not send the dump round in circles.
        s = Item.IsInline() ? u'(' + DumpRule(*Item.ParserRule()) + u')' : Item.Terminal();
        break;
    }
    // A maximum of -1 means no upper bound. An item that occurs exactly once matches none of these
    // tests and gets no mark.
    if (Item.RepMin() == 0 && Item.RepMax() == 1)
        s += u'?';
    else if (Item.RepMin() == 0 && Item.RepMax() == -1)
        s += u'*';
    else if (Item.RepMin() == 1 && Item.RepMax() == -1)
        s += u'+';
    return s;
}

// A rule's branches written back as grammar text.
QString DumpRule(const TParserRule &Rule)
{
    // A branch without items becomes an empty string, which is why an empty middle branch shows as
    // two spaces between the bars.
    QStringList branches;
    for (int b = 0; b < Rule.Count(); ++b) {
        QStringList items;
        for (int i = 0; i < Rule.GetBranches(b)->Count(); ++i)
            items << DumpItem(*Rule.GetBranches(b)->GetItems(i));
        branches << items.join(u' ');
    }
    return branches.join(QStringLiteral(" | "));
}

QString Dump(const TGrammaAnalyzer &G)
{
    QStringList rules;
    for (int i = 0; i < G.GrammaCount(); ++i) {
        EXPECT_EQ(G.GetGrammaRules(i)->Index(), i);
        rules << G.GetGrammaRules(i)->Name() + QStringLiteral(" = ")
                + DumpRule(*G.GetGrammaRules(i)) + u';';
    }
    return rules.join(u'\n');
}

// Returns the rules that were read, leaving the result of the compile unchecked. A text that
// yields no rules gives an empty string.
QString Compiled(const QString &Text)
{
    TGrammaAnalyzer g;
    g.SetGramma(Text);
    g.CompileGramma(kTypeNames);
    return Dump(g);
}

} // namespace

TEST(GrammaTokenizer, CutsTheTextByTheRulesInOrder)
{
    struct Case
    {
        // Kinds in the expected text: 0 comment, 1 and 2 the two quote forms, 3 type name, 4 name,
        // 5 '=', 6 '|', 7 ';', 8 repeater, 9 and 10 the brackets. In 'a'b' the quote closes after
        // a, b is a name, and the last quote, never closed, is passed over.
        const char *Label, *Text, *Expected;
    } cases[] = {
        {"every kind", "R = \"a\" 'b' <T> | x* y+ z? ( ) ;",
            "4:R 5:= 1:\"a\" 2:'b' 3:<T> 6:| 4:x 8:* 4:y 8:+ 4:z 8:? 9:( 10:) 7:;"},
        {"comments to the line end and to the star slash", "a // b 'c'\nd /* e\n f */ g",
            "4:a 0:// b 'c' 4:d 0:/* e\n f */ 4:g"},
        {"unclosed block comment runs to the end", "a /* b\nc", "4:a 0:/* b\nc"},
        {"quotes end at the first closing one", "'a'b' \"x\"\"", "2:'a' 4:b 1:\"x\""},
        {"quotes do not cross a line break", "'a\nb' <c\n>", "4:a 4:b 4:c"},
        {"comment marks inside quotes belong to the quote", "\"//\" '/*'", "1:\"//\" 2:'/*'"},
        {"characters no rule takes are passed over", "a , b . -", "4:a 4:b"},
        {"empty quotes are tokens", "'' \"\" <>", "2:'' 1:\"\" 3:<>"},
        {"blanks of every kind", "\ta\r\n\u00a0b\u2028c", "4:a 4:b 4:c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(Tokens(QString::fromUtf8(c.Text)).toStdString(), c.Expected);
    }
}

TEST(GrammaCompile, ReadsDefinitionsItemsAndRepeaters)
{
    // A definition that cannot be read ends the reading: it is dropped along with what follows,
    // and the ones before it stay. A name followed by '=' starts a new definition, which is how "A
    // = 'a' B = 'b'" splits without a ';'. At the end of the text that help is missing, so an
    // unfinished last definition is lost.
    struct Case
    {
        const char *Label, *Text, *Expected;
    } cases[] = {
        {"every item kind", "R = \"a\" 'b' <Identifier> S ('c' | \"d\" e)* f+ g?;",
            "R = \"a\" 'b' <Identifier> S ('c' | \"d\" e)* f+ g?;"},
        {"branches, empty ones kept", "A = 'a' | | 'b';", "A = 'a' |  | 'b';"},
        {"definitions without ';'", "A = 'a' B = 'b' C = c;", "A = 'a';\nB = 'b';\nC = c;"},
        {"comments anywhere", "// head\nA = 'a' /* x */ | /* y */ 'b' // z\n;", "A = 'a' | 'b';"},
        {"comments only", "// one\n/* two */", ""},
        {"blank text", " \r\n\t", ""},
        {"nested inline rules", "A = (('a')+ | b)?;", "A = (('a')+ | b)?;"},
        {"a repeater applies to one item", "A = 'a' * 'b';", "A = 'a'* 'b';"},
        {"reading stops at the first unreadable definition", "A = 'a'; junk B = 'b';", "A = 'a';"},
        {"an empty terminal is not an item", "A = 'a'; B = ''; C = 'c';", "A = 'a';"},
        {"an empty type name is not an item", "A = <>;", ""},
        {"an unclosed inline rule", "A = 'a'; B = ('b' ; C = 'c';", "A = 'a';"},
        {"a stray ')' ends a definition and the reading", "A = 'a') B = 'b';", "A = 'a';"},
        {"the end of the text inside a definition", "A = 'a'; B = 'b'", "A = 'a';"},
        {"two repeaters", "A = 'a'+ ?;", ""},
        {"a name with no '='", "A 'a';", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(Compiled(QString::fromUtf8(c.Text)).toStdString(), c.Expected);
    }
}

TEST(GrammaCompile, BindsNamesIgnoringCase)
{
    TGrammaAnalyzer g;
    g.SetGramma(QStringLiteral("root = <IDENTIFIER> Item; item = <string> | <Nope> | Missing;"
                               "SKIP = <comment>; Empty = ;"));
    // Succeeds although <Nope> and Missing cannot be bound. Such gaps show up in the rules
    // themselves, as type -1, a null rule and IsValid() being false.
    EXPECT_TRUE(g.CompileGramma(kTypeNames));
    ASSERT_EQ(g.GrammaCount(), 4);
    TParserRule *root = g.GetGrammaRules(0);
    TParserRule *item = g.GetGrammaRules(1);
    // The rules named root and SKIP are picked out by name, whatever their case.
    EXPECT_EQ(g.Root(), root);
    EXPECT_EQ(g.SkipRule(), g.GetGrammaRules(2));
    EXPECT_EQ(g.ParserRuleByName(QStringLiteral("ITEM")), item);
    EXPECT_EQ(g.ParserRuleByName(QString()), nullptr);
    EXPECT_EQ(g.ParserRuleByName(QStringLiteral("none")), nullptr);
    EXPECT_EQ(g.IndexOfRule(item), 1);
    EXPECT_EQ(g.IndexOfRule(nullptr), -1);

    EXPECT_EQ(root->GetBranches(0)->GetItems(0)->TokenType(), 2);
    EXPECT_EQ(root->GetBranches(0)->GetItems(1)->ParserRule(), item);
    EXPECT_EQ(item->GetBranches(0)->GetItems(0)->TokenType(), 4);
    EXPECT_EQ(item->GetBranches(1)->GetItems(0)->TokenType(), -1);
    EXPECT_EQ(item->GetBranches(2)->GetItems(0)->ParserRule(), nullptr);
    // The root counts as valid although it refers to item, which is not: a rule answers for its
    // own items and does not follow references.
    EXPECT_TRUE(root->IsValid());
    EXPECT_FALSE(item->IsValid());                // unknown type and missing rule
    EXPECT_FALSE(g.GetGrammaRules(3)->IsValid()); // one branch without items

    // Recompiling with other names rebinds; an empty text leaves no rules.
    g.CompileGramma({QStringLiteral("Identifier")});
    // Identifier is now the first name, so its type changes from 2 to 0. The rule is looked up
    // again because root was obtained from the earlier compile.
    EXPECT_EQ(g.GetGrammaRules(0)->GetBranches(0)->GetItems(0)->TokenType(), 0);
    g.SetGramma(QString());
    g.CompileGramma(kTypeNames);
    EXPECT_EQ(g.GrammaCount(), 0);
    EXPECT_EQ(g.Root(), nullptr);
    EXPECT_EQ(g.SkipRule(), nullptr);
}

TEST(GrammaAnalyzer, TextNotifiesAndCopies)
{
    TGrammaAnalyzer a, b;
    int changes = 0;
    b.OnChange = [&](TGrammaAnalyzer *Sender) {
        EXPECT_EQ(Sender, &b);
        ++changes;
    };
    a.SetGramma(QStringLiteral("A = 'a';\r\nB = b;"));
    // Assigning copies the text and sends one notice. The rules exist after the compile below.
    b.Assign(a);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b.Gramma(), a.Gramma());
    // Compiling sends no notice: the count is still 1 before Clear() raises it to 2.
    b.CompileGramma(kTypeNames);
    EXPECT_EQ(b.GrammaCount(), 2);
    b.Clear();
    EXPECT_EQ(changes, 2); // holders of its rules must let go of them
    EXPECT_EQ(b.GrammaCount(), 0);
    EXPECT_TRUE(b.Gramma().isEmpty());
}

namespace {

// A component with a grammar as a sub-object. The property has no setter, so a reader has to fill
// the existing analyzer through the pointer instead of replacing it. As the class is declared in a
// .cpp file, its Qt meta-object code comes in through the .moc include at the end.
class TGrammaOwner : public TLoadableComponent
{
    Q_OBJECT
    Q_PROPERTY(TGrammaAnalyzer *Gramma READ Gramma)

public:
    Q_INVOKABLE explicit TGrammaOwner(TComponent *AOwner = nullptr)
        : TLoadableComponent(AOwner), FGramma(this)
    {}
    TGrammaAnalyzer *Gramma() { return &FGramma; }

private:
    TGrammaAnalyzer FGramma;
};

} // namespace

TEST(GrammaAnalyzer, StreamsAsItsOneProperty)
{
    TGrammaOwner owner;
    owner.SetName(QStringLiteral("Lexer"));
    // A grammar without text adds nothing to the form.
    EXPECT_FALSE(WriteComponentText(&owner).contains(QStringLiteral("Gramma.")));

    // Doubled quotes and a line break are the characters that a quoted text form must escape, so
    // they have to survive the round trip.
    const QString text = QStringLiteral("Root = 'it''s' <Identifier>;\r\nSkip = <Comment>;");
    owner.Gramma()->SetGramma(text);
    const QString form = WriteComponentText(&owner);
    EXPECT_TRUE(form.contains(QStringLiteral("\r\n  Gramma.Gramma = "))) << form.toStdString();

    TGrammaOwner copy;
    TComponentReader().ReadComponentText(form, &copy);
    EXPECT_EQ(copy.Gramma()->Gramma(), text);
}

TEST(GrammaCompile, AnyTextCompilesWithoutCrashOrHang)
{
    // Deep nesting is cut off rather than recursed into.
    const QString deep = QStringLiteral("A = 'a'; B = ") + QString(100000, u'(') + u'\''
        + QString(100000, u')') + u';';
    // The definition nested 100000 deep is dropped as unreadable, while the rule before it is
    // kept.
    EXPECT_EQ(Compiled(deep).toStdString(), "A = 'a';");
    const QString nested = QStringLiteral("A = ") + QString(150, u'(') + QStringLiteral("'a'")
        + QString(150, u')') + u';';
    // Nesting of 150 levels is still within the limit and must come back with all its brackets.
    EXPECT_EQ(Compiled(nested).count(u'('), 150);

    // Long lines of unclosed quotes stay linear.
    for (const QChar q : {u'<', u'\'', u'"'})
        EXPECT_EQ(Compiled(QStringLiteral("A = 'a'; B = ") + QString(200000, q)).toStdString(),
            "A = 'a';");

    // Random texts over the grammar's own alphabet.
    QRandomGenerator rng(20240601);
    // Few letters and many marks, so that broken definitions, open quotes and comments turn up
    // often in texts of 0 to 59 characters.
    const QString alphabet = QStringLiteral("ab=|;*+?()<>'\" /\n\t");
    for (int n = 0; n < 3000; ++n) {
        QString text;
        const int len = int(rng.bounded(60));
        for (int i = 0; i < len; ++i)
            text += alphabet[int(rng.bounded(alphabet.size()))];
        SCOPED_TRACE(text.toStdString());
        TGrammaAnalyzer g;
        g.SetGramma(text);
        // Unreadable text is not an error to the compiler: it returns true and keeps whatever
        // rules it could read.
        EXPECT_TRUE(g.CompileGramma(kTypeNames));
    }
}

#include "grammar_compile_test.moc"
