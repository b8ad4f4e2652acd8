#include "app/frame/mainframe.h"

#include "app/frame/documenttabs.h"
#include "app/frame/statuspanels.h"
#include "app/lexers/mainlexers.h"
#include "app/mainwindow/mainform.h"
#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "engine/text/source/embeddedobjects.h"
#include "engine/text/store/memostrings.h"
#include "platform/gui/application.h"
#include "support/mainformtest.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

using korvex::test::ReadFileBytes;
using korvex::test::TempDirTest;
using korvex::test::WriteFileBytes;

namespace {

class MainFrameTest : public korvex::test::MainFormTest
{
protected:
    void BeforeShow() override
    {
        Frame = Form->Frame();
        Form->Hooks().Frame.Warning = [this](const QString &Text) { Warnings << Text; };
    }
    QAction *Command(const char *Name) const
    {
        return Form->findChild<QAction *>(QString::fromLatin1(Name));
    }
    QString Panel(int Index) const { return Form->StatusBarText(Index); }
    QTabBar *Tabs() const { return Frame->Tabs()->Bar(); }

    TMainFrame *Frame = nullptr;
    QStringList Warnings;
};

// Panels 0, 1, 3 and 10 for a caret and a selection, in the three line-end formats: the line
// count of a selection is the count of its text's fields, from its line span.
TEST_F(MainFrameTest, PanelsShowCaretSelectionModeAndCharacter)
{
    struct Case
    {
        const char *Label;
        QByteArray Text;
        QPoint Caret;
        int SelStart, SelLength; // SelLength -1: the whole text
        const char *Caret0, *Sel1, *Char10;
    };
    const Case cases[] = {
        {"CR LF, caret only", "abc\r\ndef\r\n", {1, 1}, 0, 0, " 1 : 2 (2)", "", "\"e\" 101 $65"},
        {"CR LF, two lines", "abc\r\ndef\r\n", {0, 0}, 1, 6, " 0 : 1 (2)", "Sel 6/2",
            "\"a\" 097 $61"},
        {"CR LF, all: three fields", "abc\r\ndef\r\n", {0, 0}, 0, -1, " 0 : 1 (2)", "Sel 10/3",
            "\"a\" 097 $61"},
        {"LF, all", "a\nb\nc", {0, 0}, 0, -1, " 0 : 1 (3)", "Sel 5/3", "\"a\" 097 $61"},
        {"CR, one line", "ab\rcd", {0, 1}, 0, 2, " 0 : 2 (2)", "Sel 2/1", "\"c\" 099 $63"},
        {"caret at the end", "xy", {2, 0}, 0, 0, " 2 : 1 (1)", "", ""},
        {"caret before a line end", "xy\nz", {2, 0}, 0, 0, " 2 : 1 (2)", "", "\"\" 010 $a"},
        {"a character beyond the plane", "\xF0\x9F\x98\x80z", {0, 0}, 0, 0, " 0 : 1 (1)", "",
            "\"\xF0\x9F\x98\x80\" 128512 $1f600"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        TMDIChild *child = Open(QStringLiteral("p%1.txt").arg(n++), "");
        ASSERT_TRUE(child);
        TSyntaxMemo *editor = child->Editeur();
        editor->Lines()->SetTextStr(QString::fromUtf8(c.Text));
        editor->SetCaretPos(c.Caret);
        if (c.SelLength != 0)
            editor->SetSelection(
                c.SelStart, c.SelLength < 0 ? editor->TextLength() : c.SelLength, true);
        Form->UpdateStatusBar(editor);
        EXPECT_EQ(Panel(0), QString::fromUtf8(c.Caret0));
        EXPECT_EQ(Form->statusBar()->toolTip(), Panel(0));
        EXPECT_EQ(Panel(1), QString::fromUtf8(c.Sel1));
        EXPECT_EQ(Panel(3), QStringLiteral("Insertion"));
        EXPECT_EQ(Panel(10), QString::fromUtf8(c.Char10));
    }
    TSyntaxMemo *editor = Form->ActiveChild()->Editeur();
    editor->SetReplaceMode(true);
    Form->UpdateStatusBar(editor);
    EXPECT_EQ(Panel(3), QStringLiteral("Remplacement"));
    EXPECT_EQ(Panel(4), Form->Lexers()->LexerPanelText());
    EXPECT_FALSE(Panel(4).isEmpty());
    // An empty file has no line end to tell: it keeps the new documents' LF.
    EXPECT_EQ(Panel(6), QStringLiteral("UNIX"));
}

TEST_F(MainFrameTest, WithoutADocumentThePanelsAreEmptied)
{
    TMDIChild *child = Open(QStringLiteral("a.txt"), "hello\r\n");
    ASSERT_TRUE(child);
    child->Editeur()->SetSelection(0, 3);
    Form->UpdateStatusBar(child->Editeur());
    ASSERT_FALSE(Panel(1).isEmpty());
    Trigger("FileClose1");
    QCoreApplication::processEvents();
    ASSERT_EQ(Form->ActiveChild(), nullptr);
    for (int i : {0, 1, 3, 4, 6, 7, 10})
        EXPECT_EQ(Panel(i), QString()) << i;
    EXPECT_EQ(Tabs()->count(), 0);
}

// The selection mode's picture, the commands of its menu and the checked one.
TEST_F(MainFrameTest, SelectionModeMenuSetsTheModeAndItsPicture)
{
    TMDIChild *child = Open(QStringLiteral("s.txt"), "abc\r\n");
    ASSERT_TRUE(child);
    EXPECT_EQ(Form->StatusBarImage(8), 34);
    const struct
    {
        const char *Action;
        TCustomSyntaxMemo::TSyntSelectionMode Mode;
        int Image;
    } modes[] = {{"actSelColonne", TCustomSyntaxMemo::msColumn, 123},
        {"actSelLigne", TCustomSyntaxMemo::msLine, 33},
        {"actSelNormale", TCustomSyntaxMemo::msNormal, 34}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.Action);
        ASSERT_TRUE(Frame->AdvpmemTypeSel()->actions().contains(Command(m.Action)));
        Trigger(m.Action);
        EXPECT_EQ(child->TypeSelection(), m.Mode);
        EXPECT_EQ(Frame->Panels()->Image(8), m.Image);
        EXPECT_TRUE(Command(m.Action)->isChecked());
    }
}

// Each panel at its width when the window has room for all.
TEST_F(MainFrameTest, PanelsTakeTheirWidths)
{
    // The offscreen screen is narrower than the bar: the row of panels alone is widened.
    // The progress panel shows while work runs only: here it does.
    Frame->Panels()->Progress()->setValue(50);
    QWidget *row = Frame->Panels()->Panel(0)->parentWidget();
    Frame->Panels()->Fit(1400);
    row->layout()->setGeometry(QRect(0, 0, 1400, row->height()));
    for (int i = 0; i < TStatusPanels::Count; ++i)
        EXPECT_EQ(Frame->Panels()->Panel(i)->width(), TStatusPanels::Widths[i]) << i;
    // A narrow window is not widened by the bar.
    EXPECT_LE(Form->statusBar()->minimumSizeHint().width(), 400);
}

// Short of room, the free panels give way first and the caret position and the document's
// format last; no width goes below nothing.
TEST(StatusPanelWidths, PanelsGiveWayInOrder)
{
    int all = 0;
    for (int width : TStatusPanels::Widths)
        all += width;
    struct TCase
    {
        int Room;
        std::vector<std::pair<int, int>> Expected; // panel, width
    };
    const TCase cases[] = {
        {all + 50, {{0, 140}, {2, 75}, {11, 150}}},
        {all - 100, {{11, 50}, {2, 75}, {0, 140}}},
        {all - 300, {{11, 0}, {2, 0}, {5, 25}, {6, 40}, {7, 90}}},
        {200, {{0, 30}, {4, 0}, {7, 90}, {6, 40}, {8, 20}, {9, 20}}},
        {0, {{0, 0}, {9, 0}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Room);
        const auto widths = TStatusPanels::FitWidths(c.Room);
        for (const auto &[panel, width] : c.Expected)
            EXPECT_EQ(widths[panel], width) << panel;
        int sum = 0;
        for (int width : widths)
            sum += width;
        EXPECT_EQ(sum, std::min(all, std::max(c.Room, 0)));
    }
}

// A click on the lexer, line-end, encoding and selection-mode panels opens its menu there.
TEST_F(MainFrameTest, PanelClicksOpenTheirMenus)
{
    ASSERT_TRUE(Open(QStringLiteral("m.txt"), "abc\r\n"));
    const struct
    {
        int Panel;
        const char *Menu;
    } panels[] = {{4, "advpmemSurligneur"}, {6, "pmemFinLigne"}, {7, "AdvpmemeEncodage"},
        {8, "AdvpmemTypeSel"}};
    for (const auto &p : panels) {
        SCOPED_TRACE(p.Menu);
        auto *button = Frame->Panels()->Panel(p.Panel)->findChild<QToolButton *>();
        ASSERT_TRUE(button);
        QString opened;
        // The menu runs its own loop: it is read and closed from inside it.
        QTimer::singleShot(0, [&opened] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                opened = popup->objectName();
                popup->close();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(opened, QString::fromLatin1(p.Menu));
    }
}

// The read-only picture toggles the file's write permission and the editor follows; a refusal
// shows its warning and changes nothing.
TEST_F(MainFrameTest, ReadOnlyPictureTogglesTheFilePermission)
{
    TMDIChild *child = Open(QStringLiteral("r.txt"), "abc");
    ASSERT_TRUE(child);
    const QString path = child->nomfic();
    QToolButton *picture = Frame->Panels()->ReadOnlyButton();
    ASSERT_EQ(Form->StatusBarImage(9), 94);

    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
    EXPECT_TRUE(child->Editeur()->ReadOnly());
    EXPECT_EQ(Form->StatusBarImage(9), 61);
    EXPECT_EQ(Frame->Panels()->Image(9), 61);

    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(path).permissions() & QFileDevice::WriteOwner);
    EXPECT_FALSE(child->Editeur()->ReadOnly());
    EXPECT_EQ(Form->StatusBarImage(9), 94);
    EXPECT_TRUE(Warnings.isEmpty());

    // A medium that refuses: setting fails, then clearing fails.
    Form->Hooks().Frame.SetWritable = [](const QString &, bool) { return false; };
    QTest::mouseClick(picture, Qt::LeftButton);
    ASSERT_EQ(Warnings.size(), 1);
    EXPECT_EQ(Warnings[0],
        QStringLiteral("Impossible de mettre le fichier %1 en lecture seule.")
            .arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(Form->StatusBarImage(9), 94);
    EXPECT_FALSE(child->Editeur()->ReadOnly());

    child->Editeur()->SetReadOnly(true);
    QFile::setPermissions(
        path, QFileInfo(path).permissions() & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser));
    Form->SetStatusBarImage(9, 61);
    QTest::mouseClick(picture, Qt::LeftButton);
    ASSERT_EQ(Warnings.size(), 2);
    EXPECT_TRUE(Warnings[1].startsWith(QStringLiteral("Impossible d'enlever")));
    EXPECT_EQ(Form->StatusBarImage(9), 61);
    EXPECT_TRUE(child->Editeur()->ReadOnly());
}

// One tab per document: titles, hints, activation both ways, the modified picture, closing.
TEST_F(MainFrameTest, TabsFollowTheDocumentWindows)
{
    TMDIChild *a = Open(QStringLiteral("a.txt"), "a");
    TMDIChild *b = Open(QStringLiteral("b.txt"), "b");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Tabs()->tabText(0), QStringLiteral("a.txt"));
    EXPECT_EQ(Tabs()->tabText(1), QStringLiteral("b.txt"));
    EXPECT_EQ(Tabs()->tabToolTip(0), a->nomfic());
    EXPECT_EQ(Tabs()->currentIndex(), 1);

    b->Editeur()->SetSelection(0, 1);
    Form->UpdateStatusBar(b->Editeur());
    EXPECT_EQ(Panel(1), QStringLiteral("Sel 1/1"));
    Tabs()->setCurrentIndex(0);
    EXPECT_EQ(Form->ActiveChild(), a);
    EXPECT_EQ(Panel(1), QString()); // the panels follow the document in front
    Form->BringToFront(*b);
    EXPECT_EQ(Tabs()->currentIndex(), 1);

    b->Settitre(QStringLiteral("renamed.txt"));
    EXPECT_EQ(Tabs()->tabText(1), QStringLiteral("renamed.txt"));
    b->Settitre(QStringLiteral("a & b.txt")); // shown with its "&", not as an accelerator
    EXPECT_EQ(Tabs()->tabText(1), QStringLiteral("a && b.txt"));
    b->Settitre(QStringLiteral("renamed.txt"));
    EXPECT_TRUE(Tabs()->tabIcon(1).isNull());
    b->Setmodifie(true);
    EXPECT_FALSE(Tabs()->tabIcon(1).isNull());
    b->Setmodifie(false);

    auto *close = Tabs()->tabButton(0, QTabBar::RightSide);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->toolTip(), QStringLiteral("Fermer le document"));
    Q_EMIT Tabs()->tabCloseRequested(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(Tabs()->count(), 1);
    EXPECT_EQ(Tabs()->tabText(0), QStringLiteral("renamed.txt"));
    EXPECT_EQ(Form->DocumentWindows(), QList<TMDIChild *> {b});

    // The list of open documents activates the one picked.
    Open(QStringLiteral("c.txt"), "c");
    Frame->Tabs()->DocumentList()->popup(QPoint(0, 0));
    const QList<QAction *> listed = Frame->Tabs()->DocumentList()->actions();
    Frame->Tabs()->DocumentList()->close();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0]->text(), QStringLiteral("renamed.txt"));
    listed[0]->trigger();
    EXPECT_EQ(Form->ActiveChild(), b);
    EXPECT_EQ(Tabs()->currentIndex(), 0);
}

