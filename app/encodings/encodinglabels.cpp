/*
 * Names a text's line-end format and coding for display, and rewrites line breaks to one chosen
 * format. The labels are plain switches; ConvertLineEnds copies the stretches between breaks whole
 * and puts the target break after each.
 */
#include "app/encodings/encodinglabels.h"

QString LineEndLabel(TTextFormat Format)
{
    switch (Format) {
    case tfCR_NL:
        return QStringLiteral("WIN");
    case tfCR:
        return QStringLiteral("MAC");
    case tfNL:
        return QStringLiteral("UNIX");
    default:
        return QString();
    }
}

QString CodingLabel(TTextCoding Coding, int CodePage, bool NoBOM)
{
    switch (Coding) {
    case tcUnicode:
        return QStringLiteral("UNI");
    case tcSwapUnicode:
        return QStringLiteral("UNI BE");
    case tcUTF8:
        return NoBOM ? QStringLiteral("UTF8 sans BOM") : QStringLiteral("UTF8");
    default:
        return CodePage == 1 ? QStringLiteral("OEM") : QStringLiteral("ANSI");
    }
}

QString ConvertLineEnds(const QString &Text, TTextFormat Format)
{
    QStringView target;
    switch (Format) {
    case tfCR_NL:
        target = u"\r\n";
        break;
    case tfCR:
        target = u"\r";
        break;
    case tfNL:
        target = u"\n";
        break;
    default:
        return Text;
    }
    QString out;
    // Spare room for single breaks that grow to CR LF: 3200 characters reserve 3300.
    out.reserve(Text.size() + Text.size() / 32);
    const qsizetype n = Text.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        out.append(QStringView(Text).mid(run, i - run));
        out.append(target);
        // A CR directly before an LF is one break with it, so CR LF gives one target; LF CR gives
        // two.
        if (c == u'\r' && i + 1 < n && Text.at(i + 1) == u'\n')
            ++i;
        run = i + 1;
    }
    out.append(QStringView(Text).mid(run));
    return out;
}
