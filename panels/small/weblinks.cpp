/*
 * Adds the Help menu's web commands from one table of rows. Each command asks for its address when
 * it runs, passes it through WebAddressToOpen and calls Open only if something is left. A help
 * address changed in the settings is therefore used at the next run. The donation command starts
 * hidden, and an event filter on the main window reveals it.
 */
#include "panels/small/weblinks.h"

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMimeDatabase>

namespace {

// Files the desktop would run rather than show.
bool RunsAsProgram(const QFileInfo &File)
{
    if (File.isExecutable() || File.suffix().compare(u"desktop", Qt::CaseInsensitive) == 0)
        return true;
    // The type comes from the file's name and content, so a shell script without the execute
    // permission is still caught. inherits() also accepts types derived from those listed.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(File);
    for (const char *runnable :
        {"application/x-executable", "application/x-desktop", "application/x-shellscript",
            "application/x-sharedlib", "application/x-ms-dos-executable",
            "application/x-msdownload", "application/x-java-archive", "application/x-ms-shortcut"})
        if (type.inherits(QLatin1String(runnable)))
            return true;
    return false;
}

// Shows actFaireDon the first time the window shows.
class TShowOnFirstShow : public QObject
{
public:
    TShowOnFirstShow(QAction *Action, QObject *Parent) : QObject(Parent), FAction(Action) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Show) {
            // The filter has done its work after one show. It is still running here, so
            // deleteLater() puts off its destruction until the event has been handled.
            FAction->setVisible(true);
            Watched->removeEventFilter(this);
            deleteLater();
        }
        // The event is only observed; true would keep it from the window.
        return false;
    }

private:
    QAction *FAction;
};

} // namespace

QUrl WebAddressToOpen(const QString &Address)
{
    const QString text = Address.trimmed();
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https"))
        return url.host().isEmpty() ? QUrl() : url;
    QString path;
    if (url.isValid() && url.isLocalFile())
        path = url.toLocalFile();
    else if (QFileInfo(text).isAbsolute())
        path = text;
    else
        return QUrl();
    // The file itself, not a link's name, decides.
    const QString target = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty when the file does not exist. Otherwise links are resolved: a
    // link "aide.html" to a program is judged, and would be opened, as that program.
    if (target.isEmpty())
        return QUrl();
    const QFileInfo file(target);
    if (!file.isFile() || RunsAsProgram(file))
        return QUrl();
    return QUrl::fromLocalFile(target);
}

void InstallWebCommands(TCommandRegistry &Registry, std::function<void(const QUrl &)> Open)
{
    if (!Open)
        Open = [](const QUrl &Url) { QDesktopServices::openUrl(Url); };
    // The help command keeps this reference and reads the settings through it on each run, so the
    // context must outlive the command.
    const TCommandContext &context = Registry.Context();
    auto helpAddress = [&context] {
        const TConfig *settings = context.Settings ? context.Settings() : nullptr;
        if (settings)
            return settings->aideEnLigne;
        return QString::fromUtf16(ConfigKeyOf(&TConfig::aideEnLigne).Default);
    };
    struct TRow
    {
        const char *Name;
        const char16_t *Caption;
        QKeySequence Shortcut;
        int Order;
        bool SeparatorBefore;
        std::function<QString()> Address;
    };
    // Only the pointer is captured, so the address must be a constant that lives as long as the
    // program.
    auto fixed
        = [](const char *Address) { return [Address] { return QString::fromLatin1(Address); }; };
    const TRow rows[] = {
        {"actAide", u"&Utilisation", QKeySequence(Qt::Key_F1), 1, false, helpAddress},
        {"actSiteInternet", u"Site internet", {}, 5, true, fixed(kSiteInternetAddress)},
        {"actForum", u"&Forum sur Korvex...", {}, 6, false, fixed(kForumAddress)},
        {"actFaceBook", u"Facebook", {}, 7, false, fixed(kFaceBookAddress)},
        {"actTwitter", u"Twitter", {}, 8, false, fixed(kTwitterAddress)},
        {"actFaireDon", u"Faire un don", {}, 9, false, fixed(kFaireDonAddress)},
    };
    for (const TRow &row : rows) {
        TCommandSpec spec;
        spec.Name = QString::fromLatin1(row.Name);
        spec.Caption = QString::fromUtf16(row.Caption);
        spec.Shortcut = row.Shortcut;
        spec.Menu = QStringLiteral("aide");
        spec.MenuOrder = row.Order;
        spec.SeparatorBefore = row.SeparatorBefore;
        spec.Enabled = CommandAlwaysEnabled;
        // The address function and Open are copied, because the rows and the parameter are gone by
        // the time the command runs.
        spec.Execute = [address = row.Address, Open] {
            const QUrl url = WebAddressToOpen(address());
            if (!url.isEmpty())
                Open(url);
        };
        QAction *action = Registry.Add(std::move(spec));
        if (QLatin1String(row.Name) == "actFaireDon") {
            action->setVisible(false);
            QMainWindow &window = Registry.Window();
            window.installEventFilter(new TShowOnFirstShow(action, &window));
        }
    }
}
