/*
 * Drives lexer loading from files on disk up to the colours and menus of the main window. The
 * first fixture turns a folder into library text and loads it into a TSyntaxManager without any
 * window. The second builds a TMainForm over a lexer folder and settings file in a temporary
 * place, then opens documents and checks which lexer, title and colours they get. LexerFile writes
 * the input for both. In the second fixture the settings have to be on disk before the form is
 * built or told to apply them again.
 */
#include "app/lexers/librarytext.h"
#include "app/lexers/mainlexers.h"
#include "app/lexers/themecolors.h"
#include "app/mainwindow/mainform.h"
#include "app/settings/settingspaths.h"
#include "documents/hex/hexeditor.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/text/library/lexerlibrary.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/application.h"
#include "platform/gui/graphics.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>

using korvex::test::FolderEntries;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// A lexer file as the lexer dialog writes one; Styles are "name:bg" pairs.
QByteArray LexerFile(const QString &Name, const QString &Extensions, const QStringList &Styles = {},
    const QString &Sample = QStringLiteral("echantillon"))
{
    // A style needs at least "name:bg"; an optional third part sets the font colour, which is
    // clBlack otherwise. "default:$00102030:$00F0F0F0" gives background $00102030 and font
    // $00F0F0F0. Quotes are not doubled, so names, samples and extensions must not contain one.
    QString text = QStringLiteral("object SyntAnalAnything: TLibSyntAnalyzer\r\n  Formats = <");
    // The list is closed by ">" right here when there are no styles, and after the last "end" in
    // the loop otherwise.
    if (Styles.isEmpty())
        text += QStringLiteral(">\r\n");
    for (int i = 0; i < Styles.size(); ++i) {
        const QStringList parts = Styles[i].split(u':');
        text += QStringLiteral(
            "\r\n    item\r\n      DisplayName = '%1'\r\n      Font.Color = %2\r\n"
            "      BgColor = %3\r\n    end")
                    .arg(parts[0], parts.value(2, QStringLiteral("clBlack")), parts[1]);
        if (i + 1 == Styles.size())
            text += QStringLiteral(">\r\n");
    }
    text += QStringLiteral("  SampleText.Strings = (\r\n    '%1')\r\n  Extentions = '%2'\r\n"
                           "  LexerName = '%3'\r\nend\r\n")
                .arg(Sample, Extensions, Name);
    return text.toUtf8();
}

// Names come in library order, which the tests compare along with the names themselves.
QStringList LexerNames(const TSyntaxManager &Library)
{
    QStringList names;
    for (int i = 0; i < Library.AnalyzerCount(); ++i)
        names << Library.Analyzers(i)->LexerName();
    return names;
}

class LexerLibraryTextTest : public TempDirTest
{
protected:
    // Chopping the "x" leaves a trailing slash. Elsewhere chopped(2) takes the slash away as well,
    // for a path such as ".../lex".
    QString Folder(const QString &Name) const
    {
        return TempFile(Name + QStringLiteral("/x")).chopped(1);
    }
    void Write(const QString &Path, const QByteArray &Bytes) const
    {
        WriteFileBytes(TempFile(Path), Bytes);
    }
    // Goes through the whole chain: pick the theme folder, list its files, join them into one
    // library text, load that. Used receives the folder really chosen, which can differ from the
    // theme asked for.
    QStringList Load(TSyntaxManager &Library, const QString &Origine, const QString &Theme,
        TLexerFolder *Used = nullptr)
    {
        const TLexerFolder folder = ResolveLexerFolder(Origine, Theme);
        if (Used)
            *Used = folder;
        bool hasDefault = false;
        const QStringList files = ListLexerFiles(folder.Folder, &hasDefault);
        LoadLibraryText(Library, BuildLibraryText(folder.Folder, files, hasDefault));
        return LexerNames(Library);
    }
};

