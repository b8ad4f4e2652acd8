/*
 * Turns a text into the bytes of a shared clipboard file and back, with the path building and file
 * access around it. Writing runs through SplitTextLines, EncodeNetworkClipboard and the safe
 * writer; reading passes the file's bytes to DecodeNetworkClipboard, which ends in the same
 * SplitTextLines, so both directions agree on what a line is. A failed access surfaces as an
 * exception that carries the reason.
 */
#include "tools/edit/networkclipboard.h"

#include "platform/core/codepage.h"
#include "platform/core/exception.h"
#include "platform/core/savefile.h"
#include "platform/core/uitext.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

QString NetworkClipboardPath(const QString &Folder, const QString &Name)
{
    if (Folder.isEmpty() || Name.isEmpty())
        return {};
    return QDir(Folder).filePath(Name);
}

QStringList SplitTextLines(const QString &Text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        // With "a\r\nb" the line "a" is taken at i = 1, the LF at 2 is skipped so that it makes no
        // empty line, and start becomes 3.
        lines << Text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && Text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // After a final break start equals n and nothing is added: "a\n\n" gives "a" and one empty
    // line.
    if (start < n)
        lines << Text.mid(start);
    return lines;
}

QByteArray EncodeNetworkClipboard(const QString &Text)
{
    QString content;
    for (const QString &line : SplitTextLines(Text))
        content += line + QStringLiteral("\r\n");
    // One character that does not fit is enough to send the whole content to UTF-8.
    bool replaced = false;
    QByteArray ansi = UnicodeToCodePage(content, SystemAnsiCodePage(), &replaced);
    if (!replaced)
        return ansi;
    return QByteArray("\xEF\xBB\xBF") + content.toUtf8();
}

QStringList DecodeNetworkClipboard(const QByteArray &Bytes)
{
    QString text;
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(Bytes.mid(3));
    } else if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(
            Bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = decoder(Bytes.mid(2));
    } else {
        text = CodePageToUnicode(Bytes, SystemAnsiCodePage());
    }
    return SplitTextLines(text);
}

void WriteNetworkClipboard(const QString &Path, const QString &Text)
{
    QString error;
    if (!SaveBytesSafely(Path, EncodeNetworkClipboard(Text), &error))
        throw EWriteError(
            UiText(QStringLiteral("Messages"), QStringLiteral("pressepapierReseauEcriture"),
                QStringLiteral("Le presse-papier réseau \"$1\" n'a pas pu être écrit."), Path)
            + u' ' + error);
}

QStringList ReadNetworkClipboard(const QString &Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(
            UiText(QStringLiteral("Messages"), QStringLiteral("pressepapierReseauLecture"),
                QStringLiteral("Le presse-papier réseau \"$1\" n'a pas pu être lu."), Path)
            + u' ' + file.errorString());
    return DecodeNetworkClipboard(file.readAll());
}
