/*
 * Runs the extraction rules over a document's text and saves what comes out as a new file, whose
 * path goes back to the caller. The result is built whole in memory, then encoded inside the safe
 * writer's callback, so a character that does not fit is reported there and a UTF-8 save takes
 * over. A failure that remains leaves as an exception.
 */
#include "tools/internal/extractorwork.h"

#include "engine/text/chars/textcoding.h"
#include "engine/text/store/memostrings.h"
#include "platform/core/exception.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringEncoder>

namespace {

QStringView LineEndOf(TTextFormat Format)
{
    switch (Format) {
    case tfCR:
        return u"\r";
    case tfNL:
        return u"\n";
    default:
        return u"\r\n";
    }
}

// The bytes of Text in the document's coding; false when a character does not fit.
bool Encode(const QString &Text, const TSyntMemoStrings &Lines, bool SkipSign, QIODevice &Out)
{
    if (const auto encoding = Lines.Encoding()) {
        // hasError() is read after encode(), because the encoder notes unconvertible characters as
        // it runs.
        QStringEncoder encoder(*encoding,
            SkipSign ? QStringConverter::Flag::Default : QStringConverter::Flag::WriteBom);
        const QByteArray bytes = encoder.encode(Text);
        Out.write(bytes);
        return !encoder.hasError();
    }
    // Either flag is enough to leave the signature out.
    if (!SkipSign && !Lines.SkipSignature)
        WriteTextSignature(Out, Lines.TextCoding);
    // WriteStreamText answers true when characters were lost, hence the negation.
    return !WriteStreamText(Text, Out, Lines.TextCoding, Lines.CharSet, Lines.CodePage);
}

} // namespace

QString DossierResultats()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/resultats");
}

QString ExtraireLignes(const TExtraction &Extraction, const TSyntMemoStrings &Lines, bool SkipSign,
    const QString &Folder, const QDateTime &Moment,
    const std::function<void(int Position, int Maximum)> &Progress)
{
    const TExtracteur extracteur(Extraction);
    const QString result = extracteur.ExtraireLignes(
        Lines.Text(), LineEndOf(Lines.TextFormat), [&Progress](int Done, int Total) {
            if (Progress)
                Progress(Done, Total);
        });
    if (Progress)
        Progress(0, 0);
    const QString path = QDir(Folder).filePath(NomResultat(Moment));
    QString error;
    // mkpath also succeeds when the folder already exists, so the else branch means it could not
    // be created.
    bool saved = QDir().mkpath(Folder);
    if (saved) {
        bool unfit = false;
        saved = SaveFileSafely(
            path,
            [&](QIODevice &Out) {
                // unfit lives outside the callback to tell a character that does not fit from a
                // disk error: only the former is retried in UTF-8, and the retry's outcome
                // replaces saved.
                unfit = !Encode(result, Lines, SkipSign, Out);
                return !unfit;
            },
            &error);
        // A replacement text the document's coding cannot hold: UTF-8 with its mark rather than
        // question marks.
        if (unfit)
            saved = SaveBytesSafely(path, QByteArray("\xEF\xBB\xBF") + result.toUtf8(), &error);
    } else {
        error = UiText(QStringLiteral("fExtracteur"), QStringLiteral("dossierImpossible"),
            QStringLiteral("le dossier ne peut pas être créé"));
    }
    if (!saved)
        throw EWriteError(
            UiText(QStringLiteral("fExtracteur"), QStringLiteral("ecritureImpossible"),
                QStringLiteral("« $1 » n'a pas pu être enregistré : $2"))
                .replace(u"$1"_qs, path)
                .replace(u"$2"_qs, error));
    return path;
}
