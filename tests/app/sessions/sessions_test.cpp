/*
 * Checks sessions from a single line of text up to a whole main form, along with the lists of
 * recently opened files. The lower tests call the parsing, formatting, fitting and file functions
 * directly; the others run a form on a settings file in a temporary folder, open documents, save,
 * then open the session and compare windows, tabs and placement. Two kinds of state link the
 * steps: the placement in Opening(), which the next window takes, and the settings file, which
 * outlives a form within a test. Dialogs are replaced by hooks set before the action runs.
 */
#include "app/frame/documenttabbar.h"
#include "app/frame/documenttabs.h"
#include "app/frame/mainframe.h"
#include "app/mainwindow/mainform.h"
#include "app/sessions/recentfiles.h"
#include "app/sessions/sessionfile.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "platform/gui/application.h"
#include "support/mainformtest.h"
#include "support/testenv.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

using korvex::test::ReadFileBytes;
using korvex::test::WriteFileBytes;

namespace {

// Form() makes a shown main form that needs no dialog to start, and File() puts the documents on
// disk first, because a session line whose file is missing opens nothing.
class SessionsTest : public korvex::test::QuietFormTest
{
protected:
    // Windows side by side, not tabbed, so each keeps its own place ([General] is [GENERAL]).
    std::unique_ptr<TMainForm> Form(const QByteArray &extra = {})
    {
        // An existing settings file is left alone, and `extra` is then ignored. This lets a test
        // write its own settings before calling Form(), and makes a second form in the same test
        // start from what the first one left. `extra` lands at the end of the [GENERAL] section.
        if (!QFile::exists(SettingsFilePath()))
            WriteFileBytes(SettingsFilePath(),
                "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\nOnglets=0\r\n" + extra);
        auto form = std::make_unique<TMainForm>(QStringList());
        // The placements expected back unchanged reach at most 470 by 300 (left 120 + width 350,
        // top 50 + height 250). The form must leave that much room in the document area, or
        // fitting would move or shrink the windows and the comparisons would fail. It is shown at
        // once because a line fitted to an area of no size loses its place.
        form->resize(1000, 800);
        form->show();
        return form;
    }
    QString File(const QString &relative, const QByteArray &bytes = "x") const
    {
        const QString path = TempFile(relative);
        WriteFileBytes(path, bytes);
        return path;
    }
    // Gives the texts as the actions hold them, in menu order, so a "&" in a file name would
    // appear here doubled.
    static QStringList Captions(QMenu *menu)
    {
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        return texts;
    }
};

// Covers the parser's fallbacks. A top that is absent or not a number becomes -1053, the mark for
// "no place", while left, width and height become 0 and the maximised flag becomes false. Real
// negative numbers are kept as they are; bringing them into range is left to FitSessionLine.
TEST_F(SessionsTest, LinesAreCutIntoSixFields)
{
    struct Case
    {
        const char *label;
        const char *line;
        TSessionLine expected;
    };
    // Top comes before left, both in the text and in TSessionLine: "1;10;20;300;200" means
    // maximised, top 10, left 20. The fields are counted from the end when there are more than six
    // pieces: "/d/a;b;c.txt;0;1;2;3;4" cuts into eight, the last five are the numbers and the
    // first three are joined again as the path.
    const Case cases[] = {
        {"whole line", "/d/a.txt;1;10;20;300;200", {"/d/a.txt", true, 10, 20, 300, 200}},
        {"fewer fields", "/d/a.txt;0;5", {"/d/a.txt", false, 5, 0, 0, 0}},
        {"not numbers", "/d/a.txt;x;haut;g;l;h", {"/d/a.txt", false, -1053, 0, 0, 0}},
        {"negative numbers", "/d/a.txt;0;-4;-8;1;2", {"/d/a.txt", false, -4, -8, 1, 2}},
        {"a path holding ';' stays whole", "/d/a;b;c.txt;0;1;2;3;4",
            {"/d/a;b;c.txt", false, 1, 2, 3, 4}},
        {"empty line", "", {"", false, -1053, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const TSessionLine got = ParseSessionLine(QString::fromUtf8(c.line));
        EXPECT_EQ(got.FileName, c.expected.FileName);
        EXPECT_EQ(got.Maximised, c.expected.Maximised);
        EXPECT_EQ(QRect(got.Left, got.Top, got.Width, got.Height),
            QRect(c.expected.Left, c.expected.Top, c.expected.Width, c.expected.Height));
    }
    // Formatting and parsing must undo each other for a path with both a ";" and an accented
    // letter, since the separator is not escaped.
    const TSessionLine back = ParseSessionLine(FormatSessionLine({"/d/é;x.txt", true, 1, 2, 3, 4}));
    EXPECT_EQ(back.FileName, QStringLiteral("/d/é;x.txt"));
}

TEST_F(SessionsTest, FilesAreUtf8WithCrLfAndAnsiSessionsStillRead)
{
    const QString path = TempFile("s.ksession");
    WriteSessionFile(
        path, {{QStringLiteral("/d/été.txt"), true, 1, 2, 3, 4}, {"/d/b", false, 5, 6, 7, 8}});
    // The whole file is compared, so this also fixes that there is no byte order mark at the start
    // and that the last line ends with CR LF like the one before it.
    EXPECT_EQ(ReadFileBytes(path), "/d/\xc3\xa9t\xc3\xa9.txt;1;1;2;3;4\r\n/d/b;0;5;6;7;8\r\n");

    // In UTF-8 the byte E9 opens a three-byte sequence, which the following "t" cannot continue.
    // The file is therefore not valid UTF-8, and the reader has to take it as ANSI, where E9 is
    // "é".
    WriteFileBytes(path, "/d/\xe9t\xe9.txt;0;1;2;3;4\r\n");
    const QList<TSessionLine> ansi = ReadSessionFile(path);
    ASSERT_EQ(ansi.size(), 1);
    EXPECT_EQ(ansi[0].FileName, QStringLiteral("/d/été.txt"));

    // An empty file is a valid session of no documents, whereas a missing one throws. Callers can
    // tell the two apart.
    WriteFileBytes(path, "");
    EXPECT_TRUE(ReadSessionFile(path).isEmpty());
    EXPECT_THROW(ReadSessionFile(TempFile("missing.ksession")), EFOpenError);
    // The writer does not create missing folders; it throws instead.
    EXPECT_THROW(WriteSessionFile(TempFile("nofolder") + "/x/y.ksession", {}), EFCreateError);
}

TEST_F(SessionsTest, SessionRoundTripsThreeDocumentsOneMaximised)
{
    const QString a = File("docs/a.txt"), b = File("docs/b.txt"), c = File("docs/c.txt");
    const QString session = TempFile("s.ksession");
    // Taken from the first form's windows and compared with the second form's, so they are
    // declared outside the scope that destroys the first form.
    QRect placeA, placeB;
    {
        auto form = Form();
        // Opening() and the maximise option are read when a window is created, so they are set
        // before each CreateMDIChild. The option stays off for a and b and is turned on just
        // before c, which makes c the one maximised window.
        form->SetFenetresPleinEcran(false);
        form->Opening().posFenTop = 10, form->Opening().posFenLeft = 20,
        form->Opening().posFenWidth = 300, form->Opening().posFenHeight = 200;
        form->CreateMDIChild(a);
        form->Opening().posFenTop = 50, form->Opening().posFenLeft = 120,
        form->Opening().posFenWidth = 350, form->Opening().posFenHeight = 250;
        form->CreateMDIChild(b);
        form->SetFenetresPleinEcran(true);
        form->CreateMDIChild(c);
        QCoreApplication::processEvents();
        ASSERT_EQ(form->DocumentWindows().size(), 3);
        placeA = form->SubWindowOf(*form->DocumentWindows()[0])->geometry();
        placeB = form->SubWindowOf(*form->DocumentWindows()[1])->geometry();
        EXPECT_EQ(placeA, QRect(20, 10, 300, 200));

        // Stands in for the save dialog and returns "s" without an extension, so the saved file
        // shows whether the action added ".ksession" itself.
        form->Hooks().Sessions.SaveName
            = [&](QWidget *, const QString &caption, const QString &filter) {
                  EXPECT_EQ(caption, "Enregistrer la session...");
                  EXPECT_EQ(filter, "Sessions Korvex (*.ksession)");
                  return TempFile("s");
              };
        form->actSessionSaveExecute();
        ASSERT_TRUE(QFile::exists(session)) << "the extension is added";
        const QStringList lines = QString::fromUtf8(ReadFileBytes(session)).split("\r\n");
        // Three lines each ending in CR LF split into four parts, the last one empty.
        ASSERT_EQ(lines.size(), 4);
        // The normal place of a is saved, top 10 before left 20, although c is maximised in front
        // of it at that moment.
        EXPECT_EQ(lines[0], a + ";0;10;20;300;200") << "in the tabs' order";
        EXPECT_TRUE(lines[2].startsWith(c + ";1;"));
    }
    auto form = Form();
    form->Hooks().Sessions.OpenName
        = [&](QWidget *, const QString &, const QString &) { return session; };
    form->actSessionOuvrirExecute();
    QCoreApplication::processEvents();
    const QList<TMDIChild *> windows = form->DocumentWindows();
    ASSERT_EQ(windows.size(), 3);
    // Windows are matched by file name rather than by position, so this test does not depend on
    // the order they are opened in.
    for (TMDIChild *window : windows) {
        QMdiSubWindow *sub = form->SubWindowOf(*window);
        SCOPED_TRACE(window->nomfic().toStdString());
        if (window->nomfic() == c) {
            EXPECT_TRUE(sub->isMaximized());
        } else {
            EXPECT_FALSE(sub->isMaximized());
            EXPECT_EQ(sub->geometry(), window->nomfic() == a ? placeA : placeB);
        }
    }
    // The last line's placement stays for what opens next.
    EXPECT_FALSE(form->MainSettings().Options.FenetresPleinEcran);
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join('\n').toStdString();
}

// Numbers in a session may come from another screen or a damaged file. Fitting bounds the size by
// the area first, then moves the window so that its far edges stay inside.
TEST_F(SessionsTest, WindowsAreFittedInsideTheDocumentArea)
{
    struct Case
    {
        const char *label;
        int left, top, width, height; // as the session names them
        QSize area;
        QRect expected;
        bool placed;
    };
    const QSize area(800, 600);
    // For "far right and down", left becomes 800 - 300 = 500 and top 600 - 200 = 400. The values
    // near 2147483647 are there because a plain left + width overflows an int: 2147483600 + 300 is
    // already past the limit. Negative places and sizes become 0, and an area of no size gives the
    // -1053 mark instead of a window squeezed to nothing.
    const Case cases[] = {
        {"inside stays", 20, 10, 300, 200, area, {20, 10, 300, 200}, true},
        {"widest possible", 0, 0, 2147483647, 300, area, {0, 0, 800, 300}, true},
        {"far right and down", 2147483600, 2147483600, 300, 200, area, {500, 400, 300, 200}, true},
        {"negative place and size", -50, -2147483647, -10, -2147483647, area, {0, 0, 0, 0}, true},
        {"no area yet: the default place", 20, 10, 300, 200, QSize(0, 0), {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const TSessionLine got
            = FitSessionLine({"/d/a.txt", false, c.top, c.left, c.width, c.height}, c.area);
        EXPECT_EQ(got.Top != -1053, c.placed);
        if (c.placed) {
            EXPECT_EQ(QRect(got.Left, got.Top, got.Width, got.Height), c.expected);
        }
    }
    // The mark for "no place" must pass through unchanged. Treated like other negative numbers it
    // would become 0 and pin the window to the top edge.
    EXPECT_EQ(FitSessionLine({"/d/a.txt", true, -1053, 0, 0, 0}, area).Top, -1053);

    // Opened: the window and the place kept for the next opening stay inside the area.
    const QString a = File("docs/a.txt", "some text\r\n");
    const QString session = File("huge.ksession", (a + ";0;0;0;2147483647;300\r\n").toUtf8());
    auto form = Form();
    QCoreApplication::processEvents(); // the frame laid out
    // Sub-window geometry is relative to the area's viewport, so that rectangle is the one to
    // compare with.
    const QRect inside = form->findChild<QMdiArea *>()->viewport()->rect();
    form->Sessions().OpenSession(session);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->DocumentWindows().size(), 1);
    const QRect at = form->SubWindowOf(*form->DocumentWindows()[0])->geometry();
    EXPECT_TRUE(inside.contains(at)) << at.width() << 'x' << at.height();
    EXPECT_LE(form->Opening().posFenWidth, inside.width());
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join('\n').toStdString();
}

// The first line names a missing file, the second an existing one and the third a missing one
// again. One window opens, yet the placement left behind is the third line's, so a skipped line
// still has to be read and applied.
TEST_F(SessionsTest, LinesNamingNoFileAreSkippedButPlaceTheNextOpening)
{
    const QString a = File("docs/a.txt");
    const QString session = File("t.ksession",
        ("/nowhere/x.txt;0;1;2;3;4\r\n" + a + ";1;7;8;9;10\r\n/d/a;b.txt;0;40;50;200;100\r\n")
            .toUtf8());
    auto form = Form();
    form->Sessions().OpenSession(session);
    EXPECT_EQ(form->DocumentWindows().size(), 1);
    EXPECT_FALSE(form->MainSettings().Options.FenetresPleinEcran);
    // The last line reads "0;40;50;200;100", top first, hence left 50 and top 40 here.
    EXPECT_EQ(QRect(form->Opening().posFenLeft, form->Opening().posFenTop,
                  form->Opening().posFenWidth, form->Opening().posFenHeight),
        QRect(50, 40, 200, 100));
    EXPECT_THROW(form->Sessions().OpenSession(TempFile("missing.ksession")), EFOpenError);
}

// A restored session ends as it was saved: its first document active, each window in its
// state and place, the tabs in the session's order, the stacking order such that saving again
// gives the same lines. Only the front window is activated on the way, whatever the number.
TEST_F(SessionsTest, RestoredSessionEndsAsSavedActivatingOnlyItsFrontWindow)
{
    struct Case
    {
        const char *label;
        QList<bool> maximised; // per line; the first line is the front window
    };
    // The state of the front window decides what the others can be, so both cases mix the flags
    // behind it.
    const Case cases[] = {
        {"front maximised", {true, false, true, true, false, true, true, true}},
        {"front not maximised", {false, true, false, true, true, false, true, false}},
    };
    // Both rounds share one temporary folder; the number keeps their documents and sessions apart,
    // as in "r0/doc0.txt" and "r1/doc0.txt".
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QStringList names;
        QByteArray text;
        for (qsizetype i = 0; i < c.maximised.size(); ++i) {
            names << File(QStringLiteral("r%1/doc%2.txt").arg(round).arg(i));
            const QRect at(20 + 10 * int(i), 10 + 5 * int(i), 300, 200);
            text += (names.last()
                + QStringLiteral(";%1;%2;%3;%4;%5\r\n")
                      .arg(c.maximised[i] ? 1 : 0)
                      .arg(at.top())
                      .arg(at.left())
                      .arg(at.width())
                      .arg(at.height()))
                        .toUtf8();
        }
        const QString session = File(QStringLiteral("r%1.ksession").arg(round), text);
        auto form = Form("Onglets=1\r\n");
        QMdiArea *area = form->findChild<QMdiArea *>();
        ASSERT_NE(area, nullptr);
        int activations = 0;
        // Connected before the session opens so that no activation is missed. Qt also emits this
        // signal with a null pointer when no window is active, and those calls are not counted.
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [&](QMdiSubWindow *sub) {
            if (sub)
                ++activations;
        });
        form->Sessions().OpenSession(session);
        QCoreApplication::processEvents();

        const QList<TMDIChild *> windows = form->DocumentWindows();
        ASSERT_EQ(windows.size(), names.size());
        ASSERT_NE(form->ActiveChild(), nullptr);
        EXPECT_EQ(form->ActiveChild()->nomfic().toStdString(), names[0].toStdString());
        EXPECT_EQ(area->currentSubWindow(), form->SubWindowOf(*form->ActiveChild()));
        // Activating each window in turn would give about eight here, one for each line.
        EXPECT_LE(activations, 2);
        const bool frontMaximised = c.maximised[0];
        TDocumentTabs *tabs = form->Frame()->Tabs();
        ASSERT_EQ(tabs->Bar()->count(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(i);
            TMDIChild *window = windows[i];
            QMdiSubWindow *sub = form->SubWindowOf(*window);
            EXPECT_EQ(window->nomfic(), names[i]);
            EXPECT_EQ(tabs->SubWindowAt(int(i)), sub) << "the tabs in the session's order";
            EXPECT_EQ(tabs->Bar()->tabText(int(i)), QFileInfo(names[i]).fileName());
            // The area keeps one window maximised: behind a maximised front one, the others
            // come back in their normal state.
            const bool maximised = c.maximised[i] && (i == 0 || !frontMaximised);
            EXPECT_EQ(sub->isMaximized(), maximised);
            // Behind a maximised front window the others are hidden; otherwise all show.
            EXPECT_EQ(sub->isHidden(), frontMaximised && i > 0);
            if (!sub->isHidden()) {
                EXPECT_EQ(sub->windowTitle(), QFileInfo(names[i]).fileName());
            }
            // Lines saved as maximised but brought back in the normal state are left out, as their
            // geometry is not fixed by this test.
            if (!maximised && !c.maximised[i]) {
                EXPECT_EQ(sub->geometry(), QRect(20 + 10 * int(i), 10 + 5 * int(i), 300, 200));
            }
        }
        // Saved again: the same lines in the same order.
        const QString again = TempFile(QStringLiteral("r%1-again.ksession").arg(round));
        form->Sessions().SaveSession(again);
        const QList<TSessionLine> lines = ReadSessionFile(again);
        ASSERT_EQ(lines.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            EXPECT_EQ(QFileInfo(lines[i].FileName).fileName().toStdString(),
                QFileInfo(names[i]).fileName().toStdString())
                << i;
            EXPECT_EQ(lines[i].Maximised, c.maximised[i] && (i == 0 || !frontMaximised)) << i;
        }
        ++round;
    }
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join('\n').toStdString();
}

// The tabs come back in the order the user left them, however the documents were opened,
// moved and brought forward before the session was saved.
TEST_F(SessionsTest, ASessionKeepsTheTabsOrder)
{
    QStringList names;
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        names << File(QStringLiteral("order/") + QString::fromLatin1(name));
    const QString session = TempFile("order.ksession");
    // Reads the name from the document behind each tab, not from the tab's text, so it proves that
    // tabs and windows still belong together.
    const auto tabNames = [](TMainForm &Form) {
        QStringList out;
        TDocumentTabs *tabs = Form.Frame()->Tabs();
        for (int i = 0; i < tabs->Bar()->count(); ++i)
            out << QFileInfo(qobject_cast<TMDIChild *>(tabs->SubWindowAt(i)->widget())->nomfic())
                       .fileName();
        return out;
    };
    const QStringList expected {"a.txt", "d.txt", "b.txt", "c.txt"};
    {
        auto form = Form("Onglets=1\r\n");
        for (const QString &name : names)
            form->CreateMDIChild(name);
        QCoreApplication::processEvents();
        // Moving the last tab to position 1 turns a, b, c, d into a, d, b, c.
        form->Frame()->Tabs()->Bar()->moveTab(3, 1);
        const QList<TMDIChild *> windows = form->DocumentWindows();
        // Raising the windows in a mixed order makes the stacking order differ from the tab order.
        // Saving by stacking order would then give the wrong lines.
        for (int i : {1, 0, 3, 2})
            form->BringToFront(*windows[i]);
        QCoreApplication::processEvents();
        ASSERT_EQ(tabNames(*form), expected);
        form->Sessions().SaveSession(session);
    }
    QStringList saved;
    // The file is checked before it is opened again, so a failure shows whether saving or
    // restoring lost the order.
    for (const TSessionLine &line : ReadSessionFile(session))
        saved << QFileInfo(line.FileName).fileName();
    EXPECT_EQ(saved, expected);

    // The settings file exists by now, so this form runs on the tabbed settings of the first one,
    // not on the defaults in Form().
    auto form = Form();
    form->Sessions().OpenSession(session);
    QCoreApplication::processEvents();
    EXPECT_EQ(tabNames(*form), expected);
    ASSERT_TRUE(form->ActiveChild());
    // The first line becomes the front window, although a different window was raised last before
    // saving.
    EXPECT_EQ(QFileInfo(form->ActiveChild()->nomfic()).fileName(), QStringLiteral("a.txt"));
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join('\n').toStdString();
}

TEST_F(SessionsTest, RecentListsGrowToTwentyWithoutReordering)
{
    TRecentFiles recent(nullptr);
    QStringList opened;
    recent.OnOpen = [&](const QString &name) { opened << name; };
    QStringList names;
    // One file more than the lists hold, so that the last Add has to push one out. The "&" in the
    // names tests the menu texts.
    for (int i = 0; i < 21; ++i)
        names << File(QStringLiteral("r/f%1 & co.txt").arg(i));
    for (int i = 0; i < 20; ++i)
        recent.Add(names[i]);
    recent.Add(names[5]); // used again: stays where it is
    EXPECT_EQ(recent.Entries(), names.mid(0, 20));
    recent.Add(names[20]);
    EXPECT_EQ(recent.Entries(), names.mid(1, 20)) << "the oldest leaves, the new one is last";
    ASSERT_EQ(recent.AppMenu()->actions().size(), 20);
    ASSERT_EQ(recent.Recents()->actions().size(), 20);
    // In a menu text a single "&" marks the shortcut letter, so it has to be doubled to be shown.
    // This menu shows the bare file name with the full path as tool tip; the other one shows the
    // full path itself.
    EXPECT_EQ(recent.AppMenu()->actions().last()->text(), "f20 && co.txt");
    EXPECT_EQ(recent.AppMenu()->actions().last()->toolTip(), names[20]);
    EXPECT_EQ(recent.Recents()->actions().last()->text(), QString(names[20]).replace("&", "&&"));

    // A name with "&" opens what it names, from either list.
    recent.Recents()->actions()[3]->trigger();
    recent.AppMenu()->actions()[4]->trigger();
    // The entries now start at names[1], so action 3 stands for names[4] and action 4 for
    // names[5].
    EXPECT_EQ(opened, QStringList({names[4], names[5]}));
    // A deleted file: nothing opens, the entry stays.
    QFile::remove(names[1]);
    recent.AppMenu()->actions()[0]->trigger();
    recent.Recents()->actions()[0]->trigger();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(recent.Entries().first(), names[1]);

    // Fill replaces the whole list, dropping blank names and keeping a repeated name at its first
    // place.
    recent.Fill({"/x/a", " ", "/x/b", "/x/a"});
    EXPECT_EQ(recent.Entries(), QStringList({"/x/a", "/x/b"}));
    EXPECT_EQ(Captions(recent.AppMenu()), QStringList({"a", "b"}));
}

TEST_F(SessionsTest, OpeningAndSavingFeedTheListsWhichTheSettingsKeep)
{
    const QString a = File("docs/a.txt"), b = File("docs/b.txt");
    // Written before Form(), which then keeps it. FicRecent1 is blank on purpose: reading must
    // step over the gap and still reach FicRecent2.
    WriteFileBytes(SettingsFilePath(),
        "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\n[FicRecent]\r\n"
        "FicRecent0=/old/one.txt\r\nFicRecent1=\r\nFicRecent2="
            + a.toUtf8() + "\r\n");
    {
        auto form = Form();
        EXPECT_EQ(form->RecentFiles()->Entries(), QStringList({"/old/one.txt", a}));
        form->CreateMDIChild(b);
        form->CreateMDIChild(a);                        // already listed: no move
        form->CreateMDIChild(TempFile("docs/new.txt")); // no such file: not listed
        EXPECT_EQ(form->RecentFiles()->Entries(), QStringList({"/old/one.txt", a, b}));
        // The settings applied again keep what this run added.
        form->AppliquerConfig();
        EXPECT_EQ(form->RecentFiles()->Entries().size(), 3);
        // The Open button's drop-down holds the "Récents" sub-menu.
        ASSERT_TRUE(form->Advpmemouvrir());
        EXPECT_EQ(form->Advpmemouvrir()->actions().first()->menu(), form->RecentFiles()->Recents());
        EXPECT_EQ(form->RecentFiles()->Recents()->title(), "Récents");
        form->close();
    }
    TSettingsFile settings(SettingsFilePath());
    // The entries are numbered afresh when written: the blank slot is gone, a has moved up to
    // FicRecent1 and b takes FicRecent2.
    EXPECT_EQ(settings.ReadString("FicRecent", "FicRecent2", {}), b);
    auto form = Form();
    EXPECT_EQ(form->RecentFiles()->Entries(), QStringList({"/old/one.txt", a, b}));
}

} // namespace