TEST_F(MainFrameTest, InsertButtonReusesOneEmptyDocumentAndDoubleClickToggles)
{
    Trigger("FileNew1");
    ASSERT_EQ(Form->DocumentWindows().size(), 1);
    Frame->Tabs()->InsertButton()->click();
    EXPECT_EQ(Form->DocumentWindows().size(), 1);
    Form->ActiveChild()->Setmodifie(true);
    Frame->Tabs()->InsertButton()->click();
    EXPECT_EQ(Form->DocumentWindows().size(), 2);
    EXPECT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Frame->Tabs()->InsertButton()->toolTip(), QStringLiteral("Nouveau document"));
    EXPECT_EQ(
        Frame->Tabs()->ListButton()->toolTip(), QStringLiteral("Liste des documents ouverts"));

    QMdiSubWindow *sub = Form->SubWindowOf(*Form->ActiveChild());
    const bool before = sub->isMaximized();
    Q_EMIT Tabs()->tabBarDoubleClicked(1);
    EXPECT_NE(sub->isMaximized(), before);
    Q_EMIT Tabs()->tabBarDoubleClicked(1);
    EXPECT_EQ(sub->isMaximized(), before);
}

TEST_F(MainFrameTest, BarCommandsShowAndHideAndKeepTheirChecks)
{
    const struct
    {
        const char *Action;
        std::function<bool()> Shown;
    } bars[] = {
        {"actBarreEdition",
            [this] {
                return !Form->ToolBarPanel(0)->isHidden() && !Form->ToolBarPanel(3)->isHidden();
            }},
        {"actBarreOnglet", [this] { return Frame->TabsVisible(); }},
        {"actBarreStatut", [this] { return !Form->statusBar()->isHidden(); }},
    };
    for (const auto &b : bars) {
        SCOPED_TRACE(b.Action);
        ASSERT_TRUE(b.Shown());
        EXPECT_TRUE(Command(b.Action)->isChecked());
        Trigger(b.Action);
        EXPECT_FALSE(b.Shown());
        EXPECT_FALSE(Command(b.Action)->isChecked());
        Trigger(b.Action);
        EXPECT_TRUE(b.Shown());
        EXPECT_TRUE(Command(b.Action)->isChecked());
    }
    // Hidden from elsewhere, the check follows.
    Form->statusBar()->hide();
    EXPECT_FALSE(Command("actBarreStatut")->isChecked());
}