// The part between the first and second "::" is kept, a suffix in parentheses is dropped, "+"
// becomes "p" and "#" becomes "sharp". So "Groupe::A+B (x)" goes through "A+B" to "ApB".
TEST_F(LexerLibraryTextTest, IdentifiersComeFromTheLexerNames)
{
    const struct
    {
        const char *name;
        const char *identifier;
    } cases[] = {
        {"Groupe::A+B (x)", "ApB"},
        {"N#", "Nsharp"},
        {"Web::HTML::Vieux", "HTML"},
        {"C++", "Cpp"},
        {"A/B C", "ABC"},
        // Characters no identifier holds are dropped: one odd name cannot break the library.
        {"Objective-C.v2", "ObjectiveCv2"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LexerIdentifier(QString::fromUtf8(c.name)), QString::fromUtf8(c.identifier));
    }
    // The name is found from its LexerName line alone, without the rest of a lexer file; a text
    // lacking that line gives an empty name.
    EXPECT_EQ(LexerNameInText(QStringLiteral("  LexerName = 'N#'\r\nend")), QStringLiteral("N#"));
    EXPECT_EQ(LexerNameInText(QStringLiteral("object X: TLibSyntAnalyzer\r\nend")), QString());
    EXPECT_EQ(LexerShortName(QStringLiteral("Web::PHP")), QStringLiteral("PHP"));
}

TEST_F(LexerLibraryTextTest, DefaultFirstThenNamesWithoutRegardToCase)
{
    // Capitals in both name and extension: the default file has to be recognised whatever its
    // case.
    Write("lex/DEFAUT.SUR", LexerFile(QStringLiteral("Defaut"), QStringLiteral("txt")));
    Write("lex/b.sur", LexerFile(QStringLiteral("b"), QStringLiteral("bb")));
    Write("lex/A.sur", LexerFile(QStringLiteral("A"), QStringLiteral("aa")));
    Write("lex/notes.txt", "not a lexer");
    // A folder whose name ends in .sur, which must not be taken for a lexer file.
    QDir().mkpath(TempFile("lex/dossier.sur/x").chopped(2));
    // Taken after the set-up and before the load, so a difference later can only come from
    // loading.
    const QStringList before = FolderEntries(Folder("lex"));

    TComponent owner;
    TSyntaxManager library(&owner);
    TLexerFolder used;
    EXPECT_EQ(Load(library, Folder("lex"), QStringLiteral("sombre"), &used),
        (QStringList {"Defaut", "A", "b"}));
    // A missing theme folder falls back to the lexer folder itself.
    EXPECT_EQ(used.Theme, QStringLiteral("classique"));
    EXPECT_EQ(used.Folder, Folder("lex"));
    // Nothing is written into the lexer folder.
    EXPECT_EQ(FolderEntries(Folder("lex")), before);
}

TEST_F(LexerLibraryTextTest, ThemeFolderWinsAndEmptyFolderGivesTheBuiltInDefault)
{
    // With a sombre folder present, Ignored.sur one level up is not read. That folder has no
    // default file, so the built-in Defaut is put in front of Go.
    Write("lex/sombre/Go.sur", LexerFile(QStringLiteral("Go"), QStringLiteral("go")));
    Write("lex/Ignored.sur", LexerFile(QStringLiteral("Ignored"), QStringLiteral("ig")));
    QDir().mkpath(TempFile("vide/x").chopped(2));

    TComponent owner;
    TSyntaxManager library(&owner);
    TLexerFolder used;
    EXPECT_EQ(Load(library, Folder("lex"), QStringLiteral("sombre"), &used),
        (QStringList {"Defaut", "Go"}));
    EXPECT_EQ(used.Theme, QStringLiteral("sombre"));

    // Loading into the same library replaces its content: Go from the load above is gone. The
    // analyzer pointer is therefore fetched after this call.
    EXPECT_EQ(Load(library, Folder("vide"), QStringLiteral("classique")), QStringList {"Defaut"});
    const TSyntAnalyzer *builtIn = library.Analyzers(0);
    ASSERT_EQ(builtIn->Formats()->Count(), 4);
    EXPECT_EQ(builtIn->Formats()->Items(2)->DisplayName(), QStringLiteral("Current block"));
    EXPECT_EQ(builtIn->Formats()->Items(2)->BgColor(), MakeColor(0xCBFED6));
    EXPECT_EQ(builtIn->TokenRules()->Count(), 1);
    EXPECT_EQ(builtIn->BlockRules()->Count(), 4);
    EXPECT_EQ(builtIn->MarkedBlockStyle(), QStringLiteral("Marked block"));
}

