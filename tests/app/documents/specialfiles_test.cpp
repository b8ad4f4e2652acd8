// Pipes and devices never open as documents, whichever way they are named: opening a pipe
// blocks until a writer comes, a device reads for ever or as nothing, and a window bound to it
// would save into it.

#include "app/sessions/recentfiles.h"
#include "documents/fileroutines.h"
#include "support/mainformtest.h"

#include <QMenu>

#include <sys/stat.h>

namespace {

class SpecialFilesTest : public korvex::test::MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        SetDocumentReport([this](QWidget *, const QString &Text) { Reports << Text; });
        Fifo = TempFile(QStringLiteral("files/tube"));
        QDir().mkpath(TempFile(QStringLiteral("files")));
        ASSERT_EQ(mkfifo(QFile::encodeName(Fifo).constData(), 0600), 0);
    }
    void TearDown() override
    {
        SetDocumentReport({});
        MainFormTest::TearDown();
    }
    QStringList Opened() const
    {
        QStringList names;
        for (TMDIChild *window : Form->DocumentWindows())
            names << window->nomfic();
        return names;
    }

    QString Fifo;
};

TEST_F(SpecialFilesTest, OnlyRegularFilesCountAsFiles)
{
    const QString regular = TempFile(QStringLiteral("files/a.txt"));
    korvex::test::WriteFileBytes(regular, "a");
    const QString link = TempFile(QStringLiteral("files/lien"));
    ASSERT_TRUE(QFile::link(regular, link));
    const struct
    {
        QString Path;
        bool File, Special;
    } cases[] = {
        {regular, true, false},
        {link, true, false},
        {Fifo, false, true},
        {QStringLiteral("/dev/zero"), false, true},
        {TempFile(QStringLiteral("files")), false, false},
        {TempFile(QStringLiteral("files/none")), false, false},
        {QString(), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        EXPECT_EQ(FileExistsNotDir(c.Path), c.File);
        EXPECT_EQ(IsSpecialFile(c.Path), c.Special);
    }
}

// Named directly (a dialog, the command line, a drop) or by the selected text: a French
// message naming it, and no window.
TEST_F(SpecialFilesTest, APipeOrADeviceIsRefusedWithAMessage)
{
    for (const QString &path : {Fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        Reports.clear();
        Form->CreateMDIChild(path);
        EXPECT_TRUE(Opened().isEmpty()) << Opened().join(u' ').toStdString();
        ASSERT_EQ(Reports.size(), 1);
        EXPECT_EQ(Reports[0],
            path
                + QStringLiteral(" n'est pas un fichier ordinaire : il ne peut pas être ouvert "
                                 "comme document."));
    }

    TMDIChild *names = Open(QStringLiteral("names.txt"), "voir tube ici");
    ASSERT_TRUE(names);
    Reports.clear();
    names->Editeur()->SetSelStart(5);
    names->Editeur()->SetSelLength(4);
    Trigger("actOuvrirFichierSelectionne");
    EXPECT_EQ(Opened(), QStringList({TempFile(QStringLiteral("files/names.txt"))}));
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_TRUE(Reports[0].startsWith(Fifo)) << Reports[0].toStdString();
}

// A session line or a recent entry naming a pipe is passed over like a missing file.
TEST_F(SpecialFilesTest, SessionsAndRecentEntriesPassOverPipes)
{
    const QString regular = TempFile(QStringLiteral("files/a.txt"));
    korvex::test::WriteFileBytes(regular, "a");
    const QString session = TempFile(QStringLiteral("s.ksession"));
    korvex::test::WriteFileBytes(session,
        (Fifo + QStringLiteral(";0;1;2;300;200\r\n/dev/zero;0;1;2;300;200\r\n") + regular
            + QStringLiteral(";0;1;2;300;200\r\n"))
            .toUtf8());
    Form->Sessions().OpenSession(session);
    EXPECT_EQ(Opened(), QStringList({regular}));

    TRecentFiles recent(nullptr);
    QStringList opened;
    recent.OnOpen = [&](const QString &Name) { opened << Name; };
    recent.Fill({Fifo, QStringLiteral("/dev/zero"), regular});
    for (QAction *entry : recent.AppMenu()->actions())
        entry->trigger();
    EXPECT_EQ(opened, QStringList({regular}));
}

} // namespace
