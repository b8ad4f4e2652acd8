/*
 * Checks the text form of components in both directions. Populated objects go through
 * WriteComponentText and are compared with literal text, then TComponentReader loads that text
 * into a fresh component, which is compared with the first or written again. Other tests feed
 * hand-written text to the reader to separate two kinds of failure: a bad property or class goes
 * to the error handler and loading may continue, while broken syntax raises EParserError. The last
 * suite runs stored input files through the same read, write and parse path.
 */
#include "engine/text/textform/componentstream.h"

#include "streamtestclasses.h"

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// CR LF line ends from a readable literal.
QString Crlf(const char *Text)
{
    return QString::fromUtf8(Text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// What Populate must produce, byte for byte, so property order matters as much as the values. É is
// code 201, which gives #201'lan'; the quote in l'un is doubled; Count = 0 appears though Populate
// never sets it on Main.
const char *const PopulatedText = R"(object Main: TTestComponent
  Tag = 4
  Items = <
    item
      DisplayName = 'Marked block'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clHighlightText
      Font.Height = -13
      Font.Name = 'Courier New'
      Font.Style = [fsBold, fsStrikeOut]
      TagList.Strings = (
        'a'
        'b')
      SubItems = <
        item
          Value = 5
        end>
    end
    item
      Enabled = False
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -11
      Font.Name = 'Tahoma'
      Font.Style = []
      SubItems = <>
    end>
  Lines.Strings = (
    'l''un'
    'deux'#13#10)
  Caption = #201'lan'
  Count = 0
  Level = 3
  Options = []
  Mode = tmThree
  Visible = False
  BgColor = clHighlight
  Charset = RUSSIAN_CHARSET
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  Pen.Color = clRed
  Pen.Width = 2
  Ratio = 2.5
  Partner = Kid
  Left = 10
  Top = 20
  object Kid: TTestComponent
    Items = <>
    Count = 7
    Charset = 3
    Font.Charset = DEFAULT_CHARSET
    Font.Color = 1193046
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
  end
end
)";

class ComponentStreamTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterTestClasses(); }

    static void Populate(TTestComponent &c)
    {
        c.SetName(QStringLiteral("Main"));
        c.SetTag(4);
        auto *first = static_cast<TTestItem *>(c.Items()->Add());
        first->SetDisplayName(QStringLiteral("Marked block"));
        TFont f;
        f.SetColor(clHighlightText);
        f.SetName(QStringLiteral("Courier New"));
        // Size 10 is written as Font.Height = -13, the rounded value of 10 * 96 / 72, and must
        // read back as 10.
        f.SetSize(10);
        f.SetStyle(fsBold | fsStrikeOut);
        first->SetFont(f);
        first->SetTagList({QStringLiteral("a"), QStringLiteral("b")});
        static_cast<TTestSubItem *>(first->SubItems()->Add())->SetValue(5);
        static_cast<TTestItem *>(c.Items()->Add())->SetEnabled(false);
        c.SetLines({QStringLiteral("l'un"), QStringLiteral("deux\r\n")});
        c.SetCaption(QStringLiteral("Élan"));
        c.SetLevel(3);
        c.SetOptions({});
        c.SetMode(TTestComponent::tmThree);
        c.SetVisible(false);
        c.SetBgColor(clHighlight);
        c.SetCharset(RUSSIAN_CHARSET);
        TPen pen;
        pen.SetColor(clRed);
        pen.SetWidth(2);
        c.SetPen(pen);
        c.SetRatio(2.5);
        c.SetDesignLeft(10);
        c.SetDesignTop(20);
        auto *kid = new TTestComponent(&c);
        kid->SetName(QStringLiteral("Kid"));
        kid->SetCount(7);
        kid->SetCharset(TFontCharset(3));
        TFont kf;
        // 0x123456 is 1193046 in decimal, the form expected for a colour written without a name.
        kf.SetColor(MakeColor(0x123456));
        kid->SetFont(kf);
        // In the text Partner = Kid comes before the object Kid, so the reader meets the name
        // before the component exists.
        c.SetPartner(kid);
    }
};