TEST_F(MainFrameTest, FullScreenTwiceReturnsToTheStateBefore)
{
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised);
        Form->setWindowState(maximised ? Qt::WindowMaximized : Qt::WindowNoState);
        Trigger("actFullScreen");
        EXPECT_TRUE(Form->Frame()->FullScreen());
        EXPECT_TRUE(Form->windowState() & Qt::WindowFullScreen);
        EXPECT_TRUE(Form->ToolBarPanel(0)->isHidden());
        Trigger("actFullScreen");
        EXPECT_FALSE(Form->Frame()->FullScreen());
        EXPECT_EQ(Form->windowState(), maximised ? Qt::WindowMaximized : Qt::WindowNoState);
        EXPECT_FALSE(Form->ToolBarPanel(0)->isHidden());
    }
    EXPECT_EQ(Command("actFullScreen")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F11));
    EXPECT_EQ(Command("actAfficherMenu")->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_TRUE(Form->ShortcutConflicts().isEmpty())
        << Form->ShortcutConflicts().join(u' ').toStdString();

    Trigger("actToujoursVisible");
    EXPECT_TRUE(Form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Form->isVisible());
    Trigger("actToujoursVisible");
    EXPECT_FALSE(Form->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(MainFrameTest, ZoomBoxSliderAndButtons)
{
    TMDIChild *child = Open(QStringLiteral("z.txt"), "abc");
    ASSERT_TRUE(child);
    QLineEdit *edit = Frame->Edit2();
    QSlider *slider = Frame->AdvTrackBar1();
    const struct
    {
        const char *Typed;
        int Expected;
    } cases[] = {{"150", 150}, {"", 100}, {"500", 200}, {"40", 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        edit->setText(QString::fromLatin1(c.Typed));
        EXPECT_EQ(slider->value(), c.Expected);
        EXPECT_EQ(child->Editeur()->Zoom(), c.Expected);
        EXPECT_EQ(edit->text(), QString::number(c.Expected));
    }
    Frame->Image1Click();
    EXPECT_EQ(child->Editeur()->Zoom(), 30);
    Frame->Image2Click();
    Frame->Image2Click();
    EXPECT_EQ(child->Editeur()->Zoom(), 50);
    slider->setValue(120);
    EXPECT_EQ(edit->text(), QStringLiteral("120"));
    EXPECT_EQ(child->Editeur()->Zoom(), 120);

    // Another document shows its own zoom without taking this one's.
    TMDIChild *other = Open(QStringLiteral("y.txt"), "y");
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(other->Editeur()->Zoom(), 100);
    EXPECT_EQ(child->Editeur()->Zoom(), 120);
}

// HTML and RTF: the selection when it is not blank, else the whole text, into the chosen file.
TEST_F(MainFrameTest, ExportWritesTheSelectionOrTheWholeText)
{
    EXPECT_FALSE(Command("actExportHTML")->isEnabled());
    TMDIChild *child = Open(QStringLiteral("e.txt"), "first line\r\nsecond line\r\n");
    ASSERT_TRUE(child);
    EXPECT_TRUE(Command("actExportHTML")->isEnabled());
    QStringList filters, titles;
    QString target;
    Form->Hooks().Frame.ExportFileName = [&](const QString &Title, const QString &Filter) {
        titles << Title;
        filters << Filter;
        return target;
    };
    target = TempFile(QStringLiteral("out/all.html"));
    Trigger("actExportHTML");
    QByteArray html = ReadFileBytes(target);
    EXPECT_TRUE(html.contains("first line"));
    EXPECT_TRUE(html.contains("second line"));

    child->Editeur()->SetSelection(12, 6);
    target = TempFile(QStringLiteral("out/sel.rtf"));
    Trigger("actExportRTF");
    const QByteArray rtf = ReadFileBytes(target);
    EXPECT_TRUE(rtf.startsWith("{\\rtf"));
    EXPECT_TRUE(rtf.contains("second"));
    EXPECT_FALSE(rtf.contains("first"));

    // A blank selection exports the whole text; a cancelled dialog writes nothing.
    child->Editeur()->SetSelection(10, 2);
    target = TempFile(QStringLiteral("out/blank.html"));
    Trigger("actExportHTML");
    EXPECT_TRUE(ReadFileBytes(target).contains("first line"));
    target.clear();
    Trigger("actExportHTML");
    EXPECT_EQ(filters,
        QStringList({QStringLiteral("HTML|*.html"), QStringLiteral("RTF|*.rtf"),
            QStringLiteral("HTML|*.html"), QStringLiteral("HTML|*.html")}));
    EXPECT_EQ(titles.value(0), QStringLiteral("Exporter HTML")) << "never Qt's \"Save As\"";
    EXPECT_EQ(titles.value(1), QStringLiteral("Exporter RTF"));

    // A name typed without extension gets the format's; one with its own keeps it.
    for (const auto &[typed, written, command] :
        {std::tuple {"out/bare", "out/bare.html", "actExportHTML"},
            std::tuple {"out/bare", "out/bare.rtf", "actExportRTF"},
            std::tuple {"out/page.htm", "out/page.htm", "actExportHTML"}}) {
        SCOPED_TRACE(written);
        target = TempFile(QString::fromLatin1(typed));
        Trigger(command);
        EXPECT_TRUE(QFileInfo::exists(TempFile(QString::fromLatin1(written))));
    }
    EXPECT_FALSE(QFileInfo::exists(TempFile(QStringLiteral("out/bare"))));
}

// The View menu names full screen once, and that item fills the screen.
TEST_F(MainFrameTest, ViewMenuHasOneWorkingFullScreen)
{
    QMenu *view = TMainForm::MenuHolding(Command("actFullScreen"));
    ASSERT_TRUE(view);
    QList<QAction *> named;
    for (QAction *action : view->actions())
        if (QString(action->text()).remove(u'&') == QString::fromUtf8("Plein écran"))
            named << action;
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named[0], Command("actFullScreen"));
    named[0]->trigger();
    EXPECT_TRUE(Form->windowState() & Qt::WindowFullScreen);
    named[0]->trigger();
    EXPECT_FALSE(Form->windowState() & Qt::WindowFullScreen);
}

TEST_F(MainFrameTest, LockKeyPanelsFollowTheKeysTyped)
{
    TMDIChild *child = Open(QStringLiteral("k.txt"), "");
    ASSERT_TRUE(child);
    QWidget *editor = child->Editeur();
    QTest::keyClick(editor, Qt::Key_A, Qt::NoModifier, 0);
    EXPECT_EQ(Panel(12), QString());
    QKeyEvent upper(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
    QApplication::sendEvent(editor, &upper);
    EXPECT_EQ(Panel(12), QStringLiteral("MAJ"));
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("a"));
    QApplication::sendEvent(editor, &shifted);
    EXPECT_EQ(Panel(12), QStringLiteral("MAJ"));
    QKeyEvent pad(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier, QStringLiteral("7"));
    QApplication::sendEvent(editor, &pad);
    EXPECT_EQ(Panel(13), QStringLiteral("NUM"));
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::KeypadModifier);
    QApplication::sendEvent(editor, &home);
    EXPECT_EQ(Panel(13), QString());
}

} // namespace

