/*
 * Builds the text of a documentation comment, and makes passwords, UUIDs and the author's name.
 * LireDeclaration splits a declaration line into a TDeclaration, from which LignesCommentaire
 * writes the block, with the date and author handed in by the caller. The other functions stand
 * alone; MotDePasse takes its randomness from the caller's generator through Borne.
 */
#include "tools/core/generators.h"

#include "platform/core/runtime.h"

#include <QUuid>

#include <pwd.h>
#include <unistd.h>

bool LireDeclaration(const QString &Line, const QString &StartParameter,
    const QString &CloseParameter, QChar Terminator, QChar Separator, TDeclaration &Result)
{
    if (StartParameter.isEmpty())
        return false;
    const qsizetype open = Line.indexOf(StartParameter);
    if (open < 0)
        return false;
    const qsizetype listStart = open + StartParameter.size();
    // The closing partner: nested pairs of the same characters count.
    qsizetype close = -1;
    if (!CloseParameter.isEmpty()) {
        int depth = 0;
        // In "int f(a(b), c) const {" the inner "(" raises depth to 1 and the first ")" lowers it
        // again, so the second ")" closes the list. When the start and close texts are the same
        // there is no nesting, and the next match closes.
        for (qsizetype i = listStart; i < Line.size(); ++i) {
            if (QStringView(Line).sliced(i).startsWith(CloseParameter)) {
                if (depth == 0) {
                    close = i;
                    break;
                }
                --depth;
                i += CloseParameter.size() - 1;
            } else if (CloseParameter != StartParameter
                && QStringView(Line).sliced(i).startsWith(StartParameter)) {
                ++depth;
                i += StartParameter.size() - 1;
            }
        }
    }
    Result.Name = Trim(Line.left(open));
    QString list;
    if (close >= 0) {
        list = Line.mid(listStart, close - listStart);
        QString tail = Trim(Line.mid(close + CloseParameter.size()));
        const qsizetype brace = tail.indexOf(u'{');
        if (brace >= 0)
            tail = Trim(tail.left(brace));
        Result.Tail = tail;
    } else {
        list = Line.mid(listStart);
        Result.Tail.clear();
    }
    if (Terminator != Separator)
        list.replace(Terminator, Separator);
    Result.Params.clear();
    // Splitting a blank list would still give one field, and so a parameter line without a name.
    if (!Trim(list).isEmpty())
        for (const QString &field : list.split(Separator))
            Result.Params.append(TrimLeft(field));
    return true;
}

QStringList LignesCommentaire(
    const TDeclaration &Declaration, const QString &Date, const QString &Author)
{
    QStringList lines;
    lines << u' ' + Declaration.Name + u' ' + Declaration.Tail;
    lines << QStringLiteral("   TODO \"") + Declaration.Name + QStringLiteral("\" à commenter.");
    lines << QStringLiteral("   @date ") + Date;
    lines << QStringLiteral("   @author ") + Author;
    for (const QString &param : Declaration.Params)
        lines << QStringLiteral("   @param ") + param;
    return lines;
}

namespace {

// A draw from 0 to Bound - 1: values past the last whole multiple of Bound are drawn again, so
// every answer is equally likely.
quint32 Borne(QRandomGenerator &Random, quint32 Bound)
{
    const quint64 range = quint64(1) << 32;
    // For Bound 62 the remainder is 4, so limit is 4294967292 and the top 4 values are drawn
    // again; without that the lowest results would come up slightly more often. Bound must not be
    // 0.
    const quint64 limit = range - range % Bound;
    for (;;) {
        const quint32 value = Random.generate();
        if (value < limit)
            return value % Bound;
    }
}

} // namespace

QString MotDePasse(QRandomGenerator &Random)
{
    static constexpr char kAlphabet[]
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const int length = 8 + int(Borne(Random, 4));
    QString password;
    password.reserve(length);
    for (int i = 0; i < length; ++i)
        password += QLatin1Char(kAlphabet[Borne(Random, 62)]);
    return password;
}

QString NouvelUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString NomAuteur()
{
    // getpwuid gives null when the user has no entry, and its result lies in storage that a later
    // call may overwrite, so the name is copied at once.
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QStringLiteral("inconnu") : user;
}
