/*
 * Pins down the byte form of a stored macro list, first in memory through WriteMacroFile and
 * ReadMacroFile, then on disk through TecMacroRecorder. The list is a 32-bit little-endian macro
 * count, then for each macro its name, an event count and the events, each a command number with
 * its data. Strings are a count of UTF-16 units followed by the units, with no terminator. The
 * failure cases also check what must survive: the macros in memory after a refused load, the old
 * file after a failed save.
 */
#include "engine/services/macros/macrofile.h"
#include "engine/services/macros/macrorecorder.h"

#include "platform/core/exception.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

namespace {

QByteArray Hex(const char *Text)
{
    return QByteArray::fromHex(QByteArray(Text).replace(' ', ""));
}

TMacroList OneMacro()
{
    TMacroList list;
    auto macro = std::make_unique<TMacroRecord>();
    macro->SetName(QStringLiteral("ab"));
    macro->Add({342, QStringLiteral("x")});
    list.push_back(std::move(macro));
    return list;
}

TEST(MacroFile, LayoutOfTheFile)
{
    // Field by field: 1 macro, a name of 2 units, "ab", 1 event, command 0x156 = 342, data of 1
    // unit, "x".
    EXPECT_EQ(WriteMacroFile(OneMacro()),
        Hex("01000000 02000000 61006200 01000000 56010000 01000000 7800"));
    EXPECT_EQ(WriteMacroFile({}), Hex("00000000"));

    // Negative commands, empty names and data, and characters outside Latin-1 round-trip.
    TMacroList list;
    auto macro = std::make_unique<TMacroRecord>();
    macro->Add({-5, QString()});
    macro->Add({17, QStringLiteral("-2;3")});
    // Four units, not three: U+1F600 takes a surrogate pair.
    macro->Add({342, QStringLiteral("é€\U0001F600")});
    list.push_back(std::move(macro));
    list.push_back(std::make_unique<TMacroRecord>());
    const QByteArray bytes = WriteMacroFile(list);
    const TMacroList back = ReadMacroFile(bytes);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->Name(), QString());
    EXPECT_EQ(back[0]->EventList(), list[0]->EventList());
    EXPECT_EQ(back[1]->Count(), 0);
    EXPECT_EQ(WriteMacroFile(back), bytes);
}

TEST(MacroFile, RefusesWhatIsNotAWholeList)
{
    struct TCase
    {
        const char *Label;
        const char *Bytes;
    };
    // Read as signed numbers, ffffffff is -1, feffffff is -2 and ffffff7f is 2147483647. A huge
    // count has to end in the same Exception as the rest; a failed allocation would not do.
    const TCase cases[] = {
        {"empty file", ""},
        {"count cut", "0100"},
        {"negative macro count", "ffffffff"},
        {"absurd macro count", "ffffff7f 00000000 00000000"},
        {"macro promised, none there", "01000000"},
        {"name says 5 units, holds 3", "01000000 05000000 610062006300"},
        {"negative name length", "01000000 feffffff 00000000 00000000"},
        {"name cut inside a unit", "01000000 01000000 61 00000000"},
        {"absurd event count", "01000000 00000000 ffffff7f 00000000 00000000"},
        {"event cut in its command", "01000000 00000000 01000000 5601"},
        {"data longer than the file", "01000000 00000000 01000000 56010000 09000000 7800"},
        {"second macro missing", "02000000 00000000 00000000"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        try {
            ReadMacroFile(Hex(c.Bytes));
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid stream format"));
        }
    }
    // A zero count is a whole list, unlike a file with no bytes at all.
    EXPECT_TRUE(ReadMacroFile(Hex("00000000")).empty());
    // What follows the last macro is not read.
    EXPECT_EQ(ReadMacroFile(Hex("00000000 1234")).size(), 0u);
}

class MacroRecorderFile : public korvex::test::TempDirTest
{
};

TEST_F(MacroRecorderFile, SavedFileMatchesTheLayoutAndLoadsBack)
{
    TecMacroRecorder r;
    auto macro = std::make_unique<TMacroRecord>();
    macro->SetName(QStringLiteral("ab"));
    macro->Add({342, QStringLiteral("x")});
    r.AddMacro(std::move(macro));
    EXPECT_TRUE(r.Modified());
    const QString path = TempFile(QStringLiteral("macros.mkr"));
    r.SaveToFile(path);
    EXPECT_EQ(korvex::test::ReadFileBytes(path),
        Hex("01000000 02000000 61006200 01000000 56010000 01000000 7800"));
    EXPECT_EQ(r.MarcosData(), korvex::test::ReadFileBytes(path));

    TecMacroRecorder other;
    // Set by hand so that the check below proves the load cleared it.
    other.SetModified(true);
    other.LoadFromFile(path);
    EXPECT_FALSE(other.Modified());
    ASSERT_EQ(other.Count(), 1);
    EXPECT_EQ(other.GetMacros(0)->Name(), QStringLiteral("ab"));
    EXPECT_EQ(other.GetMacros(0)->EventList(), r.GetMacros(0)->EventList());
}

TEST_F(MacroRecorderFile, CorruptFileLeavesTheMacrosAsTheyWere)
{
    TecMacroRecorder r;
    r.AddMacro(std::make_unique<TMacroRecord>());
    // The bad file's first macro is whole but unnamed, so keeping it would also give a count of 1.
    // Only this name tells the old macro from a half-finished load.
    r.GetMacros(0)->SetName(QStringLiteral("kept"));
    const QString path = TempFile(QStringLiteral("bad.mkr"));
    // Two macros announced; the first is whole, the second's name is cut.
    korvex::test::WriteFileBytes(path, Hex("02000000 00000000 00000000 05000000 610062006300"));
    try {
        r.LoadFromFile(path);
        ADD_FAILURE() << "accepted";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid stream format"));
    }
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.GetMacros(0)->Name(), QStringLiteral("kept"));
    // Still set from AddMacro: a refused load does not clear it.
    EXPECT_TRUE(r.Modified());

    EXPECT_THROW(r.LoadFromFile(TempFile(QStringLiteral("missing.mkr"))), EFOpenError);
    EXPECT_EQ(r.Count(), 1);
}

TEST_F(MacroRecorderFile, FailedSaveKeepsTheOldFile)
{
    TecMacroRecorder r;
    r.AddMacro(std::make_unique<TMacroRecord>());
    const QString path = TempFile(QStringLiteral("macros.mkr"));
    korvex::test::WriteFileBytes(path, Hex("00000000"));
    // Each event takes 4 + 4 + 18 = 26 bytes, so the 2000 need 52000, far above the limit of 100
    // set below.
    for (int i = 0; i < 2000; ++i)
        r.GetMacros(0)->Add({342, QStringLiteral("some text")});
    const korvex::test::TLimitedSave result = korvex::test::SaveWithFileSizeLimit(100, [&] {
        try {
            r.SaveToFile(path);
            return true;
        } catch (const EFCreateError &) {
            return false;
        }
    });
    EXPECT_EQ(result, korvex::test::TLimitedSave::Failed);
    // A save that emptied or overwrote the target before all bytes were written would fail here.
    EXPECT_EQ(korvex::test::ReadFileBytes(path), Hex("00000000"));
}

} // namespace
