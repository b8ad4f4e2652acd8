/*
 * Applies the stored shortcut texts to the actions and reports the shortcuts that several commands
 * share. Actions are matched by objectName, so one without a name is neither changed nor reported.
 * AmbiguousShortcuts reduces actions to name and text pairs and leaves the grouping to
 * SharedShortcuts, which can also be called with pairs not yet applied.
 */
#include "app/settings/shortcutkeys.h"

#include "app/settings/settingsfile.h"
#include "app/settings/shortcuttext.h"

#include <QAction>
#include <QHash>
#include <QMap>

int ApplyShortcutSection(TSettingsFile &settings, const QList<QAction *> &actions)
{
    const QString section = QStringLiteral("RACCOURCIS");
    const QStringList keys = settings.Keys(section);
    if (keys.isEmpty())
        return 0;
    // Holds a list for each name because actions may share one, and all of them then receive the
    // shortcut.
    QHash<QString, QList<QAction *>> byName;
    for (QAction *action : actions)
        if (!action->objectName().isEmpty())
            byName[action->objectName().toCaseFolded()].append(action);
    int applied = 0;
    for (const QString &key : keys) {
        const auto found = byName.constFind(key.toCaseFolded());
        if (found == byName.constEnd())
            continue;
        const QKeySequence sequence
            = SettingsTextToKeySequence(settings.ReadString(section, key, QString()));
        // setShortcut replaces all the shortcuts an action had, so an empty sequence leaves it
        // with none.
        for (QAction *action : *found)
            action->setShortcut(sequence);
        // Counts keys, not actions: one key that sets two actions adds 1.
        ++applied;
    }
    return applied;
}

QStringList AmbiguousShortcuts(const QList<QAction *> &actions)
{
    QList<QPair<QString, QString>> named;
    for (QAction *action : actions) {
        // Only commands have names: the unnamed actions of the document windows' own menus
        // (the subwindows' "Close" on Ctrl+W) fire only while their menu is open.
        if (action->objectName().isEmpty())
            continue;
        for (const QKeySequence &sequence : action->shortcuts())
            if (!sequence.isEmpty()) {
                // A key without a settings name falls back to Qt's portable text, so that a clash
                // on it is still found.
                QString text = KeySequenceToSettingsText(sequence);
                if (text.isEmpty())
                    text = sequence.toString(QKeySequence::PortableText);
                named.append({action->objectName(), text});
            }
    }
    return SharedShortcuts(named);
}

QStringList SharedShortcuts(const QList<QPair<QString, QString>> &namedShortcuts)
{
    // The map sorts by shortcut text, which gives the report its order.
    QMap<QString, QStringList> byShortcut;
    for (const auto &[name, text] : namedShortcuts)
        if (!text.isEmpty())
            byShortcut[text].append(name);
    QStringList lines;
    for (auto it = byShortcut.cbegin(); it != byShortcut.cend(); ++it)
        if (it->size() > 1)
            lines << it.key() + QStringLiteral(" : ") + it->join(QStringLiteral(", "));
    return lines;
}
