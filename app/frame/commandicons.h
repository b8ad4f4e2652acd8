#pragma once
// The program's icon and the pictures of the commands. A command's picture comes from the
// desktop's icon theme by its freedesktop name, else from the project's own copy under
// data/icons/actions, so a desktop without a theme still shows every picture.

#include <QIcon>
#include <QString>

// The program's icon (windows, tray), in every size shipped.
QIcon ProgramIcon();
// The program's icon for the application: its windows, and the style's window-menu picture
// (which shows in a maximised document's corner of the menu bar), in place of Qt's logo.
void InstallProgramIcon();
// The file a desktop entry names as the program's icon (the shipped scalable picture).
QString ProgramIconFile();
// The freedesktop name of a command's picture; empty for a command that has none.
QString CommandIconName(const QString &Command);
// The picture under that name: the theme's, else the shipped one (null when neither has it).
QIcon CommandIcon(const QString &IconName);
