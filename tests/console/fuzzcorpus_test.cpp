// Every seed and past finding of Korvexc's fuzz targets, replayed through the same code as the
// targets, so a finding once fixed stays fixed.

#include "fuzz/korvexcfuzz.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>

namespace {

TEST(KorvexcFuzzCorpus, EveryFileReplaysCleanly)
{
    const struct
    {
        const char *target;
        int (*run)(const uint8_t *, size_t);
    } targets[] = {
        {"fuzz_korvexc_commands", korvexcfuzz::FuzzCommandes},
        {"fuzz_korvexc_list", korvexcfuzz::FuzzListe},
        {"fuzz_korvexc_text", korvexcfuzz::FuzzTexte},
    };
    for (const auto &t : targets) {
        const QDir dir(QStringLiteral(KORVEX_FUZZ_CORPUS_DIR "/") + QLatin1String(t.target));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        EXPECT_FALSE(files.isEmpty()) << t.target;
        for (const QString &name : files) {
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(QLatin1String(t.target), name).toStdString());
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_EQ(
                t.run(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())),
                0);
        }
    }
}

} // namespace
