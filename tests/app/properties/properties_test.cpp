/*
 * Checks the figures of the properties dialog, first through the functions that compute them and
 * then through the dialog opened from a main window. The first tests call countwords,
 * FormatByteText and DateFichier directly with small inputs. The dialog tests create a document,
 * run the command, and read the results that the ShowProperties hook copied from the dialog into
 * the fixture. That copy is filled only when the command runs, so a test must trigger it before
 * looking at the values.
 */
#include "app/mainwindow/mainform.h"
#include "app/properties/documentcounts.h"
#include "app/properties/propertiesdialog.h"
#include "app/settings/settingspaths.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/memo/multicaret/multicaretmemo.h"
#include "engine/text/store/memostrings.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>

using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

using PropertiesTest = TempDirTest;

TEST_F(PropertiesTest, WordsAreRunsBetweenDelimiters)
{
    struct Case
    {
        const char *label;
        const char *text;
        int words;
    };
    // The fourth row puts 18 delimiters between the 19 letters from a to s, so losing any one of
    // them lowers the count. In the last row the no-break space joins "café" and "noir" into one
    // word, and the dash standing alone is the second.
    const Case cases[] = {
        {"comma and bang", "Hello, world!", 2},
        {"apostrophe delimits", "l'été", 2},
        {"hyphens do not", "a--b", 1},
        {"every listed delimiter", "a\tb\nc\rd e!f\"g'h(i)j,k.l:m;n?o[p]q{r}s", 19},
        {"only delimiters", " ,.;\t", 0},
        {"empty", "", 0},
        {"characters from 128 up belong to words", "caf\xc3\xa9\xc2\xa0noir \xe2\x80\x94", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(countwords(QString::fromUtf8(c.text)), c.words);
    }
}

TEST_F(PropertiesTest, ByteSizesInFrenchNumbers)
{
    const QLocale french(QLocale::French, QLocale::France);
    struct Case
    {
        qint64 size;
        const char *text;
    };
    // Zero has a wording of its own, while 1 byte is already counted in Ko and rounds to 0. Ko and
    // Mo keep one decimal when it is not zero, as in 5767168 / 1048576 = 5,5. Go is rounded to a
    // whole number: 3000000000 bytes are about 2.79 Go and show as 3.
    const Case cases[] = {
        {0, "0 octet"},
        {1, "0 Ko"},
        {1536, "1,5 Ko"},
        {10240, "10 Ko"},
        {12288, "12 Ko"},
        {5242880, "5 Mo"},
        {5767168, "5,5 Mo"},
        {12 * 1048576 + 1000, "12 Mo"},
        {3000000000LL, "3 Go"},
    };
    // The unit is chosen from the byte count before rounding, which is why 1048575, one byte short
    // of 1 Mo, is expected below as 1024 Ko.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(FormatByteText(c.size, french), QString::fromUtf8(c.text));
    }
    // Thousands separators of the locale; the C locale's decimal point.
    EXPECT_EQ(FormatByteText(1048575, french), QStringLiteral("1\u202f024 Ko"));
    EXPECT_EQ(FormatByteText(1536, QLocale::c()), QStringLiteral("1.5 Ko"));
    // A negative size stands for an unknown one and shows as a question mark.
    EXPECT_EQ(FormatByteText(-1, french), QStringLiteral("?"));
}

