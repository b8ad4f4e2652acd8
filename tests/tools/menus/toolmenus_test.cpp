// The sub-menu skeleton: every id under its parent with its caption, commands registered for
// a sub-menu before it exists placed when it comes.

#include "tools/menus/toolmenus.h"

#include "app/commands/commandregistry.h"
#include "platform/core/uitext.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Starts with the three top-level menus alone, so a sub-menu found by a test was put there by
// InstallToolMenus.
class ToolMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUiTextLookup({});
        // No hooks are needed, since these tests look at menus and captions and trigger no
        // command.
        Registry = new TCommandRegistry(Window, {});
        for (const char *id : {"fichier", "edition", "outils"})
            Registry->AddMenu(
                QString::fromLatin1(id), {}, QString::fromLatin1(id), QString::fromLatin1(id));
    }
    // Drops the lookup a test may have set, so its texts do not reach the next test.
    void TearDown() override { SetUiTextLookup({}); }

    QMainWindow Window;
    TCommandRegistry *Registry = nullptr;
};

TEST_F(ToolMenusTest, SubMenusUnderTheirParentsWithTheirCaptions)
{
    struct TCase
    {
        const char *Id;
        const char *Parent;
        const char16_t *Caption;
    };
    // A parent id is the id cut at its last slash: "outils/enlever/enleverEspaces" sits under
    // "outils/enlever", which is itself in the table.
    const TCase cases[] = {
        {"fichier/imprimer", "fichier", u"Imprimer"},
        {"edition/marquer", "edition", u"Marquer"},
        {"edition/allerA", "edition", u"Aller à"},
        {"edition/selection", "edition", u"Sélection"},
        {"edition/indenter", "edition", u"Indenter"},
        {"edition/insertion", "edition", u"Insertions"},
        {"edition/operationLigne", "edition", u"Opérations sur une ligne"},
        {"edition/source", "edition", u"Source"},
        {"edition/curseursMultiples", "edition", u"Curseurs multiples"},
        {"edition/copierColler", "edition", u"Copier/Coller étendu"},
        {"outils/modules", "outils", u"Modules"},
        {"outils/outilsUtilisateur", "outils", u"Outils de l'utilisateur"},
        {"outils/outilsInternes", "outils", u"Outils internes"},
        {"outils/modifierCasse", "outils", u"Modifier la casse"},
        {"outils/enlever", "outils", u"Enlever"},
        {"outils/enlever/enleverEspaces", "outils/enlever", u"Enlever les espaces"},
        {"outils/ajouter", "outils", u"Ajouter"},
        {"outils/trier", "outils", u"Trier"},
        {"outils/outilsInternes/conversion", "outils/outilsInternes", u"Convertir"},
        {"outils/outilsInternes/concatener", "outils/outilsInternes", u"Concaténer"},
        {"outils/outilsInternes/crypter", "outils/outilsInternes", u"Crypter"},
    };
    // A family that registers before the skeleton exists.
    TCommandSpec early;
    early.Name = QStringLiteral("actTot");
    early.Caption = QStringLiteral("Tôt");
    // Two levels are missing at this point, "outils/enlever" and the menu below it, so the command
    // has to wait for both.
    early.Menu = QStringLiteral("outils/enlever/enleverEspaces");
    // The action is kept to look for it in the finished menu at the end.
    QAction *action = Registry->Add(early);

    InstallToolMenus(*Registry);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Id);
        QMenu *menu = Registry->Menu(QString::fromLatin1(c.Id));
        // Leaves the test when an id is unknown, because the next lines use the pointer.
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->title(), QString::fromUtf16(c.Caption));
        // A sub-menu appears in its parent as its menuAction(), so finding that action proves the
        // place as well as the existence.
        EXPECT_TRUE(
            Registry->Menu(QString::fromLatin1(c.Parent))->actions().contains(menu->menuAction()));
    }
    EXPECT_TRUE(Registry->Menu(u"outils/enlever/enleverEspaces"_qs)->actions().contains(action));
}

TEST_F(ToolMenusTest, CaptionsFollowTheLanguageFile)
{
    // The two captions come from different sections, and their keys are not the menu ids:
    // "edition/copierColler" is looked up as "copieretendu" under "Menus".
    SetUiTextLookup([](const QString &Section, const QString &Key) {
        if (Section == u"Menus" && Key == u"copieretendu")
            return u"Extended copy/paste"_qs;
        if (Section == u"Libelles" && Key == u"CurseursMultiples")
            return u"Multiple carets"_qs;
        // Other keys get a null string. Only the two translated menus are compared.
        return QString();
    });
    // The lookup has to be in place before this call for the captions to be taken from it.
    InstallToolMenus(*Registry);
    EXPECT_EQ(Registry->Menu(u"edition/copierColler"_qs)->title(), u"Extended copy/paste"_qs);
    EXPECT_EQ(Registry->Menu(u"edition/curseursMultiples"_qs)->title(), u"Multiple carets"_qs);
}

} // namespace
