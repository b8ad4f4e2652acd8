// A document opened in the main window is drawn the first time in its final layout: nothing
// moves once the window has settled.

#include "app/mainwindow/mainform.h"
#include "documents/window/mdichild.h"
#include "engine/memo/settings/gutter.h"
#include "support/mainformtest.h"

#include <QApplication>
#include <QHash>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace {

// What a user sees move: the editor's place and size in the main window, its gutter's width
// and its vertical scroll bar's range.
struct TLayout
{
    QRect Place;
    int Gutter = 0;
    int ScrollMaximum = 0;
    bool operator==(const TLayout &) const = default;
};

std::ostream &operator<<(std::ostream &Out, const TLayout &L)
{
    return Out << "place " << L.Place.x() << "," << L.Place.y() << " " << L.Place.width() << "x"
               << L.Place.height() << ", gutter " << L.Gutter << ", scroll maximum "
               << L.ScrollMaximum;
}

TLayout LayoutOf(const TCustomSyntaxMemo &Editor)
{
    const QWidget *window = Editor.window();
    return {QRect(Editor.mapTo(window, QPoint(0, 0)), Editor.size()), Editor.Gutter()->Width(),
        Editor.verticalScrollBar()->maximum()};
}

// The layout of each editor at its viewport's first paint, watched from before the editor
// exists.
class TFirstPaints : public QObject
{
public:
    TFirstPaints() { qApp->installEventFilter(this); }
    ~TFirstPaints() override { qApp->removeEventFilter(this); }
    QHash<const TCustomSyntaxMemo *, TLayout> Layouts;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::Paint || !Watched->isWidgetType())
            return false;
        auto *memo = qobject_cast<TCustomSyntaxMemo *>(Watched->parent());
        // A paint of a window not shown yet (a picture made of it) is not what a user sees.
        const QWindow *window = memo ? memo->window()->windowHandle() : nullptr;
        if (memo && memo->viewport() == Watched && memo->isVisible() && window
            && window->isExposed() && !Layouts.contains(memo))
            Layouts.insert(memo, LayoutOf(*memo));
        return false;
    }
};

class FirstPaintTest : public korvex::test::MainFormTest
{
protected:
    static QString WriteLines(const QString &Path, int Lines)
    {
        QByteArray bytes;
        for (int i = 0; i < Lines; ++i)
            bytes
                += "int value" + QByteArray::number(i) + " = 0; // " + QByteArray(150, 'w') + "\n";
        korvex::test::WriteFileBytes(Path, bytes);
        return Path;
    }
    // The front document's layout at its first paint and a second later, when the analysis,
    // the settings and the timers of the opening have run.
    std::pair<TLayout, TLayout> FirstAndLater(const TFirstPaints &Paints)
    {
        TMDIChild *child = Form->ActiveChild();
        if (!child)
            return {};
        const TSyntaxMemo *editor = child->Editeur();
        for (int i = 0; i < 50 && !Paints.Layouts.contains(editor); ++i)
            QTest::qWait(20);
        EXPECT_TRUE(Paints.Layouts.contains(editor));
        QTest::qWait(1000);
        return {Paints.Layouts.value(editor), LayoutOf(*editor)};
    }
};

// Opened into the shown window, in plain text and in C, many lines and few: what the first
// paint shows is where everything stays.
TEST_F(FirstPaintTest, TheFirstPaintHasTheFinalLayout)
{
    struct TCase
    {
        const char *Name;
        int Lines;
    };
    for (const TCase &c :
        {TCase {"tenthousand.txt", 10000}, TCase {"tenthousand.c", 10000}, TCase {"nine.txt", 9}}) {
        SCOPED_TRACE(c.Name);
        TFirstPaints paints;
        Form->CreateMDIChild(
            WriteLines(TempFile(QStringLiteral("files/") + QString::fromLatin1(c.Name)), c.Lines));
        const auto [first, later] = FirstAndLater(paints);
        EXPECT_EQ(later, first);
    }
}

// The program started on a file: the window and its document are shown together.
TEST_F(FirstPaintTest, StartedOnAFileTheFirstPaintHasTheFinalLayout)
{
    const QString path = WriteLines(TempFile(QStringLiteral("files/start.txt")), 10000);
    Form.reset();
    TFirstPaints paints;
    Form = std::make_unique<TMainForm>(QStringList {QStringLiteral("-np"), path});
    Form->show();
    const auto [first, later] = FirstAndLater(paints);
    EXPECT_EQ(later, first);
}

} // namespace
