#pragma once
// The sub-menus of Edition, Outils and Fichier that the editing and text-tool commands fill:
// declared once here, so each family only names the menu id it goes in. The top-level menus
// ("fichier", "edition", "outils", ...) belong to the main window.

class TCommandRegistry;

// Declares every sub-menu below; a command registered for one of them earlier is placed now.
void InstallToolMenus(TCommandRegistry &Registry);

// The ids, for the families that fill them.
namespace toolmenus {
inline constexpr const char *kPrint = "fichier/imprimer";
inline constexpr const char *kMark = "edition/marquer";
inline constexpr const char *kGoTo = "edition/allerA";
inline constexpr const char *kSelection = "edition/selection";
inline constexpr const char *kIndent = "edition/indenter";
inline constexpr const char *kInsertion = "edition/insertion";
inline constexpr const char *kLineOperation = "edition/operationLigne";
inline constexpr const char *kSource = "edition/source";
inline constexpr const char *kMultipleCarets = "edition/curseursMultiples";
inline constexpr const char *kCopyPaste = "edition/copierColler";
inline constexpr const char *kModules = "outils/modules";
inline constexpr const char *kUserTools = "outils/outilsUtilisateur";
inline constexpr const char *kInternalTools = "outils/outilsInternes";
inline constexpr const char *kCase = "outils/modifierCasse";
inline constexpr const char *kRemove = "outils/enlever";
inline constexpr const char *kRemoveBlanks = "outils/enlever/enleverEspaces";
inline constexpr const char *kAdd = "outils/ajouter";
inline constexpr const char *kSort = "outils/trier";
inline constexpr const char *kConversion = "outils/outilsInternes/conversion";
inline constexpr const char *kJoin = "outils/outilsInternes/concatener";
inline constexpr const char *kCipher = "outils/outilsInternes/crypter";
} // namespace toolmenus
