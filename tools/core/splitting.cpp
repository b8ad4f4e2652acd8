/*
 * Decodes file bytes, cuts text into lines, shares them out over parts and names the parts. Blocks
 * can be made in two ways: DecouperEnBlocs groups lines that are already separate strings, while
 * TextesDesBlocs works on the text itself and copies whole stretches whose breaks already match.
 */
#include "tools/core/splitting.h"

#include "platform/core/codepage.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

QString TexteDesOctets(QByteArrayView Bytes)
{
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(Bytes.sliced(3));
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(
            Bytes[0] == '\xFF' ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder.decode(Bytes.sliced(2));
    }
    // Stateless makes a sequence cut off at the end an error instead of something held for a next
    // call, so such bytes go to the code page.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(Bytes);
    if (!utf8.hasError())
        return text;
    return CodePageToUnicode(Bytes, SystemAnsiCodePage());
}

QStringList LignesDuTexte(QStringView Text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = Text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && Text[end] != u'\r' && Text[end] != u'\n')
            ++end;
        lines.append(Text.sliced(start, end - start).toString());
        if (end < size && Text[end] == u'\r' && end + 1 < size && Text[end + 1] == u'\n')
            ++end;
        // Steps over the break, or past the end when there was none; either way a finished text
        // leaves the loop without a further line.
        start = end + 1;
    }
    return lines;
}

QList<QStringList> RepartirLignes(const QStringList &Lines, int Parts)
{
    QList<QStringList> parts;
    if (Parts < 2)
        return parts;
    parts.resize(Parts);
    for (qsizetype i = 0; i < Lines.size(); ++i)
        parts[i % Parts].append(Lines[i]);
    return parts;
}

QList<QStringList> DecouperEnBlocs(const QStringList &Lines, int Size)
{
    const qsizetype size = std::max(Size, 1);
    QList<QStringList> parts;
    for (qsizetype i = 0; i < Lines.size(); i += size)
        parts.append(Lines.mid(i, size));
    return parts;
}

QStringList TextesDesBlocs(QStringView Text, int Size, const QString &Break)
{
    const qsizetype size = std::max(Size, 1);
    QStringList blocks;
    QString block;
    qsizetype lines = 0;
    qsizetype runStart = 0; // the start of the lines copied whole when the block ends
    qsizetype start = 0;
    const qsizetype length = Text.size();
    const QStringView brk(Break);
    while (start < length) {
        qsizetype end = start;
        while (end < length && Text[end] != u'\n' && Text[end] != u'\r')
            ++end;
        qsizetype next = end;
        if (end < length)
            next += Text[end] == u'\r' && end + 1 < length && Text[end + 1] == u'\n' ? 2 : 1;
        // A line whose own break is not Break ends the run copied whole.
        if (Text.sliced(end, next - end) != brk) {
            // Copies the run up to this line without its break, then adds Break. With Break "\n"
            // and Size 2, "a\nb\r\nc" gives "a\nb\n" and "c\n": a last line without a break also
            // comes here, its empty break being different.
            block += Text.sliced(runStart, end - runStart);
            block += Break;
            runStart = next;
        }
        start = next;
        if (++lines == size || start >= length) {
            // What is left of the run has matching breaks and goes in as one piece; it is empty
            // when the block's last line was rewritten above.
            block += Text.sliced(runStart, start - runStart);
            blocks << std::move(block);
            // A moved-from string has no promised content, so the next block starts from a new
            // one.
            block = QString();
            lines = 0;
            runStart = start;
        }
    }
    return blocks;
}

QString NomPartie(const QString &Path, const QString &Folder, int Index)
{
    QString name = QFileInfo(Path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last extension goes: "a.tar.gz" with Index 1 gives "a.tar.1".
    if (dot >= 0)
        name.truncate(dot);
    name += u'.' + QString::number(Index);
    return QDir(Folder).filePath(name);
}

QString TexteDesLignes(const QStringList &Lines, const QString &Break)
{
    QString text;
    qsizetype length = 0;
    for (const QString &line : Lines)
        length += line.size() + Break.size();
    text.reserve(length);
    for (const QString &line : Lines) {
        text += line;
        text += Break;
    }
    return text;
}