TEST_F(ComponentStreamTest, WritesTheDocumentedFormAndReadsItBack)
{
    TTestComponent source;
    Populate(source);
    const QString text = WriteComponentText(&source);
    EXPECT_EQ(text.toStdString(), Crlf(PopulatedText).toStdString());

    TTestComponent copy;
    TComponentReader reader;
    reader.ReadComponentText(text, &copy);
    // Writing the copy again compares every written property at once. The checks after it cover
    // what equal text cannot prove, such as Partner being the copy's own child rather than the
    // source's.
    EXPECT_EQ(WriteComponentText(&copy).toStdString(), text.toStdString());
    ASSERT_EQ(copy.ComponentCount(), 1);
    EXPECT_EQ(copy.Partner(), copy.Components(0));
    EXPECT_EQ(copy.Caption(), QStringLiteral("Élan"));
    EXPECT_EQ(copy.Lines().last(), QStringLiteral("deux\r\n"));
    EXPECT_EQ(copy.Font(), source.Font());
    EXPECT_EQ(static_cast<TTestItem *>(copy.Items()->Items(0))->Font().Size(), 10);
    EXPECT_EQ(copy.DesignTop(), 20);
    EXPECT_EQ(copy.LoadedCount, 1);
    EXPECT_EQ(static_cast<TTestComponent *>(copy.Components(0))->LoadedCount, 1);
    EXPECT_EQ(copy.ComponentState() & (csLoading | csReading), 0);
}

TEST_F(ComponentStreamTest, DefaultsAreLeftOutAndAlwaysWrittenOnesWritten)
{
    TTestComponent c;
    // Without a name the header is just the class, with no colon. Caption, Tag, Mode and the like
    // still hold their defaults and are absent, while Count, Charset and Font are written all the
    // same.
    EXPECT_EQ(WriteComponentText(&c).toStdString(),
        Crlf(R"(object TTestComponent
  Items = <>
  Count = 0
  Charset = DEFAULT_CHARSET
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
end
)")
            .toStdString());
}

