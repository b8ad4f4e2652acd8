// Every file of every fuzz target's corpus, run through the target's entry point: seeds and
// the inputs of past findings must pass (a target aborts on a fault, which ends this program).

#include "fuzzentries.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

QDir CorpusRoot()
{
    return QDir(QStringLiteral(KORVEX_FUZZ_CORPUS_DIR));
}

class FuzzCorpus : public ::testing::TestWithParam<TFuzzEntry>
{
};

std::string EntryName(const ::testing::TestParamInfo<TFuzzEntry> &Info)
{
    return Info.param.Name;
}

} // namespace

TEST_P(FuzzCorpus, EveryFileReplaysCleanly)
{
    const TFuzzEntry &entry = GetParam();
    const QDir dir(CorpusRoot().filePath(QString::fromLatin1(entry.Name)));
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no seed corpus in " << dir.path().toStdString();
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        // Said before the run, so that a target that aborts is seen with its input.
        std::fprintf(stderr, "replaying %s/%s\n", entry.Name, qPrintable(name));
        std::fflush(stderr);
        EXPECT_EQ(
            entry.Run(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())),
            0)
            << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(FuzzEntries()), EntryName);

TEST(FuzzCorpusLayout, EveryCorpusFolderNamesATarget)
{
    QStringList targets;
    for (const TFuzzEntry &entry : FuzzEntries())
        targets << QString::fromLatin1(entry.Name);
    for (const QString &folder : CorpusRoot().entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(targets.contains(folder)) << folder.toStdString();
}
