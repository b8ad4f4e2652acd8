// The INI reader and writer: case-blind names, defaults, foreign lines, encodings, round trips.

#include "platform/core/inifile.h"
#include "platform/core/textfile.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

class IniFileTest : public korvex::test::TempDirTest
{
protected:
    // Only a path inside the test's own folder. The file exists once a test or the code under test
    // writes it, which the missing-file and memory-form tests rely on.
    QString Ini() const { return TempFile(QStringLiteral("korvex.ini")); }
};

TEST_F(IniFileTest, SectionAndKeySpellingsNameOneEntry)
{
    // The third line carries blanks before the key, around the equals sign and after the value, so
    // the "0" expected below shows that names and values are both trimmed.
    WriteFileBytes(Ini(),
        "[GENERAL]\r\nLangue=francais.lng\r\n  savePosFen = 0 \r\n"
        "[Editeur]\r\nTaille=12\r\n");
    TIniFile ini(Ini());
    struct Case
    {
        const char *section, *key, *expected;
    } cases[] = {
        {"GENERAL", "Langue", "francais.lng"},
        {"General", "langue", "francais.lng"},
        {"general", "LANGUE", "francais.lng"},
        {" General ", "Langue", "francais.lng"},
        {"General", "SavePosFen", "0"},
        {"EDITEUR", "taille", "12"},
        {"Editeur", "Absent", "def"},
        {"Absent", "Langue", "def"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                      QStringLiteral("def")),
            QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("editeur")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("general"), QStringLiteral("SAVEPOSFEN")));
    // Taille does exist, but under Editeur: a key must not be found through another section.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("general"), QStringLiteral("Taille")));
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreatedByReads)
{
    TIniFile ini(Ini());
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("x")),
        QStringLiteral("x"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("b"), 42), 42);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("A"), QStringLiteral("b"), true));
    // The list starts with an entry so that the empty result proves ReadSections replaces the
    // content instead of adding to it.
    QStringList list {QStringLiteral("stale")};
    ini.ReadSections(list);
    EXPECT_TRUE(list.isEmpty());
    // Erasing or deleting what is absent must not save either; otherwise an empty file would
    // appear at the path checked next.
    ini.EraseSection(QStringLiteral("A"));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("b"));
    EXPECT_FALSE(QFileInfo::exists(Ini()));
}

TEST_F(IniFileTest, ValueForms)
{
    // Each line is one form of value. "12a" gives the caller's default and not 12, because a
    // number must use up the whole text.
    WriteFileBytes(Ini(),
        "[S]\nhex=$FF\nneg=-3\nbad=12a\nb2=2\nb0=0\nbx=oui\nempty=\n"
        "eq=a=b=c\n");
    TIniFile ini(Ini());
    const QString S = QStringLiteral("S");
    EXPECT_EQ(ini.ReadInteger(S, QStringLiteral("hex"), 0), 255);
    EXPECT_EQ(ini.ReadInteger(S, QStringLiteral("neg"), 0), -3);
    EXPECT_EQ(ini.ReadInteger(S, QStringLiteral("bad"), 7), 7);
    // An empty value is no number, so the integer read falls back to 7, while the string read
    // further down finds the key and returns the empty text, not its default.
    EXPECT_EQ(ini.ReadInteger(S, QStringLiteral("empty"), 7), 7);
    EXPECT_TRUE(ini.ReadBool(S, QStringLiteral("b2"), false));
    EXPECT_FALSE(ini.ReadBool(S, QStringLiteral("b0"), true));
    // "oui" is not a number, so the default decides; "2" above counts as true because it is not
    // zero.
    EXPECT_TRUE(ini.ReadBool(S, QStringLiteral("bx"), true));
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("empty"), QStringLiteral("d")), QString());
    // The line is cut at the first equals sign; later ones belong to the value.
    EXPECT_EQ(ini.ReadString(S, QStringLiteral("eq"), QString()), QStringLiteral("a=b=c"));

    ini.WriteBool(S, QStringLiteral("w"), true);
    ini.WriteInteger(S, QStringLiteral("n"), -17);
    ini.WriteString(S, QStringLiteral("blank"), QStringLiteral(" "));
    // A second object on the same path sees only what is on disk, which proves that the direct
    // form saves at each write without UpdateFile.
    TIniFile again(Ini());
    EXPECT_EQ(again.ReadString(S, QStringLiteral("w"), QString()), QStringLiteral("1"));
    EXPECT_EQ(again.ReadInteger(S, QStringLiteral("n"), 0), -17);
    // The single blank is lost to trimming, yet the key is still there, so the answer is empty and
    // not "d".
    EXPECT_EQ(again.ReadString(S, QStringLiteral("blank"), QStringLiteral("d")), QString());
}

