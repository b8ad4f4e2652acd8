// What a key costs the window around the editor: the status panels repaint only where their
// text changed, and a document's tab image is set only when its modified state changes.

#include "app/frame/mainframe.h"
#include "app/frame/statuspanels.h"
#include "app/mainwindow/mainform.h"
#include "documents/window/mdichild.h"
#include "support/mainformtest.h"

#include <QApplication>
#include <QHash>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the paint events of the status panels (frames and what they hold), panel by panel.
class TPanelPaints : public QObject
{
public:
    explicit TPanelPaints(TStatusPanels &Panels)
    {
        for (int i = 0; i < TStatusPanels::Count; ++i) {
            QWidget *frame = Panels.Panel(i);
            FPanelOf.insert(frame, i);
            frame->installEventFilter(this);
            for (QWidget *inner : frame->findChildren<QWidget *>()) {
                FPanelOf.insert(inner, i);
                inner->installEventFilter(this);
            }
        }
    }
    QHash<int, int> Counts; // panel -> paint events
    int Total() const
    {
        int total = 0;
        for (int count : Counts)
            total += count;
        return total;
    }
    // "panel:paints" for each panel that painted.
    std::string Described() const
    {
        QString text;
        for (auto it = Counts.cbegin(); it != Counts.cend(); ++it)
            text += QStringLiteral(" %1:%2").arg(it.key()).arg(it.value());
        return text.toStdString();
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Counts[FPanelOf.value(static_cast<QWidget *>(Watched), -1)];
        return false;
    }

private:
    QHash<QWidget *, int> FPanelOf;
};

class StatusRepaintTest : public korvex::test::MainFormTest
{
protected:
    // Runs what a key left pending, the repaints included.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(StatusRepaintTest, AKeyThatChangesNothingRepaintsNoPanelAndLeavesTheTabImage)
{
    TMDIChild *child = Open(QStringLiteral("touches.txt"), "aaaaaa\nbbbbbb\n");
    ASSERT_TRUE(child);
    TSyntaxMemo *editor = child->Editeur();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A);
    QTest::keyClick(editor, Qt::Key_End);
    Settle();
    ASSERT_TRUE(child->modifie());
    const int tabImages = Form->TabImageWrites();
    const QString caret = Form->StatusBarText(0);

    TPanelPaints paints(*Form->Frame()->Panels());
    // End at the end of the line: neither the text, the caret nor the modified state changes,
    // yet the key's release reports the modified state and refreshes the status bar.
    QTest::keyClick(editor, Qt::Key_End);
    Settle();
    EXPECT_EQ(Form->StatusBarText(0), caret);
    EXPECT_EQ(paints.Total(), 0) << paints.Described();
    EXPECT_EQ(Form->TabImageWrites(), tabImages);
    EXPECT_TRUE(child->modifie());

    // Between two "a": the caret's position changes, the character under it does not. Its
    // panel repaints, and no other one.
    QTest::keyClick(editor, Qt::Key_Left);
    Settle();
    paints.Counts.clear();
    const QString before = Form->StatusBarText(0);
    const QString character = Form->StatusBarText(10);
    QTest::keyClick(editor, Qt::Key_Left);
    Settle();
    ASSERT_NE(Form->StatusBarText(0), before);
    ASSERT_EQ(Form->StatusBarText(10), character);
    EXPECT_GT(paints.Counts.value(0), 0);
    EXPECT_EQ(paints.Total(), paints.Counts.value(0)) << paints.Described();
    EXPECT_EQ(Form->TabImageWrites(), tabImages);

    // Saved, then typed into again: the image goes and comes back, once each.
    child->Setmodifie(false);
    child->Setmodifie(false);
    EXPECT_EQ(Form->TabImageWrites(), tabImages + 1);
    QTest::keyClick(editor, Qt::Key_B);
    QTest::keyClick(editor, Qt::Key_C);
    EXPECT_EQ(Form->TabImageWrites(), tabImages + 2);
}

} // namespace
