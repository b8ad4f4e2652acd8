/*
 * Applies the settings dialog's desktop options in a temporary home folder and checks the .desktop
 * files that result. The fixture redirects HOME and XDG_DATA_HOME before a dialog is opened, so
 * entries land in the test's folder. The dialog tests tick boxes, call Button28Click and read the
 * files back, while Tray and Informed record what the dialog reported through its callbacks. A
 * real shell splits the Exec= values, and desktop-file-validate judges whole entries where it is
 * installed. The quoting function and the entry text are also tested without a dialog.
 */
#include "app/settings/configuration.h"
#include "app/settings/desktopentries.h"
#include "platform/core/savefile.h"
#include "support/testenv.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

TEST(DesktopExec, ProgramPathIsOneQuotedArgument)
{
    // The expected values are raw strings, so their backslashes are the ones in the file. Two
    // layers add up: quoting puts a backslash before a double quote, backquote, dollar or
    // backslash, then the string escape doubles every backslash. Thus $HOME becomes \$HOME and
    // then \\$HOME, and one backslash ends as four. A percent sign is doubled because a single one
    // starts a field code, and a line feed turns into the two characters \n.
    const struct
    {
        const char *path, *exec;
    } cases[] = {{"/usr/bin/korvex", R"("/usr/bin/korvex")"},
        {"/opt/Mes programmes/korvex", R"("/opt/Mes programmes/korvex")"},
        {"/opt/100%/korvex", R"("/opt/100%%/korvex")"}, {"/opt/a\"b/k", R"("/opt/a\\"b/k")"},
        {"/opt/$HOME/k", R"("/opt/\\$HOME/k")"}, {"/opt/`id`/k", R"("/opt/\\`id\\`/k")"},
        {"/opt/a\\b/k", R"("/opt/a\\\\b/k")"}, {"/opt/a\nb/k", R"("/opt/a\nb/k")"}};
    for (const auto &c : cases)
        EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec))
            << c.path;
}

class DesktopEntriesTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Both old values are saved before either variable is overwritten. The names are string
        // literals, so the pointers kept in FOld are still valid in TearDown.
        for (const char *name : {"HOME", "XDG_DATA_HOME"})
            FOld << std::pair {name, qgetenv(name)};
        // chopped(2) takes "/x" off again, which leaves the path of the folder itself.
        qputenv("HOME", TempFile("home/x").chopped(2).toLocal8Bit());
        qputenv("XDG_DATA_HOME", TempFile("data/x").chopped(2).toLocal8Bit());
    }
    void TearDown() override
    {
        for (const auto &[name, value] : FOld)
            qputenv(name, value);
        TempDirTest::TearDown();
    }

    // The Exec= value as a launcher splits it: the string escapes off, then the quoting (the
    // same rules as a POSIX shell's double quotes for `"`, `` ` ``, `$` and `\`).
    static QStringList ExecArguments(const QString &exec)
    {
        // Undoes the string escape: a pair of backslashes yields one, since the first is skipped
        // and the second copied. \\$HOME becomes \$HOME here, and the shell below then reads it as
        // a literal $HOME. A single backslash is copied unchanged.
        QString value;
        for (int i = 0; i < exec.size(); ++i) {
            if (exec[i] == u'\\' && i + 1 < exec.size() && exec[i + 1] == u'\\')
                ++i;
            value += exec[i];
        }
        value.remove(QStringLiteral(" %f"));
        // The field code "%%" is a literal "%"; the shell gives "%" no meaning.
        value.replace(QStringLiteral("%%"), QStringLiteral("%"));
        QProcess sh;
        // The loop prints one argument per line, so a path whose quoting fails at a space comes
        // back as several list items. With correct quoting the list has exactly one.
        sh.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
                QStringLiteral("for a in %1; do printf '%s\\n' \"$a\"; done").arg(value)});
        sh.waitForFinished();
        return QString::fromUtf8(sh.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
    static QString ExecOf(const QString &file)
    {
        // Takes the first matching line; mid(5) drops the five characters of "Exec=". With no such
        // line the result is a null string, which the callers' comparisons then reject.
        for (const QString &line : QString::fromUtf8(ReadFileBytes(file)).split(u'\n'))
            if (line.startsWith(QStringLiteral("Exec=")))
                return line.mid(5);
        return QString();
    }
    static QString IconOf(const QString &file)
    {
        for (const QString &line : QString::fromUtf8(ReadFileBytes(file)).split(u'\n'))
            if (line.startsWith(QStringLiteral("Icon=")))
                return line.mid(5);
        return QString();
    }
    static void Validate(const QString &file)
    {
        const QString tool
            = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // Without the tool nothing is checked and the caller goes on, so a test that rests on this
        // check alone has to skip itself.
        if (tool.isEmpty())
            return;
        QProcess p;
        p.start(tool, {file});
        p.waitForFinished();
        EXPECT_EQ(p.exitCode(), 0) << file.toStdString() << "\n"
                                   << p.readAllStandardOutput().toStdString();
    }

    std::unique_ptr<TfConfiguration> Open(const QString &program)
    {
        // The host must be complete before it is moved into the dialog. Its callback and the one
        // set on Dialogs capture the fixture, so the dialog must not outlive the fixture; the
        // tests hold it in a local variable.
        TConfigurationHost host;
        host.SettingsFile = TempFile("config/korvex.ini");
        host.CorrectionsFile = TempFile("config/corrections.ini");
        host.UserToolsFile = TempFile("config/menu.cfg");
        host.DropTemplates = std::make_shared<TDropTemplateFile>(TempFile("config/dragdrop.ini"));
        host.Desktop = TDesktopIntegration();
        host.Desktop.ProgramPath = program;
        host.ShowTrayIcon = [this](bool visible) { Tray << visible; };
        auto d = std::make_unique<TfConfiguration>(std::move(host));
        d->FormShow();
        // Set after FormShow, so only messages from later actions reach Informed.
        d->Dialogs.Inform = [this](const QString &, const QString &text) { Informed << text; };
        return d;
    }
    static void Tick(TfConfiguration &d, const char *name, bool on)
    {
        auto *box = d.findChild<QCheckBox *>(QString::fromLatin1(name));
        // A failed ASSERT leaves only this helper, not the calling test; it prevents the null
        // pointer from being used below.
        ASSERT_TRUE(box) << name;
        box->setChecked(on);
    }

    // One value per ShowTrayIcon call, in call order, so repeated calls with the same value are
    // visible too.
    QList<bool> Tray;
    QStringList Informed;

private:
    QList<std::pair<const char *, QByteArray>> FOld;
};

TEST_F(DesktopEntriesTest, AppliquerWritesValidEntriesAndRemovesThem)
{
    // The path holds what the Exec= rules treat specially: spaces, a percent sign, a dollar and
    // backquotes. An unescaped $HOME or `x` would be expanded by the shell in ExecArguments and no
    // longer match.
    const QString program = TempFile("Mes programmes/100% $HOME `x`/korvex");
    auto d = Open(program);
    const QString desktop = TempFile("home/Desktop/korvex.desktop");
    const QString menu = TempFile("data/applications/korvex.desktop");
    const QString openWith = TempFile("data/applications/korvex-ouvrir-avec.desktop");
    auto *sendTo = d->findChild<QCheckBox *>(QStringLiteral("chkEnvoyerVers"));
    ASSERT_TRUE(sendTo);
    EXPECT_FALSE(sendTo->isEnabled());

    for (const char *name : {"chkOuvrirAvec", "chkBureau", "chkSystray", "chkMenuDemarrer"})
        Tick(*d, name, true);
    d->Button28Click();
    EXPECT_TRUE(Informed.isEmpty());
    EXPECT_EQ(Tray, QList<bool> {true});
    for (const QString &file : {desktop, menu, openWith}) {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        Validate(file);
        // Joining with a bar makes a wrongly split path differ from the program path, as each
        // break would show up as "|".
        EXPECT_EQ(ExecArguments(ExecOf(file)).join(u'|'), program) << ExecOf(file).toStdString();
        // The program's own icon, by a path that exists.
        const QString icon = IconOf(file);
        EXPECT_TRUE(icon.endsWith(QStringLiteral("korvex.svg"))) << icon.toStdString();
        EXPECT_TRUE(QFileInfo(icon).isAbsolute() && QFileInfo::exists(icon)) << icon.toStdString();
    }
    EXPECT_TRUE(ReadFileBytes(openWith).contains("\nMimeType=text/plain;"));
    EXPECT_FALSE(ReadFileBytes(menu).contains("MimeType="));

    // Again: the desktop entry is written anew, an existing menu entry is kept.
    WriteFileBytes(desktop, "old");
    WriteFileBytes(menu, "kept");
    d->Button28Click();
    EXPECT_NE(ReadFileBytes(desktop), QByteArray("old"));
    EXPECT_EQ(ReadFileBytes(menu), QByteArray("kept"));

    for (const char *name : {"chkOuvrirAvec", "chkBureau", "chkSystray", "chkMenuDemarrer"})
        Tick(*d, name, false);
    d->Button28Click();
    for (const QString &file : {desktop, menu, openWith})
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    // Three clicks so far and three values: the tray state is reported on each click, even on the
    // second, where it did not change.
    EXPECT_EQ(Tray, (QList<bool> {true, true, false}));
    EXPECT_TRUE(Informed.isEmpty());
    // Removing an "Open with" entry that is not there reports it, the other steps still run.
    Tick(*d, "chkBureau", true);
    d->Button28Click();
    // The menu entry is gone by now as well and its box is unticked, yet there is only one
    // message.
    EXPECT_EQ(Informed.size(), 1);
    EXPECT_TRUE(QFile::exists(desktop));
}

