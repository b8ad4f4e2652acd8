// Each shipped lexer over real files of its language found on this system: the analysis must
// finish without an error. A language whose files are absent is passed over.

#include "engine/text/clientanalyzer.h"
#include "engine/text/lexer.h"
#include "engine/text/loadablecomponent.h"
#include "engine/text/memostrings.h"
#include "platform/core/paths.h"
#include "platform/core/textfile.h"
#include "nullclient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

// Up to `Count` files under `Folder` whose names match `Patterns`, each at most 256 KB.
QStringList SampleFiles(const QString &Folder, const QStringList &Patterns, int Count)
{
    QStringList found;
    QDirIterator it(Folder, Patterns, QDir::Files | QDir::Readable,
                    QDirIterator::Subdirectories);
    while (it.hasNext() && found.size() < Count) {
        const QString path = it.next();
        if (QFileInfo(path).size() <= 256 * 1024)
            found << path;
    }
    return found;
}

TEST(LexerSmoke, RealFilesOfEachLanguageAnalyseToTheEnd)
{
    const struct
    {
        const char *lexer;
        const char *folder;
        QStringList patterns;
    } cases[] = {
        {"C.sur", "/usr/include", {"*.h"}},
        {"C++.sur", "/usr/include/c++", {"*.h", "*.tcc"}},
        {"Python.sur", "/usr/lib/python3.11", {"*.py"}},
        {"Perl.sur", "/usr/share/perl", {"*.pm"}},
        {"Shell.sur", "/usr/share/debconf", {"*.sh"}},
        {"HTML.sur", "/usr/share/doc", {"*.html"}},
        {"Makefile.sur", "/usr/share", {"Makefile"}},
        {"XML.sur", "/usr/share/mime/packages", {"*.xml"}},
    };
    int analysed = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lexer);
        const QStringList files = SampleFiles(QString::fromUtf8(c.folder), c.patterns, 4);
        if (files.isEmpty())
            continue;
        TSyntAnalyzer lexer;
        lexer.LoadFromFile(QDir(DataDir()).filePath(
            QStringLiteral("surligneurs/classique/") + QString::fromUtf8(c.lexer)));
        for (const QString &path : files) {
            SCOPED_TRACE(path.toStdString());
            TSyntMemoStrings store;
            store.SetTextStr(LoadOwnTextFile(path));
            TNullClient client;
            std::unique_ptr<TClientSyntAnalyzer> anal =
                lexer.AddClient(&client, [&] { return &store; });
            anal->SetDisableIdleAppend(true);
            EXPECT_NO_THROW(anal->Analyze(true));
            if (!store.Text().trimmed().isEmpty()) {
                EXPECT_GT(anal->TagCount(), 0);
            }
            ++analysed;
        }
    }
    RecordProperty("analysed", analysed);
    if (analysed == 0)
        GTEST_SKIP() << "no real files of any language on this system";
}

} // namespace
