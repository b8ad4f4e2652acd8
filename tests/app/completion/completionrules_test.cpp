/*
 * Checks the completion rules on plain strings and temporary files, without a window. The lines of
 * a word list become options and items; from these, the text and the caret position, one choice of
 * rows is made, and the look-back tests cover the tag or property that this choice depends on.
 * Other tests cover where a word list is found, when it is read again, how typed paths are
 * completed, and the texts made for colours and images.
 */
#include "app/completion/completionrules.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

std::string S(const QString &Text)
{
    return Text.toStdString();
}

// Opening for writing empties an existing file, so a second call replaces the content. A failed
// open ends this helper, not the calling test.
void WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

TEST(CompletionRules, WordListPathFromTheLexerNamesLastPart)
{
    // The text after the last ":" names the file. A part that is blank, "." or "..", or that
    // contains a slash or backslash, gives an empty path, so these names cannot lead out of the
    // folder.
    const struct
    {
        const char *Name, *Expected;
    } cases[] = {
        {"HTML", "/lx/HTML.ac"},
        {"A::B", "/lx/B.ac"},
        {"Ada:Pascal", "/lx/Pascal.ac"},
        {"  ", ""},
        {"", ""},
        {"x:..", ""},
        {"..", ""},
        {".", ""},
        {"a/b", ""},
        {"x:a\\b", ""},
        {"x:", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(S(AutoCompletionFilePath("/lx", QString::fromUtf8(c.Name))), c.Expected)
            << c.Name;
    EXPECT_EQ(S(AutoCompletionFilePath("/lx/", "C")), "/lx/C.ac");
}

TEST(CompletionRules, OptionLinesInFileOrder)
{
    TAcOptions o;
    // Keys match in any case, and a value starts after the first "=", so the doubled "=" of
    // attributOperator leaves one "=" in front of the two quotes.
    ApplyAcOptions({"TagClosing=>", "tag=TRUE", "attributPosCursor=-1", "tagclosing=/>",
                       "startParameter=(closeParameter=)", "CaseSensitive=Y",
                       "attributOperator==\"\"", "TagStarting=<"},
        o);
    EXPECT_EQ(S(o.TagClosing), "/>"); // the later line wins
    EXPECT_EQ(S(o.estTag), "true");
    EXPECT_TRUE(o.IsTagLanguage());
    EXPECT_EQ(o.CaretMove(), -1);
    // One line setting two keys: both take the text after the line's first "=".
    EXPECT_EQ(S(o.startParameter), "(closeParameter=)");
    EXPECT_EQ(S(o.closeParameter), "(closeParameter=)");
    EXPECT_TRUE(o.CaseSensitive);
    EXPECT_EQ(S(o.attributOperator), "=\"\"");
    EXPECT_EQ(S(o.TagStarting), "<");

    TAcOptions d;
    // "Y" counts as true in the lines above but "yes" does not, and a caret move that is not a
    // number becomes 0.
    ApplyAcOptions({"casesensitive=yes", "attributposcursor=abc"}, d);
    EXPECT_FALSE(d.CaseSensitive);
    EXPECT_EQ(d.CaretMove(), 0);
    EXPECT_FALSE(d.IsTagLanguage());
}

TEST(CompletionRules, ItemLinesAndTheirRows)
{
    // Type and name are trimmed while the description keeps its leading blank, and for this lexer
    // the ";" in the parameters becomes ",".
    const TAcList l = BuildAcList({"startparameter=(", "closeparameter=)"},
        {QString::fromUtf8(" fonction \xC2\xA4 substr \xC2\xA4s, start; len\xC2\xA4\xC2\xA4 Part"),
            QString::fromUtf8("mot\xC2\xA4seul"),
            QString::fromUtf8("tag\xC2\xA4"
                              "div\xC2\xA4 \xC2\xA4id,class")},
        "pascal");
    ASSERT_EQ(l.acpItems.size(), 3);
    EXPECT_EQ(S(l.acpItemsTypes.at(0)), "fonction");
    EXPECT_EQ(S(l.acpItems.at(0)), "substr");
    EXPECT_EQ(S(l.acpParam.at(0)), "s, start, len");
    EXPECT_EQ(S(l.acpDesc.at(0)), " Part");
    EXPECT_EQ(S(l.acpDisplay.at(0)),
        "\\s1\\fonction\\s1\\\\s2\\ substr\\s2\\\\s5\\ (s, start, len)\\s5\\");
    EXPECT_EQ(S(l.acpDisplay.at(1)), "\\s1\\mot\\s1\\\\s2\\ seul\\s2\\");
    // A line with just two parts still gets empty entries for its parameters and attributes, so
    // one index reads the same item in each of these lists.
    EXPECT_EQ(S(l.acpParam.at(1)), "");
    EXPECT_EQ(S(l.acpAttribut.at(1)), "");
    // A blank parameter part makes the row without parameters.
    EXPECT_EQ(S(l.acpDisplay.at(2)), "\\s1\\tag\\s1\\\\s2\\ div\\s2\\");
    EXPECT_TRUE(l.HasAttributes);
    EXPECT_EQ(S(AcAttributeRow("id")), "\\s1\\attribut\\s1\\\\s2\\ id\\s2\\");
    EXPECT_EQ(S(AcPathRow("usr")), "\\s1\\usr\\s1\\");

    // Outside the lexer "pascal" the ";" stays.
    const TAcList c = BuildAcList({},
        {QString::fromUtf8("f\xC2\xA4g\xC2\xA4"
                           "a; b")},
        "c");
    EXPECT_EQ(S(c.acpParam.at(0)), "a; b");
    EXPECT_FALSE(c.HasAttributes);

    const QStringList params = ParamEntries(l, "SUBSTR");
    ASSERT_EQ(params.size(), 1);
    EXPECT_EQ(S(params.at(0)), "s, start, len");
    EXPECT_EQ(params.at(0).split(u',').size(), 3);
}

TEST(CompletionRules, TagAndAttributeBeforeTheCaret)
{
    // A tag counts once a blank follows its name and until its ">", so "<di" and "<div>" both give
    // nothing. An attribute is found when the "=" touches its name, so "<div id = '" has none.
    // Names come back in lower case.
    const struct
    {
        const char *Text, *Tag, *Attri;
    } cases[] = {
        {"<div id=", "div", "id"},
        {"<div id=\"", "div", "id"},
        {"<div id = '", "div", ""},
        {"<div ", "div", ""},
        {"<div   ", "div", ""},
        {"<di", "", ""},
        {"<div>", "", ""},
        {"<div> text", "", ""},
        {"<a href=\"x\" class=\"", "a", "class"},
        {"<a title=\"a b\" ", "a", ""},
        {"<IMG SRC=", "img", "src"},
        {"", "", ""},
        {"   ", "", ""},
        {"no tag here", "", ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        const TTagContext t = GetTag(text, int(text.size()));
        EXPECT_EQ(S(t.tagName), c.Tag) << c.Text;
        EXPECT_EQ(S(t.attri), c.Attri) << c.Text;
    }
    // The caret at the start sees nothing; text after the caret is not looked at.
    EXPECT_TRUE(GetTag("<div ", 0).tagName.isEmpty());
    EXPECT_EQ(S(GetTag("<div id=\"x\">", 8).tagName), "div");
}

TEST(CompletionRules, TagLookBackIsBounded)
{
    const QString end = QStringLiteral("<div ");
    const QString text = QString(600 - end.size(), u'x') + end;
    ASSERT_EQ(text.size(), 600);
    EXPECT_EQ(S(GetTag(text, 600).tagName), "div");
    // A "<" beyond the 500 characters before the caret is not seen.
    const QString far = QStringLiteral("<div ") + QString(500, u'a') + u' ';
    EXPECT_TRUE(GetTag(far, int(far.size())).tagName.isEmpty());
}

TEST(CompletionRules, PropertyBeforeTheCaret)
{
    // The two results are found separately. They agree for "  color: re", while "  a;b: x" gives
    // the word after the blank, a, as tagName and the word touching the ":", b, as attri.
    const struct
    {
        const char *Text, *Name, *Attri;
    } cases[] = {
        {"  color: re", "color", "color"},
        {"  color:", "color", "color"},
        {"  color :  ", "", ""}, // no word right before the ":"
        {"  colo", "", ""},
        {"color: re", "", "color"}, // no blank before the word within the window
        {"  a;b: x", "a", "b"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        const TTagContext t = GetTagParam(text, int(text.size()), ":");
        EXPECT_EQ(S(t.tagName), c.Name) << c.Text;
        EXPECT_EQ(S(t.attri), c.Attri) << c.Text;
    }
}

// The comma after class must not produce an empty attribute, and br has no attributes at all. With
// no options passed, the same items form a list that is not a tag language.
TAcList HtmlList(const QStringList &Options)
{
    return BuildAcList(Options,
        {QString::fromUtf8("tag\xC2\xA4"
                           "div\xC2\xA4\xC2\xA4id, class,\xC2\xA4"
                           "bloc"),
            QString::fromUtf8("tag\xC2\xA4"
                              "br")},
        "html");
}

TEST(CompletionRules, WhatThePopupShows)
{
    const QStringList tagOptions = {"tag=true", "attributoperator==\"\"", "tagstarting=<",
        "tagclosing=>", "attributposcursor=-1"};
    const TAcList html = HtmlList(tagOptions);
    // After a complete tag name: its attributes with the operator, sorted, no tag start.
    TAcChoice c = ChooseCompletion(html, "<DIV ", 5);
    EXPECT_EQ(c.Items, QStringList({"class=\"\"", "id=\"\""}));
    EXPECT_EQ(c.Display, QStringList({AcAttributeRow("class"), AcAttributeRow("id")}));
    EXPECT_TRUE(c.AttributeList);
    EXPECT_FALSE(c.mettreTag);
    c = ChooseCompletion(html, "<div id=", 8);
    EXPECT_EQ(c.Items.size(), 2);
    // A tag no item names: an empty list.
    c = ChooseCompletion(html, "<span ", 6);
    EXPECT_TRUE(c.Items.isEmpty());
    EXPECT_TRUE(c.AttributeList);
    // No tag found: every item.
    c = ChooseCompletion(html, "<di", 3);
    // The items stay in file order, div before br, and the typed "di" filters nothing here;
    // narrowing to the typed word happens later, in the popup.
    EXPECT_EQ(c.Items, QStringList({"div", "br"}));
    EXPECT_TRUE(c.mettreTag);
    EXPECT_FALSE(c.AttributeList);

    // Not a tag language, with attributes: the values of a property.
    const TAcList css = BuildAcList({"startparameter=:"},
        {QString::fromUtf8("prop\xC2\xA4"
                           "color\xC2\xA4\xC2\xA4red,blue"),
            QString::fromUtf8("prop\xC2\xA4margin")},
        "css");
    c = ChooseCompletion(css, "  color: ", 9);
    EXPECT_EQ(c.Items, QStringList({"blue", "red"}));
    // An unknown property falls back to every item, whereas the unknown tag above gives an empty
    // list.
    c = ChooseCompletion(css, "  width: ", 9);
    EXPECT_EQ(c.Items, QStringList({"color", "margin"}));
    // "[autocomplete]" then "[options]": the items only, so no tag language.
    c = ChooseCompletion(HtmlList({}), "<div ", 5);
    EXPECT_EQ(c.Items, QStringList({"div", "br"}));
}

TEST(CompletionRules, WordListFileSectionsAndCache)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("html.ac");
    // The mark, the CR LF ends, the blank line and section names in another case must all be
    // accepted. The lines from "[Options]" on become neither options nor items.
    WriteFile(path,
        "\xEF\xBB\xBF[AutoComplete]\r\ntag\xC2\xA4"
        "div\xC2\xA4\xC2\xA4id\r\n\r\n[Options]\r\ntag=true\r\n");
    QStringList reported;
    TAcFileCache cache([&](const QString &P) { reported << P; });
    const TAcList &l = cache.Get(path, "html");
    EXPECT_EQ(l.acpItems, QStringList({"div"}));
    EXPECT_TRUE(l.acpOptions.isEmpty()); // options after the items are not read
    EXPECT_FALSE(l.Options.IsTagLanguage());
    cache.Get(path, "html");
    EXPECT_EQ(cache.Reads(), 1);
    // Another size: read again.
    WriteFile(path,
        "[options]\ntag=true\n[autocomplete]\ntag\xC2\xA4"
        "div\ntag\xC2\xA4p\n");
    const TAcList &again = cache.Get(path, "html");
    EXPECT_EQ(cache.Reads(), 2);
    EXPECT_EQ(again.acpItems, QStringList({"div", "p"}));
    EXPECT_TRUE(again.Options.IsTagLanguage());
    EXPECT_TRUE(reported.isEmpty());
}

TEST(CompletionRules, UnreadableWordListIsEmptyAndReportedOnce)
{
    // A folder in the file's place cannot be read, whoever runs the test.
    QTemporaryDir dir;
    const QString path = dir.filePath("x.ac");
    ASSERT_TRUE(QDir().mkdir(path));
    QStringList reported;
    TAcFileCache cache([&](const QString &P) { reported << P; });
    // Three requests, one of them for another lexer, report the path once, and each returns an
    // empty list instead of raising.
    EXPECT_TRUE(cache.Get(path, "x").acpItems.isEmpty());
    EXPECT_TRUE(cache.Get(path, "x").acpItems.isEmpty());
    EXPECT_TRUE(cache.Get(path, "y").acpItems.isEmpty());
    EXPECT_EQ(reported, QStringList({path}));
}

TEST(CompletionRules, PathTypedBeforeTheCaret)
{
    // A path begins with "/" or "~/" at the start of the line or after a blank, a quote, "(" or
    // "="; in "a/b" the slash follows a letter, so nothing is found. Folder runs through the last
    // slash, with "~/" replaced by the given home folder, and Rest is what follows. Blanks inside
    // a folder name are kept.
    const struct
    {
        const char *Line;
        bool Found;
        const char *Folder, *Rest;
    } cases[] = {
        {"/us", true, "/", "us"},
        {"cd /usr/lo", true, "/usr/", "lo"},
        {"src=\"/var/", true, "/var/", ""},
        {"x='/e", true, "/", "e"},
        {"f(/tm", true, "/", "tm"},
        {"a=/x", true, "/", "x"},
        {"ls ~/Do", true, "/home/u/", "Do"},
        {"~/", true, "/home/u/", ""},
        {"a/b", false, "", ""},
        {"plain text", false, "", ""},
        {"x ~y/", false, "", ""},
        {"/home/my docs/x", true, "/home/my docs/", "x"},
    };
    for (const auto &c : cases) {
        const TTypedPath p = TypedPath(QString::fromUtf8(c.Line), "/home/u/");
        EXPECT_EQ(p.Found, c.Found) << c.Line;
        EXPECT_EQ(S(p.Folder), c.Folder) << c.Line;
        EXPECT_EQ(S(p.Rest), c.Rest) << c.Line;
    }
}

TEST(CompletionRules, PathEntriesByPrefix)
{
    QTemporaryDir dir;
    for (const char *name : {"Win", "Windows", "win.txt", ".Wine", "other", "[x]"})
        WriteFile(dir.filePath(name), "");
    const QString folder = dir.path() + u'/';
    // Case counts, so "Win" leaves out win.txt. The hidden .Wine appears when the prefix itself
    // starts with a dot, and "[" is matched literally, not as a wildcard.
    EXPECT_EQ(PathEntries({true, folder, "Win"}), QStringList({"Win", "Windows"}));
    EXPECT_EQ(PathEntries({true, folder, ".W"}), QStringList({".Wine"}));
    EXPECT_EQ(PathEntries({true, folder, "[x"}), QStringList({"[x]"}));
    EXPECT_EQ(PathEntries({true, folder, ""}).size(), 5); // hidden ones left out
    EXPECT_TRUE(PathEntries({true, folder + "missing/", ""}).isEmpty());
    EXPECT_TRUE(PathEntries({false, folder, ""}).isEmpty());
}

TEST(CompletionRules, ColourAndImageTexts)
{
    // Red is the lowest byte of the number but the first pair in the text, so the bytes are
    // written in reverse order.
    EXPECT_EQ(S(HtmlColour(0x0080FF)), "#FF8000"); // red 255, green 128, blue 0
    EXPECT_EQ(S(HtmlColour(0x000000)), "#000000");
    EXPECT_EQ(S(RelativeImagePath("/site/page.html", "/site/img/a.png")), "./img/a.png");
    EXPECT_EQ(S(RelativeImagePath("/site/sub/page.html", "/site/img/a.png")), "./../img/a.png");
}

} // namespace