TEST_F(IniFileTest, ForeignLinesSurviveAWriteAndOrderIsKept)
{
    const QByteArray before = "; comment at the top\r\n"
                              "stray line\r\n"
                              "\r\n"
                              "[General]\r\n"
                              "# another comment\r\n"
                              "a=1\r\n"
                              "no equals sign here\r\n"
                              "b=2\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "z=9\r\n";
    WriteFileBytes(Ini(), before);
    {
        TIniFile ini(Ini());
        // An existing key changes only its value: the line becomes a=10, keeping the file's own
        // spelling of the key and of the header even though the caller wrote GENERAL and A.
        ini.WriteString(QStringLiteral("GENERAL"), QStringLiteral("A"), QStringLiteral("10"));
        // A new key goes after the last key of its section and before the blank line that sets off
        // the next header, so c=3 lands right under b=2.
        ini.WriteString(QStringLiteral("general"), QStringLiteral("c"), QStringLiteral("3"));
        // An unknown section is added at the end of the file, with a blank line put before its
        // header.
        ini.WriteString(QStringLiteral("Nouvelle"), QStringLiteral("k"), QStringLiteral("v"));
    }
    EXPECT_EQ(ReadFileBytes(Ini()),
        QByteArray("; comment at the top\r\n"
                   "stray line\r\n"
                   "\r\n"
                   "[General]\r\n"
                   "# another comment\r\n"
                   "a=10\r\n"
                   "no equals sign here\r\n"
                   "b=2\r\n"
                   "c=3\r\n"
                   "\r\n"
                   "[Other]\r\n"
                   "z=9\r\n"
                   "\r\n"
                   "[Nouvelle]\r\n"
                   "k=v\r\n"));
    // The memory form reads the same saved file. Comments and lines without an equals sign stay in
    // the file but never show up in the key and value lists checked here.
    TMemIniFile mem(Ini());
    QStringList list;
    mem.ReadSections(list);
    EXPECT_EQ(list,
        (QStringList {
            QStringLiteral("General"), QStringLiteral("Other"), QStringLiteral("Nouvelle")}));
    mem.ReadSection(QStringLiteral("general"), list);
    EXPECT_EQ(list, (QStringList {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    mem.ReadSectionValues(QStringLiteral("general"), list);
    EXPECT_EQ(
        list, (QStringList {QStringLiteral("a=10"), QStringLiteral("b=2"), QStringLiteral("c=3")}));
}

TEST_F(IniFileTest, EraseAndDelete)
{
    // The section comes in two blocks, [A] and [a], which count as one section because names
    // ignore case.
    WriteFileBytes(Ini(), "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n");
    TIniFile ini(Ini());
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("x")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("y")));
    // Both blocks have to go, including w=4 in the second. Removing only the first would bring the
    // section back to life with the later block's keys.
    ini.EraseSection(QStringLiteral("A"));
    EXPECT_EQ(ReadFileBytes(Ini()), QByteArray("[B]\r\nz=3\r\n"));
}

TEST_F(IniFileTest, Encodings)
{
    // Four codings of one text. In the windows-1252 row the byte E9 followed by "t" is not valid
    // UTF-8, which is what tells it from the unmarked UTF-8 row. The UTF-16 row states its length,
    // 24 bytes (the mark and 11 two-byte units), because the zero bytes inside would otherwise end
    // the literal early.
    struct Case
    {
        const char *label;
        QByteArray bytes;
    } cases[] = {
        {"utf-8", "[S]\nk=\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n"},
        {"utf-8 bom", "\xEF\xBB\xBF[S]\nk=\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n"},
        {"windows-1252", "[S]\nk=\xE9t\xE9 \x80\n"},
        {"utf-16le bom", QByteArray("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE9\0t\0\xE9\0 \0\xAC\x20", 24)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        WriteFileBytes(Ini(), c.bytes);
        TMemIniFile ini(Ini());
        EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("K"), QString()),
            QStringLiteral("été €"));
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k2"), QStringLiteral("ç"));
        ini.UpdateFile();
        // The expected bytes are the same for every row: a save gives UTF-8 without a mark and
        // CRLF line ends, whatever coding and line ends were read.
        EXPECT_EQ(ReadFileBytes(Ini()),
            QByteArray("[S]\r\nk=\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\r\n"
                       "k2=\xC3\xA7\r\n"));
    }
}

