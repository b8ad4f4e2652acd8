#include "console/textfile.h"

#include "platform/core/codepage.h"
#include "platform/core/exception.h"
#include "platform/core/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QByteArray Bom(TCodageFichier codage)
{
    switch (codage) {
    case TCodageFichier::Utf8:
        return QByteArrayLiteral("\xEF\xBB\xBF");
    case TCodageFichier::Utf16LE:
        return QByteArrayLiteral("\xFF\xFE");
    case TCodageFichier::Utf16BE:
        return QByteArrayLiteral("\xFE\xFF");
    case TCodageFichier::Ansi:
        break;
    }
    return {};
}

TCodageFichier CodageDuBom(TTextBomKind bom)
{
    switch (bom) {
    case TTextBomKind::Utf8:
        return TCodageFichier::Utf8;
    case TTextBomKind::Utf16LE:
        return TCodageFichier::Utf16LE;
    case TTextBomKind::Utf16BE:
        return TCodageFichier::Utf16BE;
    case TTextBomKind::None:
        break;
    }
    return TCodageFichier::Ansi;
}

} // namespace

QStringList DecouperLignes(const QString &texte)
{
    return SplitLines(texte);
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
    const TTextBomKind bom = DetectBom(bytes);
    result.Codage = CodageDuBom(bom);
    result.AvecBom = bom != TTextBomKind::None;
    const QByteArray body = bytes.mid(Bom(result.Codage).size());

    QString text;
    bool invalide = false;
    switch (result.Codage) {
    case TCodageFichier::Utf8:
        invalide = !DecodeUtf8Checked(body, text);
        break;
    case TCodageFichier::Utf16LE:
    case TCodageFichier::Utf16BE: {
        QStringDecoder decoder(result.Codage == TCodageFichier::Utf16LE
                ? QStringConverter::Utf16LE
                : QStringConverter::Utf16BE);
        text = decoder.decode(body);
        invalide = decoder.hasError();
        break;
    }
    case TCodageFichier::Ansi:
        // Plain UTF-8 is the usual coding of text here: keep it as such; anything else is 8-bit.
        if (DecodeUtf8Checked(body, text))
            result.Codage = TCodageFichier::Utf8;
        else
            text = CodePageToUnicode(body, SystemAnsiCodePage());
        break;
    }
    if (invalide)
        throw EInOutError(
            QStringLiteral("Le fichier \"%1\" contient des octets invalides pour son codage.")
                .arg(chemin));
    result.Lignes = SplitLines(text);
    return result;
}

void EcrireFichierTexte(
    const QString &chemin, const QStringList &lignes, TCodageFichier codage, bool avecBom)
{
    QString text;
    for (const QString &line : lignes) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    QByteArray bytes = avecBom ? Bom(codage) : QByteArray();
    switch (codage) {
    case TCodageFichier::Ansi:
        bytes += UnicodeToCodePage(text, SystemAnsiCodePage());
        break;
    case TCodageFichier::Utf8:
        bytes += text.toUtf8();
        break;
    case TCodageFichier::Utf16LE:
        bytes += QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(text));
        break;
    case TCodageFichier::Utf16BE:
        bytes += QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(text));
        break;
    }

    QSaveFile file(chemin);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError(QStringLiteral("Impossible de créer le fichier \"%1\". %2")
                                .arg(chemin, file.errorString()));
}
