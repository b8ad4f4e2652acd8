// The piece buttons of a cut large file (with their save question) and the switch between the
// text and hexadecimal pages, each driven without the document window.

#include "documents/window/pages.h"

#include "documents/hex/hexeditorcore.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/exception.h"
#include "support/testenv.h"

#include <QDir>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace korvex::test;

namespace {

// --- piece buttons -------------------------------------------------------------------------

// The window's side: a real text store loaded from the piece files, and a record of calls.
class FakeHost : public IPieceHost
{
public:
    bool DocumentModified() const override { return Text.Modified(); }
    TSaveOutcome SaveDocument() override
    {
        // Counted before the outcome is looked at, so a failed or cancelled save still shows as
        // one call.
        ++Saves;
        // Failed and Cancelled leave the modified flag set, so the tests can check that the edit
        // survived.
        if (SaveResult == TSaveOutcome::Saved)
            Text.SetModified(false);
        return SaveResult;
    }
    void LoadPiece(const QString &path) override
    {
        // If the load throws, the next line is not reached and the modified flag stays as it was.
        Text.LoadFromFile(path);
        Text.SetModified(false);
    }
    QString PathText() const override { return Path; }
    // Path and text arrive through separate calls. A navigator that loads a piece without setting
    // its path, or the reverse, leaves the two disagreeing, and Shown() reports it.
    void SetPathText(const QString &path) override { Path = path; }
    void PieceShown() override { ++StatusRefreshes; }
    void FocusEditor() override { ++Focused; }
    int LastPiece() const override { return OwnLastPiece; }
    // -1 means the document has no cut of its own, and the range then comes from
    // Settings.nbDecoupe.
    int OwnLastPiece = -1;

    // mutable lets the const DocumentModified() and the fixture's const Shown() use the store as a
    // non-const object.
    mutable TSyntMemoStrings Text;
    QString Path;
    TSaveOutcome SaveResult = TSaveOutcome::Saved;
    int Saves = 0;
    int StatusRefreshes = 0;
    int Focused = 0;
};

// Answers each dialog at once from a preset value and keeps the text it was given. A test sets
// Answer and Typed before the click and reads the lists afterwards. The lists grow until cleared,
// so a loop that counts entries per case has to empty them first.
class FakeDialogs : public IPieceDialogs
{
public:
    TSaveAnswer AskSave(const QString &text) override
    {
        Asked.append(text);
        return Answer;
    }
    std::optional<QString> AskPieceNumber(const QString &title, const QString &prompt) override
    {
        // Title and prompt form one entry, so a number question counts once in Asked, in sequence
        // with the save questions.
        Asked.append(title + QLatin1Char('|') + prompt);
        return Typed;
    }
    void ShowError(const QString &text) override { Errors.append(text); }
    void ShowInfo(const QString &text) override { Infos.append(text); }

    TSaveAnswer Answer = TSaveAnswer::Yes;
    // An empty optional is a cancelled dialog; an optional holding an empty string is a dialog
    // confirmed with nothing typed. GoTo() must treat them differently: silence for the first, an
    // error for the second.
    std::optional<QString> Typed;
    QStringList Asked;
    QStringList Errors;
    QStringList Infos;
};

// Sets a navigator over three real piece files. Each file's text names its own number, so the text
// on screen tells which file was loaded.
class PieceButtons : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        for (int k = 0; k <= 2; ++k)
            WriteFileBytes(Piece(k), QByteArray("piece ") + QByteArray::number(k));
        // The number of the last piece, not the count of pieces: files 0, 1 and 2 give 2.
        Settings.nbDecoupe = 2;
    }
    QString Piece(int k) const { return TempFile(QStringLiteral("decoupe_big.txt.%1").arg(k)); }
    // Puts a piece on screen without going through the navigator, so no question, focus or refresh
    // is counted. It also drops the edit a previous case left.
    void Show(int k)
    {
        Host.LoadPiece(Piece(k));
        Host.Path = Piece(k);
    }
    // The piece on screen, by its text and by the path bar (they must agree).
    int Shown() const
    {
        // The number is read from the path, then the text must be what SetUp() wrote for it: a
        // path ending in .2 needs "piece 2". An unsaved edit fails this check, so tests that keep
        // an edit compare the text themselves.
        const int byPath = TPieceNavigator::PieceNumber(Host.Path);
        EXPECT_EQ(Host.Text.Text(), QStringLiteral("piece %1").arg(byPath));
        return byPath;
    }
    void Edit()
    {
        Host.Text.InsertTxt(QStringLiteral("edit "), 0);
        // Set by hand, so the test does not depend on the insertion marking the store.
        Host.Text.SetModified(true);
    }

    TDocumentSettings Settings;
    FakeHost Host;
    FakeDialogs Dialogs;
    // Declared last because it is built from the three members above, and members are initialised
    // in the order of their declaration.
    TPieceNavigator Nav {Host, Dialogs, Settings};
};

