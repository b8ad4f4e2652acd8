/*
 * Builds the sub-menus from one constant table when the program installs its menus. Each row goes
 * to the registry with its parent, caption key, built-in caption and order, in table order, and
 * the registry hands back the menu. Rows whose caption lives outside [Menus] then have their title
 * set a second time from the right section.
 */
#include "tools/menus/toolmenus.h"

#include "app/commands/commandregistry.h"
#include "platform/core/uitext.h"

#include <QMenu>

namespace {

// Where the caption comes from: a [Menus] key, (a few titles the window reads with its other
// labels) a [Libelles] key, or an [Actions] key.
enum class TCaptionFrom {
    // Rows of this kind keep the title that AddMenu gave them; the other two kinds have it
    // replaced afterwards.
    Menus,
    Libelles,
    Actions // a menu named after one of its commands
};

// Holds only pointers to literals and plain values, so the table can be constexpr; the strings
// become QString one row at a time during installation.
struct TSubMenu
{
    const char *Id;
    // Either the id of a top-level menu or the Id of an earlier row, as kRemoveBlanks has kRemove.
    const char *Parent;
    TCaptionFrom From;
    const char16_t *Key;
    const char16_t *BuiltIn;
    // Counted within one parent: kModules under "outils" and kConversion under kInternalTools both
    // have 10 without meeting.
    int Order;
    bool SeparatorBefore;
};

// Orders 0 to 499 of the shared menus; parents come before their children.
constexpr TSubMenu kSubMenus[] = {
    {toolmenus::kPrint, "fichier", TCaptionFrom::Menus, u"imprimer", u"Imprimer", 450, true},
    {toolmenus::kMark, "edition", TCaptionFrom::Menus, u"marquer", u"Marquer", 300, true},
    {toolmenus::kGoTo, "edition", TCaptionFrom::Menus, u"allerA", u"Aller à", 310, false},
    {toolmenus::kSelection, "edition", TCaptionFrom::Menus, u"selection", u"Sélection", 320, false},
    {toolmenus::kIndent, "edition", TCaptionFrom::Menus, u"indenter", u"Indenter", 330, false},
    {toolmenus::kInsertion, "edition", TCaptionFrom::Menus, u"insertion", u"Insertions", 340,
        false},
    {toolmenus::kLineOperation, "edition", TCaptionFrom::Menus, u"operationLigne",
        u"Opérations sur une ligne", 350, false},
    {toolmenus::kSource, "edition", TCaptionFrom::Menus, u"source", u"Source", 360, false},
    {toolmenus::kMultipleCarets, "edition", TCaptionFrom::Libelles, u"CurseursMultiples",
        u"Curseurs multiples", 370, false},
    {toolmenus::kCopyPaste, "edition", TCaptionFrom::Menus, u"copieretendu",
        u"Copier/Coller étendu", 380, false},
    {toolmenus::kModules, "outils", TCaptionFrom::Menus, u"modules", u"Modules", 10, false},
    {toolmenus::kUserTools, "outils", TCaptionFrom::Menus, u"outilsUtilisateur",
        u"Outils de l'utilisateur", 20, false},
    {toolmenus::kInternalTools, "outils", TCaptionFrom::Menus, u"outilsInternes",
        u"Outils internes", 30, false},
    {toolmenus::kCase, "outils", TCaptionFrom::Menus, u"modifierCasse", u"Modifier la casse", 100,
        true},
    {toolmenus::kRemove, "outils", TCaptionFrom::Menus, u"enlever", u"Enlever", 110, false},
    {toolmenus::kRemoveBlanks, toolmenus::kRemove, TCaptionFrom::Menus, u"enleverEspaces",
        u"Enlever les espaces", 0, false},
    {toolmenus::kAdd, "outils", TCaptionFrom::Menus, u"ajouter", u"Ajouter", 120, false},
    {toolmenus::kSort, "outils", TCaptionFrom::Menus, u"trier", u"Trier", 130, false},
    {toolmenus::kConversion, toolmenus::kInternalTools, TCaptionFrom::Libelles, u"Convertir",
        u"Convertir", 10, false},
    {toolmenus::kJoin, toolmenus::kInternalTools, TCaptionFrom::Libelles, u"concatener",
        u"Concaténer", 20, false},
    {toolmenus::kCipher, toolmenus::kInternalTools, TCaptionFrom::Actions, u"Crypter", u"Crypter",
        30, false},
};

} // namespace

void InstallToolMenus(TCommandRegistry &Registry)
{
    for (const TSubMenu &m : kSubMenus) {
        const QString key = QString::fromUtf16(m.Key);
        const QString builtIn = QString::fromUtf16(m.BuiltIn);
        // The row's From is not passed on, so the registry receives the same kind of key and
        // built-in caption for every row, whichever section the key belongs to.
        QMenu *menu = Registry.AddMenu(QString::fromLatin1(m.Id), QString::fromLatin1(m.Parent),
            key, builtIn, m.Order, m.SeparatorBefore);
        // The same key is looked up again in its own section, with the same built-in text: kCipher
        // reads "Crypter" in [Actions], kJoin reads "concatener" in [Libelles].
        if (m.From == TCaptionFrom::Libelles)
            menu->setTitle(UiText(QStringLiteral("Libelles"), key, builtIn));
        else if (m.From == TCaptionFrom::Actions)
            menu->setTitle(UiText(QStringLiteral("Actions"), key, builtIn));
    }
}