namespace {

// The settings' "Onglets" shows or hides the tab set, and the closing writes it back.
TEST_F(MainFrameTest, TheSettingsShowOrHideTheTabSet)
{
    Form.reset();
    WriteFileBytes(SettingsFilePath(),
        "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\nOnglets=0\r\n");
    Form = std::make_unique<TMainForm>(QStringList {});
    Frame = Form->Frame();
    Form->show();
    EXPECT_FALSE(Frame->TabsVisible());
    EXPECT_FALSE(Command("actBarreOnglet")->isChecked());
    Trigger("actBarreOnglet");
    EXPECT_TRUE(Frame->TabsVisible());
    Form->close();
    Form.reset();
    EXPECT_EQ(TSettingsFile(SettingsFilePath()).ReadInteger("General", "Onglets", -1), 1);
}

// The pop-up menus list the commands that exist when they open.
TEST_F(MainFrameTest, PopupMenusListTheirCommands)
{
    const auto names = [](QMenu *Menu) {
        Q_EMIT Menu->aboutToShow();
        QStringList out;
        for (QAction *action : Menu->actions())
            if (!action->isSeparator())
                out << action->objectName();
        return out;
    };
    EXPECT_EQ(names(Frame->pmemOnglet()),
        QStringList({QStringLiteral("FileNew1"), QStringLiteral("FileOpen1"),
            QStringLiteral("actCloseAll"), QStringLiteral("actCloseAllExcept")}));
    const QStringList tray = names(Frame->pmemTrayIcon());
    EXPECT_EQ(tray.first(), QStringLiteral("actPremierPlan"));
    EXPECT_EQ(tray.last(), QStringLiteral("FileExit1"));
    EXPECT_TRUE(tray.contains(QStringLiteral("actToujoursVisible")));
    EXPECT_TRUE(tray.contains(QStringLiteral("FileOpen1")));
}

} // namespace

