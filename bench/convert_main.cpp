// The text conversions as a process of their own, so convert.py can time them beside the
// command-line tools that do the same work. The file is read and decoded first, as the
// document's text already is when the command starts; the processor time printed (ms) runs from the
// command to its result: the converted text, or the parts written.
//
// Usage: korvex_convertbench json|url|hexa <in> <out>
//        korvex_convertbench split <in> <lines per part> <folder>

#include "tools/core/conversions.h"
#include "tools/core/jsonlayout.h"
#include "tools/core/splitting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <ctime>

namespace {

// Processor time of this process (user and system), in ms: the machine's other work is left out.
long long CpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

QByteArray ReadAll(const char *Path)
{
    QFile file(QString::fromLocal8Bit(Path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WriteAll(const QString &Path, const QByteArray &Bytes)
{
    QFile file(Path);
    return file.open(QIODevice::WriteOnly) && file.write(Bytes) == Bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const QByteArray mode = argv[1];
    const QString text = QString::fromUtf8(ReadAll(argv[2]));
    const long long start = CpuMs();
    if (mode == "split") {
        if (argc < 5)
            return 2;
        const QStringList parts
            = TextesDesBlocs(text, QByteArray(argv[3]).toInt(), QStringLiteral("\n"));
        const QString source = QString::fromLocal8Bit(argv[2]);
        const QString folder = QString::fromLocal8Bit(argv[4]);
        for (qsizetype k = 0; k < parts.size(); ++k)
            if (!WriteAll(NomPartie(source, folder, int(k)), parts[k].toUtf8()))
                return 1;
        std::printf("%lld\n", CpuMs() - start);
        return 0;
    }
    QString result;
    if (mode == "json") {
        TJsonError error;
        if (!FormaterJSON(text, result, error))
            return 1;
        result += u'\n';
    } else if (mode == "url")
        result = ConvertLines(text, [](QStringView Line) { return EncoderURL(Line); });
    else if (mode == "hexa")
        result = CaracteresVersHexa(text);
    else
        return 2;
    std::printf("%lld\n", CpuMs() - start);
    return WriteAll(QString::fromLocal8Bit(argv[3]), result.toUtf8()) ? 0 : 1;
}
