/*
 * Tests objects that sit between the characters of a text: their sorted list, the mapping between
 * caret and text offset, and how edits, pasting and scrolling affect them. A fake editor with
 * fixed geometry is registered as a client of the source, supplies caret and scroll position, and
 * records which lines it is told to repaint. Source and editor call each other, since the editor
 * turns its caret into an offset by asking the source. An object takes one caret column but no
 * text offset, which the caret tests rest on.
 */
#include "engine/text/source/embeddedobjects.h"

#include "engine/text/support/imagelist.h"
#include "platform/gui/canvas.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// An editor as the source sees it: a caret, a text area of lines 20 pixels high and 10 wide
// per column, scrolled to TopLine.
class TFakeEditor : public QObject, public IecEmbeddedObjectsEditor
{
public:
    explicit TFakeEditor(TecEmbeddedObjects *ASource) : Source(ASource) {}

    int CaretStrPos() const override { return Source->CaretPosToStrPos(Caret); }
    QPoint CaretPos() const override { return Caret; }
    QWidget *ControlParent() const override { return Area.get(); }
    TCanvas *ControlCanvas() const override { return &Canvas; }
    int TopLineStrPos() const override { return Source->CaretPosToStrPos(QPoint(0, TopLine)); }
    int TextAreaHeight() const override { return 60; }
    QPoint CaretToClient(const QPoint &C) const override
    {
        return {C.x() * 10, (C.y() - TopLine) * 20};
    }
    int LineHeightAt(const QPoint &) const override { return 20; }
    void InvalidateLine(int Line) override { Repainted.push_back(Line); }

    TecEmbeddedObjects *Source;
    QPoint Caret;
    int TopLine = 0;
    std::unique_ptr<QWidget> Area = std::make_unique<QWidget>();
    mutable TCanvas Canvas;
    std::vector<int> Repainted;
};

class EmbeddedObjectsTest : public ::testing::Test
{
protected:
    EmbeddedObjectsTest()
    {
        // Lines start at offsets 0, 12, 20, 27 and 34, since each CR LF counts as two; the text
        // ends at 39.
        Source.Lines()->SetTextStr(u"0123456789\r\nabcdef\r\nline3\r\nline4\r\nline5"_qs);
        Source.AddClient(&Editor);
    }
    TecCustomEmbeddedObject *Icon(int Position) { return Source.InsertIcon(0, Position); }
    QList<int> Positions() const
    {
        QList<int> result;
        for (int i = 0; i < Source.Count(); ++i)
            result << Source.Items(i)->Position();
        return result;
    }

    TecEmbeddedObjects Source;
    TFakeEditor Editor {&Source};
};

TEST_F(EmbeddedObjectsTest, ListKeepsOrderAndFindsByPosition)
{
    TecCustomEmbeddedObject *a = Icon(5);
    TecCustomEmbeddedObject *b = Icon(5);
    TecCustomEmbeddedObject *before = Icon(2);
    TecCustomEmbeddedObject *c = Icon(5);
    // The objects at 5 keep the order of insertion, and the one at 2 goes in front: before, a, b,
    // c.
    ASSERT_EQ(Source.Count(), 4);
    EXPECT_EQ(Source.Items(1), a);
    EXPECT_EQ(Source.Items(2), b);
    EXPECT_EQ(Source.Items(3), c);
    EXPECT_EQ(before->Index(), 0);
    EXPECT_EQ(a->Owner(), &Source);
    EXPECT_EQ(Editor.Repainted, std::vector<int>({0, 0, 0, 0}));

    // With positions 2, 5, 5, 5, true picks the first object at the offset and false the last.
    // With none there it gives the nearest one before, or -1 if there is none.
    EXPECT_EQ(Source.PriorAt(5, true), 1);
    EXPECT_EQ(Source.PriorAt(5, false), 3);
    EXPECT_EQ(Source.PriorAt(4, true), 0);
    EXPECT_EQ(Source.PriorAt(1, false), -1);
    EXPECT_EQ(Source.PriorAt(99, true), 3);

    // Moved, the same object, sorted again.
    Source.ChangePosition(a, 1);
    EXPECT_EQ(Source.Items(0), a);
    EXPECT_EQ(a->Position(), 1);
    EXPECT_EQ(Positions(), QList<int>({1, 2, 5, 5}));

    // Nothing found is a null pointer, not an empty list, so callers must test it; both ends of
    // the range are included.
    EXPECT_EQ(Source.GetObjectsInRange(3, 4), nullptr);
    auto range = Source.GetObjectsInRange(2, 5);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->size(), 3u);
    // Line 0 runs to the start of line 1 (offset 12), both included.
    Icon(12);
    EXPECT_EQ(Source.ObjectsAtLine(0)->size(), 5u);
    EXPECT_EQ(Source.ObjectsAtLine(1)->size(), 1u);
    EXPECT_EQ(Source.ObjectsAtLine(9), nullptr);

    EXPECT_EQ(Source.Remove(b), 2);
    EXPECT_EQ(Source.Remove(b), -1);
    EXPECT_EQ(Source.IndexOf(c), 2);
}