TEST_F(IniFileTest, MemoryFormWritesOnlyOnUpdate)
{
    TMemIniFile mem(Ini());
    mem.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(QFileInfo::exists(Ini()));
    mem.UpdateFile();
    EXPECT_EQ(ReadFileBytes(Ini()), QByteArray("[S]\r\nk=v\r\n"));

    // Without a path the object works on lines alone: SetStrings parses them as a file's text
    // would be.
    TMemIniFile lines;
    lines.SetStrings({QStringLiteral("[X]"), QStringLiteral("a = b")});
    EXPECT_EQ(
        lines.ReadString(QStringLiteral("x"), QStringLiteral("A"), QString()), QStringLiteral("b"));
    // The blanks around the equals sign are gone from the line handed back; the original spacing
    // of a key line is not kept.
    EXPECT_EQ(lines.GetStrings(), (QStringList {QStringLiteral("[X]"), QStringLiteral("a=b")}));
}

TEST_F(IniFileTest, ReadsSeeAnotherWritersChanges)
{
    TIniFile reader(Ini());
    // This read happens before the file exists, so the reader has a miss it could wrongly
    // remember. The same object must return the new value after the writer has saved.
    EXPECT_EQ(reader.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")),
        QStringLiteral("d"));
    TIniFile writer(Ini());
    writer.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(reader.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")),
        QStringLiteral("v"));
}

TEST_F(IniFileTest, ValueWithLineBreakStaysOneLine)
{
    TIniFile ini(Ini());
    // Each break character turns into one blank: CR and LF give the two before [T], the lone LF
    // gives the one after it. Left as they are, they would split the value and make [T] a real
    // section header.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a\r\n[T]\nb"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("T")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()),
        QStringLiteral("a  [T] b"));
}

TEST_F(IniFileTest, RefusedWriteRaisesNamingTheFile)
{
    const QString path = TempFile(QStringLiteral("missing-folder/x.ini"));
    // The folder has to be absent, so that the write has no place to put its file.
    QDir(TempFile(QStringLiteral("missing-folder"))).removeRecursively();
    TIniFile ini(path);
    try {
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
        FAIL() << "no exception";
    } catch (const EIniFileException &e) {
        // In the language texts' French, naming the file.
        EXPECT_TRUE(
            e.Message().startsWith(QStringLiteral("Impossible d'écrire le fichier ") + path))
            << e.Message().toStdString();
    }
}

TEST_F(IniFileTest, AFullDiskLeavesTheOldFileAndReportsTheFailure)
{
    const QString path = TempFile(QStringLiteral("out/korvex.ini"));
    const QByteArray old = "[S]\r\nk=old\r\n";
    WriteFileBytes(path, old);
    // 5000 characters against a limit of 1024 bytes, so the new content cannot fit.
    const QString big(5000, u'v');
    // Both forms: the memory form on UpdateFile, the direct form on each write.
    const auto memory = korvex::test::SaveWithFileSizeLimit(1024, [&] {
        TMemIniFile ini(path);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), big);
        ini.UpdateFile();
        return true;
    });
    EXPECT_EQ(memory, korvex::test::TLimitedSave::Failed) << ToString(memory);
    const auto direct = korvex::test::SaveWithFileSizeLimit(1024, [&] {
        TIniFile ini(path);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), big);
        return true;
    });
    EXPECT_EQ(direct, korvex::test::TLimitedSave::Failed) << ToString(direct);
    EXPECT_EQ(ReadFileBytes(path), old);
    // The listing must hold the INI file alone: a failed save may not leave its temporary beside
    // it.
    EXPECT_EQ(korvex::test::FolderEntries(TempFile(QStringLiteral("out"))),
        QStringList {QStringLiteral("korvex.ini")});
}

