/*
 * Checks that components load from and save to their text form, and what happens when a load meets
 * errors. The fixture replaces the question a user would see on a read error: it records each
 * question and answers from a queue that the test fills beforehand. Load feeds a string to a
 * component as a UTF-8 stream, and the tests then look at the properties, the questions asked and
 * whether the loading state was cleared. Files, encodings and the report of lexer loading errors
 * are covered at the end.
 */
#include "engine/text/textform/loadablecomponent.h"

#include "streamtestclasses.h"
#include "support/testenv.h"

#include <QBuffer>
#include <QFile>
#include <deque>

namespace {

class LoadableComponentTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        RegisterTestClasses();
        // The handler captures the fixture, so TearDown has to remove it before the fixture goes
        // away.
        SetReadErrorAnswerer([this](const QString &q) {
            Questions << q;
            // With the queue used up the answer is no, which ends the load. A question the test
            // did not expect therefore shows up as an exception.
            if (Answers.empty())
                return raNo;
            const TReadErrorAnswer a = Answers.front();
            Answers.pop_front();
            return a;
        });
    }
    void TearDown() override
    {
        SetReadErrorAnswerer({});
        TempDirTest::TearDown();
    }

    static void Load(TLoadableComponent &C, const QString &Text)
    {
        // The buffer only points at these bytes, so they must live until the load is over.
        QByteArray bytes = Text.toUtf8();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        C.LoadFromStream(buffer);
    }

    QStringList Questions;
    std::deque<TReadErrorAnswer> Answers;
};

// Three unknown properties between two valid ones: Caption tells whether the part before the
// errors was read, Count whether the load got past them.
const QString ThreeErrors = QStringLiteral("object Other: TTestComponent\n  Caption = 'before'\n"
                                           "  Bogus1 = 1\n  Bogus2 = 2\n  Bogus3 = 3\n"
                                           "  Count = 5\nend\n");

TEST_F(LoadableComponentTest, AllSilencesTheRestOfThatLoadOnly)
{
    TTestComponent c;
    c.SetName(QStringLiteral("Mine"));
    // One answer has to do for all three errors. If the second one still asked, the empty queue
    // would answer no and the load would throw.
    Answers = {raAll};
    Load(c, ThreeErrors);
    EXPECT_EQ(Questions,
        QStringList {QStringLiteral("Error reading Mine.Bogus1: Property Bogus1 does not exist\n"
                                    "Ignore this error?")});
    EXPECT_EQ(c.Count(), 5);
    EXPECT_EQ(c.Name(), QStringLiteral("Mine")) << "the header's name is not taken";

    Questions.clear();
    // The same component again: three questions show that the earlier "all" ended with its load.
    // Count is set back to 0 so that the 5 has to come from this load.
    Answers = {raYes, raYes, raYes};
    c.SetCount(0);
    Load(c, ThreeErrors);
    EXPECT_EQ(Questions.size(), 3);
    EXPECT_EQ(c.Count(), 5);
    EXPECT_FALSE(ComponentsLoading());
}

TEST_F(LoadableComponentTest, NoStopsTheLoadAndKeepsWhatWasRead)
{
    TTestComponent c;
    // Yes passes over Bogus1 and no stops at Bogus2, so Bogus3 is never asked about and Count,
    // which follows it, keeps its 0.
    Answers = {raYes, raNo};
    EXPECT_THROW(Load(c, ThreeErrors), EReadError);
    EXPECT_EQ(Questions.size(), 2);
    EXPECT_EQ(c.Caption(), QStringLiteral("before"));
    EXPECT_EQ(c.Count(), 0);
    // The loading state has to be undone even though the load was left by an exception.
    EXPECT_FALSE(ComponentsLoading());
    EXPECT_EQ(c.ComponentState() & csLoading, 0);
}

