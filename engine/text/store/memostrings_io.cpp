// Loading and saving the text store: byte-order mark, coding, line-end detection and
// conversion.
#include "engine/text/store/memostrings.h"

#include "engine/text/chars/utf8decode.h"

#include "platform/core/savefile.h"
#include "platform/core/textfile.h"
#include "platform/core/uitext.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QStringView BreakOf(TTextFormat Format)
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

void WriteBytes(QIODevice &Stream, const QByteArray &Bytes)
{
    if (Stream.write(Bytes) != Bytes.size())
        throw EWriteError(QStringLiteral("Stream write error: %1").arg(Stream.errorString()));
}

bool StreamIsEmpty(QIODevice &Stream)
{
    return Stream.isSequential() ? Stream.atEnd() && Stream.bytesAvailable() == 0
                                 : Stream.pos() >= Stream.size();
}

} // namespace

bool TSyntMemoStrings::LoadFromStream(QIODevice &Stream)
{
    FLoadReplaced = false;
    const qint64 start = Stream.isSequential() ? -1 : Stream.pos();
    if (StreamIsEmpty(Stream)) {
        SetTextStr(QString());
        return false;
    }
    // A mark decides; without one the text is 8-bit unless the preset coding is to be kept.
    const TTextCoding found = ReadTextSignature(Stream);
    if (found != tcAnsi)
        TextCoding = found;
    else if (!SkipSignature)
        TextCoding = tcAnsi;
    if (OnCheckTextCoding)
        OnCheckTextCoding(this, Stream, TextCoding);

    // Read aside, so a failing stream leaves the text as it was. UTF-8 is decoded with its
    // line index in one pass.
    QString text;
    TDecodedBreaks breaks;
    const bool utf8 = TextCoding == tcUTF8;
    FLoadReplaced = utf8 ? ReadUtf8StreamText(text, Stream, breaks)
                         : ReadStreamText(text, Stream, TextCoding, CharSet, CodePage);
    const int oldCount = Count();
    SetWhole(std::move(text));
    if (!utf8) {
        RebuildIndex();
        DetectTextFormat();
    } else {
        FLines.Assign(std::move(breaks.Starts));
        FitLineLists();
        // As DetectTextFormat finds it from the kinds of break met.
        const int kinds = int(breaks.CR) + int(breaks.LF) + int(breaks.CRLF);
        TextFormat = breaks.Other || kinds != 1 ? tfDefault
            : breaks.CR                         ? tfCR
            : breaks.LF                         ? tfNL
                                                : tfCR_NL;
    }
    Changed(-1, 0, Count() - oldCount);
    if (FLoadReplaced)
        KeepLoaded(Stream, start);
    return FLoadReplaced;
}

TSyntMemoStrings::TLoadedForm TSyntMemoStrings::CurrentForm() const
{
    return {TextCoding, TextFormat, SkipSignature, CharSet, CodePage, FEncoding};
}

// The file's bytes are read again from where the load began: a file, not a pipe, can give
// them; a pipe's text can only refuse to be saved over.
void TSyntMemoStrings::KeepLoaded(QIODevice &Stream, qint64 Start)
{
    FUndecoded = true;
    FLoadedForm = CurrentForm();
    FLoadedStamp = FChangeStamp;
    FLoadedBytes.clear();
    if (Start >= 0 && Stream.seek(Start))
        FLoadedBytes = Stream.readAll();
    if (FLoadedBytes.isEmpty())
        FLoadedBytes = QByteArray();
}

bool TSyntMemoStrings::KeepsLoadedBytes() const
{
    return FUndecoded && !FLoadedBytes.isNull() && FChangeStamp == FLoadedStamp
        && CurrentForm() == FLoadedForm;
}

void TSyntMemoStrings::AcceptUndecodedBytes()
{
    FUndecoded = false;
    FLoadedBytes = QByteArray();
}

bool TSyntMemoStrings::CheckUndecoded(const QString &FileName)
{
    if (!FUndecoded)
        return false;
    if (KeepsLoadedBytes())
        return true;
    const TLoadedForm now = CurrentForm();
    const bool sameCoding = now.Coding == FLoadedForm.Coding && now.CharSet == FLoadedForm.CharSet
        && now.CodePage == FLoadedForm.CodePage && now.Encoding == FLoadedForm.Encoding;
    if (!sameCoding)
        return false; // a coding chosen for this save: the user converts the text knowingly
    const QString name = FileName.isEmpty() ? QStringLiteral("?") : FileName;
    throw EUndecodedBytesError(UiText(QStringLiteral("Messages"), QStringLiteral("UndecodedBytes"),
        QStringLiteral("« $1 » contenait des octets illisibles dans son codage, remplacés à "
                       "l'ouverture. Enregistrer le texte modifié dans ce codage les perdrait : le "
                       "fichier n'a pas été modifié. Choisissez un autre codage pour "
                       "l'enregistrer."),
        name));
}

