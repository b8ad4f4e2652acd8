// The FTP panel in a window with the command registry, against a loopback server: a saved
// site connects through its menu item, the list, its sorts, folders and "..", downloads into
// the download folder only (a made-up listing cannot write outside it), upload, new folder,
// rename, the delete question, disconnect, a wrong password; and the saved connections'
// dialog with its rules and the secret store.

#include "panels/ftp/ftppanel.h"

#include "app/commands/commandregistry.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "fakemainwindow.h"
#include "ftptestserver.h"
#include "panels/ftp/ftpdialog.h"
#include "platform/core/uitext.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

// A store in memory, answering or not.
class TFakeStore : public IFtpSecretStore
{
public:
    // Stands for a store that is there but refuses: Available() and the result of Write report
    // this flag, and Read finds nothing while it is false. Remove works either way.
    bool Answers = true;
    QMap<QString, QString> Kept;
    bool Available() override { return Answers; }
    bool Write(const QString &Key, const QString &Password) override
    {
        // The password is kept even when Answers is false, so only the returned value tells the
        // caller that the write was refused.
        Kept[Key] = Password;
        return Answers;
    }
    std::optional<QString> Read(const QString &Key) override
    {
        if (!Answers || !Kept.contains(Key))
            return std::nullopt;
        return Kept[Key];
    }
    void Remove(const QString &Key) override { Kept.remove(Key); }
};

// SetUp only lays out files. A test that connects starts Server first, because the port goes into
// the saved site's value, and saves its sites before Install when it wants them in the menu.
class FtpPanelTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetUiTextLookup({});
        // Chopping two characters takes off "/x" and leaves the path of the folder itself.
        Root = TempFile(u"root/x"_s).chopped(2);
        Main.Downloads = TempFile(u"downloads/x"_s).chopped(2);
        WriteFileBytes(Root + u"/a.txt"_s, "alpha\n");
        // The sizes are chosen for the sort test: as text "10 Ko" comes before "9 Ko", as numbers
        // it would come after.
        WriteFileBytes(Root + u"/b.txt"_s, QByteArray(10 * 1024, 'b'));
        WriteFileBytes(Root + u"/c.txt"_s, QByteArray(9 * 1024, 'c'));
        WriteFileBytes(Root + u"/sub dir/inner.txt"_s, "inner\n");
        // The settings file's folder has to be there before a test writes the file.
        QDir().mkpath(ConfigDirPath());
    }
    void Install()
    {
        auto *dock = new QDockWidget(&Window);
        dock->setObjectName(u"TfFTP"_s);
        Window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        TCommandContext context;
        context.Window = &Window;
        context.Services = &Main;
        // With no active document the upload command has nothing to send; uploads are tested by
        // passing a path to charger.
        context.ActiveDocument = [] { return nullptr; };
        Registry = std::make_unique<TCommandRegistry>(Window, std::move(context));
        Panel = InstallFtpPanel(*Registry);
        auto store = std::make_unique<TFakeStore>();
        // The panel takes ownership of the store just below. This pointer lets a test go on
        // steering it, and is good only as long as the panel keeps that object.
        Store = store.get();
        // Starting with a store that does not answer makes the password come from the site's value
        // in the settings file.
        Store->Answers = false;
        Panel->SetSecretStore(std::move(store));
        // The hooks stand in for modal dialogs, which would block the test. They read Answer and
        // Typed when they are called, so a test can change either between two commands.
        Panel->Hooks().ShowError = [this](const QString &Text) { Errors << Text; };
        Panel->Hooks().Confirm = [this](const QString &Question) {
            Questions << Question;
            return Answer;
        };
        Panel->Hooks().AskText
            = [this](const QString &, const QString &, const QString &) { return Typed; };
    }
    static QString ConfigDirPath() { return QFileInfo(SettingsFilePath()).absolutePath(); }
    void SaveSite(const QString &Name, const QString &Value)
    {
        // Each site is one key of the FTP section: the key is the name shown in the menu, the
        // value holds the fields separated by semicolons.
        TSettingsFile(SettingsFilePath()).WriteString(u"FTP"_s, Name, Value);
    }
    QString SiteValue(const QString &Mode, const QString &Password = u"secret"_s)
    {
        // The fields are host, port, user, enciphered password and mode. The port goes in by
        // itself, then the last two strings in one call, which replaces both markers in a single
        // pass, so a percent sign in the enciphered password cannot be taken for a marker.
        return u"127.0.0.1;%1;bob;%2;%3"_s.arg(Server.Port)
            .arg(EncipherFtpPassword(Password), Mode);
    }
    bool Enabled(const QString &Name) const { return Registry->Find(Name)->isEnabled(); }
    QStringList Rows(int Column = 0) const
    {
        // The rows come in the order the list shows them, which is what the sort test compares.
        QStringList rows;
        for (int i = 0; i < Panel->List()->topLevelItemCount(); ++i)
            rows << Panel->List()->topLevelItem(i)->text(Column);
        return rows;
    }
    void Select(const QStringList &Names)
    {
        // The new selection replaces the old one; a name that is not in the list is passed over
        // without a failure.
        Panel->List()->clearSelection();
        for (int i = 0; i < Panel->List()->topLevelItemCount(); ++i)
            if (Names.contains(Panel->List()->topLevelItem(i)->text(0)))
                Panel->List()->topLevelItem(i)->setSelected(true);
    }
    // The order matters: the server gives the port, the port goes into the site, and the site must
    // be saved before Install builds the menu. A failed ASSERT in here ends this helper only, not
    // the test that called it.
    void ConnectFirstSite(const QString &Mode = u"BIN"_s)
    {
        ASSERT_TRUE(Server.Start(Root)) << Server.Error.toStdString();
        SaveSite(u"test"_s, SiteValue(Mode));
        Install();
        ASSERT_EQ(Panel->SiteMenu()->actions().size(), 1);
        Panel->SiteMenu()->actions()[0]->trigger();
        // The connection is made inside trigger(), so the state can be read at once. 2 is
        // connected, 1 is idle; on failure the progress label gives the reason.
        ASSERT_EQ(Panel->State(), 2) << Panel->ProgressLabel()->text().toStdString();
    }

    QString Root;
    TFtpTestServer Server;
    QMainWindow Window;
    TFakeMainWindow Main;
    // Declared after Window and Main, whose addresses it receives in its context, so it is
    // destroyed before them.
    std::unique_ptr<TCommandRegistry> Registry;
    TfFTP *Panel = nullptr;
    TFakeStore *Store = nullptr;
    QStringList Errors, Questions;
    bool Answer = true;
    std::optional<QString> Typed;
};