TEST_F(DesktopEntriesTest, AnEntryTheDiskCannotHoldKeepsTheOldOneAndIsNamed)
{
    auto d = Open(TempFile("bin/korvex"));
    const QString desktop = TempFile("home/Desktop/korvex.desktop");
    const QString openWith = TempFile("data/applications/korvex-ouvrir-avec.desktop");
    WriteFileBytes(desktop, "old desktop entry");
    WriteFileBytes(openWith, "old open-with entry");
    Tick(*d, "chkOuvrirAvec", true);
    Tick(*d, "chkBureau", true);
    {
        // The limit lasts until the end of the block, so it covers the click and is lifted before
        // the results are read.
        TSaveSpaceLimit disk(10);
        d->Button28Click();
    }
    EXPECT_EQ(ReadFileBytes(desktop), QByteArray("old desktop entry"));
    EXPECT_EQ(ReadFileBytes(openWith), QByteArray("old open-with entry"));
    // Two messages mean that the first failed entry did not stop the second. The loop below then
    // requires that each path is named in exactly one of them.
    ASSERT_EQ(Informed.size(), 2) << Informed.join(u'\n').toStdString();
    for (const QString &file : {openWith, desktop})
        EXPECT_TRUE(Informed
                        .filter(QStringLiteral("Impossible d'écrire le fichier ")
                            + QDir::toNativeSeparators(file))
                        .size()
            == 1)
            << file.toStdString() << "\n"
            << Informed.join(u'\n').toStdString();
}

TEST_F(DesktopEntriesTest, EntriesStayValidForOddProgramPaths)
{
    // Validate passes silently when the tool is absent, and this test checks nothing else, so it
    // is reported as skipped instead.
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    for (const char *path :
        {"/usr/bin/korvex", "/opt/a b/korvex", "/opt/50%/k", "/opt/a\"b\\c/k", "/opt/é ü/k"}) {
        TDesktopIntegration entries;
        entries.ProgramPath = QString::fromUtf8(path);
        // Quotes and a final backslash in the label test the escaping of the entry's text as well
        // as of its path.
        entries.VerbText = QStringLiteral("Ouvrir avec \"Korvex\"\\");
        for (bool openWith : {false, true}) {
            // The bool is formatted as a number, giving check/0.desktop and check/1.desktop. Later
            // paths reuse both names, which works because each file is validated right after it is
            // written.
            const QString file = TempFile(QStringLiteral("check/%1.desktop").arg(openWith));
            WriteFileBytes(file, entries.EntryText(entries.VerbText, openWith).toUtf8());
            Validate(file);
        }
    }
}

} // namespace
