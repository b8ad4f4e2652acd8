/*
 * Drives text drags through the editor control without the platform's drag loop. Mouse presses and
 * moves go to a view, and when the control starts a drag its OnDrag callback receives the mime
 * data and returns the action the drag ended with. Callbacks that need a target pass the data on
 * to DropOn, which sends enter, move and drop events to the same control or to another one. The
 * tests then compare text, selection and caret, and some call the drag handlers directly with data
 * of their own.
 */
#include "engine/text/chars/clipboardtext.h"
#include "tests/engine/memo/input/mouseview.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QUrl>

namespace {

using M = TCustomSyntaxMemo;

// Carries Data over Target to At and drops it there, as a drag would; the action it ended with.
Qt::DropAction DropOn(
    TMouseMemo &Target, const QMimeData &Data, QPoint At, Qt::KeyboardModifiers Mods)
{
    // Both actions are on offer, so the modifiers decide: none gives a move, Ctrl a copy.
    const Qt::DropActions actions(Qt::CopyAction | Qt::MoveAction);
    QDragEnterEvent enter(At, actions, &Data, Qt::LeftButton, Mods);
    Target.dragEnterEvent(&enter);
    // A refused enter ends the attempt, and the caller sees IgnoreAction just as it does for a
    // refused move or drop.
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    QDragMoveEvent move(At, actions, &Data, Qt::LeftButton, Mods);
    Target.dragMoveEvent(&move);
    if (!move.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent drop(QPointF(At), actions, &Data, Qt::LeftButton, Mods);
    Target.dropEvent(&drop);
    // The action counts only for an accepted drop, because a QDropEvent carries an action even
    // when nobody took it.
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// Presses at From inside the selection of Source and moves away, which starts the drag.
void DragOut(TMouseView &Source, QPoint From)
{
    Source.Press(From);
    // Three rows down is far enough to count as a drag; a press and release on one spot is a click
    // and starts none.
    Source.Move(From + QPoint(0, 3 * Source.Cell.height()));
    Source.Release(From + QPoint(0, 3 * Source.Cell.height()));
}

// The selection "two " covers columns 4 to 7 and the text ends at column 13. Moving it to 13
// leaves "one three" and appends it, giving "one threetwo "; with Ctrl the original stays as well.
// Column 5 lies inside the selection, so that drop leaves the text as it was.
TEST(DragAndDrop, WithinOneEditorMovesCopiesOrOnlyDeselects)
{
    struct TCase
    {
        const char *Label;
        int DropCol;
        Qt::KeyboardModifiers Mods;
        QString Text;
    } cases[] = {
        {"move", 13, Qt::NoModifier, QStringLiteral("one threetwo ")},
        {"copy with Ctrl", 13, Qt::ControlModifier, QStringLiteral("one two threetwo ")},
        {"onto the selection itself", 5, Qt::NoModifier, QStringLiteral("one two three")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TMouseView v(QStringLiteral("one two three"));
        v.Memo.SetSelection(4, 4);
        Qt::DropAction ended = Qt::IgnoreAction;
        v.Memo.OnDrag = [&](const QMimeData &Data) {
            EXPECT_EQ(Data.text(), QStringLiteral("two "));
            // The control is source and target at once, so this drop runs while its own drag is
            // still in progress.
            ended = DropOn(v.Memo, Data, v.At(c.DropCol, 0), c.Mods);
            return ended;
        };
        DragOut(v, v.At(5, 0));
        EXPECT_EQ(v.Memo.Drags, 1);
        // This holds for the drop onto the selection too: it is accepted although the text does
        // not change.
        EXPECT_NE(ended, Qt::IgnoreAction);
        EXPECT_EQ(v.Text(), c.Text); // the source never deletes a second time
        EXPECT_FALSE(v.Memo.DraggingText());
    }
    // The drop at column 5 once more, now for the selection, which must be gone although the text
    // stays.
    TMouseView v(QStringLiteral("one two three"));
    v.Memo.SetSelection(4, 4);
    v.Memo.OnDrag = [&](const QMimeData &Data) { return DropOn(v.Memo, Data, v.At(5, 0), {}); };
    DragOut(v, v.At(5, 0));
    EXPECT_FALSE(v.Memo.HaveSelection());
}

// Column 6 is inside the selected columns 4 to 7, so the press could be the start of a drag.
// Without a move none starts, and the click drops the selection instead.
TEST(DragAndDrop, APressInTheSelectionWithoutMovingPlacesTheCaret)
{
    TMouseView v(QStringLiteral("one two three"));
    v.Memo.SetSelection(4, 4);
    v.Click(v.At(6, 0));
    EXPECT_EQ(v.Memo.Drags, 0);
    EXPECT_FALSE(v.Memo.HaveSelection());
    EXPECT_EQ(v.Memo.CaretPos(), QPoint(6, 0));
}

TEST(DragAndDrop, BetweenTwoEditorsTheDataGoesDirectlyAndAMoveRemovesTheSource)
{
    struct TCase
    {
        const char *Label;
        Qt::KeyboardModifiers Mods;
        QString Source, Target;
    } cases[] = {
        {"move", Qt::NoModifier, QStringLiteral("hello "), QStringLiteral("abcworld")},
        {"copy with Ctrl", Qt::ControlModifier, QStringLiteral("hello world"),
            QStringLiteral("abcworld")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // A known clipboard text shows whether the transfer went through the clipboard, since it
        // would then be replaced.
        QGuiApplication::clipboard()->setText(QStringLiteral("what the user copied"));
        TMouseView source(QStringLiteral("hello world"));
        TMouseView target(QStringLiteral("abc"));
        source.Memo.SetSelection(6, 5);
        source.Memo.OnDrag = [&](const QMimeData &Data) {
            return DropOn(target.Memo, Data, target.At(3, 0), c.Mods);
        };
        DragOut(source, source.At(7, 0));
        EXPECT_EQ(source.Text(), c.Source);
        EXPECT_EQ(target.Text(), c.Target);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("what the user copied"));
    }
}

// The block covers columns 1 and 2 of three rows: "bc", "fg" and "jk". Dropped at column 2 of the
// first row, each piece goes into its own row, so "12345" becomes "12bc345", and the source rows
// close up to "ad", "eh" and "il".
TEST(DragAndDrop, AColumnBlockArrivesAsABlock)
{
    TMouseView source(QStringLiteral("abcd\nefgh\nijkl"));
    TMouseView target(QStringLiteral("12345\n12345\n12345"));
    source.Drag(source.At(1, 0), source.At(3, 2), Qt::AltModifier);
    ASSERT_EQ(source.Memo.SelectMode(), M::msColumn);
    source.Memo.OnDrag = [&](const QMimeData &Data) {
        // The selection mode travels in the mime data, as the text alone does not tell a block
        // from three ordinary lines.
        EXPECT_EQ(MimeDataBlockType(&Data), uint8_t(M::msColumn));
        return DropOn(target.Memo, Data, target.At(2, 0), {});
    };
    source.Now += 5000;
    DragOut(source, source.At(2, 1));
    EXPECT_EQ(source.Memo.Drags, 1);
    EXPECT_EQ(target.Text(), QStringLiteral("12bc345\n12fg345\n12jk345"));
    EXPECT_EQ(source.Text(), QStringLiteral("ad\neh\nil"));
}

TEST(DragAndDrop, TheBeginEventMayChangeTheTextOrForbidTheMove)
{
    struct TCase
    {
        const char *Label;
        bool OnlyCopy;
        QString Source;
    } cases[] = {
        {"moved elsewhere", false, QStringLiteral("one  three")},
        {"only copied", true, QStringLiteral("one two three")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        TMouseView v(QStringLiteral("one two three"));
        v.Memo.SetSelection(4, 3);
        // The event runs before the data is handed over, so the upper-case text is what the drag
        // carries, while the text in the editor keeps its own case.
        v.Memo.OnOleBeginDrag = [&](QObject *, QString &DragText, bool &OnlyCopy) {
            DragText = DragText.toUpper();
            OnlyCopy = c.OnlyCopy;
        };
        QString carried;
        // Another program takes the text and answers with a move.
        v.Memo.OnDrag = [&](const QMimeData &Data) {
            carried = Data.text();
            // The answer is a move in both cases, so in the second one only the OnlyCopy flag
            // keeps the source text in place.
            return Qt::MoveAction;
        };
        DragOut(v, v.At(5, 0));
        EXPECT_EQ(carried, QStringLiteral("TWO"));
        EXPECT_EQ(v.Text(), c.Source);
    }
}

// A window that takes whatever drag its children refuse.
class TDropParent : public QWidget
{
public:
    TDropParent() { setAcceptDrops(true); }
    int Entered = 0;

protected:
    void dragEnterEvent(QDragEnterEvent *Event) override
    {
        ++Entered;
        Event->acceptProposedAction();
    }
};

TEST(DragAndDrop, DataWithoutTextGoesToTheParentAndTextStaysHere)
{
    TDropParent parent;
    parent.resize(600, 400);
    TMouseView v(QStringLiteral("text"), 40, 10, &parent);
    parent.show();
    const QPoint at = v.At(1, 0);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    QDragEnterEvent fileDrag(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // The handler is called directly, without Qt's delivery through the widget tree, so the parent
    // can hear of the event only if the control passes it on itself.
    v.Memo.dragEnterEvent(&fileDrag);
    EXPECT_EQ(parent.Entered, 1);
    EXPECT_TRUE(fileDrag.isAccepted());

    QMimeData text;
    text.setText(QStringLiteral("x"));
    QDragEnterEvent textDrag(
        at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    v.Memo.dragEnterEvent(&textDrag);
    EXPECT_EQ(parent.Entered, 1);
    EXPECT_TRUE(textDrag.isAccepted());
}

TEST(DragAndDrop, NoDropWhereTextMayNotGoIn)
{
    TMouseView v(QStringLiteral("fixed"));
    v.Memo.SetReadOnly(true);
    QMimeData text;
    text.setText(QStringLiteral("x"));
    // The read-only control has to refuse at one of the three stages; DropOn reports the same for
    // each.
    EXPECT_EQ(DropOn(v.Memo, text, v.At(2, 0), {}), Qt::IgnoreAction);
    EXPECT_EQ(v.Text(), QStringLiteral("fixed"));
}

} // namespace