TEST_F(FtpPanelTest, ASavedSiteConnectsThroughItsMenuItem)
{
    ConnectFirstSite();
    EXPECT_EQ(Panel->ModeIndicator()->text(), u"B"_s);
    EXPECT_EQ(Panel->History(), QStringList {u"/"_s});
    QStringList rows = Rows();
    // Sorted here because the order before the first header click is not part of what is checked.
    rows.sort();
    EXPECT_EQ(rows, (QStringList {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"sub dir"_s}));
    EXPECT_FALSE(Enabled(u"actConnexionFTP"_s));
    for (const QString &name : {u"actFTPDecon"_s, u"actFTPParent"_s, u"actFTPRafraichir"_s})
        EXPECT_TRUE(Enabled(name)) << name.toStdString();
    // Deleting needs a selected row as well as a connection, so the command comes on only after
    // the Select below.
    EXPECT_FALSE(Enabled(u"actFTPSupprimer"_s));
    Select({u"a.txt"_s});
    EXPECT_TRUE(Enabled(u"actFTPSupprimer"_s));
    // The tray's sub-menu: connect, disconnect, a separator, then the sites.
    const QList<QAction *> tray = Panel->TrayMenu()->actions();
    ASSERT_EQ(tray.size(), 4);
    EXPECT_EQ(tray[0]->objectName(), u"actConnexionFTP"_s);
    EXPECT_EQ(tray[3]->text(), u"test"_s);

    // Disconnecting must leave nothing of the session behind: rows, history and mode mark all go,
    // and connecting is possible again.
    Registry->Find(u"actFTPDecon"_s)->trigger();
    EXPECT_EQ(Panel->State(), 1);
    EXPECT_EQ(Panel->List()->topLevelItemCount(), 0);
    EXPECT_TRUE(Panel->History().isEmpty());
    EXPECT_EQ(Panel->ModeIndicator()->text(), QString());
    EXPECT_TRUE(Enabled(u"actConnexionFTP"_s));
}

