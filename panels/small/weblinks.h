#pragma once
// The Help menu's commands that open a web page or the help: the help address of the settings
// ([GENERAL] aideEnLigne) and the project's pages, in the user's browser.

#include <QString>
#include <QUrl>

#include <functional>

class TCommandRegistry;

// The address a help or web command may open: an http or https address with a host, or an
// existing local file (a path or a "file:" address) that is neither executable nor a desktop
// entry or script. Anything else gives an empty address: a settings value must not start a
// program.
QUrl WebAddressToOpen(const QString &Address);

// The project's pages.
inline constexpr char kSiteInternetAddress[] = "https://korvex.org/";
inline constexpr char kForumAddress[] = "https://korvex.org/forum/";
inline constexpr char kFaceBookAddress[] = "https://www.facebook.com/korvex.editeur";
inline constexpr char kTwitterAddress[] = "https://twitter.com/korvex_editeur";
inline constexpr char kFaireDonAddress[] = "https://korvex.org/don/";

// Installs actAide, actSiteInternet, actForum, actFaceBook, actTwitter and actFaireDon (this
// one shown once the window has been shown). Open, when set, receives the checked address in
// place of the desktop's browser (tests).
void InstallWebCommands(TCommandRegistry &Registry, std::function<void(const QUrl &)> Open = {});