// Works on strings alone, with no files. Digits after the last dot of the file name are the
// number, and -1 means there is none. A dot in a folder name must not count:
// "/tmp/dir.3/decoupe_big" gives -1, not 3.
TEST(PiecePath, NumberIsTheExtensionOfTheFileName)
{
    struct Case
    {
        const char *path;
        int number;
    } cases[] = {
        {"/tmp/decoupe_big.txt.0", 0},
        {"/tmp/decoupe_big.txt.12", 12},
        {"/tmp/decoupe_big.txt", -1},
        {"/tmp/dir.3/decoupe_big", -1},
        {"/tmp/decoupe_big.", -1},
        {"/tmp/decoupe_big.txt.a1", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(TPieceNavigator::PieceNumber(QString::fromUtf8(c.path)), c.number);
    }
    // The old number is replaced rather than followed by the new one, and the leading blanks are
    // dropped.
    EXPECT_EQ(TPieceNavigator::PiecePath(QStringLiteral("  /t/decoupe_a.txt.4"), 5),
        QStringLiteral("/t/decoupe_a.txt.5"));
    // With no extension in the file name the number is appended, and the dot in the folder name is
    // left alone.
    EXPECT_EQ(TPieceNavigator::PiecePath(QStringLiteral("/t.d/noext"), 0),
        QStringLiteral("/t.d/noext.0"));
}

TEST_F(PieceButtons, PreviousAndNextStopAtTheEnds)
{
    struct Case
    {
        const char *label;
        int from;
        int delta;
        int expected;
    } cases[] = {
        {"< on the first piece", 0, -1, 0},
        {"< in the middle", 1, -1, 0},
        {"> in the middle", 1, +1, 2},
        {"> on the last piece", 2, +1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Show(c.from);
        // The host lives through all the cases, so its counters are compared with their values
        // before the click.
        const int focused = Host.Focused;
        const int refreshes = Host.StatusRefreshes;
        c.delta < 0 ? Nav.Previous() : Nav.Next();
        EXPECT_EQ(Shown(), c.expected);
        EXPECT_EQ(Host.Focused, focused + 1);
        // From piece 1, Next() reaches 2 and refreshes the status once. From piece 2 it stays, so
        // the count must not move, though the focus still returns to the editor.
        EXPECT_EQ(Host.StatusRefreshes, refreshes + (c.from != c.expected ? 1 : 0));
        EXPECT_FALSE(Host.Text.Modified());
    }
    EXPECT_TRUE(Dialogs.Asked.isEmpty()); // nothing changed: no question
}

TEST_F(PieceButtons, NextSkipsAMissingPieceAndAPathWithoutNumber)
{
    Show(1);
    // Piece 2 lies within the range, so it is the absence of its file that has to stop the step.
    QFile::remove(Piece(2));
    Nav.Next();
    EXPECT_EQ(Shown(), 1);
    Host.Path = TempFile(QStringLiteral("decoupe_big.txt"));
    Nav.Previous();
    // Shown() cannot be used here: the path has no number, so it would look for the text "piece
    // -1".
    EXPECT_EQ(Host.Path, TempFile(QStringLiteral("decoupe_big.txt")));
    // Both clicks lead nowhere, and both still hand the focus back.
    EXPECT_EQ(Host.Focused, 2);
}

TEST_F(PieceButtons, SaveQuestionDecidesWhetherThePieceChanges)
{
    struct Case
    {
        const char *label;
        TSaveAnswer answer;
        // In the No and Cancel rows this value must have no effect, because the save is not to be
        // called at all.
        TSaveOutcome save;
        int saves;
        bool moves;
    } cases[] = {
        {"Yes, saved", TSaveAnswer::Yes, TSaveOutcome::Saved, 1, true},
        {"Yes, save failed", TSaveAnswer::Yes, TSaveOutcome::Failed, 1, false},
        {"Yes, save cancelled", TSaveAnswer::Yes, TSaveOutcome::Cancelled, 1, false},
        {"No", TSaveAnswer::No, TSaveOutcome::Saved, 0, true},
        {"Cancel", TSaveAnswer::Cancel, TSaveOutcome::Saved, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Reloads piece 1 from disk. The fake save writes no file, so each case starts again from
        // the text "piece 1".
        Show(1);
        Edit();
        Host.Saves = 0;
        Host.SaveResult = c.save;
        Dialogs.Answer = c.answer;
        Dialogs.Asked.clear();
        Nav.Next();
        // Stops the test on a wrong count, since the next line reads the first entry.
        ASSERT_EQ(Dialogs.Asked.size(), 1);
        EXPECT_TRUE(Dialogs.Asked[0].contains(QStringLiteral("suivant")));
        EXPECT_EQ(Host.Saves, c.saves);
        if (c.moves) {
            // Also compares the text with "piece 2", so the edit made to piece 1 must not be
            // carried over.
            EXPECT_EQ(Shown(), 2);
        } else {
            // The piece and its changes stay on screen.
            EXPECT_EQ(Host.Path, Piece(1));
            EXPECT_EQ(Host.Text.Text(), QStringLiteral("edit piece 1"));
            EXPECT_TRUE(Host.Text.Modified());
        }
    }
}

TEST_F(PieceButtons, EachButtonAsksItsOwnQuestion)
{
    Show(1);
    Edit();
    // After Cancel the piece stays modified, so the next button has to ask again without another
    // edit.
    Dialogs.Answer = TSaveAnswer::Cancel;
    Nav.Previous();
    Nav.GoTo();
    Nav.Next();
    ASSERT_EQ(Dialogs.Asked.size(), 3); // Cancel: "=" asks no number
    EXPECT_TRUE(Dialogs.Asked[0].contains(QStringLiteral("précédent")));
    EXPECT_TRUE(Dialogs.Asked[1].contains(QStringLiteral("souhaité")));
    EXPECT_TRUE(Dialogs.Asked[2].contains(QStringLiteral("suivant")));
    // A cancelled question leaves the focus alone, unlike a click that stops at either end.
    EXPECT_EQ(Host.Focused, 0);
}

// Each case starts on piece 1, so a shown value of 1 means the entry was refused. Numbers outside
// 0 to 2 get an information message, and unusable entries get an error. -1 belongs with the errors
// while -2 gets the range message.
TEST_F(PieceButtons, GoToChecksTheNumberTyped)
{
    struct Case
    {
        const char *label;
        std::optional<QString> typed;
        int shown;
        int errors;
        int infos;
    } cases[] = {
        {"a piece", QStringLiteral("2"), 2, 0, 0},
        {"the first", QStringLiteral("0"), 0, 0, 0},
        {"a leading zero", QStringLiteral("02"), 2, 0, 0},
        {"above the last", QStringLiteral("3"), 1, 0, 1},
        {"below the first", QStringLiteral("-2"), 1, 0, 1},
        {"minus one", QStringLiteral("-1"), 1, 1, 0},
        {"letters", QStringLiteral("abc"), 1, 1, 0},
        {"nothing typed", QString(), 1, 1, 0},
        {"cancelled", std::nullopt, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Show(1);
        Dialogs.Errors.clear();
        Dialogs.Infos.clear();
        Dialogs.Asked.clear();
        Dialogs.Typed = c.typed;
        Nav.GoTo();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Dialogs.Errors.size(), c.errors);
        EXPECT_EQ(Dialogs.Infos.size(), c.infos);
        // The piece is unmodified, so the single entry is the number prompt and not a save
        // question.
        ASSERT_EQ(Dialogs.Asked.size(), 1);
        EXPECT_TRUE(Dialogs.Asked[0].contains(QStringLiteral("de 0 à 2")));
        for (const QString &info : Dialogs.Infos)
            EXPECT_TRUE(info.contains(QStringLiteral("entre 0 et 2"))) << info.toStdString();
        for (const QString &error : Dialogs.Errors)
            EXPECT_FALSE(error.isEmpty());
    }
}

// The document's own cut sets the range, whatever another large file opened since left in
// the settings.
TEST_F(PieceButtons, GoToTakesTheRangeOfTheDocumentsOwnCut)
{
    Show(1);
    // Taken from the settings, the range would be 0 to 0 and the 2 typed below would be refused.
    Settings.nbDecoupe = 0;
    Host.OwnLastPiece = 2;
    Dialogs.Typed = QStringLiteral("2");
    Nav.GoTo();
    EXPECT_EQ(Shown(), 2);
    ASSERT_EQ(Dialogs.Asked.size(), 1);
    EXPECT_TRUE(Dialogs.Asked[0].contains(QStringLiteral("de 0 à 2")));
    EXPECT_TRUE(Dialogs.Infos.isEmpty());
}

TEST_F(PieceButtons, GoToAMissingPieceKeepsTheText)
{
    Show(1);
    Edit();
    // No lets the move go ahead without a save, so the edit survives only if the load fails before
    // anything is replaced.
    Dialogs.Answer = TSaveAnswer::No;
    QFile::remove(Piece(2));
    Dialogs.Typed = QStringLiteral("2");
    // Next() stays silently on a missing piece, but here the exception reaches the caller. A path
    // set before the load would leave the text of piece 1 under the name of piece 2.
    EXPECT_THROW(Nav.GoTo(), EFOpenError);
    EXPECT_EQ(Host.Path, Piece(1));
    EXPECT_EQ(Host.Text.Text(), QStringLiteral("edit piece 1"));
    EXPECT_TRUE(Host.Text.Modified());
}

// --- the page switch -----------------------------------------------------------------------

struct FormCase
{
    const char *label;
    TTextCoding coding;
    // True goes with an empty mark below; the two have to agree, or the file written would not
    // match the form.
    bool skipSignature;
    // Encode() reads it for tcAnsi alone; the Unicode forms carry 0.
    int codePage;
    TTextFormat format;
    const char *breakText; // the line end the file uses
    const char *mark;      // the byte-order mark written, in hexadecimal
};

// Some tests pick rows by index, kForms[0] for UTF-8 without mark and kForms[4] for Windows-1252,
// so a new row belongs at the end.
const FormCase kForms[] = {
    {"UTF-8 without mark, CRLF", tcUTF8, true, 0, tfCR_NL, "\r\n", ""},
    {"UTF-8 with mark, LF", tcUTF8, false, 0, tfNL, "\n", "efbbbf"},
    {"UTF-16 BE without mark, LF", tcSwapUnicode, true, 0, tfNL, "\n", ""},
    {"UTF-16 LE with mark, CRLF", tcUnicode, false, 0, tfCR_NL, "\r\n", "fffe"},
    {"Windows-1252, CR", tcAnsi, true, 1252, tfCR, "\r", ""},
};

class PageSwitch : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Anything written "to the temporary folder" would land here.
        Tmp = TempFile(QStringLiteral("tmp/"));
        QDir().mkpath(Tmp);
        // The environment belongs to the whole process, so the old value is kept for TearDown() to
        // put back.
        FOldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", Tmp.toLocal8Bit());
        // Kept in a folder of its own, so a file left beside the document is told apart from one
        // left in the temporary folder.
        Doc = TempFile(QStringLiteral("docs/text.txt"));
    }
    void TearDown() override
    {
        qputenv("TMPDIR", FOldTmp);
        TempDirTest::TearDown();
    }

    // The document as opened: its file in the form's coding, read with that coding.
    QString Open(const FormCase &f)
    {
        const QString breakText = QString::fromLatin1(f.breakText);
        // The accent, the euro sign and the guillemets lie outside ASCII, so a wrong coding shows
        // at once. Windows-1252 has them all, which keeps that row free of loss.
        const QString text
            = QStringLiteral("café € «x»") + breakText + QStringLiteral("ligne 2") + breakText;
        WriteFileBytes(Doc, Expected(f, text));
        // Set before the load because the store is shared by the cases of a loop and would
        // otherwise keep the previous form.
        Text.TextCoding = f.coding;
        Text.SkipSignature = f.skipSignature;
        Text.CodePage = f.codePage;
        Text.LoadFromFile(Doc);
        Text.SetModified(false);
        EXPECT_EQ(Text.Text(), text);
        // Nothing above sets the line end, so the load has to find it in the file: "\r" must give
        // tfCR.
        EXPECT_EQ(Text.TextFormat, f.format);
        return text;
    }
    // The text in the form's coding, encoded apart from the store.
    static QByteArray Encode(const FormCase &f, const QString &text)
    {
        // Qt's encoders write no byte-order mark unless asked to, so Expected() puts the mark in
        // front itself.
        switch (f.coding) {
        case tcUTF8:
            return QStringEncoder(QStringConverter::Utf8).encode(text);
        case tcUnicode:
            return QStringEncoder(QStringConverter::Utf16LE).encode(text);
        case tcSwapUnicode:
            return QStringEncoder(QStringConverter::Utf16BE).encode(text);
        case tcAnsi:
            break;
        }
        // Reports a character the code page lacks. Such a text could not survive the round trip,
        // and the expected bytes would be wrong.
        bool replaced = false;
        const QByteArray bytes = WideToAnsi(text, f.codePage, &replaced);
        EXPECT_FALSE(replaced);
        return bytes;
    }
    static QByteArray Expected(const FormCase &f, const QString &text)
    {
        // For UTF-16 LE with mark this gives ff fe, then 63 00 for the "c" of "café". An empty
        // mark adds nothing.
        return QByteArray::fromHex(f.mark) + Encode(f, text);
    }
    void ExpectForm(const FormCase &f)
    {
        EXPECT_EQ(Text.TextCoding, f.coding);
        EXPECT_EQ(Text.SkipSignature, f.skipSignature);
        EXPECT_EQ(Text.CodePage, f.codePage);
        EXPECT_EQ(Text.TextFormat, f.format);
    }
    void AppendInHex(const QByteArray &bytes)
    {
        // Start and end on the same position make an empty selection, so the insertion appends
        // instead of replacing bytes.
        Hex.SetSelStart({Hex.Size(), 0});
        Hex.SetSelEnd({Hex.Size(), 0});
        // Latin-1 maps each byte to the character of the same value, so byte ef travels through
        // the string as U+00EF. A failed ASSERT leaves this helper alone, not the calling test.
        ASSERT_TRUE(Hex.ExecuteCommand(ecInsertString, QString::fromLatin1(bytes)));
        // No window passes the change on here, so the switch is told by hand; this call is
        // expected to mark the text as modified.
        Switch.HexChanged();
    }
    void ExpectNoFileLeft()
    {
        EXPECT_EQ(FolderEntries(Tmp), QStringList());
        EXPECT_EQ(FolderEntries(TempFile(QStringLiteral("docs/"))),
            QStringList {QStringLiteral("text.txt")});
    }

    QString Tmp;
    QString Doc;
    TSyntMemoStrings Text;
    TKHexEditorCore Hex;
    TPageSwitch Switch {Text, Hex};

private:
    QByteArray FOldTmp;
};

TEST_F(PageSwitch, RoundTripWithoutEditKeepsTextCodingAndModifiedState)
{
    for (const FormCase &f : kForms) {
        // Both states are tried because a switch in either direction may neither set nor clear the
        // flag.
        for (const bool modified : {false, true}) {
            SCOPED_TRACE(std::string(f.label) + (modified ? ", modified" : ", unmodified"));
            const QString text = Open(f);
            Text.SetModified(modified);
            Switch.ToHex();
            EXPECT_TRUE(Switch.HexShown());
            EXPECT_EQ(Hex.Data(), Expected(f, text)) << "the bytes a save would write";
            EXPECT_EQ(Text.Modified(), modified);
            Switch.ToText();
            EXPECT_EQ(Text.Text(), text);
            ExpectForm(f);
            EXPECT_EQ(Text.Modified(), modified);
            EXPECT_EQ(PageSwitch::Expected(f, text), TPageSwitch::TextBytes(Text));
            ExpectNoFileLeft();
        }
    }
}

TEST_F(PageSwitch, AnEditInHexIsReadBackInTheDocumentsCoding)
{
    for (const FormCase &f : kForms) {
        SCOPED_TRACE(f.label);
        const QString text = Open(f);
        // "é" is c3 a9 in UTF-8, e9 00 in UTF-16 LE and e9 in Windows-1252, so bytes read in the
        // wrong coding do not give it back.
        const QString added = QStringLiteral("é!");
        const QByteArray addedBytes = Encode(f, added);
        Switch.ToHex();
        AppendInHex(addedBytes);
        EXPECT_TRUE(Text.Modified()) << "a change in hex marks the document";
        Switch.ToHex(); // a second click on "Hexa" keeps the change
        // The text does not hold the added bytes yet; filling the page from it again would lose
        // them.
        EXPECT_EQ(Hex.Data(), Expected(f, text) + addedBytes);
        EXPECT_TRUE(Switch.ToText());
        EXPECT_FALSE(Switch.HexShown());
        EXPECT_EQ(Text.Text(), text + added);
        ExpectForm(f);
        EXPECT_TRUE(Text.Modified());
        EXPECT_EQ(TPageSwitch::TextBytes(Text), Expected(f, text) + addedBytes);
        ExpectNoFileLeft();
    }
}

TEST_F(PageSwitch, AfterASaveFromHexTheTextIsTheFilesAndUnmodified)
{
    const FormCase &f = kForms[0];
    const QString text = Open(f);
    const QByteArray addedBytes = Encode(f, QStringLiteral("!"));
    Switch.ToHex();
    AppendInHex(addedBytes);
    ASSERT_TRUE(Text.Modified());
    // What the window's save does on the hexadecimal page.
    Hex.SetModified(false);
    Text.SetModified(false);
    // Both flags are clear, yet the added "!" is still in the hexadecimal data alone, so the
    // switch cannot rely on the flags to decide whether to read it back.
    EXPECT_TRUE(Switch.ToText());
    EXPECT_EQ(Text.Text(), text + QStringLiteral("!"));
    EXPECT_FALSE(Text.Modified()) << "the text now equals the bytes saved";
}

TEST_F(PageSwitch, AMarkTypedInHexDoesNotChangeTheCoding)
{
    // EF BB BF typed at the start of a text without a mark: text, not a new coding.
    for (const FormCase &f : {kForms[0], kForms[4]}) {
        SCOPED_TRACE(f.label);
        Open(f);
        Switch.ToHex();
        Hex.SetSelStart({0, 0});
        Hex.SetSelEnd({0, 0});
        ASSERT_TRUE(
            Hex.ExecuteCommand(ecInsertString, QString::fromLatin1(QByteArray::fromHex("efbbbf"))));
        // Taken before the switch, as the reference for what the text must encode to afterwards.
        const QByteArray bytes = Hex.Data();
        Switch.HexChanged();
        Switch.ToText();
        ExpectForm(f);
        // The three bytes become U+FEFF in UTF-8 and three separate characters in Windows-1252.
        // Either way they must encode back to the same bytes.
        EXPECT_EQ(TPageSwitch::TextBytes(Text), bytes);
    }
}

TEST_F(PageSwitch, BytesTheCodingCannotReadStayOnTheHexPage)
{
    const FormCase &f = kForms[0];
    const QString text = Open(f);
    Switch.ToHex();
    // ff cannot occur in UTF-8, so these bytes have no reading in the document's coding, although
    // 41 alone would be "A".
    AppendInHex(QByteArray::fromHex("ff41"));
    // U+FFFD in their place would be written over them by the next save.
    EXPECT_FALSE(Switch.ToText());
    EXPECT_TRUE(Switch.HexShown());
    // The text must stay as it was before the refused switch; the new bytes are in the hexadecimal
    // data alone.
    EXPECT_EQ(Text.Text(), text);
    ExpectForm(f);
    EXPECT_TRUE(Text.Modified());
    EXPECT_FALSE(TPageSwitch::UnreadableBytesMessage().isEmpty());
    // Undone in hex, the bytes are the text's again.
    ASSERT_TRUE(Hex.ExecuteCommand(ecUndo));
    EXPECT_TRUE(Switch.ToText());
    EXPECT_EQ(Text.Text(), text);
    ExpectNoFileLeft();
}

} // namespace
