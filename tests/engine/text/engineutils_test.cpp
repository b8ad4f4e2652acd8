/*
 * Covers small user-interface helpers: a counted wait cursor, message processing that notices when
 * a given object was destroyed meanwhile, a dialog built around a frame, and a few control and
 * collection utilities. The tests need a running QApplication, and its override cursor and event
 * queue are shared by all of them. The cursor test therefore checks that no override is set before
 * it starts and leaves none behind.
 */
#include "engine/text/support/engineutils.h"

#include "platform/core/collection.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace {

TEST(EngineUtilsTest, WaitCursorNests)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    BeginWaitCursor();
    BeginWaitCursor();
    EndWaitCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EndWaitCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EndWaitCursor(); // one too many: nothing
    EXPECT_EQ(WaitCursorDepth(), 0);
    {
        TWaitCursor guard;
        EXPECT_EQ(WaitCursorDepth(), 1);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// An analysis-like object that unregisters itself when destroyed.
struct TClient : QObject
{
    ~TClient() override { UnregisterMessageClient(this); }
};

TEST(EngineUtilsTest, SafeProcessMessagesNoticesItsItemDestroyed)
{
    auto *client = new TClient;
    EXPECT_EQ(SafeProcessMessages(client), 0);

    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // Destroying the object with delete also drops this request, because Qt removes the posted
    // events of a destroyed object.
    client->deleteLater();
    // deleteLater is only honoured by a loop level above; destroy from a queued call instead.
    QMetaObject::invokeMethod(
        qApp, [client] { delete client; }, Qt::QueuedConnection);
    // client is only an address once this returns, as the object died during the call; 2 reports
    // that, against 0 for one still alive.
    EXPECT_EQ(SafeProcessMessages(client), 2);
    EXPECT_TRUE(ran);
}

TEST(EngineUtilsTest, SafeProcessMessagesDoesNotWait)
{
    int dummy = 0;
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(SafeProcessMessages(&dummy), 0);
}

TEST(EngineUtilsTest, FrameHostGeometry)
{
    auto *frame = new QWidget;
    frame->resize(300, 200);
    std::unique_ptr<QWidget> host(CreateFrameHost(frame, QStringLiteral("Clavier"), 0));
    // The host adds 40 to the frame's height, and the buttons sit 7 below the frame: 200 + 7 =
    // 207.
    EXPECT_EQ(host->size(), QSize(300, 240));
    auto *ok = host->findChild<QPushButton *>(QStringLiteral("OkButton"));
    auto *cancel = host->findChild<QPushButton *>(QStringLiteral("CancelButton"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->y(), 207);
    EXPECT_EQ(cancel->y(), 207);
    // QRect::right() is x + width - 1, hence the + 1 for the true edge.
    EXPECT_EQ(cancel->geometry().right() + 1, 300 - 8);
    EXPECT_EQ(ok->geometry().right() + 1, cancel->x() - 8);
    EXPECT_EQ(host->windowTitle(), QStringLiteral("Clavier"));
}

TEST(EngineUtilsTest, ShowFrameModalAnswersAndDetaches)
{
    QWidget frame;
    frame.resize(200, 100);
    // Queued first, because ShowFrameModal does not return until it is answered; the timer fires
    // inside its event loop.
    QTimer::singleShot(0, [] {
        auto *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    });
    EXPECT_EQ(ShowFrameModal(&frame, QStringLiteral("T"), 0, true), mrOk);
    // The frame lives on the stack, so it must not stay a child that the dialog would delete with
    // itself. It is then shown a second time.
    EXPECT_EQ(frame.parent(), nullptr);

    QTimer::singleShot(0, [] {
        QApplication::activeModalWidget()
            ->findChild<QPushButton *>(QStringLiteral("CancelButton"))
            ->click();
    });
    EXPECT_EQ(ShowFrameModal(&frame, QStringLiteral("T"), 0, true), mrCancel);
}

TEST(EngineUtilsTest, EnabledColouredAndCollectionOwner)
{
    QLineEdit edit(QStringLiteral("Ctrl+A"));
    SetControlEnabledColored(&edit, false);
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_EQ(edit.palette().color(QPalette::Disabled, QPalette::Base),
        QApplication::palette().color(QPalette::Button));
    SetControlEnabledColored(&edit, true);
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base),
        QApplication::palette().color(QPalette::Base));

    QObject owner;
    TCollection c(TCollectionItem::staticMetaObject, &owner);
    EXPECT_EQ(GetCollectionOwner(&c), &owner);
    EXPECT_EQ(GetCollectionOwner(nullptr), nullptr);
}

} // namespace
