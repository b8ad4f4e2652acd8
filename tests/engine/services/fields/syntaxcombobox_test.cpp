#include "engine/services/fields/syntaxcombobox.h"

#include "engine/services/popups/toolhint.h"
#include "engine/text/textform/componentstream_props.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

// A shown, focused combo box with a history.
struct TCombo
{
    TSyntaxComboBox Box;
    explicit TCombo(const QStringList &Items)
    {
        Box.SetItems(Items);
        Box.resize(200, Box.height());
        Box.show();
        QApplication::setActiveWindow(&Box);
        Box.setFocus();
        QCoreApplication::processEvents();
    }
    void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        QTest::keyClick(&Box, K, M);
        QCoreApplication::processEvents();
    }
};

TEST(SyntaxComboBox, UpAndDownWalkTheHistory)
{
    TCombo c({QStringLiteral("one"), QStringLiteral("two")});
    c.Box.SetText(QStringLiteral("zzz"));
    c.Key(Qt::Key_Up);
    EXPECT_EQ(c.Box.Text(), QStringLiteral("zzz")); // not in the history: nothing before it
    c.Key(Qt::Key_Down);
    EXPECT_EQ(c.Box.Text(), QStringLiteral("one"));
    EXPECT_EQ(c.Box.SelLength(), 3);
    EXPECT_EQ(c.Box.CaretPos(), QPoint(0, 0));
    c.Key(Qt::Key_Down);
    EXPECT_EQ(c.Box.Text(), QStringLiteral("two"));
    c.Key(Qt::Key_Down);
    EXPECT_EQ(c.Box.Text(), QStringLiteral("two")); // the last entry stays
    c.Key(Qt::Key_Up);
    EXPECT_EQ(c.Box.Text(), QStringLiteral("one"));
    c.Key(Qt::Key_Up);
    EXPECT_EQ(c.Box.Text(), QStringLiteral("one"));
    EXPECT_FALSE(c.Box.DropDownList()->Visible());
}

TEST(SyntaxComboBox, MultiLineEntriesShowOnOneLine)
{
    TCombo c({QStringLiteral("a\r\n  b"), QStringLiteral("c\td")});
    EXPECT_EQ(c.Box.DropDownList()->DisplayItems(),
        (QStringList {QStringLiteral("a b"), QStringLiteral("c d")}));
    EXPECT_EQ(c.Box.Items().first(), QStringLiteral("a\r\n  b"));
}

TEST(SyntaxComboBox, AltDownTogglesTheListAndAnEntryReplacesTheText)
{
    TCombo c({QStringLiteral("one"), QStringLiteral("two")});
    c.Box.SetText(QStringLiteral("typed text"));
    c.Key(Qt::Key_Down, Qt::AltModifier);
    TSyntaxDropDownList *list = c.Box.DropDownList();
    ASSERT_TRUE(list->Visible());
    EXPECT_EQ(list->ListBox()->Count(), 2);
    // At least as wide as the field.
    EXPECT_GE(list->Container()->width(), c.Box.width() - 2);
    c.Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(c.Box.Text(), QStringLiteral("typed text"));

    c.Box.DropDown();
    ASSERT_TRUE(list->Visible());
    list->ListBox()->SetItemIndex(1);
    c.Key(Qt::Key_Return);
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(c.Box.Text(), QStringLiteral("two"));
}

TEST(SyntaxComboBox, ToolHintShowsAMultiLineEntryWhole)
{
    TCombo c({QStringLiteral("one"), QStringLiteral("two\r\nlines")});
    c.Box.DropDown();
    TSyntaxDropDownList *list = c.Box.DropDownList();
    ASSERT_TRUE(list->Visible());
    list->ListBox()->SetItemIndex(1);
    list->DoChange();
    EXPECT_EQ(list->ToolHint()->Text(), QStringLiteral("two\r\nlines"));
    list->ListBox()->SetItemIndex(0);
    list->DoChange();
    EXPECT_EQ(list->ToolHint()->Text(), QString());
    list->CloseUp(false);
}

TEST(SyntaxComboBox, ArrowButtonOpensTheList)
{
    TCombo c({QStringLiteral("one")});
    const QPoint p = c.Box.Buttons()->Items(0)->Bounds().center();
    c.Box.MouseDown(Qt::LeftButton, {}, p.x(), p.y());
    EXPECT_TRUE(c.Box.DropDownList()->Visible());
    c.Box.MouseUp(Qt::LeftButton, {}, p.x(), p.y());
    EXPECT_TRUE(c.Box.DropDownList()->Visible());
    c.Box.ToggleDropDown();
    EXPECT_FALSE(c.Box.DropDownList()->Visible());
}

// The list, the line numbers and the gutter are declared on the published box, and the form
// streamer takes each as a sub-object of the box (its settings written and read in place), not
// as a reference to another component.
TEST(SyntaxComboBox, OwnedPartsAreDeclaredAsSubObjects)
{
    TSyntaxComboBox box;
    const struct
    {
        const char *Name;
        QObject *Object;
    } parts[] = {{"DropDownList", box.DropDownList()}, {"LineNumbers", box.LineNumbers()},
        {"Gutter", box.Gutter()}};
    const QMetaObject *meta = box.metaObject();
    for (const auto &c : parts) {
        SCOPED_TRACE(c.Name);
        const int index = meta->indexOfProperty(c.Name);
        ASSERT_GE(index, 0);
        const QMetaProperty p = meta->property(index);
        EXPECT_TRUE(p.isStored());
        EXPECT_EQ(ClassifyProperty(p), TPropKind::SubObject);
        EXPECT_EQ(box.property(c.Name).value<QObject *>(), c.Object);
    }
    // The other published settings stay declared beside them.
    for (const char *name : {"Items", "MultiLine", "AutoSize", "AutoSelect"})
        EXPECT_GE(meta->indexOfProperty(name), 0) << name;

    // Settings reached through the declared list are the box's own list's.
    QObject *list = box.property("DropDownList").value<QObject *>();
    ASSERT_TRUE(list->setProperty("DropDownCount", 3));
    EXPECT_EQ(box.DropDownList()->DropDownCount(), 3);
    // Assigning a whole list still copies its settings, not the list itself.
    TSyntaxDropDownList other;
    other.SetDropDownCount(12);
    box.SetDropDownList(&other);
    EXPECT_EQ(box.DropDownList()->DropDownCount(), 12);
    EXPECT_NE(box.DropDownList(), &other);
}

} // namespace
