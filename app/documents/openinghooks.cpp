/*
 * Gives the opening commands their dialogs and desktop actions. Each method first tries the
 * replaceable function of its kind and, when that is unset, falls back to a Qt dialog or a started
 * process. Most answers come back before the call returns, but a folder handed to the desktop's
 * opener reports failure later, through a callback. A separate converter turns the library's
 * filter strings into the form Qt's file dialogs read.
 */
#include "app/documents/openinghooks.h"

#include "platform/core/uitext.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QProcess>
#include <memory>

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
    // Owned here despite its parent, so it goes at return instead of piling up under the window.
    // On cancel, value is left untouched.
    std::unique_ptr<QInputDialog> dialog(NewTextDialog(parent, title, prompt, value));
    if (dialog->exec() != QDialog::Accepted)
        return false;
    value = dialog->textValue();
    return true;
}

QInputDialog *NewTextDialog(
    QWidget *parent, const QString &title, const QString &prompt, const QString &value)
{
    auto *dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(prompt);
    dialog->setTextValue(value);
    dialog->setOkButtonText(
        UiText(QStringLiteral("Boutons"), QStringLiteral("ok"), QStringLiteral("Ok")));
    dialog->setCancelButtonText(
        UiText(QStringLiteral("Boutons"), QStringLiteral("annuler"), QStringLiteral("Annuler")));
    return dialog;
}

void TOpeningHooks::OpenFolder(const QString &folder, std::function<void()> Failed) const
{
    if (ShowFolder) {
        if (!ShowFolder(folder))
            Failed();
        return;
    }
    // The desktop's opener, whose exit status tells whether a file manager took the folder
    // (the desktop services would only tell that it started). Left to run on its own: it may
    // stay as long as the file manager it started.
    auto *opener = new QProcess;
    // The process has no parent and deletes itself in whichever handler ends it.
    QObject::connect(opener, &QProcess::finished, opener,
        [opener, Failed](int Code, QProcess::ExitStatus Status) {
            if (Status != QProcess::NormalExit || Code != 0)
                Failed();
            opener->deleteLater();
        });
    QObject::connect(
        opener, &QProcess::errorOccurred, opener, [opener, Failed](QProcess::ProcessError Error) {
            // A failed start never emits finished, so it is handled here. A crash emits both
            // signals and is left to the other handler; otherwise Failed would run twice.
            if (Error != QProcess::FailedToStart)
                return;
            Failed();
            opener->deleteLater();
        });
    opener->start(QStringLiteral("xdg-open"), {folder});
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
    // Parts go in pairs, description then patterns; a last part without a partner is dropped.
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
        // "Tous les fichiers (*.*)|*.*" is cut to "Tous les fichiers" and comes out as "Tous les
        // fichiers (*)". A description that is nothing but parentheses is kept, as cutting would
        // empty it.
        const qsizetype open = description.lastIndexOf(u'(');
        if (open > 0 && description.endsWith(u')'))
            description = description.left(open).trimmed();
        out << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    return out.join(QStringLiteral(";;"));
}
