#include "console/textfile.h"

#include "platform/core/exception.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const char *CodecName(TCodageFichier codage)
{
    switch (codage) {
    case TCodageFichier::Utf8: return "UTF-8";
    case TCodageFichier::Utf16LE: return "UTF-16LE";
    case TCodageFichier::Utf16BE: return "UTF-16BE";
    case TCodageFichier::Ansi: break;
    }
    return "windows-1252";
}

QByteArray Bom(TCodageFichier codage)
{
    switch (codage) {
    case TCodageFichier::Utf8: return QByteArrayLiteral("\xEF\xBB\xBF");
    case TCodageFichier::Utf16LE: return QByteArrayLiteral("\xFF\xFE");
    case TCodageFichier::Utf16BE: return QByteArrayLiteral("\xFE\xFF");
    case TCodageFichier::Ansi: break;
    }
    return {};
}

bool IsValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

QStringList DecouperLignes(const QString &texte)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texte[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(texte.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && texte[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(texte.mid(start));
    return lines;
}

TFichierTexte LireFichierTexte(const QString &chemin)
{
    QFile file(chemin);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2")
                              .arg(chemin, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(QStringLiteral("Impossible de lire le fichier \"%1\". %2")
                              .arg(chemin, file.errorString()));

    TFichierTexte result;
    QByteArrayView body(bytes);
    for (auto codage : {TCodageFichier::Utf8, TCodageFichier::Utf16LE, TCodageFichier::Utf16BE}) {
        if (bytes.startsWith(Bom(codage))) {
            result.Codage = codage;
            result.AvecBom = true;
            body = body.sliced(Bom(codage).size());
            break;
        }
    }
    if (!result.AvecBom && IsValidUtf8(body))
        result.Codage = TCodageFichier::Utf8;

    QStringDecoder decoder(CodecName(result.Codage));
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        throw EInOutError(
            QStringLiteral("Le fichier \"%1\" contient des octets invalides pour son codage.")
                .arg(chemin));
    result.Lignes = DecouperLignes(text);
    return result;
}

void EcrireFichierTexte(const QString &chemin, const QStringList &lignes, TCodageFichier codage,
                        bool avecBom)
{
    QString text;
    for (const QString &line : lignes) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    QStringEncoder encoder(CodecName(codage));
    QByteArray bytes = avecBom ? Bom(codage) : QByteArray();
    bytes += QByteArray(encoder.encode(text));

    QSaveFile file(chemin);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError(QStringLiteral("Impossible de créer le fichier \"%1\". %2")
                                .arg(chemin, file.errorString()));
}