TEST_F(FtpPanelTest, TheModeFieldAndTheFieldCount)
{
    ASSERT_TRUE(Server.Start(Root)) << Server.Error.toStdString();
    // The mark follows the mode field even when the connection fails: the last two rows end idle
    // and still show "B". With three fields both password and mode are empty, so the mode counts
    // as binary and the server refuses the login.
    const struct
    {
        const char *Label;
        QString Value;
        int State;
        QString Indicator;
    } cases[] = {
        {"ASCII", SiteValue(u"ASCII"_s), 2, u"A"_s},
        {"empty mode is binary", SiteValue(QString()), 2, u"B"_s},
        {"three fields: empty password", u"127.0.0.1;%1;bob"_s.arg(Server.Port), 1, u"B"_s},
        {"not a port: 21", u"127.0.0.1;abc;bob;x;BIN"_s, 1, u"B"_s},
    };
    // The panel is installed once, before any site exists; each site saved in the loop is still
    // found by SiteFTPClick.
    Install();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        // The section holds just this one site, so index 0 is the row under test.
        TSettingsFile(SettingsFilePath()).DeleteKey(u"FTP"_s, u"s"_s);
        SaveSite(u"s"_s, c.Value);
        Panel->SiteFTPClick(0);
        EXPECT_EQ(Panel->State(), c.State);
        EXPECT_EQ(Panel->ModeIndicator()->text(), c.Indicator);
        // The mark and the client's transfer mode must agree: ASCII exactly when the mark is "A".
        EXPECT_EQ(Panel->Client().TransferMode == TFtpTransferMode::Ascii, c.Indicator == u"A");
        // The wait cursor has to be taken off again on the failing rows as well as on the
        // connected ones.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (c.Value.contains(u"abc"_s)) {
            EXPECT_EQ(Panel->Client().RemotePort, 21);
        }
        // Ends the session, if there is one, so that the next row starts from idle.
        Registry->Find(u"actFTPDecon"_s)->trigger();
    }
}

TEST_F(FtpPanelTest, AWrongPasswordLeavesThePanelIdleWithItsReason)
{
    ASSERT_TRUE(Server.Start(Root)) << Server.Error.toStdString();
    // The server accepts only "secret", so this site reaches it and is turned away at the login.
    SaveSite(u"test"_s, SiteValue(u"BIN"_s, u"wrong"_s));
    Install();
    Panel->SiteFTPClick(0);
    EXPECT_EQ(Panel->State(), 1);
    // The reason must be there to read, but its wording is not fixed by this test.
    EXPECT_FALSE(Panel->ProgressLabel()->text().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Enabled(u"actConnexionFTP"_s));
    EXPECT_EQ(Panel->List()->topLevelItemCount(), 0);
}

TEST_F(FtpPanelTest, HeaderClicksSortAndMark)
{
    ConnectFirstSite();
    QTreeWidgetItem *header = Panel->List()->headerItem();
    // Over the three clicks the marks run "<", ">", "<", although the second click is on another
    // column: changing column does not start again at "<".
    Panel->ColumnClick(0);
    EXPECT_EQ(header->text(0), u"Nom <"_s);
    EXPECT_EQ(Rows(), (QStringList {u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"sub dir"_s}));
    Panel->ColumnClick(2);
    // Only the column sorted last carries a mark; the one before goes back to its bare title.
    EXPECT_EQ(header->text(0), u"Nom"_s);
    EXPECT_EQ(header->text(2), u"Taille >"_s);
    Panel->ColumnClick(2);
    EXPECT_EQ(header->text(2), u"Taille <"_s);
    // Text order: "10 Ko" before "9 Ko".
    const QStringList sizes = Rows(2);
    EXPECT_LT(sizes.indexOf(u"10 Ko"_s), sizes.indexOf(u"9 Ko"_s));
    EXPECT_EQ(Rows(2).first(), QString()); // the folder's empty size first
}

