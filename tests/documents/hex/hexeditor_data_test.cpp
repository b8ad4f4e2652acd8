// The editor's data and selection layer, without a widget.

#include "documents/hex/hexeditorcore.h"
#include "platform/gui/graphics.h"

#include "support/testenv.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <sys/stat.h>

using korvex::test::TempDirTest;

namespace {

// Takes the bytes as numbers, so data with zeros and values above 0x7F can be written plainly; a C
// string would end at the first zero. The cast keeps the low eight bits, so 0xFF becomes the
// single byte FF.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

// The base class supplies TempFile and TempPath. Tests that touch the disk use this fixture, while
// those that need only memory are plain TESTs and build their own editor.
class HexEditorFiles : public TempDirTest
{
};

TEST_F(HexEditorFiles, SaveAndLoadAreTheBytesThemselves)
{
    TKHexEditorCore editor;
    // A zero, a byte with the high bit set and a CR LF pair: content that would change if saving
    // or loading stopped at a zero or translated line ends.
    const QByteArray bytes = Bytes({0, 1, 0xFF, 0x0D, 0x0A, 0x41});
    editor.SetData(bytes);
    const QString path = TempFile(QStringLiteral("data.bin"));
    editor.SaveToFile(path);
    EXPECT_EQ(korvex::test::ReadFileBytes(path), bytes);

    TKHexEditorCore other;
    int changes = 0;
    // Attached before the load, so the count of 1 below means that one load gives one
    // notification, not one for each internal step.
    other.OnChange = [&](TKHexEditorCore *) { ++changes; };
    other.LoadFromFile(path);
    EXPECT_EQ(other.Data(), bytes);
    EXPECT_EQ(changes, 1);
    // A load that fails must throw and leave the bytes of the earlier load in place, so the editor
    // may not clear its data before it knows the file can be read.
    EXPECT_THROW(other.LoadFromFile(TempFile(QStringLiteral("missing.bin"))), Exception);
    EXPECT_EQ(other.Data(), bytes);
}

namespace {

// A device that announces no size, as files under /proc do, yet holds bytes.
class TUnannouncedBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    // A reader that sizes its buffer or its loop from this value would stop with nothing read.
    qint64 size() const override { return 0; }
    // With a size of 0 the inherited test would report the end at once. Answering false means that
    // only a read returning no more bytes can end the loading loop.
    bool atEnd() const override { return false; }
};

} // namespace

