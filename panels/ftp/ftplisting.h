#pragma once
// The FTP panel's view of a server's folder, without widgets: the listing's lines (MLSD facts,
// or LIST in its Unix and DOS forms) read into entries, the names a command may carry, and the
// size and time texts of the list's rows.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct TFtpEntry
{
    QString Name;
    bool IsDir = false;
    qint64 Size = 0;
    QDateTime Time;     // invalid when the line gives none
    QString LinkTarget; // a Unix link's "a -> b": Name is "a", this "b"
};

// One LIST line in the Unix form ("drwxr-xr-x 2 u g 4096 Jan  1 12:00 name") or the DOS form
// ("01-31-24  03:04PM  <DIR>  name"); none for a line that names no entry ("total 12", blanks,
// anything unreadable). A Unix time without a year is in the year that puts it no later than
// a day after Today.
std::optional<TFtpEntry> ParseListLine(const QString &Line, const QDate &Today);
// One MLSD line ("type=dir;size=0;modify=20240131150400; name"); none for "." (cdir) and for
// an unreadable line. The parent (pdir) reads as a folder named "..".
std::optional<TFtpEntry> ParseMlsdLine(const QString &Line);

// A whole answer, in the server's order. Entries whose name no command could carry, or that
// would leave the folder (see FtpListedNameAcceptable), are left out.
QList<TFtpEntry> ParseListing(const QByteArray &Data, bool Mlsd, const QDate &Today);

// A name typed by the user for a command: not blank, and without CR, LF or NUL, which would end
// the command and start another one.
bool FtpCommandNameAcceptable(const QString &Name);
// A name the server listed: as above, and no "/" or "\" and not ".", so it names one entry of
// the folder; ".." only as the parent folder.
bool FtpListedNameAcceptable(const QString &Name, bool IsDir);

// "1023 Octets", "1 Ko", "1023 Ko", "1 Mo", "1 Go": the largest unit that gives at least 1,
// fractions dropped.
QString FtpSizeText(qint64 Size);
// The time of a row in the system locale's short date and time; empty for none.
QString FtpTimeText(const QDateTime &Time);
// The text back to a time for the date sort; 1 January 1799 when it does not convert.
QDateTime FtpTimeFromText(const QString &Text);