TEST_F(FtpPanelTest, FoldersParentAndThePathBox)
{
    ConnectFirstSite();
    Select({u"sub dir"_s});
    // The double click acts on the selected row: a folder is entered, a file is downloaded and
    // opened.
    Panel->ListView1DblClick();
    EXPECT_EQ(Panel->Client().RemotePath(), u"/sub dir"_s);
    EXPECT_EQ(Rows(), QStringList {u"inner.txt"_s});
    EXPECT_EQ(Panel->History(), (QStringList {u"/"_s, u"/sub dir"_s}));
    Registry->Find(u"actFTPParent"_s)->trigger();
    EXPECT_EQ(Panel->Client().RemotePath(), u"/"_s);
    EXPECT_EQ(Panel->PathBox()->currentText(), u"/"_s);
    // At the root the parent command stays where it is and is not an error.
    Registry->Find(u"actFTPParent"_s)->trigger();
    EXPECT_EQ(Panel->Client().RemotePath(), u"/"_s);
    // The path is resolved before it is kept: "/sub dir/.." becomes "/", which the history already
    // holds, so no third entry appears below.
    Panel->ComboBox1Select(u"/sub dir/.."_s);
    EXPECT_EQ(Panel->Client().RemotePath(), u"/"_s);
    EXPECT_EQ(Panel->History(), (QStringList {u"/"_s, u"/sub dir"_s}));
}

TEST_F(FtpPanelTest, DownloadsLandInTheDownloadFolderOneFailureOneMessage)
{
    ConnectFirstSite();
    QFile::remove(Root + u"/b.txt"_s); // listed, gone by the time it is asked for
    Select({u"a.txt"_s, u"b.txt"_s, u"c.txt"_s});
    // One command asks for three files. The one that fails must not stop the other two, and gives
    // one message, not one for each file.
    Registry->Find(u"actFTPTelecharger"_s)->trigger();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].startsWith(u"Le transfert de « b.txt » a échoué."_s))
        << Errors[0].toStdString();
    EXPECT_EQ(ReadFileBytes(Main.Downloads + u"/a.txt"_s), "alpha\n");
    EXPECT_EQ(ReadFileBytes(Main.Downloads + u"/c.txt"_s), QByteArray(9 * 1024, 'c'));
    // A failed transfer must not leave an empty or partial file that looks like a download.
    EXPECT_FALSE(QFile::exists(Main.Downloads + u"/b.txt"_s));

    // A double click on a file downloads and opens it.
    Select({u"a.txt"_s});
    Panel->ListView1DblClick();
    // What is handed over for opening is the path of the local copy, not the name on the server.
    EXPECT_EQ(Main.Opened, QStringList {QDir(Main.Downloads).filePath(u"a.txt"_s)});
}

TEST_F(FtpPanelTest, AMadeUpListingCannotWriteOutsideTheDownloadFolder)
{
    ASSERT_TRUE(Server.Start(Root, u"hostile"_s)) << Server.Error.toStdString();
    // The one ordinary file that is expected to arrive, so the test cannot pass just because
    // nothing was downloaded.
    WriteFileBytes(Root + u"/ok.txt"_s, "ok");
    // Written as raw bytes and read back before the panel exists, so that a change made by
    // installing, connecting or downloading shows in the comparison at the end.
    WriteFileBytes(SettingsFilePath(), "[FTP]\r\ntest=" + SiteValue(u"BIN"_s).toUtf8() + "\r\n");
    const QByteArray settings = ReadFileBytes(SettingsFilePath());
    Install();
    Panel->SiteFTPClick(0);
    ASSERT_EQ(Panel->State(), 2);
    // In ASCII the server may turn the lone CR into a line end: "x" is then a name of its own.
    const QStringList rows = Rows();
    EXPECT_TRUE(rows.contains(u"ok.txt"_s));
    // A slash could lead out of the folder, and a carriage return could end an FTP command early
    // and make the rest of the name a command of its own.
    for (const QString &row : rows)
        EXPECT_TRUE(!row.contains(u'/') && !row.contains(u'\r') && !row.contains(u"DELE"_s))
            << row.toStdString();
    // Everything the list let through is asked for, odd names included; only ok.txt may end up as
    // a file.
    Panel->List()->selectAll();
    Registry->Find(u"actFTPTelecharger"_s)->trigger();
    EXPECT_EQ(ReadFileBytes(SettingsFilePath()), settings);
    EXPECT_EQ(QDir(Main.Downloads).entryList(QDir::Files), QStringList {u"ok.txt"_s});
    EXPECT_TRUE(QFile::exists(Root + u"/a.txt"_s)); // no DELE went out
}

