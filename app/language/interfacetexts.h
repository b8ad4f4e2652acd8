#pragma once
// The interface texts of one application of the settings. ChargerLangue runs the language
// table over the chosen language file (a missing file or key gives the built-in French text) and
// keeps every target's text here, whether or not its window exists yet: the main window puts
// the captions on its commands, menus and docks, and the windows made later copy their labels
// from the fields ("field:libRepertoire"). The same file, parsed once, answers the texts read at
// use (UiText) until the next load.

#include "platform/core/uitext.h"

#include <QHash>
#include <QString>
#include <memory>

class TMemIniFile;

class TInterfaceTexts
{
public:
    TInterfaceTexts();
    ~TInterfaceTexts();
    TInterfaceTexts(const TInterfaceTexts &) = delete;
    TInterfaceTexts &operator=(const TInterfaceTexts &) = delete;

    // Loads every text of the table from `fichierLangue`, in the table's order.
    void ChargerLangue(const QString &fichierLangue);

    // The text of a target ("action:FileNew1", "hint:FileNew1", "field:libRepertoire", ...);
    // empty when no read or copy reached it.
    QString Value(const QString &target) const { return FValues.value(target); }
    bool Has(const QString &target) const { return FValues.contains(target); }
    QString Field(const QString &name) const { return Value(QStringLiteral("field:") + name); }
    const QHash<QString, QString> &Values() const { return FValues; }

    // Looks keys up in the loaded file ("\n" becomes a line break), for UiText.
    TUiTextLookup Lookup() const;

    // The commands whose hint is their caption: the main window's own, not the editor's
    // commands ("ec...") nor the window-arrangement ones ("Window...").
    static bool IsPlainAction(const QString &name);

private:
    QHash<QString, QString> FValues;
    std::shared_ptr<TMemIniFile> FFile;
};

// The language file to use: `langues/` of the shipped data + the GENERAL/Langue value
// ("francais.lng" when absent or blank). With no value, a system language whose name does not
// contain "français" and an "english.lng" beside it, the English file; the C locale names no
// language and keeps French. Only the value's file name
// is taken, so a settings file cannot point the program at a file elsewhere.
QString ChoisirFichierLangue(
    const QString &languesDir, const QString &langue, const QString &systemLanguageName);
