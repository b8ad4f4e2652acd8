#include "app/documents/openinghooks.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QProcess>
#include <QUrl>

QStringList TOpeningHooks::OpenFileNames(
    QWidget *parent, const QString &caption, const QString &filter) const
{
    if (GetOpenFileNames)
        return GetOpenFileNames(parent, caption, filter);
    return QFileDialog::getOpenFileNames(parent, caption, QString(), filter);
}

QString TOpeningHooks::ExistingDirectory(QWidget *parent, const QString &caption) const
{
    if (GetExistingDirectory)
        return GetExistingDirectory(parent, caption);
    return QFileDialog::getExistingDirectory(parent, caption);
}

bool TOpeningHooks::Text(
    QWidget *parent, const QString &title, const QString &prompt, QString &value) const
{
    if (GetText)
        return GetText(parent, title, prompt, value);
    bool ok = false;
    const QString text
        = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

void TOpeningHooks::OpenFolder(const QString &folder) const
{
    if (ShowFolder)
        ShowFolder(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool TOpeningHooks::NewInstance(const QStringList &arguments) const
{
    if (StartInstance)
        return StartInstance(arguments);
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

QString QtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern == u"*.*")
                pattern = QStringLiteral("*");
            if (!pattern.isEmpty())
                patterns << pattern;
        }
        if (patterns.isEmpty())
            continue;
        // The description may already list its patterns; Qt reads the last parentheses.
        QString description = parts[i].trimmed();
        const qsizetype open = description.lastIndexOf(u'(');
        if (open > 0 && description.endsWith(u')'))
            description = description.left(open).trimmed();
        out << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    return out.join(QStringLiteral(";;"));
}