// The check for a file already open resolves the new path once and keeps each open document's:
// the paths resolved per opening do not grow with the number open, and a second spelling of an
// open file through a link still finds it.
TEST_F(MainFrameTest, OpeningResolvesTheNewPathOnceWhateverTheNumberOpen)
{
    const auto openAndCount = [&](int Index) {
        const qint64 before = TMDIChild::PathsResolved();
        Open(QStringLiteral("p%1.txt").arg(Index), "x");
        QCoreApplication::processEvents();
        return TMDIChild::PathsResolved() - before;
    };
    for (int i = 0; i < 3; ++i)
        openAndCount(i);
    const qint64 third = openAndCount(3);
    for (int i = 4; i < 20; ++i)
        openAndCount(i);
    const qint64 twentieth = openAndCount(20);
    EXPECT_EQ(twentieth, third);
    EXPECT_LE(twentieth, 3);
    ASSERT_EQ(Form->DocumentWindows().size(), 21);

    const QString linked = TempFile(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(TempFile(QStringLiteral("files/p7.txt")), linked));
    Form->ActiveFichier(linked);
    EXPECT_EQ(Form->DocumentWindows().size(), 21);
    EXPECT_EQ(Form->ActiveChild(), Form->DocumentWindows()[7]);
}

// Behind a maximised front document the others are hidden: opening one more touches the same
// few windows and tabs whatever the number open. A hidden one comes forward by its tab, the
// document list or BringToFront; all show again when the front one is restored or closed.
TEST_F(MainFrameTest, WindowsBehindAMaximisedFrontAreHiddenAndOpeningStaysFlat)
{
    TDocumentTabs *tabs = Frame->Tabs();
    const auto work = [tabs] { return std::pair {tabs->CoverChanges(), tabs->TabChanges()}; };
    const auto openAndCount = [&](int Index) {
        const auto before = work();
        Open(QStringLiteral("d%1.txt").arg(Index), "x");
        QCoreApplication::processEvents();
        const auto after = work();
        return std::pair {after.first - before.first, after.second - before.second};
    };
    const auto shown = [this] {
        QList<QMdiSubWindow *> out;
        for (QMdiSubWindow *sub : Form->MdiArea()->subWindowList())
            if (!sub->isHidden())
                out << sub;
        return out;
    };
    const auto subOf
        = [this](int Index) { return Form->SubWindowOf(*Form->DocumentWindows().at(Index)); };

    for (int i = 0; i < 3; ++i)
        openAndCount(i);
    const auto third = openAndCount(3);
    for (int i = 4; i < 20; ++i)
        openAndCount(i);
    const auto twentieth = openAndCount(20);
    EXPECT_EQ(twentieth, third);
    EXPECT_LE(twentieth.first, 2);
    EXPECT_LE(twentieth.second, 2);

    QMdiSubWindow *front = Form->MdiArea()->currentSubWindow();
    ASSERT_TRUE(front && front->isMaximized());
    EXPECT_EQ(shown(), QList<QMdiSubWindow *> {front});
    EXPECT_EQ(Tabs()->count(), 21);

    // Forward by its tab, by the document list, by the window services.
    Tabs()->setCurrentIndex(0);
    EXPECT_EQ(Form->ActiveChild(), Form->DocumentWindows()[0]);
    EXPECT_EQ(shown(), QList<QMdiSubWindow *> {subOf(0)});
    EXPECT_TRUE(subOf(0)->isMaximized());
    Frame->Tabs()->DocumentList()->popup(QPoint(0, 0));
    const QList<QAction *> listed = Frame->Tabs()->DocumentList()->actions();
    Frame->Tabs()->DocumentList()->close();
    ASSERT_EQ(listed.size(), 21);
    listed[7]->trigger();
    EXPECT_EQ(Form->ActiveChild(), Form->DocumentWindows()[7]);
    EXPECT_EQ(shown(), QList<QMdiSubWindow *> {subOf(7)});
    Form->BringToFront(*Form->DocumentWindows()[5]);
    EXPECT_EQ(Form->ActiveChild(), Form->DocumentWindows()[5]);
    EXPECT_EQ(shown(), QList<QMdiSubWindow *> {subOf(5)});
    EXPECT_EQ(Tabs()->currentIndex(), 5);

    // The area's Ctrl+Tab reaches the hidden windows: once, it goes back to the one active
    // before.
    {
        QWidget *editor = Form->ActiveChild()->Editeur();
        QTest::keyPress(editor, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyPress(editor, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(editor, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(editor, Qt::Key_Control, Qt::NoModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(Form->ActiveChild(), Form->DocumentWindows()[7]);
        EXPECT_EQ(shown(), QList<QMdiSubWindow *> {subOf(7)});
        Form->BringToFront(*Form->DocumentWindows()[5]);
    }

    // A hidden window whose close is refused comes forward for its question and stays.
    TMDIChild *kept = Form->DocumentWindows()[2];
    kept->Setmodifie(true);
    SetDocumentAsk([](QWidget *, TDocQuestion, const QString &) { return TDocAnswer::Cancel; });
    EXPECT_FALSE(Form->CloseDocument(*kept));
    SetDocumentAsk([](QWidget *, TDocQuestion, const QString &) { return TDocAnswer::No; });
    kept->Setmodifie(false);
    EXPECT_EQ(Form->ActiveChild(), kept);
    EXPECT_EQ(shown(), QList<QMdiSubWindow *> {subOf(2)});
    // A hidden one closed goes without bringing any other forward.
    Form->BringToFront(*Form->DocumentWindows()[5]);
    EXPECT_TRUE(Form->CloseDocument(*Form->DocumentWindows()[10]));
    ASSERT_EQ(Form->DocumentWindows().size(), 20);
    EXPECT_EQ(Form->ActiveChild(), Form->DocumentWindows()[5]);
    EXPECT_EQ(shown(), QList<QMdiSubWindow *> {subOf(5)});

    // Restored: every window shows and paints again; maximised again: hidden again.
    Q_EMIT Tabs()->tabBarDoubleClicked(5);
    QCoreApplication::processEvents();
    ASSERT_FALSE(subOf(5)->isMaximized());
    EXPECT_EQ(Form->ActiveChild(), Form->DocumentWindows()[5]);
    EXPECT_EQ(shown().size(), 20);
    for (QMdiSubWindow *sub : Form->MdiArea()->subWindowList())
        EXPECT_TRUE(sub->updatesEnabled());
    Q_EMIT Tabs()->tabBarDoubleClicked(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QList<QMdiSubWindow *> {subOf(5)});

    // The front one closed: the area brings another forward, shown.
    Q_EMIT Tabs()->tabCloseRequested(5);
    QCoreApplication::processEvents();
    ASSERT_EQ(Form->DocumentWindows().size(), 19);
    TMDIChild *next = Form->ActiveChild();
    ASSERT_TRUE(next);
    QMdiSubWindow *nextSub = Form->SubWindowOf(*next);
    EXPECT_FALSE(nextSub->isHidden());
    EXPECT_TRUE(nextSub->updatesEnabled());
    EXPECT_EQ(Tabs()->currentIndex(), Frame->Tabs()->IndexOf(nextSub));
    if (nextSub->isMaximized())
        EXPECT_EQ(shown(), QList<QMdiSubWindow *> {nextSub});
    else
        EXPECT_EQ(shown().size(), 19);
}

// A window hidden behind the maximised front one leaves its title to its tab while hidden (Qt
// elides every window's title at each activation): the tabs and the document list keep every
// name, a name given while hidden shows in the tab, and each window has its title back when shown.
TEST_F(MainFrameTest, HiddenWindowsKeepTheirNamesInTheirTabs)
{
    for (int i = 0; i < 6; ++i)
        Open(QStringLiteral("t%1.txt").arg(i), "x");
    QCoreApplication::processEvents();
    const auto subOf
        = [this](int Index) { return Form->SubWindowOf(*Form->DocumentWindows().at(Index)); };
    ASSERT_TRUE(subOf(5)->isMaximized());
    ASSERT_TRUE(subOf(1)->isHidden());
    TDocumentTabs *tabs = Frame->Tabs();
    const auto captions = [this] {
        QStringList out;
        for (int i = 0; i < Tabs()->count(); ++i)
            out << Tabs()->tabText(i);
        return out;
    };
    const QStringList names {QStringLiteral("t0.txt"), QStringLiteral("t1.txt"),
        QStringLiteral("t2.txt"), QStringLiteral("t3.txt"), QStringLiteral("t4.txt"),
        QStringLiteral("t5.txt")};
    EXPECT_EQ(captions(), names);
    EXPECT_EQ(subOf(5)->windowTitle(), QStringLiteral("t5.txt"));

    // Renamed while hidden.
    TMDIChild *hidden = Form->DocumentWindows()[1];
    hidden->Settitre(QStringLiteral("renamed.txt"));
    EXPECT_EQ(Tabs()->tabText(1), QStringLiteral("renamed.txt"));
    tabs->DocumentList()->popup(QPoint(0, 0));
    const QList<QAction *> listed = tabs->DocumentList()->actions();
    tabs->DocumentList()->close();
    ASSERT_EQ(listed.size(), 6);
    EXPECT_EQ(listed[1]->text(), QStringLiteral("renamed.txt"));
    EXPECT_EQ(listed[3]->text(), QStringLiteral("t3.txt"));

    // Forward by its tab: its title back, the one now hidden keeps its name in its tab.
    Tabs()->setCurrentIndex(1);
    EXPECT_EQ(Form->ActiveChild(), hidden);
    EXPECT_EQ(subOf(1)->windowTitle(), QStringLiteral("renamed.txt"));
    EXPECT_EQ(Tabs()->tabText(5), QStringLiteral("t5.txt"));

    // Restored: every window shows with its own title.
    Q_EMIT Tabs()->tabBarDoubleClicked(1);
    QCoreApplication::processEvents();
    ASSERT_FALSE(subOf(1)->isMaximized());
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(subOf(i)->isHidden());
        EXPECT_EQ(subOf(i)->windowTitle(), Tabs()->tabText(i));
    }
    EXPECT_EQ(subOf(3)->windowTitle(), QStringLiteral("t3.txt"));
}

// Qt's tab bar lays out every tab for each one added and asks each tab for its style option and
// size: what it works out afresh for one opening is about the same at the 11th and the 31st, and
// what it keeps is what it would work out, through renames, a modified mark, a move, a close and a
// style sheet.
TEST_F(MainFrameTest, TabsWorkOutOnlyWhatChangedAndKeepTheRest)
{
    TDocumentTabBar *bar = Frame->Tabs()->Bar();
    // Per opening: options and sizes worked out afresh, layouts of the whole set.
    const auto openAndCount = [&](int Index) {
        const std::array before {bar->OptionsComputed(), bar->SizesComputed(), bar->Layouts()};
        Open(QStringLiteral("onglet%1.txt").arg(Index), "x");
        QCoreApplication::processEvents();
        return std::array {bar->OptionsComputed() - before[0], bar->SizesComputed() - before[1],
            bar->Layouts() - before[2]};
    };
    for (int i = 0; i < 10; ++i)
        openAndCount(i);
    const auto eleventh = openAndCount(10);
    for (int i = 11; i < 30; ++i)
        openAndCount(i);
    const auto last = openAndCount(30);
    ASSERT_EQ(Tabs()->count(), 31);
    EXPECT_GT(Tabs()->sizeHint().width(), Tabs()->width()); // the bar scrolls
    // Without the kept values, 86 options at the 11th and 226 at the 31st.
    EXPECT_LE(last[0], eleventh[0] + 4);
    EXPECT_LE(last[1], eleventh[1] + 4);
    EXPECT_LE(last[2], eleventh[2]);
    EXPECT_LE(last[2], 4);

    const auto firstDiffering = [bar] {
        for (int i = 0; i < bar->count(); ++i) {
            const QStyleOptionTab kept = bar->KeptOption(i);
            const QStyleOptionTab fresh = bar->FreshOption(i);
            const bool same = kept.rect == fresh.rect && kept.text == fresh.text
                && kept.state == fresh.state && kept.position == fresh.position
                && kept.selectedPosition == fresh.selectedPosition
                && kept.icon.cacheKey() == fresh.icon.cacheKey()
                && kept.leftButtonSize == fresh.leftButtonSize
                && kept.rightButtonSize == fresh.rightButtonSize && kept.tabIndex == fresh.tabIndex
                && kept.palette == fresh.palette && kept.iconSize == fresh.iconSize
                && kept.direction == fresh.direction && kept.documentMode == fresh.documentMode
                && kept.shape == fresh.shape;
            if (!same)
                return i;
        }
        return -1;
    };
    EXPECT_EQ(firstDiffering(), -1);

    TMDIChild *renamed = Form->DocumentWindows()[3];
    renamed->Settitre(QStringLiteral("un nom bien plus long qu'avant.txt"));
    Form->DocumentWindows()[7]->Setmodifie(true);
    Tabs()->setCurrentIndex(2);
    Tabs()->moveTab(0, 5);
    Q_EMIT Tabs()->tabCloseRequested(Tabs()->count() - 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(Tabs()->count(), 30);
    EXPECT_EQ(firstDiffering(), -1);
    EXPECT_EQ(Tabs()->tabText(5), QStringLiteral("onglet0.txt"));
    const int longer = Frame->Tabs()->IndexOf(Form->SubWindowOf(*renamed));
    EXPECT_EQ(Tabs()->tabText(longer), QStringLiteral("un nom bien plus long qu'avant.txt"));
    EXPECT_GT(Tabs()->tabRect(longer).width(), Tabs()->tabRect(longer + 1).width() + 50);

    const int narrow = Tabs()->tabRect(1).width();
    Tabs()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 80px; }"));
    QCoreApplication::processEvents();
    EXPECT_GT(Tabs()->tabRect(1).width(), narrow + 40);
    EXPECT_EQ(firstDiffering(), -1);

    // A rule for the current tab only: the widths follow the current tab.
    Tabs()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { padding: 4px 80px; }"));
    QCoreApplication::processEvents();
    const int before = Tabs()->currentIndex();
    const int after = before == 0 ? 1 : 0;
    const int wide = Tabs()->tabRect(before).width();
    const int plain = Tabs()->tabRect(after).width();
    Tabs()->setCurrentIndex(after);
    QCoreApplication::processEvents();
    EXPECT_GT(Tabs()->tabRect(after).width(), plain + 100);
    EXPECT_LT(Tabs()->tabRect(before).width(), wide - 100);
    EXPECT_EQ(firstDiffering(), -1);
    Form->DocumentWindows()[7]->Setmodifie(false);
}

// What a document's editor reports as the mouse moves, the wheel turns with Ctrl and the
// incremental search runs reaches the bar and the zoom.
TEST_F(MainFrameTest, TheEditorsMouseWheelAndSearchReachTheBarAndTheZoom)
{
    TMDIChild *child = Open(QStringLiteral("m.txt"), "abc\r\ndefgh\r\nij\r\n");
    ASSERT_TRUE(child);
    TSyntaxMemo *editor = child->Editeur();
    Form->resize(900, 700);
    QCoreApplication::processEvents();
    QWidget *view = editor->viewport();
    const QPoint inText = editor->CaretToMouse(3, 1) + QPoint(1, 2);
    ASSERT_EQ(editor->MouseToCaret(inText.x(), inText.y()), QPoint(3, 1));

    QMouseEvent move(QEvent::MouseMove, inText, view->mapToGlobal(inText), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    EXPECT_EQ(Panel(2), QStringLiteral("4/2"));
    editor->SetSelection(0, 7);
    QCoreApplication::sendEvent(view, &move);
    EXPECT_TRUE(Panel(1).endsWith(QStringLiteral(" 7/2"))) << Panel(1).toStdString();

    // Ctrl and the wheel: the slider moves by 10 a notch and zooms the document.
    const auto wheel = [&](int Delta, Qt::KeyboardModifiers Keys) {
        QWheelEvent event(QPointF(inText), QPointF(view->mapToGlobal(inText)), QPoint(),
            QPoint(0, Delta), Qt::NoButton, Keys, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &event);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(editor->Zoom(), 110);
    EXPECT_EQ(Frame->AdvTrackBar1()->value(), 110);
    wheel(-120, Qt::ControlModifier);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(editor->Zoom(), 90);
    EXPECT_EQ(Frame->Edit2()->text(), QStringLiteral("90"));
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(editor->Zoom(), 90);

    // The incremental search: its text alone on the bar while it runs, the panels after.
    QStatusBar *bar = Form->statusBar();
    QWidget *row = bar->findChild<QWidget *>(QStringLiteral("StatusPanelsRow"));
    ASSERT_TRUE(row);
    editor->IncSearchStart();
    editor->SetIncSearchStr(QStringLiteral("de"));
    EXPECT_TRUE(bar->currentMessage().endsWith(QStringLiteral("de")))
        << bar->currentMessage().toStdString();
    EXPECT_TRUE(row->isHidden());
    editor->IncSearchStop();
    EXPECT_EQ(bar->currentMessage(), QString());
    EXPECT_FALSE(row->isHidden());
}

// The progress panel takes room only while an operation moves its bar.
TEST_F(MainFrameTest, TheProgressPanelShowsOnlyWhileWorkRuns)
{
    TStatusPanels *panels = Frame->Panels();
    QWidget *panel = panels->Panel(TStatusPanels::pnProgress);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->isHidden());
    // A row with room for every panel (the test screen is narrower).
    const auto wide = [panels] { panels->Fit(2000); };
    wide();
    EXPECT_TRUE(panel->isHidden());
    for (const int value : {1, 50, 99}) {
        panels->Progress()->setValue(value);
        wide();
        EXPECT_FALSE(panel->isHidden()) << value;
        EXPECT_EQ(panel->sizeHint().width(), TStatusPanels::Widths[TStatusPanels::pnProgress]);
    }
    for (const int value : {100, 0}) {
        panels->Progress()->setValue(value);
        EXPECT_TRUE(panel->isHidden()) << value;
        wide();
        EXPECT_TRUE(panel->isHidden()) << value;
    }
}

// After any close the tab beside the closed one (right, else left) is the document in front:
// active, shown, in the window's title, with the keyboard focus and its figures on the bar.
// Behind a maximised front window the others are hidden, and a close question brings its
// window forward: none of that may leave a highlighted tab over an empty area.
TEST_F(MainFrameTest, AfterACloseTheNeighbourTabIsTheDocumentInFront)
{
    struct Case
    {
        const char *Label;
        int Front;           // the document in front before
        QList<int> Modified; // answered No to their close question
        std::function<void()> Close;
        QList<int> Left; // the documents left, by number
        int Expected;    // the one in front after
    };
    const auto command = [this](const char *Name) { return [this, Name] { Trigger(Name); }; };
    const auto tabButton
        = [this](int Index) { return [this, Index] { Q_EMIT Tabs()->tabCloseRequested(Index); }; };
    const Case cases[] = {
        {"front closed, answered No", 2, {2}, command("FileClose1"), {0, 1, 3, 4}, 3},
        {"front closed unmodified", 2, {}, command("FileClose1"), {0, 1, 3, 4}, 3},
        {"last tab closed", 4, {4}, command("FileClose1"), {0, 1, 2, 3}, 3},
        {"closed by its tab's button", 1, {1}, tabButton(1), {0, 2, 3, 4}, 2},
        {"a tab behind closed by its button", 1, {3}, tabButton(3), {0, 1, 2, 4}, 1},
        {"all but the front, answered No", 2, {0, 4}, command("actCloseAllExcept"), {2}, 2},
        {"all but the front, unmodified", 2, {}, command("actCloseAllExcept"), {2}, 2},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Label);
        Trigger("actCloseAll");
        QCoreApplication::processEvents();
        ASSERT_TRUE(Form->DocumentWindows().isEmpty());
        // Documents of 1 to 5 lines, so panel 0 tells which one it shows.
        QList<TMDIChild *> docs;
        for (int i = 0; i < 5; ++i) {
            QByteArray text;
            for (int line = 0; line <= i; ++line)
                text += "line\r\n";
            docs << Open(QStringLiteral("r%1/doc%2.txt").arg(round).arg(i), text);
        }
        QCoreApplication::processEvents();
        Form->BringToFront(*docs[c.Front]);
        QCoreApplication::processEvents();
        ASSERT_TRUE(Form->SubWindowOf(*docs[c.Front])->isMaximized());
        for (int i : c.Modified)
            docs[i]->Setmodifie(true);

        c.Close();
        QCoreApplication::processEvents();

        QStringList left;
        for (TMDIChild *doc : Form->DocumentWindows())
            left << QFileInfo(doc->nomfic()).fileName();
        QStringList expectedLeft;
        for (int i : c.Left)
            expectedLeft << QStringLiteral("doc%1.txt").arg(i);
        EXPECT_EQ(left, expectedLeft);
        TMDIChild *front = docs[c.Expected];
        ASSERT_EQ(Form->ActiveChild(), front);
        QMdiSubWindow *sub = Form->SubWindowOf(*front);
        EXPECT_EQ(Form->MdiArea()->currentSubWindow(), sub);
        EXPECT_FALSE(sub->isHidden());
        EXPECT_TRUE(sub->isMaximized());
        EXPECT_EQ(Frame->Tabs()->SubWindowAt(Tabs()->currentIndex()), sub);
        EXPECT_TRUE(Form->windowTitle().contains(QStringLiteral("doc%1.txt").arg(c.Expected)))
            << Form->windowTitle().toStdString();
        EXPECT_EQ(Form->focusWidget(), front->Editeur());
        EXPECT_EQ(Panel(0), QStringLiteral(" 0 : 1 (%1)").arg(c.Expected + 1));
        for (TMDIChild *doc : Form->DocumentWindows())
            doc->Setmodifie(false);
        ++round;
    }
    EXPECT_TRUE(Reports.isEmpty()) << Reports.join('\n').toStdString();
}
