/*
 * Exercises a popup bound to an editor: opening, closing, events, rebinding, extra controls and
 * storage. A minimal concrete popup answers command 701, and a form holds it with a focused editor
 * and a second control to click or focus. The command goes from the editor to BeforeCommand, then
 * to Execute, which asks ShowPopup for a window at the caret. Closing ends in DoCloseUp, whose log
 * the tests read. Widgets are created and shown, so a QApplication must exist before the tests
 * run.
 */
#include "engine/services/popups/popupcontrol.h"

#include "engine/memo/control/publishedmemo.h"
#include "engine/services/popups/toolhint.h"
#include "engine/text/store/memostrings.h"
#include "engine/text/textform/componentstream.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The least concrete popup: a fixed-size panel opened at the caret by its command.
class TPanelPopup : public TSyntMemoPopup
{
public:
    TPanelPopup()
    {
        SetCommandID(701);
        SetPopupControl(new QWidget);
    }
    // Returns Visible() instead of true because ShowPopup can end without a window, after an
    // OnCanShow veto or an empty rectangle. BeforeCommand takes its handled flag from this result,
    // so a refused popup lets the command pass on.
    bool Execute() override
    {
        if (!SyntMemo() || Refuse)
            return false;
        ShowPopup(SyntMemo()->CaretPos());
        return Visible();
    }
    // Size of the contents alone. The window adds one pixel of border on each side, giving 122 by
    // 82, and then the heights of the extra controls.
    QSize GetPopupSize(int) override { return {120, 80}; }
    // Receives the final Accept, after OnCloseUp has had its chance to change it, so the log can
    // differ from what was passed to CloseUp.
    void DoCloseUp(bool Accept) override { Log << (Accept ? "accept" : "close"); }
    bool Refuse = false;
    QStringList Log;
};

// An editor on a form beside another control, the editor focused.
struct TPopupForm
{
    // The layout makes Form the parent of Memo and Other, which deletes them with it. Popup is
    // declared last and so destroyed first, while the editor it is bound to still exists.
    QWidget Form;
    engine::TSyntaxMemo *Memo = new engine::TSyntaxMemo;
    QLineEdit *Other = new QLineEdit;
    TPanelPopup Popup;

    TPopupForm()
    {
        auto *layout = new QVBoxLayout(&Form);
        layout->addWidget(Memo);
        layout->addWidget(Other);
        Form.resize(500, 400);
        Memo->Lines()->SetTextStr(QStringLiteral("first line\nsecond line\nthird line"));
        Form.show();
        // A widget reports hasFocus() only inside the active window, so the form is activated
        // before the editor takes the focus.
        QApplication::setActiveWindow(&Form);
        Memo->setFocus();
        Popup.SetSyntMemo(Memo);
    }
    // Positions are zero-based, column first: (3, 1) lies after "sec" in "second line". The popup
    // opens through the editor's command path, not by a direct call, so a refusal shows up as
    // Visible() staying false.
    void Open()
    {
        Memo->SetCaretPos(QPoint(3, 1));
        Memo->ExecCommand(701);
        QCoreApplication::processEvents();
    }
    QString Text() const { return Memo->Lines()->GetTextStr(); }
};

TEST(PopupFramework, OpensBesideTheCaretWithoutTakingTheFocus)
{
    TPopupForm f;
    ASSERT_TRUE(f.Memo->hasFocus());
    f.Open();
    ASSERT_TRUE(f.Popup.Visible());
    EXPECT_TRUE(f.Memo->hasFocus());
    EXPECT_TRUE(f.Popup.Hooked());
    // The expected corner is the caret's pixel position in screen coordinates, moved down by the
    // height of its line, so the window starts just below the text.
    const QPoint caret = f.Memo->viewport()->mapToGlobal(f.Memo->CaretToMouse(3, 1));
    const QRect r = f.Popup.Container()->geometry();
    EXPECT_EQ(r.topLeft(), caret + QPoint(0, f.Memo->LineHeight(QPoint(3, 1))));
    EXPECT_EQ(r.size(), QSize(122, 82)); // the border on every side

    // Typing goes on into the editor while it shows.
    QTest::keyClicks(f.Memo, "xy");
    EXPECT_TRUE(f.Popup.Visible());
    EXPECT_TRUE(f.Text().contains(QStringLiteral("secxyond")));
}

TEST(PopupFramework, EscClosesWithoutTypingAnything)
{
    TPopupForm f;
    f.Open();
    const QString before = f.Text();
    QTest::keyClick(f.Memo, Qt::Key_Escape);
    EXPECT_FALSE(f.Popup.Visible());
    EXPECT_FALSE(f.Popup.Hooked());
    EXPECT_EQ(f.Text(), before);
    // Exactly one entry: Esc closes once, and without accepting.
    EXPECT_EQ(f.Popup.Log, QStringList {"close"});
    EXPECT_TRUE(f.Memo->hasFocus());
}

