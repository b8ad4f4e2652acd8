/*
 * Builds the program's icon and the commands' pictures from PNG files under the shipped icons
 * folder, with the desktop theme asked first for commands. CommandIconName turns a command name
 * into an icon name, which CommandIcon then turns into a picture. InstallProgramIcon sets the
 * program's icon on the application and wraps the current style, so that the style's window-menu
 * picture is the same icon.
 */
#include "app/frame/commandicons.h"

#include "app/settings/settingspaths.h"

#include <QApplication>
#include <QFileInfo>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

struct TCommandIcon
{
    const char *Command;
    const char *IconName;
};

// The commands of the tool bars and the menus that have a picture.
constexpr TCommandIcon kIcons[] = {
    {"FileNew1", "document-new"},
    {"FileOpen1", "document-open"},
    {"FileSave1", "document-save"},
    {"FileSaveAs1", "document-save-as"},
    {"actSaveAll", "document-save-all"},
    {"FileClose1", "window-close"},
    {"FileExit1", "application-exit"},
    {"actRechargerFichier", "view-refresh"},
    {"actProprietes", "document-properties"},
    {"actRedo", "edit-redo"},
    {"actSelTout", "edit-select-all"},
    {"actRechercher", "edit-find"},
    {"actRemplacer", "edit-find-replace"},
    {"actExplorateurFic", "system-file-manager"},
    {"actExplorateurCode", "text-x-script"},
    {"actMessagesAppliExt", "utilities-terminal"},
    {"actMiniCarte2", "x-office-document"},
    {"actFullScreen", "view-fullscreen"},
    {"HelpAbout1", "help-about"},
};

// Each size is also a folder name under icons/actions.
constexpr int kActionSizes[] = {16, 22, 32};
constexpr int kProgramSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QString IconsFolder()
{
    return ShippedDataPath() + QStringLiteral("icons/");
}

// The application's style with the program's icon as its window-menu picture.
class TProgramIconStyle : public QProxyStyle
{
public:
    TProgramIconStyle(QStyle *Base, QIcon Icon) : QProxyStyle(Base), FIcon(std::move(Icon)) {}
    QIcon standardIcon(
        StandardPixmap Which, const QStyleOption *Option, const QWidget *Widget) const override
    {
        // A null icon falls through to the base style's picture.
        if (Which == SP_TitleBarMenuButton && !FIcon.isNull())
            return FIcon;
        return QProxyStyle::standardIcon(Which, Option, Widget);
    }

private:
    QIcon FIcon;
};

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : kProgramSizes) {
        const QString file = IconsFolder() + QStringLiteral("korvex-%1.png").arg(size);
        // Missing sizes are skipped; with none found the icon stays null, which TProgramIconStyle
        // tests for.
        if (QFileInfo::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}

void InstallProgramIcon()
{
    const QIcon icon = ProgramIcon();
    QApplication::setWindowIcon(icon);
    // The test keeps a second call from wrapping the wrapper. The base is a new instance made by
    // name, because the proxy owns its base and setStyle deletes the style it replaces.
    if (!dynamic_cast<TProgramIconStyle *>(QApplication::style()))
        QApplication::setStyle(
            new TProgramIconStyle(QStyleFactory::create(QApplication::style()->name()), icon));
}

QString ProgramIconFile()
{
    return IconsFolder() + QStringLiteral("korvex.svg");
}

QString CommandIconName(const QString &Command)
{
    // Exact, case-sensitive match: "actRedo" gives "edit-redo". An unlisted command gives an empty
    // name, for which CommandIcon returns a null icon.
    for (const TCommandIcon &entry : kIcons)
        if (Command == QLatin1String(entry.Command))
            return QString::fromLatin1(entry.IconName);
    return {};
}

QIcon CommandIcon(const QString &IconName)
{
    if (IconName.isEmpty())
        return {};
    if (QIcon::hasThemeIcon(IconName))
        return QIcon::fromTheme(IconName);
    QIcon shipped;
    for (const int size : kActionSizes) {
        // For example, "document-new" at size 22 is actions/22/document-new.png.
        const QString file
            = IconsFolder() + QStringLiteral("actions/%1/%2.png").arg(size).arg(IconName);
        if (QFileInfo::exists(file))
            shipped.addFile(file, QSize(size, size));
    }
    return shipped;
}