// The last break found sets the format; any break that disagrees makes it mixed, and so does
// a break the formats cannot write (U+0085, U+2028, U+2029), so an unedited text is saved with
// the breaks it was read with.
void TSyntMemoStrings::DetectTextFormat()
{
    TextFormat = tfDefault;
    int seen = 0;
    for (int line = Count() - 1; line >= 0; --line) {
        const int kind = LineBreakKind(line);
        if (kind == 0)
            continue;
        if (kind == 4) {
            TextFormat = tfDefault;
            break;
        }
        if (seen == 0) {
            seen = kind;
            TextFormat = kind == 1 ? tfCR : kind == 2 ? tfNL : tfCR_NL;
        } else if (kind != seen) {
            TextFormat = tfDefault;
            break;
        }
    }
}

bool TSyntMemoStrings::SaveToStream(QIODevice &Stream)
{
    if (CheckUndecoded(QString())) {
        WriteBytes(Stream, FLoadedBytes);
        return false;
    }
    if (!SkipSignature)
        WriteTextSignature(Stream, TextCoding);
    if (TextFormat == tfDefault)
        return WriteStreamText(Text(), Stream, TextCoding, CharSet, CodePage);

    const QStringView target = BreakOf(TextFormat);
    QString text;
    const QString &all = Text();
    text.reserve(all.size() + all.size() / 16);
    for (int line = 0; line < Count(); ++line) {
        const int start = FLines.Start(line);
        const int length = LineLength(line);
        text.append(QStringView(all).mid(start, length));
        if (LineSpace(line) > length)
            text.append(target);
    }
    return WriteStreamText(text, Stream, TextCoding, CharSet, CodePage);
}

bool TSyntMemoStrings::LoadFromStream(
    QIODevice &Stream, std::optional<QStringConverter::Encoding> Encoding)
{
    if (!Encoding)
        return LoadFromStream(Stream);
    const QByteArray bytes = Stream.readAll();
    QStringDecoder decoder(*Encoding); // skips the encoding's own mark
    QString text = decoder.decode(bytes);
    FEncoding = Encoding;
    FLoadReplaced = decoder.hasError();
    SetTextStr(text);
    if (FLoadReplaced) {
        FUndecoded = true;
        FLoadedForm = CurrentForm();
        FLoadedStamp = FChangeStamp;
        FLoadedBytes = bytes.isEmpty() ? QByteArray() : bytes;
    }
    return FLoadReplaced;
}

bool TSyntMemoStrings::SaveToStream(
    QIODevice &Stream, std::optional<QStringConverter::Encoding> Encoding)
{
    if (!Encoding)
        return SaveToStream(Stream);
    if (CheckUndecoded(QString())) {
        WriteBytes(Stream, FLoadedBytes);
        return false;
    }
    QStringEncoder encoder(*Encoding, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(Text());
    if (Stream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error: %1").arg(Stream.errorString()));
    return encoder.hasError();
}

bool TSyntMemoStrings::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    NoteDocumentFileOpened();
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    return LoadFromStream(file);
}

bool TSyntMemoStrings::LoadFromFile(const QString &FileName, QStringConverter::Encoding Encoding)
{
    QFile file(FileName);
    NoteDocumentFileOpened();
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    return LoadFromStream(file, Encoding);
}

bool TSyntMemoStrings::LoadFromFile(const QString &FileName, QIODevice &Opened)
{
    if (!Opened.isOpen() || !Opened.seek(0))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, Opened.errorString()));
    return LoadFromStream(Opened);
}

// Written to a temporary file that replaces the old one only when every byte is out, so a
// failing save never leaves a half-written file behind.
bool TSyntMemoStrings::SaveToFile(const QString &FileName)
{
    CheckUndecoded(FileName); // refused before the file is touched
    bool replaced = false;
    QString error;
    const bool saved = SaveFileSafely(
        FileName,
        [&](QIODevice &file) {
            replaced = SaveToStream(file, FEncoding);
            return true;
        },
        &error);
    if (!saved)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
    return replaced;
}
