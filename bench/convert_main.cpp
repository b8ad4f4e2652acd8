// The text conversions as a process of their own, so convert.py can time them beside the
// command-line tools that do the same work: a file read and decoded, converted, the result
// encoded and written (to /dev/null for the timings).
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

namespace {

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
    if (mode == "split") {
        if (argc < 5)
            return 2;
        const QList<QStringList> parts
            = DecouperEnBlocs(LignesDuTexte(text), QByteArray(argv[3]).toInt());
        const QString source = QString::fromLocal8Bit(argv[2]);
        const QString folder = QString::fromLocal8Bit(argv[4]);
        for (qsizetype k = 0; k < parts.size(); ++k)
            if (!WriteAll(NomPartie(source, folder, int(k)),
                    TexteDesLignes(parts[k], QStringLiteral("\n")).toUtf8()))
                return 1;
        std::printf("%lld\n", static_cast<long long>(parts.size()));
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
    return WriteAll(QString::fromLocal8Bit(argv[3]), result.toUtf8()) ? 0 : 1;
}