TEST_F(ComponentStreamTest, StringsRoundTrip)
{
    struct Case
    {
        const char *Label;
        QString Value;
        const char *Written; // null: only the round trip is checked
    };
    // Codes are UTF-16 units: € is #8364, and the emoji, outside the first 65536 characters,
    // becomes the surrogate pair #55357#56832.
    const Case cases[] = {
        {"quote doubled", QStringLiteral("it's"), "'it''s'"},
        {"ends in CR LF", QStringLiteral("a\r\n"), "'a'#13#10"},
        {"e acute", QStringLiteral("é"), "#233"},
        {"beyond Latin-1", QStringLiteral("€ and 😀"), "#8364' and '#55357#56832"},
        {"only codes", QStringLiteral("\t\t"), "#9#9"},
        {"long, split with +", QString(150, u'x') + u'\'', nullptr},
        {"long with codes", QString(70, QChar(0xE9)), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        TTestComponent source;
        source.SetCaption(c.Value);
        const QString text = WriteComponentText(&source);
        if (c.Written) {
            EXPECT_TRUE(text.contains(
                QStringLiteral("  Caption = ") + QLatin1String(c.Written) + QStringLiteral("\r\n")))
                << text.toStdString();
        } else {
            // Both long values, 151 characters and 70 codes, must be continued on a further line
            // indented by four spaces.
            EXPECT_TRUE(text.contains(QStringLiteral(" +\r\n    "))) << text.toStdString();
        }
        for (const QString &line : text.split(QStringLiteral("\r\n")))
            EXPECT_LE(line.size(), 4 + 64 * 7);
        TTestComponent copy;
        TComponentReader().ReadComponentText(text, &copy);
        EXPECT_EQ(copy.Caption(), c.Value);
    }
}

TEST_F(ComponentStreamTest, ReadsWhatOtherWritersPutInTheForm)
{
    TTestComponent c;
    // Mixes spellings that differ from the writer's: other letter cases for keywords, class and
    // property names, bare LF, tabs, a short string joined with +, hexadecimal numbers and an item
    // index. #$41 is A, so the caption is abA; $10 is 16; and $00FF0000 is blue because blue is
    // the highest of the three colour bytes.
    TComponentReader().ReadComponentText(
        QStringLiteral(
            "OBJECT X: ttestcomponent\n\tcaption = 'a' +\n  'b'#$41\n  Count = $10\n"
            "  BgColor = $00FF0000\n  Options = [TOSECOND]\n  Items = <\n  item [0]\n  end>\n"
            "  Visible = false\nEnd\n"),
        &c);
    EXPECT_EQ(c.Caption(), QStringLiteral("abA"));
    EXPECT_EQ(c.Count(), 16);
    EXPECT_EQ(c.BgColor(), clBlue);
    EXPECT_EQ(c.Options(), TTestComponent::TTestOptions(TTestComponent::toSecond));
    EXPECT_EQ(c.Items()->Count(), 1);
    EXPECT_FALSE(c.Visible());
}

TEST_F(ComponentStreamTest, BadLinesGoToTheErrorHandler)
{
    struct Case
    {
        const char *Label;
        const char *Line;
        const char *Message;
    };
    // Each Line goes between good properties and the end of the object. 99999999999 is too big for
    // 32 bits but still parses as a number, so it is a bad value for Count rather than a syntax
    // error; 256 is one above a byte. The item case shows the full path, with the collection
    // index, in the message.
    const Case cases[] = {
        {"unknown", "Bogus = 1", "Error reading A.Bogus: Property Bogus does not exist"},
        {"event", "OnChange = Button1Click",
            "Error reading A.OnChange: Event OnChange is not read from files"},
        {"bad enum", "Mode = tmNine", "Error reading A.Mode: Invalid property value"},
        {"string for int", "Count = 'x'", "Error reading A.Count: Invalid property value"},
        {"out of range", "Count = 99999999999", "Error reading A.Count: Invalid property value"},
        {"bad set member", "Options = [toFirst, toNone]",
            "Error reading A.Options: Invalid property value"},
        {"bad colour", "BgColor = clPlaid", "Error reading A.BgColor: Invalid property value"},
        {"bad charset", "Charset = 256", "Error reading A.Charset: Invalid property value"},
        {"unknown member", "Font.Bogus = 1",
            "Error reading A.Font.Bogus: Property Bogus does not exist"},
        {"list without Strings", "Lines = ('a')", "Error reading A.Lines: Invalid property value"},
        {"binary", "Caption = {00FF}", "Error reading A.Caption: Invalid property value"},
        {"item property", "Items = <\n item\n Bogus = 2\n end>",
            "Error reading A.Items[0].Bogus: Property Bogus does not exist"},
        {"class not allowed", "object B: TComponent\n Tag = 1\n end", "Class TComponent not found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        const QString text
            = QStringLiteral("object A: TTestComponent\n Caption = 'before'\n Count = 5\n"
                             " %1\nend\n")
                  .arg(QLatin1String(c.Line));
        QStringList messages;
        TTestComponent comp;
        TComponentReader reader;
        // Returning true tells the reader to carry on after the error.
        reader.SetOnError([&](const QString &m) {
            messages << m;
            return true;
        });
        reader.ReadComponentText(text, &comp);
        // Exactly one message: the rest of a refused item or object must not raise a second one.
        // In the object case the block is passed over, so no child is created.
        EXPECT_EQ(messages, QStringList {QLatin1String(c.Message)});
        EXPECT_EQ(comp.Count(), 5);
        EXPECT_EQ(comp.ComponentCount(), 0);

        TTestComponent strict;
        TComponentReader failing;
        // With no handler the first error throws. Caption comes before the bad line and keeps its
        // value: a failed load does not undo what was set.
        EXPECT_THROW(failing.ReadComponentText(text, &strict), EReadError);
        EXPECT_EQ(strict.Caption(), QStringLiteral("before"));
    }
}

TEST_F(ComponentStreamTest, MalformedTextEndsInAParserError)
{
    QString deep;
    for (int i = 0; i < 40; ++i)
        deep += QStringLiteral("object A: TTestComponent\n");
    for (int i = 0; i < 40; ++i)
        deep += QStringLiteral("end\n");
    QString deepItems = QStringLiteral("object A: TTestComponent\n");
    for (int i = 0; i < 40; ++i)
        deepItems += QStringLiteral("Items = < item\n");
    // The two texts with a missing end finish in a line break, so the error is on the line after
    // it. 65536 is one above the largest UTF-16 unit, and {ABC} has an odd digit count. In the
    // garbage case byte 9F is reported as character 376, its Windows-1252 meaning; the length 10
    // is passed because the data starts with a zero byte.
    const struct
    {
        const char *Label;
        QString Text;
        const char *Message;
    } cases[] = {
        {"empty", QString(), "'object' expected on line 1"},
        {"unterminated string", QStringLiteral("object A: TTestComponent\n Caption = 'abc\nend"),
            "Unterminated string on line 2"},
        {"missing end", QStringLiteral("object A: TTestComponent\n Count = 1\n"),
            "'end' expected on line 3"},
        {"integer overflow", QStringLiteral("object A: T\n Count = 99999999999999999999\nend"),
            "Integer overflow on line 2"},
        {"character code", QStringLiteral("object A: T\n Caption = #65536\nend"),
            "Invalid character code on line 2"},
        {"deep objects", deep, "Objects nested too deeply on line 33"},
        {"deep collections", deepItems, "Objects nested too deeply on line 33"},
        {"unclosed collection", QStringLiteral("object A: T\n Items = <item\n"),
            "'end' expected on line 3"},
        {"garbage", DecodeComponentText(QByteArray("\x00\x9f\xff\x01object", 10)),
            "Invalid character #376 on line 1"},
        {"text after end", QStringLiteral("object A: T\nend\nend"),
            "Text after the end of the object on line 3"},
        {"odd binary", QStringLiteral("object A: T\n B = {ABC}\nend"),
            "Invalid binary value on line 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        TTestComponent comp;
        try {
            TComponentReader().ReadComponentText(c.Text, &comp);
            ADD_FAILURE() << "no error";
        } catch (const EParserError &e) {
            EXPECT_EQ(e.Message().toStdString(), c.Message);
        }
        EXPECT_EQ(comp.ComponentCount(), 0);
    }
}

TEST_F(ComponentStreamTest, ReferencesResolveAfterLoadingAndAcrossOwners)
{
    TComponent form;
    form.SetName(QStringLiteral("Form1"));
    auto *lib = new TTestComponent(&form);
    lib->SetName(QStringLiteral("Lib"));
    auto *a = new TTestComponent(lib);
    a->SetName(QStringLiteral("A"));
    auto *b = new TTestComponent(lib);
    b->SetName(QStringLiteral("B"));
    // A and B refer to each other, so whichever is read first names a component not yet loaded.
    a->SetPartner(b);
    b->SetPartner(a);
    lib->SetPartner(b);

    const QString text = WriteComponentText(lib);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n  Partner = Lib.B\r\n")));
    // The writer's root is the library's owner: the library's own lexers are qualified too.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n    Partner = Lib.A\r\n")));

    // The first form is still alive and holds the same names, so the pointers checked below prove
    // that Lib.B is looked up under Form2.
    TComponent form2;
    form2.SetName(QStringLiteral("Form2"));
    auto *lib2 = new TTestComponent(&form2);
    lib2->SetName(QStringLiteral("Lib"));
    TComponentReader().ReadComponentText(text, lib2);
    ASSERT_EQ(lib2->ComponentCount(), 2);
    auto *a2 = static_cast<TTestComponent *>(lib2->Components(0));
    auto *b2 = static_cast<TTestComponent *>(lib2->Components(1));
    EXPECT_EQ(a2->Partner(), b2);
    EXPECT_EQ(b2->Partner(), a2);
    EXPECT_EQ(lib2->Partner(), b2);

    delete b2; // the free notification clears the references to it
    EXPECT_EQ(a2->Partner(), nullptr);
    EXPECT_EQ(lib2->Partner(), nullptr);
}

} // namespace

namespace {

// Inputs kept from fuzzing: each must load or fail with one of our exceptions.
TEST(ComponentStreamFixtures, KeptInputsLoadOrFailCleanly)
{
    RegisterTestClasses();
    const QDir dir(korvex::test::FixturePath(QStringLiteral("componentstream")));
    const QStringList files = dir.entryList(QDir::Files);
    // An empty or missing folder must fail, or the loop would pass without testing anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = korvex::test::ReadFileBytes(dir.filePath(name));
        // false lets the first error stop the load; true carries on past bad lines and so reaches
        // more of the reader.
        for (bool ignore : {false, true}) {
            TTestComponent c;
            TComponentReader reader;
            reader.SetOnError([ignore](const QString &) { return ignore; });
            try {
                reader.ReadComponentText(DecodeComponentText(bytes), &c);
                // Whatever was loaded must be written as text that parses. A throw here is
                // reported by the macro and is not hidden by the catch below, which accepts only
                // Exception from the read itself.
                EXPECT_NO_THROW(ParseComponentText(WriteComponentText(&c)));
            } catch (const Exception &) {}
        }
    }
}

} // namespace