TEST_F(PropertiesTest, FileDatesOfFilesOnly)
{
    const QString file = TempFile("d/a.txt");
    WriteFileBytes(file, "a");
    EXPECT_EQ(DateFichier(TempFile("d/missing.txt"), 2), std::nullopt);
    EXPECT_EQ(DateFichier(TempPath(), 2), std::nullopt) << "a folder";
    const std::optional<QDateTime> written = DateFichier(file, 2);
    ASSERT_TRUE(written);
    // Dates are given in steps of two seconds, so the second is even and the milliseconds are
    // zero. The comparison with the present time therefore allows a margin.
    EXPECT_EQ(written->time().second() % 2, 0);
    EXPECT_EQ(written->time().msec(), 0);
    EXPECT_LE(std::abs(written->secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_TRUE(DateFichier(file, 3));
    // A birth time the file system does not keep gives nothing, never a made-up date.
    const std::optional<QDateTime> born = DateFichier(file, 1);
    EXPECT_EQ(born.has_value(), QFileInfo(file).birthTime().isValid());
}

class PropertiesDialogTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Questions about documents are answered No without a window, so closing a changed
        // document cannot leave the test waiting. The answer is set before the form exists.
        SetDocumentAsk([](QWidget *, TDocQuestion, const QString &) { return TDocAnswer::No; });
        WriteFileBytes(
            SettingsFilePath(), "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\n");
        Form = std::make_unique<TMainForm>(QStringList());
        Form->show();
        // The values are copied while the dialog is at hand; the tests look only at these copies
        // and keep no pointer to it.
        Form->Hooks().ShowProperties = [this](TfPropriete &dialog) {
            Title = dialog.windowTitle();
            Values.clear();
            for (int row = 0; row < TfPropriete::kRows; ++row)
                Values << dialog.Value(row);
            Name = dialog.StaticText1();
            Folder = dialog.StaticText2();
            // A text wider than its column is cut on screen.
            Cut.clear();
            const auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("ListView1"));
            int columns = 0;
            for (int column = 0; column < 2; ++column) {
                columns += table->columnWidth(column);
                // The cast is needed because QTableView makes sizeHintForColumn protected, while
                // it is public in QAbstractItemView.
                if (static_cast<const QAbstractItemView *>(table)->sizeHintForColumn(column)
                    > table->columnWidth(column))
                    Cut << column;
            }
            // The frame takes room on both sides, so twice its width is removed before comparing
            // with the sum of the columns.
            if (table->width() - 2 * table->frameWidth() < columns)
                Cut << -1;
        };
    }
    void TearDown() override
    {
        // The form is destroyed while the automatic answer is still in place; clearing it first
        // would let a question raised at destruction go unanswered.
        Form.reset();
        SetDocumentAsk({});
        TempDirTest::TearDown();
    }
    std::unique_ptr<TMainForm> Form;
    QString Title, Name, Folder;
    QStringList Values;
    QList<int> Cut; // the columns cut, -1 for the list narrower than its columns
};

TEST_F(PropertiesDialogTest, CountsSizesAndFileFacts)
{
    // A system in English: the dialog still writes its dates in French.
    const QLocale system;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The guard restores the default locale even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(system); });
    QAction *command = Form->findChild<QAction *>("actProprietes");
    ASSERT_TRUE(command);
    EXPECT_FALSE(command->isEnabled()) << "no document";

    // The two written lines take 14 and 13 bytes, 27 in all, and 1509 letters x fill the file up
    // to 1536. That run is the third line, the longest one, and the sixth word after Hello, world,
    // l, été and a--b.
    QByteArray bytes = "Hello, world!\nl'\xc3\xa9t\xc3\xa9 a--b\n";
    bytes += QByteArray(1536 - bytes.size(), 'x');
    const QString file = TempFile("docs/p.txt");
    WriteFileBytes(file, bytes);
    Form->CreateMDIChild(file);
    EXPECT_TRUE(command->isEnabled());
    command->trigger();
    ASSERT_EQ(Values.size(), TfPropriete::kRows);
    EXPECT_EQ(Title, "Propriétés...");
    EXPECT_EQ(Values[0], "3");
    EXPECT_EQ(Values[1], QString::number(1536 - 2 * 1 /* two é read as one character each */));
    EXPECT_EQ(Values[2], "6");
    EXPECT_EQ(Values[3], QString::number(1536 - 27)) << "the line of x after 27 bytes";
    // Only the end of the size text is compared, as the part before it is not fixed by the file's
    // length alone.
    EXPECT_TRUE(Values[4].endsWith(" Ko (1536 Octets)")) << Values[4].toStdString();
    // Dates in the interface's language (French), whatever the system's; nothing is cut.
    const QRegularExpression frenchDate(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(frenchDate.match(Values[6]).hasMatch()) << Values[6].toStdString();
    EXPECT_TRUE(frenchDate.match(Values[7]).hasMatch()) << Values[7].toStdString();
    EXPECT_TRUE(Cut.isEmpty()) << Cut.value(0);
    EXPECT_EQ(Values[8], "Unix");
    EXPECT_EQ(Values[9], "UTF-8");
    EXPECT_EQ(Name, "p.txt");
    EXPECT_EQ(Folder, QFileInfo(file).absolutePath());
}

TEST_F(PropertiesDialogTest, UntitledDocumentHasCountsOnly)
{
    Form->Documents().FileNew1Execute();
    TMDIChild *doc = Form->ActiveChild();
    ASSERT_TRUE(doc);
    doc->Editeur()->Lines()->SetTextStr("un deux\r\ntrois\r\n");
    Form->actProprietesExecute();
    ASSERT_EQ(Values.size(), TfPropriete::kRows);
    // Two lines; 7 + 2 + 5 + 2 = 16 characters with the line breaks counted; three words; and a
    // longest line of 7, "un deux".
    EXPECT_EQ(Values.mid(0, 4), QStringList({"2", "16", "3", "7"}))
        << "a text ending with a line break shows one line less";
    // The rows that depend on a file stay empty, as does the folder, because the document has
    // never been saved.
    EXPECT_EQ(Values.mid(4, 4), QStringList({"", "", "", ""}));
    EXPECT_EQ(Folder, "");
}

} // namespace
