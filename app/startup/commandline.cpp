/*
 * Turns start-up parameters, or the text another start hands over, into an ordered list of
 * documents with caret lines. ReadCommandLine resolves names against a given folder and passes
 * items of the hand-over form to ReadHandOverText; HandOverCommandLine writes the text which that
 * function reads. Both readers share PendingLine: a marker sets it, and the next document opened
 * takes it and clears it.
 */
#include "app/startup/commandline.h"

#include "engine/services/handoverpaths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QLatin1String kLineMarker("-l:");

// The text after "-l:" up to a further "-l:", if any.
QString LineAfterMarker(const QString &param)
{
    // Callers first make sure the marker is present, as a missing one would give a wrong offset.
    // The search ignores case: "-L:12-l:30" gives "12".
    const qsizetype at = param.toLower().indexOf(kLineMarker);
    const QString rest = param.mid(at + kLineMarker.size());
    const qsizetype next = rest.toLower().indexOf(kLineMarker);
    return next < 0 ? rest : rest.left(next);
}

// The waiting line goes to this document alone; those after it open with an empty line.
void Open(TOpenPlan &plan, const QString &path)
{
    plan.Opens.append({path, plan.PendingLine});
    plan.PendingLine.clear();
}

// Not recursive. A waiting line goes to the first file by name, and a folder without files leaves
// it waiting for a later parameter.
void OpenFolder(TOpenPlan &plan, const QString &folder)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (!entry.isDir())
            Open(plan, entry.absoluteFilePath());
}

// A name nothing on disk bears (not even a dangling link), and no option.
bool IsNewDocumentName(const QString &param, const QFileInfo &info)
{
    // exists() follows a link and is false when its target is missing, hence the separate link
    // test. A path ending in a slash has an empty file name and is refused.
    return !param.startsWith(u'-') && !param.contains(kLineMarker, Qt::CaseInsensitive)
        && !info.exists() && !info.isSymLink() && !info.fileName().isEmpty();
}

} // namespace

TOpenPlan ReadCommandLine(const QStringList &params, const QString &currentDir)
{
    TOpenPlan plan;
    const QDir base(currentDir);
    for (const QString &param : params) {
        if (param.isEmpty())
            continue;
        if (param.toLower().contains(kLineMarker)) {
            // The form another start hands over, also accepted when no instance ran to take it.
            if (param.startsWith(kLineMarker, Qt::CaseInsensitive)) {
                const TOpenPlan handed = ReadHandOverText(param);
                if (!handed.Opens.isEmpty()) {
                    plan.Opens.append(handed.Opens);
                    // The handed item brought its own documents, so a line left by an earlier
                    // marker is dropped rather than given to a later file.
                    plan.PendingLine.clear();
                    continue;
                }
            }
            plan.PendingLine = LineAfterMarker(param);
        }
        // Reached by marker parameters too: a file whose name really contains "-l:" is still
        // opened, with the line just read. A plain "-l:12" names nothing on disk and is refused as
        // a new document, so its line goes on waiting.
        const QFileInfo info(base.absoluteFilePath(param));
        if (info.isFile())
            Open(plan, QDir::cleanPath(info.absoluteFilePath()));
        else if (info.isDir())
            OpenFolder(plan, info.absoluteFilePath());
        else if (IsNewDocumentName(param, info))
            Open(plan, QDir::cleanPath(info.absoluteFilePath()));
    }
    return plan;
}

QString HandOverCommandLine(const QStringList &params, const QString &currentDir)
{
    const QDir base(currentDir);
    QStringList items;
    for (const QString &param : params) {
        if (param.isEmpty())
            continue;
        // A parameter starting with "-" is an option unless something of that name exists, in
        // which case it is made absolute like other paths. The receiver may run in another folder,
        // where a relative name would mean something else.
        const bool keep = param.contains(kLineMarker, Qt::CaseInsensitive)
            || (param.startsWith(u'-') && !QFileInfo::exists(base.absoluteFilePath(param)));
        items << (keep ? param : QDir::cleanPath(base.absoluteFilePath(param)));
    }
    return items.join(QChar(0));
}

bool IsIndependentInstance(const QStringList &params)
{
    for (const QString &param : params)
        if (param.compare(QLatin1String("-np"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TOpenPlan ReadHandOverText(const QString &text)
{
    TOpenPlan plan;
    for (const QString &item : text.split(QChar(0), Qt::SkipEmptyParts)) {
        const TInstHandOver handOver = ReadInstHandOver(item);
        if (!handOver.Files.isEmpty()) {
            // An item without a line keeps the one already waiting, so "-l:12" followed by a
            // separate path item still positions that file.
            if (!handOver.LineParam.isEmpty())
                plan.PendingLine = handOver.LineParam;
            for (const QString &file : handOver.Files)
                Open(plan, file);
        } else if (item.contains(kLineMarker, Qt::CaseInsensitive)) {
            // Only a number waits: the text comes from outside.
            const QString line = LineAfterMarker(item);
            // Nine digits at most keep the value within a 32-bit integer (999999999 is below
            // 2147483647). The range test accepts ASCII digits only, where QChar::isDigit would
            // take those of other scripts. A refused text leaves the earlier waiting line
            // unchanged.
            const bool number = !line.isEmpty() && line.size() <= 9
                && std::all_of(
                    line.begin(), line.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
            if (number)
                plan.PendingLine = line;
        } else if (QDir::isAbsolutePath(item) && IsNewDocumentName(item, QFileInfo(item))) {
            Open(plan, QDir::cleanPath(item));
        }
    }
    return plan;
}