TEST_F(FtpPanelTest, UploadNewFolderRenameAndTheDeleteQuestion)
{
    ConnectFirstSite();
    // No document: nothing is sent.
    Registry->Find(u"actFTPCharger"_s)->trigger();
    const QString local = TempFile(u"local/up load.txt"_s);
    WriteFileBytes(local, "uploaded");
    // The file goes to the current remote folder under its own name: "local/up load.txt" becomes
    // "/up load.txt".
    Panel->charger(local);
    EXPECT_EQ(ReadFileBytes(Root + u"/up load.txt"_s), "uploaded");

    // This is what the AskText hook answers from here on, until the test sets another text.
    Typed = u"nouveau dossier"_s;
    Registry->Find(u"actFTPCreerRep"_s)->trigger();
    EXPECT_TRUE(QDir(Root + u"/nouveau dossier"_s).exists());
    EXPECT_TRUE(Rows().contains(u"nouveau dossier"_s));
    // The line end in this name would close the command that creates the folder and send "DELE
    // a.txt" as a second one. The method is called directly, so the exception reaches the test
    // without passing through Qt's signal delivery.
    Typed = u"bad\r\nDELE a.txt"_s;
    EXPECT_THROW(Panel->actFTPCreerRepExecute(), EFtpError);
    EXPECT_TRUE(QFile::exists(Root + u"/a.txt"_s));

    // Rename on a folder does nothing; on a file it renames.
    Typed = u"renamed"_s;
    Select({u"nouveau dossier"_s});
    Registry->Find(u"actFTPRenommer"_s)->trigger();
    EXPECT_TRUE(QDir(Root + u"/nouveau dossier"_s).exists());
    Select({u"up load.txt"_s});
    Registry->Find(u"actFTPRenommer"_s)->trigger();
    EXPECT_TRUE(QFile::exists(Root + u"/renamed"_s));

    // Delete asks with the count and the names; "no" sends nothing.
    Select({u"renamed"_s, u"nouveau dossier"_s});
    // The selection mixes a file and a folder, which FTP removes with different commands.
    Answer = false;
    Registry->Find(u"actFTPSupprimer"_s)->trigger();
    ASSERT_EQ(Questions.size(), 1);
    // Neither name contains a 2, so they cannot be what satisfies this check on the count.
    EXPECT_TRUE(Questions[0].contains(u"2"_s));
    EXPECT_TRUE(Questions[0].contains(u"renamed"_s) && Questions[0].contains(u"nouveau dossier"_s));
    EXPECT_TRUE(QFile::exists(Root + u"/renamed"_s));
    Answer = true;
    // No new Select is needed: refusing the question left both rows selected.
    Registry->Find(u"actFTPSupprimer"_s)->trigger();
    EXPECT_FALSE(QFile::exists(Root + u"/renamed"_s));
    EXPECT_FALSE(QDir(Root + u"/nouveau dossier"_s).exists()); // RMD on the folder
}

// --- the saved connections ------------------------------------------------------------------