TEST_F(EmbeddedObjectsTest, CaretColumnsCountObjects)
{
    Icon(5);
    // The object fills column 5 and character 5 moves to column 6, so both columns mean offset 5
    // and column 7 means 6. Columns past the end stop at offset 10, and lines outside the text
    // clamp to its start or end.
    const struct
    {
        QPoint Caret;
        int Offset;
    } toOffset[] = {
        {{5, 0}, 5},
        {{6, 0}, 5},
        {{7, 0}, 6},
        {{11, 0}, 10},
        {{40, 0}, 10},
        {{3, 1}, 15},
        {{0, 9}, Source.Lines()->TextLength()},
        {{3, -1}, 0},
    };
    for (const auto &c : toOffset) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.Caret.x()).arg(c.Caret.y()).toStdString());
        EXPECT_EQ(Source.CaretPosToStrPos(c.Caret), c.Offset);
    }
    EXPECT_EQ(Source.StrPosToCaretPos(5), QPoint(5, 0));
    EXPECT_EQ(Source.StrPosToCaretPos(6), QPoint(7, 0));
    EXPECT_EQ(Source.StrPosToCaretPos(14), QPoint(2, 1));
    EXPECT_EQ(Source.LineLength(0), 11);
    EXPECT_EQ(Source.LineLength(1), 6);
    EXPECT_EQ(Source.LineLength(-1), 0);
    EXPECT_EQ(Source.LineLength(5), 0);
    EXPECT_EQ(Source.ObjectAtCaret({5, 0}), 0);
    EXPECT_EQ(Source.ObjectAtCaret({6, 0}), -1);
    EXPECT_EQ(Source.ObjectAtCaret({5, 1}), -1);
    EXPECT_EQ(Source.ObjectCaretPos(0), QPoint(5, 0));

    // Two at one offset: each its own column.
    Icon(5);
    EXPECT_EQ(Source.ObjectAtCaret({6, 0}), 1);
    EXPECT_EQ(Source.ObjectCaretPos(1), QPoint(6, 0));
    // Columns 5 and 6 hold the objects, so character 5 is at 7 and character 6 at 8.
    EXPECT_EQ(Source.StrPosToCaretPos(6), QPoint(8, 0));
    EXPECT_EQ(Source.CaretPosToStrPos({7, 0}), 5);
}

TEST_F(EmbeddedObjectsTest, ObjectsFollowEdits)
{
    Icon(2);
    Icon(5);
    Icon(5);
    Icon(8);
    TSyntMemoStrings *lines = Source.Lines();

    // Typing at a caret before both objects at 5 puts the text before them.
    Editor.Caret = {6, 0}; // offset 5, after the object at 2
    lines->InsertTxt(u"xy"_qs, 5);
    EXPECT_EQ(Positions(), QList<int>({2, 7, 7, 10}));

    // A caret standing on the second object of offset 7: the first stays before the text.
    Editor.Caret = Source.ObjectCaretPos(2);
    ASSERT_EQ(Source.ObjectAtCaret(Editor.Caret), 2);
    // One character goes in between them: the first stays at 7, the second moves to 8 and the last
    // from 10 to 11.
    lines->InsertTxt(u"z"_qs, 7);
    EXPECT_EQ(Positions(), QList<int>({2, 7, 8, 11}));

    // A deletion drops objects strictly inside it; one at its start stays, later ones move.
    Editor.Caret = {0, 1};
    lines->DeleteTxt(7, 4); // 7..11: the object at 8 is inside, the one at 11 at its end
    // The object at 11 moves back by four to 7, where it joins the one that stayed.
    EXPECT_EQ(Positions(), QList<int>({2, 7, 7}));
    // An object at the end of the deleted stretch survives, so 2 becomes 1.
    lines->DeleteTxt(1, 1);
    EXPECT_EQ(Positions(), QList<int>({1, 6, 6}));
    lines->InsertTxt(u"abc"_qs, 0);
    EXPECT_EQ(Positions(), QList<int>({4, 9, 9}));
}