TEST_F(LexerLibraryTextTest, EveryCharacterOfALexerFileReachesTheLibrary)
{
    // UTF-8 without a mark, a UTF-16 file with its mark, and a Windows-1252 file.
    Write("lex/u.sur", LexerFile(QStringLiteral("Café ∑"), QStringLiteral("u")));
    // The mark is the little-endian one, and the text is appended as raw 16-bit units, two bytes
    // each, in the byte order of the machine.
    QByteArray utf16("\xff\xfe");
    const QString text = QString::fromUtf8(LexerFile(QStringLiteral("Ωmega"), QStringLiteral("w")));
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    Write("lex/w.sur", utf16);
    // toLatin1 writes "é" as the single byte E9, the same as in Windows-1252. Followed by a quote
    // it is not valid UTF-8, so the reader has to fall back.
    Write("lex/z.sur",
        QString::fromUtf8(LexerFile(QStringLiteral("Thé"), QStringLiteral("z"))).toLatin1());
    // A read-only lexer folder loads all the same.
    QFile::setPermissions(Folder("lex"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    TComponent owner;
    TSyntaxManager library(&owner);
    // The order follows the file names u, w, z and not the lexer names, which would put Thé before
    // Ωmega.
    EXPECT_EQ(Load(library, Folder("lex"), QStringLiteral("classique")),
        (QStringList {"Defaut", "Café ∑", "Ωmega", "Thé"}));
    // Write access comes back so that the temporary folder can be removed.
    QFile::setPermissions(
        Folder("lex"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ThemeColorsTest, LighterAndTheClassicChoice)
{
    // The amount is added to each channel and capped at 255. For 30, or 1E in hexadecimal, F0
    // would reach 10E and stops at FF, E0 gives FE and D0 gives EE.
    EXPECT_EQ(lighter(MakeColor(0xF0E0D0), 30), MakeColor(0xFFFEEE));
    EXPECT_EQ(lighter(MakeColor(0x102030), 80), MakeColor(0x607080));
    // A system colour works on its number, not on the colour shown.
    EXPECT_EQ(lighter(clWindow, 30), MakeColor(0x1E1E23));
    const struct
    {
        const char *theme;
        bool classic;
    } cases[] = {{"classique", true}, {"Classique", true}, {"mon_theme", true}, {"sombre", false},
        {"", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.theme);
        EXPECT_EQ(IsClassicTheme(QString::fromUtf8(c.theme)), c.classic);
    }

    // Each role has a grey of its own, so a wrong result shows which role it was taken from.
    TColorRoles roles;
    roles.Text = MakeColor(0x101010);
    roles.Background = MakeColor(0x202020);
    roles.Active = MakeColor(0x303030);
    roles.Block = MakeColor(0x404040);
    const TWindowColours themed = WindowColoursFor(roles, false, MakeColor(0x505050));
    EXPECT_EQ(themed.WindowColor, MakeColor(0x202020));
    EXPECT_EQ(themed.WindowFont, MakeColor(0x101010));
    // 4E4E4E equals the Active grey 303030 with 30 added to each channel; in the same way
    // HexDigitOdd below equals the Text grey plus 30.
    EXPECT_EQ(themed.DockActiveStart, MakeColor(0x4E4E4E));
    EXPECT_EQ(themed.ToolBar, MakeColor(0x808080));
    EXPECT_EQ(themed.HexDigitOdd, MakeColor(0x2E2E2E));
    EXPECT_EQ(themed.HexSel, MakeColor(0x505050));
    EXPECT_EQ(themed.Hyperlink, MakeColor(0x404040));
    EXPECT_FALSE(themed.GutterSeparator);
    // Same roles with the classic flag on: system colours and fixed greys take over, while
    // CaretsGutter still has the Active grey.
    const TWindowColours classic = WindowColoursFor(roles, true, MakeColor(0x505050));
    EXPECT_EQ(classic.WindowColor, clBtnFace);
    EXPECT_EQ(classic.RightMargin, MakeColor(0xC0C0C0));
    EXPECT_EQ(classic.HexSelFocused, clHighlight);
    EXPECT_EQ(classic.TabColor, MakeColor(0xD0D0D0));
    EXPECT_EQ(classic.CaretsGutter, MakeColor(0x303030));
    EXPECT_TRUE(classic.GutterSeparator);
}

// The main window over a lexer folder of the test's own.
class MainLexersTest : public TempDirTest
{
protected:
    // The data folder is redirected before any form exists, so that what is looked up through
    // XDG_DATA_HOME lands in the temporary folder. The question hook answers No, which lets
    // modified documents close without a dialog.
    void SetUp() override
    {
        TempDirTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        SetDocumentAsk([](QWidget *, TDocQuestion, const QString &) { return TDocAnswer::No; });
        // The reporter captures this, so TearDown has to clear it before the fixture goes away.
        SetExceptionReporter([this](const QString &message, QWidget *) { Reports << message; });
        // Default and CSS have different default backgrounds, which is what the recolouring test
        // relies on.
        WriteFileBytes(TempFile("lex/sombre/Defaut.sur"),
            LexerFile(QStringLiteral("Defaut"), QStringLiteral("txt"),
                {QStringLiteral("default:$00102030:$00F0F0F0"),
                    QStringLiteral("ligneactive:$00403020")}));
        WriteFileBytes(TempFile("lex/sombre/css.sur"),
            LexerFile(QStringLiteral("Web::CSS"), QStringLiteral("css scss"),
                {QStringLiteral("default:$00204060"), QStringLiteral("marked block:$000000FF")},
                QStringLiteral("body { }")));
        WriteFileBytes(TempFile("lex/sombre/php.sur"),
            LexerFile(
                QStringLiteral("Web::PHP"), QStringLiteral("php"), {}, QStringLiteral("<?php ?>")));
        // No extension at all, for the title of a new document that then ends in a bare dot.
        WriteFileBytes(
            TempFile("lex/sombre/vide.sur"), LexerFile(QStringLiteral("Vide"), QString()));
        // The "&" in the name tests menu entries, where a single one would mark a shortcut letter.
        WriteFileBytes(TempFile("lex/sombre/x.sur"),
            LexerFile(
                QStringLiteral("Outils::R&D"), QStringLiteral("rd"), {}, QStringLiteral("rd")));
        // The classic folder exists but is empty, so that theme has the built-in default to show
        // and nothing else.
        QDir().mkpath(TempFile("lex/classique/x").chopped(2));
    }
    void TearDown() override
    {
        SetDocumentAsk({});
        SetExceptionReporter({});
        qputenv("XDG_DATA_HOME", FOldData);
        TempDirTest::TearDown();
    }
    // The settings are written first because the form is built right after and takes theme and
    // lexer folder from them. The caller owns the form; as a local of the test body it is
    // destroyed before TearDown clears the hooks.
    std::unique_ptr<TMainForm> Form(const QString &Theme = QStringLiteral("sombre"))
    {
        // The "%" and the "1" on the next line are joined by the compiler into the placeholder %1,
        // the lexer folder without its trailing slash.
        WriteFileBytes(SettingsFilePath(),
            QStringLiteral("[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\nrepSurligneur=%"
                           "1\r\nTheme=%2\r\n")
                .arg(TempFile("lex/x").chopped(2), Theme)
                .toUtf8());
        auto form = std::make_unique<TMainForm>(QStringList());
        form->show();
        return form;
    }
    QString File(const QString &Name, const QByteArray &Bytes = "x\n") const
    {
        const QString path = TempFile(QStringLiteral("files/") + Name);
        WriteFileBytes(path, Bytes);
        return path;
    }
    static QString LexerOf(TMDIChild *Child)
    {
        const TSyntAnalyzer *lexer = Child->TextSource()->SyntaxAnalyzer();
        return lexer ? lexer->LexerName() : QStringLiteral("<none>");
    }
    QStringList Reports;

private:
    QByteArray FOldData;
};

TEST_F(MainLexersTest, OpenedDocumentsGetTheLexerOfTheirExtension)
{
    auto form = Form();
    TMainLexers *lexers = form->Lexers();
    ASSERT_TRUE(form->SyntaxManager1());
    EXPECT_EQ(LexerNames(*form->SyntaxManager1()),
        (QStringList {"Defaut", "Web::CSS", "Web::PHP", "Vide", "Outils::R&D"}));
    EXPECT_EQ(lexers->themeActif(), QStringLiteral("sombre"));

    // "css scss" in the lexer file is a list separated by spaces, so both extensions lead to
    // Web::CSS. The panel shows the short name, without "Web::".
    form->CreateMDIChild(File("a.scss"));
    EXPECT_EQ(LexerOf(form->ActiveChild()), QStringLiteral("Web::CSS"));
    EXPECT_EQ(lexers->LexerPanelText(), QStringLiteral("CSS"));
    form->CreateMDIChild(File("b.unknown"));
    EXPECT_EQ(LexerOf(form->ActiveChild()), QStringLiteral("Defaut"));

    // Save As under another extension switches the lexer.
    form->Hooks().Saving.SaveAsName
        = [this](TMDIChild &, const QString &) { return TempFile("files/b.php"); };
    // The hook set above answers with files/b.php in place of a dialog, and the new extension
    // decides the lexer.
    form->Saving()->FileSaveAs1();
    EXPECT_EQ(LexerOf(form->ActiveChild()), QStringLiteral("Web::PHP"));
    EXPECT_EQ(lexers->LexerPanelText(), QStringLiteral("PHP"));
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join(u'\n').toStdString();
}

TEST_F(MainLexersTest, ReloadRebindsEveryDocumentAndKeepsTheActiveLexerCurrent)
{
    auto form = Form();
    form->CreateMDIChild(File("a.css"));
    TMDIChild *css = form->ActiveChild();
    form->CreateMDIChild(File("b.txt"));
    // CSS was opened first and is brought back to the front, so the current lexer after the reload
    // cannot simply be that of the last document opened.
    form->BringToFront(*css);
    form->Lexers()->actRefreshSurligneur()->trigger();
    EXPECT_EQ(LexerOf(css), QStringLiteral("Web::CSS"));
    // Compares the objects and not the names: an analyzer left over from before the reload could
    // carry the same name.
    EXPECT_EQ(form->SyntaxManager1()->CurrentLexer(), css->TextSource()->SyntaxAnalyzer());
    EXPECT_EQ(form->Lexers()->LexerPanelText(), QStringLiteral("CSS"));
}

TEST_F(MainLexersTest, NewByLanguageHoldsTheSampleAndAucunRemovesTheLexer)
{
    auto form = Form();
    QMenu *nouveau = form->Lexers()->AdvpmemNouveau();
    QStringList captions;
    // The menu may hold other entries; those for lexers are told apart by their object name.
    for (QAction *action : nouveau->actions())
        if (action->objectName().startsWith(QStringLiteral("nouveau")))
            captions << action->text();
    EXPECT_EQ(captions, (QStringList {"Defaut", "CSS", "PHP", "Vide", "R&&D"}));
    // The caption has to match exactly, doubled "&" included. Without a match nothing is
    // triggered, and the title check that follows fails.
    auto click = [&](const QString &caption) {
        for (QAction *action : nouveau->actions())
            if (action->text() == caption)
                action->trigger();
    };

    click(QStringLiteral("PHP"));
    TMDIChild *php = form->ActiveChild();
    ASSERT_TRUE(php);
    // The number counts untitled documents across lexers, 1 to 3 in this test, and the extension
    // is that of the lexer. A document filled from a sample counts as modified.
    EXPECT_EQ(php->titre(), QStringLiteral("Sans titre 1.php"));
    EXPECT_EQ(php->Editeur()->Lines()->Text(), QStringLiteral("<?php ?>"));
    EXPECT_EQ(LexerOf(php), QStringLiteral("Web::PHP"));
    EXPECT_TRUE(php->modifie());
    click(QStringLiteral("Vide"));
    EXPECT_EQ(form->ActiveChild()->titre(), QStringLiteral("Sans titre 2."));
    // A lexer whose name holds "&" is found from its entry.
    click(QStringLiteral("R&&D"));
    EXPECT_EQ(form->ActiveChild()->titre(), QStringLiteral("Sans titre 3.rd"));
    EXPECT_EQ(LexerOf(form->ActiveChild()), QStringLiteral("Outils::R&D"));

    // The lexers menu: "Aucun" takes the lexer away, the status bar says so.
    QMenu *menu = form->Lexers()->Surligneur2();
    QAction *aucun = nullptr;
    // The "&" is removed before comparing, since the entry may have a shortcut letter.
    for (QAction *action : menu->actions())
        if (action->text().remove(u'&') == QStringLiteral("Aucun"))
            aucun = action;
    ASSERT_TRUE(aucun);
    aucun->trigger();
    EXPECT_EQ(LexerOf(form->ActiveChild()), QStringLiteral("<none>"));
    EXPECT_EQ(form->Lexers()->LexerPanelText(), QStringLiteral("Aucun"));
    auto *panel = form->findChild<QToolButton *>(QStringLiteral("StatusBarLexer"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->text(), QStringLiteral("Aucun"));
}

TEST_F(MainLexersTest, ThemedColoursReachEveryDocumentAndOnlyWhatChanged)
{
    auto form = Form();
    // Gives the document panels a real area, as pixels are read from them below.
    form->resize(800, 600);
    const QString a = File("a.txt"), b = File("b.txt"), c = File("c.txt");
    form->CreateMDIChild(a);
    form->CreateMDIChild(b);
    TThemeColors &colours = form->Lexers()->Colors();
    // The third document in the same colours leaves the first two alone.
    const int before = colours.RecolouredDocuments;
    form->CreateMDIChild(c);
    EXPECT_EQ(colours.RecolouredDocuments - before, 1);

    // The themed default background ($00102030) shows in every document window.
    const QColor expected = ColorToQColor(MakeColor(0x102030));
    for (TMDIChild *child : form->DocumentWindows()) {
        const QImage image = child->Panel1()->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixelColor(1, 1), expected) << child->nomfic().toStdString();
        EXPECT_EQ(child->editeurHexa()->Colors().AddressBkGnd(), MakeColor(0x102030));
        // The right margin takes the font colour of the default style, $00F0F0F0 in Defaut.sur.
        EXPECT_EQ(child->Editeur()->RightMarginColor(), MakeColor(0xF0F0F0));
    }

    // A lexer with other colours on one document: every document follows the new colours.
    const int beforeCss = colours.RecolouredDocuments;
    form->CreateMDIChild(File("d.css"));
    // Four means the three text documents plus the new one: the colours of the active lexer apply
    // to all windows, not to its own document alone.
    EXPECT_EQ(colours.RecolouredDocuments - beforeCss, 4);
    // $000000FF is the background of "marked block" in css.sur.
    EXPECT_EQ(colours.couleurBlock, MakeColor(0x0000FF));
}

TEST_F(MainLexersTest, ClassicThemeKeepsThePlatformColours)
{
    auto form = Form(QStringLiteral("classique"));
    // The classic folder holds no lexer: the built-in default alone.
    EXPECT_EQ(LexerNames(*form->SyntaxManager1()), QStringList {"Defaut"});
    form->CreateMDIChild(File("a.css"));
    EXPECT_EQ(LexerOf(form->ActiveChild()), QStringLiteral("Defaut"));
    // Compared with a fresh QPalette, so the check holds whatever colours the platform uses.
    EXPECT_EQ(form->ActiveChild()->Panel1()->palette().color(QPalette::Window),
        QPalette().color(QPalette::Window));
}

} // namespace

namespace {

// Opening a document or applying unchanged settings must not load the lexers again. After the
// switch to classique the open a.css is rebound too, and gets Defaut because the classic folder
// holds no CSS lexer.
TEST_F(MainLexersTest, LoadedOnceAtStartAndAgainOnlyForANewTheme)
{
    auto form = Form();
    form->CreateMDIChild(File("a.css"));
    EXPECT_EQ(form->Lexers()->LoadCount(), 1);
    form->AppliquerConfig();
    EXPECT_EQ(form->Lexers()->LoadCount(), 1);

    // The form is still running, so this changes nothing until AppliquerConfig is called again.
    WriteFileBytes(SettingsFilePath(),
        QStringLiteral("[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\nrepSurligneur=%"
                       "1\r\nTheme=classique\r\n")
            .arg(TempFile("lex/x").chopped(2))
            .toUtf8());
    form->AppliquerConfig();
    EXPECT_EQ(form->Lexers()->LoadCount(), 2);
    EXPECT_EQ(LexerOf(form->ActiveChild()), QStringLiteral("Defaut"));
}

} // namespace

namespace {

TEST_F(MainLexersTest, NouveauModeleOpensTheSampleOfTheMenuItemsLexerOnly)
{
    auto form = Form();
    QAction *command = form->Lexers()->actNouveauModele();
    ASSERT_TRUE(command);
    EXPECT_EQ(command->objectName(), QStringLiteral("actNouveauModele"));
    const int before = form->DocumentWindows().size();
    QMenu menu;
    // The "&" sits inside the name, so it has to be stripped before the lexer is looked up.
    QAction *php = menu.addAction(QStringLiteral("Web::&PHP"));
    QAction *none = menu.addAction(QStringLiteral("Nothing::Such"));
    // The menu is its parent for ownership, but addAction was not called: the name alone would
    // match, and still no document may open.
    QAction *loose = new QAction(QStringLiteral("Web::PHP"), &menu); // in no menu

    // The casts give the list one common type. The senders are an entry naming no lexer, an action
    // outside menus, the command itself and an object that is no action.
    for (QObject *sender : {static_cast<QObject *>(none), static_cast<QObject *>(loose),
             static_cast<QObject *>(command), static_cast<QObject *>(&menu)}) {
        form->Lexers()->actNouveauModeleExecute(sender);
        EXPECT_EQ(form->DocumentWindows().size(), before);
        // An override cursor left behind would stay for the whole application, so it is checked
        // after a refused call as well as after a successful one.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Triggered directly, the command is not a menu entry naming a lexer, so nothing opens.
    command->trigger();
    EXPECT_EQ(form->DocumentWindows().size(), before);

    form->Lexers()->actNouveauModeleExecute(php);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(form->DocumentWindows().size(), before + 1);
    TMDIChild *child = form->ActiveChild();
    // The counter is read after the opening, when it equals the number just given out.
    EXPECT_EQ(child->titre(), QStringLiteral("Sans titre %1.php").arg(form->Opening().nbSansTitre));
    EXPECT_EQ(child->Editeur()->Lines()->Text(), QStringLiteral("<?php ?>"));
    EXPECT_EQ(LexerOf(child), QStringLiteral("Web::PHP"));
    EXPECT_EQ(form->SyntaxManager1()->CurrentLexer(), child->TextSource()->SyntaxAnalyzer());
    EXPECT_TRUE(child->modifie());
}

} // namespace