TEST(PopupFramework, AClickInTheEditorClosesWithoutMovingTheCaret)
{
    TPopupForm f;
    f.Open();
    const QPoint far = f.Memo->CaretToMouse(8, 2) + QPoint(1, 1);
    QTest::mouseClick(f.Memo->viewport(), Qt::LeftButton, {}, far);
    EXPECT_FALSE(f.Popup.Visible());
    EXPECT_EQ(f.Memo->CaretPos(), QPoint(3, 1));
    QTest::mouseClick(f.Memo->viewport(), Qt::LeftButton, {}, far);
    EXPECT_EQ(f.Memo->CaretPos(), QPoint(8, 2));
}

TEST(PopupFramework, WheelAndFocusElsewhereClose)
{
    {
        TPopupForm f;
        f.Open();
        // An angle delta of -120 is one wheel notch downwards.
        QWheelEvent wheel(QPointF(5, 5), f.Memo->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
            QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(f.Memo->viewport(), &wheel);
        EXPECT_FALSE(f.Popup.Visible());
        EXPECT_EQ(f.Memo->TopLine(), 0); // the turn did not scroll the editor
    }
    {
        TPopupForm f;
        f.Open();
        // No events are processed in between, so the popup has to close within the focus change
        // itself.
        f.Other->setFocus();
        EXPECT_FALSE(f.Popup.Visible());
    }
}

TEST(PopupFramework, AClickElsewhereClosesUnlessTheExtraControlKeepsItOpen)
{
    TPopupForm f;
    // Extra controls are created by class name from the registry. The first opts out of closing on
    // a click; the second leaves CloseOnClick alone and shows that the default is to close.
    TecControlItem *keep = f.Popup.Controls()->Add(QStringLiteral("TLabel"));
    keep->SetCloseOnClick(false);
    keep->SetAlign(alTop);
    TecControlItem *shut = f.Popup.Controls()->Add(QStringLiteral("TStatusBar"));
    shut->SetAlign(alBottom);
    EXPECT_EQ(keep->DisplayName(), QStringLiteral("TLabel (Top)"));
    f.Open();
    ASSERT_TRUE(f.Popup.Visible());
    // The extra controls' heights are added to the window.
    EXPECT_EQ(f.Popup.Container()->height(),
        80 + keep->Control()->height() + shut->Control()->height() + 2);

    QTest::mouseClick(keep->Control(), Qt::LeftButton);
    EXPECT_TRUE(f.Popup.Visible());
    // The window's own parts (its frame, the shown control) keep it open.
    QTest::mouseClick(f.Popup.Container(), Qt::LeftButton, {}, QPoint(0, 0));
    QTest::mouseClick(f.Popup.Popup(), Qt::LeftButton);
    EXPECT_TRUE(f.Popup.Visible());
    QTest::mouseClick(shut->Control(), Qt::LeftButton);
    EXPECT_FALSE(f.Popup.Visible());

    // Opened again, since the click on the second extra control closed it; the next click lands
    // outside the popup window altogether.
    f.Open();
    ASSERT_TRUE(f.Popup.Visible());
    QTest::mouseClick(f.Other, Qt::LeftButton);
    EXPECT_FALSE(f.Popup.Visible());
}

TEST(PopupFramework, CommandFallsThroughWhenNothingOpens)
{
    TPopupForm f;
    bool enabled = false;
    f.Popup.IsCommandEnabled(701, nullptr, enabled);
    EXPECT_TRUE(enabled);
    // The same flag runs through three calls. It stays false for the foreign command 700 and for
    // 701 while Execute refuses, and turns true only once the popup has opened.
    bool handled = false;
    f.Popup.BeforeCommand(700, nullptr, handled);
    EXPECT_FALSE(handled);
    f.Popup.Refuse = true;
    f.Popup.BeforeCommand(701, nullptr, handled);
    EXPECT_FALSE(handled);
    f.Popup.Refuse = false;
    f.Popup.BeforeCommand(701, nullptr, handled);
    EXPECT_TRUE(handled);
}

TEST(PopupFramework, EventsVetoAndEmptyRectangles)
{
    TPopupForm f;
    QStringList log;
    f.Popup.OnCanShow = [&](QObject *, bool &DoShow) {
        log << "canshow";
        DoShow = false;
    };
    f.Open();
    EXPECT_FALSE(f.Popup.Visible());
    f.Popup.OnCanShow = nullptr;
    // An empty rectangle from the position handler cancels the opening as a veto does, but later,
    // after the place has been worked out.
    f.Popup.OnAdjustPopupPos = [](const QRect &, QRect &R) { R = QRect(); };
    f.Open();
    EXPECT_FALSE(f.Popup.Visible());
    f.Popup.OnAdjustPopupPos = nullptr;
    f.Popup.OnShow = [&](QObject *) { log << "show"; };
    f.Popup.OnChange = [&](QObject *) { log << "change"; };
    // Runs while Closing() is already true, and its Accept replaces the false given to CloseUp,
    // which is why the popup logs "accept" below.
    f.Popup.OnCloseUp = [&](QObject *, bool &Accept) {
        log << (f.Popup.Closing() ? "closeup closing" : "closeup");
        Accept = true;
    };
    f.Open();
    f.Popup.CloseUp(false);
    // The single "canshow" comes from the first attempt, as the handler was removed afterwards.
    // The other three entries belong to the one opening that succeeded, in the order show, change,
    // close.
    EXPECT_EQ(log, (QStringList {"canshow", "show", "change", "closeup closing"}));
    EXPECT_EQ(f.Popup.Log, QStringList {"accept"});
    EXPECT_FALSE(f.Popup.Closing());
}

TEST(PopupFramework, RebindingToAnotherEditorClosesAndMovesTheClient)
{
    TPopupForm f;
    engine::TSyntaxMemo other;
    f.Open();
    // Binding to a new editor closes the open popup and unregisters it from the old one, so the
    // client counts move from 1 and 0 to 0 and 1.
    f.Popup.SetSyntMemo(&other);
    EXPECT_FALSE(f.Popup.Visible());
    EXPECT_EQ(f.Memo->ClientCount(), 0);
    EXPECT_EQ(other.ClientCount(), 1);
    {
        auto *gone = new engine::TSyntaxMemo;
        f.Popup.SetSyntMemo(gone);
        // The editor goes first here, and the popup must drop its pointer instead of keeping a
        // dangling one.
        delete gone;
    }
    EXPECT_EQ(f.Popup.SyntMemo(), nullptr);
}

TEST(PopupFramework, FailuresOfTheListAndTheControlRegistry)
{
    class TList : public TSyntMemoPopupList
    {
    public:
        void AcceptItem() override {}
    } list;
    // 100 is the largest count accepted. 101 throws before anything is stored, so the old value
    // survives.
    list.SetDropDownCount(100);
    try {
        list.SetDropDownCount(101);
        FAIL() << "no exception";
    } catch (const Exception &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Invalid drop-down count"));
    }
    EXPECT_EQ(list.DropDownCount(), 100);

    TPanelPopup popup;
    try {
        popup.Controls()->Add(QStringLiteral("TNoSuchControl"));
        FAIL() << "no exception";
    } catch (const Exception &E) {
        EXPECT_EQ(
            E.Message(), QStringLiteral("Popup control class TNoSuchControl is not registered"));
    }
    // The failed Add still leaves its item in the collection, with no control and the name
    // "[None]". Code that catches the exception has to expect that entry.
    ASSERT_EQ(popup.Controls()->Count(), 1);
    EXPECT_EQ(popup.Controls()->Items(0)->Control(), nullptr);
    EXPECT_EQ(popup.Controls()->Items(0)->DisplayName(), QStringLiteral("[None]"));

    // Registering a name twice keeps the first class.
    RegisterPopupControlClass(QStringLiteral("TLabel"), [] { return new QLineEdit; });
    // The cast tells the two registrations apart: a QLineEdit from the second would give null.
    TecControlItem *label = popup.Controls()->Add(QStringLiteral("TLabel"));
    EXPECT_TRUE(qobject_cast<QLabel *>(label->Control()));
    // The same class under another case keeps the control.
    QWidget *before = label->Control();
    label->SetControlClass(QStringLiteral("tlabel"));
    EXPECT_EQ(label->Control(), before);

    try {
        TComponent plain;
        // The owner's type is checked in the constructor, so a plain component never gets a hint.
        TecToolHint hint(&plain);
        FAIL() << "no exception";
    } catch (const Exception &E) {
        EXPECT_EQ(
            E.Message(), QStringLiteral("Owner of TecToolHint must be of type TPopupControl"));
    }
}

TEST(PopupFramework, AStoredShortCutLoadsAndIsDropped)
{
    TPanelPopup popup;
    // CommandID follows ShortCut in the text, so reading 705 instead of the constructor's 701
    // proves that the reader went on past the dropped property. An error reported on the way fails
    // the test through the handler, and writing the component back leaves ShortCut out.
    TComponentReader reader;
    reader.SetOnError([](const QString &Message) -> bool {
        ADD_FAILURE() << Message.toStdString();
        return false;
    });
    reader.ReadComponentText(QStringLiteral("object Popup1: TSyntMemoPopup\r\n"
                                            "  ShortCut = 16416\r\n"
                                            "  CommandID = 705\r\n"
                                            "end\r\n"),
        &popup);
    EXPECT_EQ(popup.CommandID(), 705);
    EXPECT_FALSE(WriteComponentText(&popup).contains(QStringLiteral("ShortCut")));
}

} // namespace
