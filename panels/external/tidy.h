#pragma once
// HTML Tidy on the active document: its saved file is cleaned by the tidy program with one of
// the fourteen sections of "Tidy.cfg" (the user's copy in the configuration folder, else the
// shipped one); the report goes to the console and the cleaned text replaces the document's
// in one undo step.

#include <QString>
#include <QStringList>

#include <functional>

class TCommandRegistry;
class TfMessagesAppli;

// The option lines of section Name (blank lines skipped).
QStringList ExtraireSectionTidy(const QString &ConfigText, const QString &Name);
// The fourteen sections, in the menus' order.
QStringList TidySections();
// The configuration read: the user's, else the shipped one.
QString TidyConfigFile();
QString UserTidyConfigFile();

struct TTidyHooks
{
    std::function<void(const QString &Text)> Show; // unset: a message box
};
void ExecuterTidy(TCommandRegistry &Registry, TfMessagesAppli *Console, const QString &Section,
    const TTidyHooks &Hooks = {});

void InstallTidy(TCommandRegistry &Registry, TfMessagesAppli *Console);
