/*
 * Encodes each part in memory and saves the results one after another. WriteParts goes through the
 * names before its first write, so a refusal or a declined replacement leaves the disk untouched.
 * A failed save ends the loop; the parts before it stay on disk and are listed in Written.
 */
#include "tools/convert/partfiles.h"

#include "platform/core/savefile.h"

#include <QBuffer>
#include <QFileInfo>

QByteArray PartBytes(const QString &Text, const TPartFormat &Format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (Format.Signature)
        WriteTextSignature(buffer, Format.Coding);
    WriteStreamText(Text, buffer, Format.Coding, Format.CharSet, Format.CodePage);
    return bytes;
}

TPartWriting WriteParts(const QStringList &Parts, const QStringList &Names,
    const TPartFormat &Format, const std::function<bool(const QString &)> &IsOwnFile,
    const std::function<bool(const QStringList &Existing)> &Replace)
{
    TPartWriting result;
    QStringList existing;
    for (const QString &name : Names) {
        if (IsOwnFile && IsOwnFile(name)) {
            result.Refused = true;
            result.Error = name;
            return result;
        }
        if (QFileInfo::exists(name))
            existing << name;
    }
    // Without a Replace callback, existing files count as a declined replacement.
    if (!existing.isEmpty() && !(Replace && Replace(existing))) {
        result.Cancelled = true;
        return result;
    }
    // Both sizes bound the loop, so unequal lists stop at the shorter.
    for (qsizetype i = 0; i < Parts.size() && i < Names.size(); ++i) {
        QString error;
        if (!SaveBytesSafely(Names[i], PartBytes(Parts[i], Format), &error)) {
            result.Error = Names[i] + QStringLiteral(" : ") + error;
            return result;
        }
        result.Written << Names[i];
    }
    return result;
}