TEST_F(HexEditorFiles, ReadsToTheEndWhateverSizeIsAnnounced)
{
    // Large enough that a reader working in modest chunks has to go round several times. The
    // values follow i * 7 cut to eight bits, so byte 37 is 259 - 256 = 3, and the pattern repeats
    // after 256 bytes.
    QByteArray bytes(200000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    // The buffer works on this array through the pointer, so the array has to outlive the device
    // and stay unchanged until the load is over.
    TUnannouncedBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    TKHexEditorCore editor;
    editor.LoadFromStream(device);
    EXPECT_EQ(editor.Data(), bytes);

    // A file of the kernel's: its size reads 0, its content does not.
    TKHexEditorCore proc;
    // Needs a Linux /proc, where this file starts with the "Name:" line. A failure prints the
    // first 40 bytes that were read.
    proc.LoadFromFile(QStringLiteral("/proc/self/status"));
    EXPECT_TRUE(proc.Data().startsWith("Name:")) << proc.Data().left(40).toStdString();
}

TEST_F(HexEditorFiles, RefusesWhatIsNotARegularFileWithoutWaiting)
{
    const QString fifo = TempFile(QStringLiteral("pipe"));
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. A
    // load that opened the path before looking at its type would hang the test instead of failing
    // it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TKHexEditorCore editor;
    editor.SetData(QByteArray("kept"));
    // Three kinds of refusal: a pipe that would block, a folder, and a device whose content never
    // ends, so that reading to the end would not return.
    for (const QString &path : {fifo, TempPath(), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        // Written out instead of EXPECT_THROW because the message is compared too; reaching
        // ADD_FAILURE means that no exception came.
        try {
            editor.LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(),
                QStringLiteral("Impossible d'ouvrir le fichier %1 : ce n'est pas un fichier "
                               "ordinaire")
                    .arg(path));
        }
        // Checked after each path: a refused load leaves the previous data as it was.
        EXPECT_EQ(editor.Data(), QByteArray("kept"));
    }
}

TEST_F(HexEditorFiles, AFullDiskLeavesTheOldFileAndReportsTheFailure)
{
    // A subfolder of its own, so that the listing at the end shows just what this save left
    // behind.
    const QString path = TempFile(QStringLiteral("out/data.bin"));
    const QByteArray old(5000, 'o');
    korvex::test::WriteFileBytes(path, old);
    TKHexEditorCore editor;
    // Same length as the old content but another letter, so the comparison tells old from new even
    // if only part of the file had been replaced.
    editor.SetData(QByteArray(5000, 'n'));
    // The limit of 1024 bytes stops a 5000 byte write part of the way. The callback returns true
    // only if SaveToFile did not throw, so the expected Failed shows that the error reached the
    // caller.
    const auto result = korvex::test::SaveWithFileSizeLimit(1024, [&] {
        editor.SaveToFile(path);
        return true;
    });
    EXPECT_EQ(result, korvex::test::TLimitedSave::Failed) << ToString(result);
    EXPECT_EQ(korvex::test::ReadFileBytes(path), old);
    // Besides keeping the old bytes, a failed save must not leave a partly written temporary file
    // next to them.
    EXPECT_EQ(korvex::test::FolderEntries(TempFile(QStringLiteral("out"))),
        QStringList {QStringLiteral("data.bin")});
}

TEST(HexEditorData, LoadingAnEmptyStreamEmptiesTheEditor)
{
    TKHexEditorCore editor;
    editor.SetData(QByteArray("abc"));
    // The inserted character and the moved caret give the load something to reset. On a fresh
    // editor the checks on the caret and the undo list would pass without any work being done.
    editor.ExecuteCommand(ecInsertChar, 5);
    editor.SetSelEnd({3, 0});
    int changes = 0;
    // Set after the preparation, so only the load is counted.
    editor.OnChange = [&](TKHexEditorCore *) { ++changes; };
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    editor.LoadFromStream(empty);
    EXPECT_TRUE(editor.Empty());
    // Even without data there is one line, which holds position 0 for the caret.
    EXPECT_EQ(editor.LineCount(), 1);
    EXPECT_EQ(editor.CaretPos(), MakeSelection(0, 0));
    EXPECT_FALSE(editor.UndoList().CanPeek());
    EXPECT_FALSE(editor.RedoList().CanPeek());
    EXPECT_EQ(changes, 1);
}

TEST(HexEditorData, PositionsAreValidatedAndSelectionLengthsAdd)
{
    TKHexEditorCore editor;
    editor.SetData(QByteArray(20, 'x'));
    // With 20 bytes the indexes run from 0 to 20, where 20 is the place after the last byte and
    // has no second digit. Each case breaks one rule and gives the nearest valid position, except
    // that without an area the result is index -1.
    struct Case
    {
        const char *label;
        TKHexEditorSelection in;
        TKHexEditorArea area;
        TKHexEditorSelection out;
    } cases[] = {
        {"end on the low digit", {20, 1}, eaDigits, {20, 0}},
        {"negative index", {-5, 1}, eaDigits, {0, 1}},
        {"beyond the end", {99, 1}, eaText, {20, 0}},
        {"digit out of range", {3, 7}, eaDigits, {3, 1}},
        {"no area", {3, 1}, eaNone, {-1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // ValidateSelection corrects its argument in place, so it gets a copy and the table stays
        // as written.
        TKHexEditorSelection sel = c.in;
        editor.ValidateSelection(sel, c.area);
        EXPECT_EQ(sel, c.out);
    }
    EXPECT_TRUE(editor.SelectionValid({20, 0}, eaDigits));
    EXPECT_FALSE(editor.SelectionValid({20, 1}, eaDigits));
    EXPECT_FALSE(editor.SelectionValid({0, 0}, eaNone));

    editor.SetSelStart({10, 1});
    // Lengths add in digits, two to a byte: 10.1 is digit 21, one more is digit 22, which is 11.0.
    // The carry into the next index also makes this a real selection, although it covers a single
    // digit.
    editor.SetSelLength({0, 1});
    EXPECT_EQ(editor.SelEnd(), MakeSelection(11, 0));
    EXPECT_TRUE(editor.SelAvail());
}

TEST(HexEditorData, SelectedTextComesInFourForms)
{
    TKHexEditorCore editor;
    editor.SetData(Bytes({0x41, 0x00, 0xFF, 0x12}));
    editor.SetSelStart({0, 1});
    editor.SetSelEnd({2, 1});
    TKHexEditorSelText t = editor.SelText();
    // The length is given because the text contains a zero character, at which a plain C string
    // would end.
    EXPECT_EQ(t.AsBinaryRaw, QString::fromLatin1("\x41\x00", 2));
    // The binary forms take whole bytes from the start index up to, but not including, the end
    // index: bytes 0 and 1. The mapped form shows the zero byte as a dot.
    EXPECT_EQ(t.AsBinaryMapped, QStringLiteral("A."));
    // The digit form follows the exact digits: the low digit of 41, both of 00 and the high digit
    // of FF give "100f". The aligned form ignores the half bytes and gives "4100".
    EXPECT_EQ(t.AsDigits, QStringLiteral("100f"));
    EXPECT_EQ(t.AsDigitsByteAligned, QStringLiteral("4100"));

    // The real start is the end with the lower index, whatever the direction.
    editor.SetSelStart({3, 0});
    editor.SetSelEnd({1, 0});
    EXPECT_EQ(editor.GetRealSelStart(), MakeSelection(1, 0));
    EXPECT_EQ(editor.SelText().AsDigits, QStringLiteral("00ff"));

    editor.SetSelStart({2, 0});
    editor.SetSelEnd({2, 1}); // inside one byte: not a selection
    EXPECT_FALSE(editor.SelAvail());
    EXPECT_TRUE(editor.SelText().AsBinaryMapped.isEmpty());
}

TEST(HexEditorData, LinesReadAndWriteWholeLines)
{
    TKHexEditorCore editor;
    editor.SetLineSize(4);
    editor.SetData(QByteArray("abcdefghij"));
    // The count is size / line size + 1, here 10 / 4 + 1 = 3. The same rule gives the second line
    // for exactly four bytes at the end of the test.
    EXPECT_EQ(editor.LineCount(), 3);
    EXPECT_EQ(editor.Lines(1), QByteArray("efgh"));
    EXPECT_EQ(editor.Lines(2), QByteArray("ij"));
    // A line past the end reads as empty and is not an error.
    EXPECT_TRUE(editor.Lines(3).isEmpty());
    // The last line holds two bytes and is given five. It grows to the full four, the fifth byte
    // is dropped, and the data ends at 12 bytes.
    editor.SetLines(2, QByteArray("XYZWV"));
    EXPECT_EQ(editor.Data(), QByteArray("abcdefghXYZW"));
    editor.SetData(QByteArray("abcd"));
    EXPECT_EQ(editor.LineCount(), 2); // a line for the place after the last byte
}

TEST(HexEditorData, PropertiesClampToTheirRanges)
{
    TKHexEditorCore editor;
    editor.SetAddressSize(1);
    EXPECT_EQ(editor.AddressSize(), 2);
    editor.SetLineSize(500);
    EXPECT_EQ(editor.LineSize(), 128);
    // The grouping may not exceed the line size, so the line is shortened first and the 8 asked
    // for becomes 4.
    editor.SetLineSize(4);
    editor.SetDigitGrouping(8);
    EXPECT_EQ(editor.DigitGrouping(), 4);
    editor.SetUndoLimit(50);
    EXPECT_EQ(editor.UndoLimit(), 100);
    editor.SetUndoLimit(20000);
    EXPECT_EQ(editor.UndoLimit(), 10000);
    // One setting governs both lists: the redo list takes the clamped limit as well.
    EXPECT_EQ(editor.RedoList().Limit(), 10000);
    editor.SetScrollSpeed(10);
    EXPECT_EQ(editor.ScrollSpeed(), 50);

    // The edit area follows the shown columns.
    editor.SetDrawStyles(edAddress | edText);
    EXPECT_EQ(editor.EditArea(), eaText);
    editor.SetDrawStyles(edAddress);
    EXPECT_EQ(editor.EditArea(), eaNone);
    editor.SetDrawStyles(KHexEditorDefaultDrawStyles);
    // Asking for no area while the digits are shown selects the digits, so a visible editing
    // column does not end up without an edit area.
    editor.SetEditArea(eaNone);
    EXPECT_EQ(editor.EditArea(), eaDigits);
}

TEST(HexEditorColors, SchemesAndTheBrightenedCache)
{
    TKHexEditorColors colors;
    EXPECT_EQ(colors.GetColorEx(ciDigitTextEven), RGBColor(128, 0, 0));
    EXPECT_EQ(ColorSpecOf(20).Name, QString());
    EXPECT_EQ(colors.GetColorName(ciVertLines), QStringLiteral("Vertical lines"));

    colors.SetColorScheme(ecsGrayed);
    // In this scheme the colour set for a role no longer counts: this background becomes the
    // window colour and this text the system's grey.
    EXPECT_EQ(colors.GetColor(ciSelBkGnd), clWindow);
    EXPECT_EQ(colors.GetColor(ciDigitTextOdd), clGrayText);

    colors.SetColorScheme(ecsBright);
    const QColor bright = ColorToQColor(colors.GetColor(ciDigitTextOdd)); // from pure red
    EXPECT_EQ(bright.red(), 255);
    // Brightening goes halfway to white: (0 + 255) / 2 = 127.5, hence the tolerance of 1 for
    // rounding.
    EXPECT_NEAR(bright.green(), 128, 1);
    // Changing a colour while the bright scheme is active must refresh its brightened value. Black
    // then gives about 128, where a stale cache would still answer 255 for red.
    colors.SetColor(ciDigitTextOdd, RGBColor(0, 0, 0));
    EXPECT_NEAR(ColorToQColor(colors.GetColor(ciDigitTextOdd)).red(), 128, 1);

    colors.SetColorScheme(ecsGrayScale);
    colors.SetColor(ciDigitTextEven, RGBColor(30, 60, 90));
    // Equal weights give (30 + 60 + 90) / 3 = 60; a grey weighted by perceived brightness would
    // come out darker.
    EXPECT_EQ(colors.GetColor(ciDigitTextEven), RGBColor(60, 60, 60));

    // Back to the normal scheme, so that the colour is returned unchanged and the comparison tests
    // the single background alone.
    colors.SetColorScheme(ecsNormal);
    colors.SetColor(ciBkGnd, RGBColor(1, 2, 3));
    colors.SetSingleBkGnd(true);
    EXPECT_EQ(colors.GetColor(ciDigitBkGnd), RGBColor(1, 2, 3));
}