TEST_F(FtpPanelTest, SitesRoundTripWithAndWithoutTheSecretStore)
{
    // A store of the test's own; no panel is installed here, only the site functions are used.
    TFakeStore store;
    TFtpSite site = ParseFtpSite(u"s"_s, u"host;2121;bob"_s);
    // Fields missing at the end are read as empty, so the short form of a site is accepted.
    EXPECT_EQ(site.StoredPassword, QString());
    EXPECT_EQ(FtpSitePort(site.Port), 2121);
    // Text that is not a number and an empty port both give the FTP default of 21.
    EXPECT_EQ(FtpSitePort(u"x"_s), 21);
    EXPECT_EQ(FtpSitePort(QString()), 21);

    store.Answers = false;
    // The store refuses, so the password goes enciphered into the fourth field. The value ends in
    // a semicolon because the mode after it is empty.
    SetFtpSitePassword(site, u"pw"_s, &store);
    EXPECT_FALSE(site.Secret);
    EXPECT_EQ(FtpSiteValue(site), u"host;2121;bob;"_s + EncipherFtpPassword(u"pw"_s) + u";"_s);
    EXPECT_EQ(FtpSitePassword(ParseFtpSite(u"s"_s, FtpSiteValue(site)), &store), u"pw"_s);

    store.Answers = true;
    // Now the store takes it: the fourth field becomes empty and a sixth one, "secret", says where
    // to look. The password replaces the "pw" that the refused write had left under the same key.
    SetFtpSitePassword(site, u"pw2"_s, &store);
    site.Mode = u"BIN"_s;
    EXPECT_EQ(FtpSiteValue(site), u"host;2121;bob;;BIN;secret"_s);
    EXPECT_EQ(FtpSitePassword(ParseFtpSite(u"s"_s, FtpSiteValue(site)), &store), u"pw2"_s);
    EXPECT_EQ(store.Kept.value(FtpSecretKey(site)), u"pw2"_s);

    // Written with a password in the file: only its owner reads it.
    TSettingsFile settings(SettingsFilePath());
    TFtpSite plain = ParseFtpSite(u"p"_s, u"h;21;u;"_s + EncipherFtpPassword(u"x"_s) + u";BIN"_s);
    WriteFtpSites(settings, {plain, site});
    // The mask picks out the rights of the group and of others; the empty set on the right means
    // that not one of them is granted.
    EXPECT_EQ(QFile::permissions(SettingsFilePath())
            & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions());
    const QList<TFtpSite> back = ReadFtpSites(settings);
    // The order of writing is kept on reading: the site with the password in the file first, the
    // one using the store second.
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(FtpSiteValue(back[1]), FtpSiteValue(site));
    EXPECT_EQ(DecipherFtpPassword(back[0].StoredPassword), u"x"_s);
    EXPECT_NE(back[0].StoredPassword, u"x"_s);
}

TEST_F(FtpPanelTest, TheDialogsRulesAndTheMenus)
{
    SaveSite(u"un"_s, u"h1;21;u1;"_s + EncipherFtpPassword(u"pw"_s) + u";"_s);
    SaveSite(u"deux"_s, u"h2;2121;u2;x;ASCII"_s);
    Install();
    EXPECT_EQ(Panel->SiteMenu()->actions().size(), 2);
    {
        // The second argument is the secret store. Without one the dialog works with the passwords
        // held in the settings file.
        TfConnexionFTP dialog(nullptr, nullptr);
        QStringList informed;
        dialog.Inform = [&](const QString &Text) { informed << Text; };
        // This is how a change made in the dialog reaches the panel: both of its menus are built
        // again from the saved sites.
        dialog.OnRewritten = [this] { Panel->creationMenuFTP(); };
        ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
        // Choosing a row copies its fields into the edit boxes, with the password deciphered.
        dialog.ListView1Click();
        EXPECT_EQ(dialog.Password(), u"pw"_s);
        // An empty mode shows "Binaire".
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(u"APIRadioButton1"_s)->isChecked());
        // Letters in the port do nothing.
        auto *port = dialog.findChild<QLineEdit *>(u"EditPort"_s);
        port->clear();
        // The digits are kept and the letters dropped, so "2a1b" leaves 21.
        QTest::keyClicks(port, u"2a1b"_s);
        EXPECT_EQ(port->text(), u"21"_s);
        // A blank field: the message, nothing changed.
        dialog.findChild<QLineEdit *>(u"EditLogin"_s)->clear();
        // Button3 applies the edit boxes to the row. With the login blank it gives one message and
        // the row keeps "u1".
        dialog.Button3Click();
        EXPECT_EQ(informed.size(), 1);
        EXPECT_EQ(dialog.List()->topLevelItem(0)->text(3), u"u1"_s);
        // Delete the first, close with "&Fermer": both menus lose it.
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
        dialog.Button5Click();
        dialog.Button2Click();
        // Closing this way saves the deletion but picks no site to connect to, so ok stays false.
        EXPECT_FALSE(dialog.ok);
    }
    ASSERT_EQ(Panel->SiteMenu()->actions().size(), 1);
    EXPECT_EQ(Panel->SiteMenu()->actions()[0]->text(), u"deux"_s);
    // Connect, disconnect, the separator and the one site left.
    EXPECT_EQ(Panel->TrayMenu()->actions().size(), 4);
    EXPECT_EQ(Panel->TrayMenu()->actions()[3]->text(), u"deux"_s);

    // "&Ok" with no named row selected writes nothing and connects nothing.
    const QByteArray before = ReadFileBytes(SettingsFilePath());
    TfConnexionFTP dialog(nullptr, nullptr);
    dialog.Button4Click(); // a new row without a name, selected
    dialog.Button1Click();
    EXPECT_FALSE(dialog.ok);
    EXPECT_EQ(ReadFileBytes(SettingsFilePath()), before);
}