TEST_F(EmbeddedObjectsTest, PastingAPicture)
{
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    auto *data = new QMimeData;
    data->setImageData(picture);
    QApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(Source.CanPaste());

    Editor.Caret = {3, 1};
    ASSERT_TRUE(Source.Paste(&Editor));
    ASSERT_EQ(Source.Count(), 1);
    auto *image = dynamic_cast<TecEmbeddedImage *>(Source.Items(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Position(), 15);
    EXPECT_EQ(image->Picture().size(), QSize(8, 4));
    EXPECT_EQ(image->Flags(), efOpaque | efSizable);

    // Text only: nothing to paste as an object.
    QApplication::clipboard()->setText(u"plain"_qs);
    EXPECT_FALSE(Source.CanPaste());
    EXPECT_FALSE(Source.Paste(&Editor));
    // Announces a PNG that cannot be decoded: the paste must fail and leave the count at one.
    QMimeData broken;
    broken.setData(u"image/png"_qs, QByteArray("not a picture"));
    EXPECT_FALSE(Source.PasteFrom(&broken, &Editor));
    EXPECT_EQ(Source.Count(), 1);
}

TEST_F(EmbeddedObjectsTest, IconsAndSizes)
{
    TImageList images(16, 12);
    images.Add(QImage(4, 4, QImage::Format_RGB32));
    TecEmbeddedImageIdx *icon = Source.InsertIcon(0, 1);
    TCanvas canvas;
    EXPECT_EQ(icon->GetSize(nullptr, &canvas), QSize(0, 0)); // no list yet
    Source.SetImageList(&images);
    const QSize size = icon->GetSize(nullptr, &canvas);
    EXPECT_GT(size.width(), 0);
    // The size comes from the list's 16 by 12 cells, not from the 4 by 4 image added to it.
    EXPECT_EQ(size, ScaleToCanvas(QSize(16, 12), &canvas));
    EXPECT_EQ(icon->GetSize(nullptr, nullptr), QSize(0, 0));
    EXPECT_EQ(icon->Flags(), TecEmbeddedObjectFlags(efSizable));
}

TEST_F(EmbeddedObjectsTest, ControlsArePlacedInTheSite)
{
    TFakeEditor stranger(&Source);
    Source.SetControlSite(&stranger); // not a client: refused
    EXPECT_EQ(Source.ControlSite(), nullptr);
    Source.SetControlSite(&Editor);
    EXPECT_EQ(Source.ControlSite(), &Editor);

    auto makeControl = [] {
        auto *w = new QWidget;
        w->resize(30, 10);
        return w;
    };
    QWidget *first = makeControl();
    Source.InsertControl(first, 3); // line 0, column 3
    QWidget *second = makeControl();
    Source.InsertControl(second, 14); // line 1, column 2
    QWidget *below = makeControl();
    Source.InsertControl(below, 34); // line 4: below the 60-pixel text area
    QWidget *after = makeControl();
    Source.InsertControl(after, 35);
    EXPECT_TRUE(Source.HasControls());

    EXPECT_EQ(first->parentWidget(), Editor.Area.get());
    EXPECT_EQ(first->geometry(), QRect(30, 5, 30, 10));
    EXPECT_EQ(second->geometry(), QRect(20, 25, 30, 10));
    EXPECT_FALSE(first->isHidden());
    EXPECT_TRUE(below->isHidden());
    EXPECT_TRUE(after->isHidden());

    // Scrolled down one line: the control above the top line hides.
    Editor.TopLine = 1;
    // TopLine is only a field of the fake, so the source has to be told about the scroll.
    Source.AfterScroll();
    EXPECT_TRUE(first->isHidden());
    EXPECT_EQ(second->geometry(), QRect(20, 5, 30, 10));

    // A control destroyed elsewhere is forgotten; deleting an object frees its control.
    delete second;
    Source.PositionControls();
    QPointer<QWidget> watched = first;
    Source.Delete(0);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(Source.HasControls());
    while (Source.Count() > 0)
        Source.Delete(0);
    EXPECT_FALSE(Source.HasControls());

    // Removing the client that is the control site also clears the site.
    Source.RemoveClient(&Editor);
    EXPECT_EQ(Source.ControlSite(), nullptr);
}

} // namespace