TEST_F(IniFileTest, OnlyTheFirstByteOrderMarkIsAMark)
{
    // Own text files: the character after a mark is text, in every marked coding.
    EXPECT_EQ(DecodeOwnText("\xEF\xBB\xBF\xEF\xBB\xBFx"), QStringLiteral(u"\uFEFFx"));
    // Three units of two bytes: the mark, a U+FEFF that is text, and x. The length is given
    // because x contains a zero byte; the next line is the same in the other byte order.
    EXPECT_EQ(DecodeOwnText(QByteArray("\xFF\xFE\xFF\xFEx\x00", 6)), QStringLiteral(u"\uFEFFx"));
    EXPECT_EQ(DecodeOwnText(QByteArray("\xFE\xFF\xFE\xFF\x00x", 6)), QStringLiteral(u"\uFEFFx"));

    // An INI file whose text begins with U+FEFF keeps it through a write.
    WriteFileBytes(Ini(), "\xEF\xBB\xBF\xEF\xBB\xBF[S]\r\nk=v\r\n");
    {
        TMemIniFile ini(Ini());
        EXPECT_FALSE(ini.SectionExists(QStringLiteral("S"))); // the header is "\uFEFF[S]"
        ini.UpdateFile();
    }
    // Both marks must still be there. With one left, the next read would take it for the coding
    // mark and the text would lose its first character.
    EXPECT_EQ(ReadFileBytes(Ini()), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[S]\r\nk=v\r\n"));
}

// Look-ups go through an index: reading every key of a section of many keys costs a few line
// visits per key however long the section, and the index answers as the line scan did (first
// line of a key, any spelling) through writes and deletions.
TEST(IniDocument, KeyLookupsStayLinearInTheSection)
{
    // Two sizes under the same bound per key. Scanning from the top for each key would visit about
    // 200 million lines for 20000 keys, where the bound below allows 40000.
    for (const int n : {1000, 20000}) {
        SCOPED_TRACE(n);
        QString text = QStringLiteral("[Markers]\r\n");
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("%1=v%1\r\n").arg(i);
        TIniDocument doc;
        doc.Parse(text);
        // Taken after Parse, so that only visits made by the look-ups are counted.
        const int64_t before = doc.KeyProbes();
        bool found = false;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(doc.Read(QStringLiteral("markers"), QString::number(i), found),
                QStringLiteral("v%1").arg(i));
        EXPECT_LE(doc.KeyProbes() - before, 2 * int64_t(n));
    }

    TIniDocument doc;
    doc.Parse(QStringLiteral("[S]\r\nKey=first\r\nx=1\r\nKEY=second\r\n\r\n"));
    bool found = false;
    EXPECT_EQ(
        doc.Read(QStringLiteral("s"), QStringLiteral(" key "), found), QStringLiteral("first"));
    doc.Write(QStringLiteral("S"), QStringLiteral("New"), QStringLiteral("n"));
    EXPECT_EQ(doc.Read(QStringLiteral("S"), QStringLiteral("new"), found), QStringLiteral("n"));
    EXPECT_EQ(doc.Read(QStringLiteral("S"), QStringLiteral("x"), found), QStringLiteral("1"));
    // Only the first line of the key is removed. The index must then lead to KEY=second, which the
    // first line had hidden, and still find the lines below that moved up.
    EXPECT_TRUE(doc.DeleteKey(QStringLiteral("S"), QStringLiteral("key")));
    EXPECT_EQ(
        doc.Read(QStringLiteral("S"), QStringLiteral("Key"), found), QStringLiteral("second"));
    EXPECT_EQ(doc.Read(QStringLiteral("S"), QStringLiteral("NEW"), found), QStringLiteral("n"));
    // The write goes to the surviving line where it stands and keeps its spelling, hence KEY=third
    // in the text below and no new line.
    doc.Write(QStringLiteral("S"), QStringLiteral("key"), QStringLiteral("third"));
    EXPECT_EQ(doc.Read(QStringLiteral("S"), QStringLiteral("KEY"), found), QStringLiteral("third"));
    EXPECT_EQ(doc.Text(), QStringLiteral("[S]\r\nx=1\r\nKEY=third\r\nNew=n\r\n\r\n"));
    EXPECT_TRUE(doc.EraseSection(QStringLiteral("s")));
    // After the section is erased, a read gives an empty text and clears found; the index may not
    // answer from the removed lines.
    EXPECT_FALSE(doc.Read(QStringLiteral("S"), QStringLiteral("x"), found).size());
    EXPECT_FALSE(found);
}

// The section last asked for is remembered as asked: a section added, erased or parsed anew
// after a look-up is seen by the next one, and a parse keeps every line where it stood.
TEST(IniDocument, SectionLookupsFollowChanges)
{
    TIniDocument doc;
    // Starts as true so that the false checked below must come from Read itself.
    bool found = true;
    doc.Read(QStringLiteral("Later"), QStringLiteral("k"), found);
    EXPECT_FALSE(found);
    // The section was just looked up and missed. Adding it has to drop that remembered miss, or
    // the next read would still find nothing.
    doc.Write(QStringLiteral("later"), QStringLiteral("k"), QStringLiteral("1"));
    EXPECT_EQ(doc.Read(QStringLiteral("Later"), QStringLiteral("K"), found), QStringLiteral("1"));
    EXPECT_TRUE(doc.EraseSection(QStringLiteral("LATER")));
    doc.Read(QStringLiteral("Later"), QStringLiteral("k"), found);
    EXPECT_FALSE(found);

    // Holds the odd cases together: lines before the first header, a header with blanks and a
    // tail, a line with an empty key, and section A twice. Only "k = 2 " comes back changed, as
    // "k=2".
    const QString text = QStringLiteral("; head\r\nstray\r\n[A]\r\nk=1\r\n# note\r\nno key\r\n"
                                        "\r\n [ b ] tail\r\nk = 2 \r\n=x\r\n[A]\r\nk=3\r\n");
    doc.Parse(text);
    EXPECT_EQ(doc.Text(), QString(text).replace(QStringLiteral("k = 2 "), QStringLiteral("k=2")));
    // Section A has k in both blocks; the first in file order wins, and the name is listed once.
    EXPECT_EQ(doc.Read(QStringLiteral("a"), QStringLiteral("k"), found), QStringLiteral("1"));
    EXPECT_EQ(doc.Read(QStringLiteral("B"), QStringLiteral("k"), found), QStringLiteral("2"));
    EXPECT_EQ(doc.SectionNames(), (QStringList {QStringLiteral("A"), QStringLiteral("b")}));
    // A new parse replaces the whole document, so A must be gone afterwards. The last line has no
    // line end and still counts.
    doc.Parse(QStringLiteral("[B]\nk=new"));
    EXPECT_EQ(doc.Read(QStringLiteral("B"), QStringLiteral("k"), found), QStringLiteral("new"));
    doc.Read(QStringLiteral("a"), QStringLiteral("k"), found);
    EXPECT_FALSE(found);
}

TEST(TextFile, SplitLinesAndDecoding)
{
    EXPECT_EQ(SplitLines(QString()), QStringList());
    EXPECT_EQ(SplitLines(QStringLiteral("a\r\nb\rc\nd\n")),
        (QStringList {
            QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    // A break ends a line and does not begin another, so two breaks make two empty lines, not
    // three.
    EXPECT_EQ(SplitLines(QStringLiteral("\n\n")), (QStringList {QString(), QString()}));
    // Byte 81 has no character in windows-1252 and becomes the control character with the same
    // number, so no byte is dropped.
    EXPECT_EQ(DecodeWindows1252("\x80\x81\x9F\xFF"), QStringLiteral("€\u0081Ÿÿ"));
    QString text;
    EXPECT_TRUE(DecodeUtf8Checked("\xC3\xA9", text));
    EXPECT_FALSE(DecodeUtf8Checked("a\xE9z", text));
    // A failed check still fills the text, with U+FFFD in place of the bad byte.
    EXPECT_EQ(text, QStringLiteral("a\uFFFDz"));
}

} // namespace
