#include "app/startup/commandline.h"

#include "engine/services/handoverpaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QLatin1String kLineMarker("-l:");

// The text after "-l:" up to a further "-l:", if any.
QString LineAfterMarker(const QString &param)
{
    const qsizetype at = param.toLower().indexOf(kLineMarker);
    const QString rest = param.mid(at + kLineMarker.size());
    const qsizetype next = rest.toLower().indexOf(kLineMarker);
    return next < 0 ? rest : rest.left(next);
}

void Open(TOpenPlan &plan, const QString &path)
{
    plan.Opens.append({path, plan.PendingLine});
    plan.PendingLine.clear();
}

void OpenFolder(TOpenPlan &plan, const QString &folder)
{
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (!entry.isDir())
            Open(plan, entry.absoluteFilePath());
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
                    plan.PendingLine.clear();
                    continue;
                }
            }
            plan.PendingLine = LineAfterMarker(param);
        }
        const QFileInfo info(base.absoluteFilePath(param));
        if (info.isFile())
            Open(plan, QDir::cleanPath(info.absoluteFilePath()));
        else if (info.isDir())
            OpenFolder(plan, info.absoluteFilePath());
    }
    return plan;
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
    const TInstHandOver handOver = ReadInstHandOver(text);
    plan.PendingLine = handOver.LineParam;
    for (const QString &file : handOver.Files)
        Open(plan, file);
    return plan;
}