TEST_F(LoadableComponentTest, NameClashesWhileLoadingAreRenamedAfterTheClass)
{
    TTestComponent lib;
    lib.SetName(QStringLiteral("MyLib"));
    (new TTestComponent(&lib))->SetName(QStringLiteral("Pascal"));
    // The library already owns "Pascal". The first child read clashes with it and becomes
    // TestComponent1; "pascal" clashes too, as names are compared without regard to case, and
    // becomes TestComponent2. "C" is free and keeps its name.
    Load(lib,
        QStringLiteral("object Lib: TTestComponent\n"
                       "  object Pascal: TTestComponent\n  end\n"
                       "  object pascal: TTestComponent\n  end\n"
                       "  object C: TTestComponent\n  end\n"
                       "end\n"));
    QStringList names;
    for (int i = 0; i < lib.ComponentCount(); ++i)
        names << lib.Components(i)->Name();
    EXPECT_EQ(names,
        (QStringList {QStringLiteral("Pascal"), QStringLiteral("TestComponent1"),
            QStringLiteral("TestComponent2"), QStringLiteral("C")}));
    EXPECT_EQ(lib.Name(), QStringLiteral("MyLib"));
    EXPECT_TRUE(Questions.isEmpty());

    // Outside a load a clash is an error.
    EXPECT_THROW(lib.Components(3)->SetName(QStringLiteral("PASCAL")), EComponentError);
}

TEST_F(LoadableComponentTest, FilesRoundTripAndMissingFilesRaise)
{
    TTestComponent source;
    source.SetName(QStringLiteral("Sur"));
    source.SetCaption(QStringLiteral("Élément"));
    const QString path = TempFile(QStringLiteral("lexer.sur"));
    source.SaveToFile(path);
    // Saving also records the path as the component's file name, just as loading does further
    // down.
    EXPECT_EQ(source.FileName(), path);
    EXPECT_TRUE(korvex::test::ReadFileBytes(path).startsWith("object Sur: TTestComponent\r\n"));

    TTestComponent copy;
    copy.LoadFromFile(path);
    EXPECT_EQ(copy.Caption(), source.Caption());
    EXPECT_EQ(copy.FileName(), path);

    EXPECT_THROW(copy.LoadFromFile(TempFile(QStringLiteral("absent.sur"))), EFOpenError);
}

TEST_F(LoadableComponentTest, ReadsAnsiAndBomFiles)
{
    TTestComponent c;
    // Without a mark the bytes are read as 8-bit text: E9 is "é" and 80 is the euro sign, as in
    // Windows-1252.
    const QByteArray ansi("object A: TTestComponent\n  Caption = '\xe9t\xe9 \x80'\nend\n");
    QByteArray bytes = ansi;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    c.LoadFromStream(buffer);
    EXPECT_EQ(c.Caption(), QStringLiteral("été €"));

    // With the UTF-8 mark the same stream call decodes UTF-8. This text also ends without a line
    // break after "end".
    QByteArray utf8 = "\xEF\xBB\xBF"
        + QStringLiteral("object A: TTestComponent\n  Caption = 'à'\nend").toUtf8();
    QBuffer b2(&utf8);
    b2.open(QIODevice::ReadOnly);
    c.LoadFromStream(b2);
    EXPECT_EQ(c.Caption(), QStringLiteral("à"));
}

TEST_F(LoadableComponentTest, LexerLoadingErrorReport)
{
    QString caption, text;
    // The reporter writes to local variables by reference, so it is removed again before the test
    // returns.
    SetLexerErrorReporter([&](const QString &c, const QString &t) {
        caption = c;
        text = t;
    });
    ShowLexerLoadingError(QStringLiteral("Pascal"), QStringLiteral("Invalid property value"));
    SetLexerErrorReporter({});
    EXPECT_EQ(caption, QStringLiteral("Lexer loading error"));
    EXPECT_EQ(text,
        QStringLiteral("Error occurs during loading lexer \"Pascal\". Error:\n"
                       "Invalid property value"));
}

} // namespace