TEST_F(FtpPanelTest, ValidatingPutsThePasswordInTheStoreWhenItAnswers)
{
    Install();
    // The panel's store is switched on after Install and handed to the dialog as well, so both use
    // the same object.
    Store->Answers = true;
    TfConnexionFTP dialog(nullptr, Store);
    dialog.Button4Click();
    dialog.findChild<QLineEdit *>(u"Edit1"_s)->setText(u"site"_s);
    dialog.findChild<QLineEdit *>(u"EditFTP"_s)->setText(u"host"_s);
    dialog.findChild<QLineEdit *>(u"EditLogin"_s)->setText(u"bob"_s);
    dialog.findChild<QLineEdit *>(u"EditMdp"_s)->setText(u"très secret"_s);
    // Button3 puts the fields into the new row, then Button1 validates and writes. Neither port
    // nor mode was entered: the 21 and BIN in the result are defaults.
    dialog.Button3Click();
    dialog.Button1Click();
    ASSERT_TRUE(dialog.ok);
    EXPECT_EQ(dialog.nomconnexion, u"host;21;bob;;BIN;secret"_s);
    // The key is made of user, host and port, "bob@host:21", and does not contain the site's name.
    EXPECT_EQ(Store->Kept.value(u"bob@host:21"_s), u"très secret"_s);
    // Searching for "secret" would find the marker in the sixth field. "tr" occurs only in the
    // password, and stops before the accented letter, so the file's encoding does not matter.
    EXPECT_FALSE(ReadFileBytes(SettingsFilePath()).contains("tr"));
    EXPECT_TRUE(ReadFileBytes(SettingsFilePath()).contains("site=host;21;bob;;BIN;secret"));
}

TEST(FtpSecretStoreTest, TheDesktopStoreWhenTheSessionHasOne)
{
    // The child started below gets this variable from dbus-run-session, so it takes the second
    // half of the test and does not start a child again.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        // No desktop session (CI): the test runs again in a session bus of its own with an
        // unlocked keyring in a home folder of its own.
        const QString session = QStandardPaths::findExecutable(u"dbus-run-session"_s);
        const QString keyring = QStandardPaths::findExecutable(u"gnome-keyring-daemon"_s);
        ASSERT_FALSE(session.isEmpty() || keyring.isEmpty())
            << "dbus-run-session and gnome-keyring-daemon are installed by install-deps.sh";
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Home, data and runtime folders all point into the temporary folder, so the keyring
        // neither reads nor changes that of the user running the test.
        env.insert(u"HOME"_s, home.path());
        env.insert(u"XDG_DATA_HOME"_s, home.path() + u"/data"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, home.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // After the script, "sh" is $0, the keyring daemon $1 and this test program $2. The piped
        // text unlocks the keyring, the pause gives the daemon time to answer, and exec makes the
        // exit code of the test run that of the child.
        child.start(session,
            {u"--"_s, u"sh"_s, u"-c"_s,
                u"printf pw | \"$1\" --unlock --components=secrets >/dev/null && sleep 0.3 && "
                u"exec \"$2\" --gtest_filter=FtpSecretStoreTest.*"_s,
                u"sh"_s, keyring, QCoreApplication::applicationFilePath()});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // A skipped test also exits with 0, so the exit code alone would not show that the store
        // was really used.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    std::unique_ptr<IFtpSecretStore> store = MakeDesktopSecretStore();
    // A session bus does not imply a keyring, so a desktop without one skips rather than fails.
    if (!store || !store->Available())
        GTEST_SKIP() << "no secret store answers on this session";
    ASSERT_TRUE(store->Write(u"korvex-test@127.0.0.1:21"_s, u"pw"_s));
    // A missing entry reads as an empty string and fails the comparison. As this is no ASSERT, the
    // entry is removed below even then, and none is left in a real keyring.
    EXPECT_EQ(store->Read(u"korvex-test@127.0.0.1:21"_s).value_or(QString()), u"pw"_s);
    store->Remove(u"korvex-test@127.0.0.1:21"_s);
}

} // namespace
