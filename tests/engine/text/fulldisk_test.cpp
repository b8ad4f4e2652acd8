// Every writer of the text libraries on a full disk (a file-size limit in a child process):
// the old file stays as it was, no temporary is left, and the failure is reported.

#include "engine/text/library/lexerlibrary.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/syntax/lexer.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <functional>

using korvex::test::TLimitedSave;

namespace {

class FullDisk : public korvex::test::TempDirTest
{
};

} // namespace

TEST_F(FullDisk, EveryWriterKeepsTheOldFileAndReportsTheFailure)
{
    // Long enough to push the text, lexer and library files past the 1024-byte limit used below.
    const QString long5000(5000, u'x');
    const struct
    {
        const char *label;
        // Builds its object from scratch inside the call, so the limited run and the free run do
        // the same work.
        std::function<void(const QString &Path)> save;
    } writers[] = {
        {"text store",
            [&](const QString &Path) {
                TSyntMemoStrings s;
                s.SetTextStr(long5000);
                s.SaveToFile(Path);
            }},
        {"text store, coding named",
            [&](const QString &Path) {
                TSyntMemoStrings s;
                // A one-byte file to load from, placed beside the target. It stays in the folder,
                // which is why saved.in is taken out of the listing later.
                korvex::test::WriteFileBytes(Path + u".in"_qs, "a");
                s.LoadFromFile(Path + u".in"_qs, QStringConverter::Utf16LE);
                s.SetTextStr(long5000);
                s.SaveToFile(Path);
            }},
        {"lexer file",
            [&](const QString &Path) {
                TSyntAnalyzer lexer;
                lexer.SetLexerName(long5000);
                lexer.SaveToFile(Path);
            }},
        {"lexer library",
            [&](const QString &Path) {
                TSyntaxManager library;
                library.AddAnalyzer()->SetLexerName(long5000);
                library.SaveToFile(Path);
            }},
        {"formatting",
            [&](const QString &Path) {
                TecEmbeddedObjects source;
                source.Lines()->SetTextStr(long5000);
                TSyntaxFormat style;
                style.SetFontColor(clRed);
                // Styles every second character, so the gaps keep the spans from merging. That
                // makes 500 spans of 12 bytes, about 6000 bytes.
                for (int i = 0; i < 1000; i += 2)
                    source.FormatRange(i, i + 1, &style);
                source.SaveFormatting(Path);
            }},
    };
    const QString folder = TempFile(u"out"_qs);
    const QString path = TempFile(u"out/saved"_qs);
    // Larger than the limit, so a target that was cut short or rewritten in place could not
    // compare equal.
    const QByteArray old(3000, 'o');
    for (const auto &w : writers) {
        SCOPED_TRACE(w.label);
        QDir(folder).removeRecursively();
        korvex::test::WriteFileBytes(path, old);
        // Taken before the save, so a temporary file left behind appears as an extra name in the
        // second listing.
        const QStringList before = korvex::test::FolderEntries(folder);
        // The save runs in a child process, so the size limit does not hold for the unlimited save
        // below.
        const TLimitedSave result = korvex::test::SaveWithFileSizeLimit(1024, [&] {
            w.save(path);
            return true;
        });
        EXPECT_EQ(result, TLimitedSave::Failed) << ToString(result);
        EXPECT_EQ(korvex::test::ReadFileBytes(path), old);
        QStringList after = korvex::test::FolderEntries(folder);
        after.removeAll(u"saved.in"_qs);
        EXPECT_EQ(after, before);

        // Without the limit the same writer succeeds, so the limit is what failed it.
        w.save(path);
        EXPECT_GT(korvex::test::ReadFileBytes(path).size(), 1024);
    }
}
