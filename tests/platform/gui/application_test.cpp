/*
 * Runs throwing code under Guarded and inside a Qt event handler, and collects what the exception
 * reporter receives, to show that errors become messages and do not escape.
 */
#include "platform/core/exception.h"
#include "platform/gui/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <stdexcept>

namespace {

class ReporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reporter captures this fixture, so TearDown must remove it before Messages goes
        // away.
        SetExceptionReporter([this](const QString &message, QWidget *) { Messages << message; });
    }
    void TearDown() override { SetExceptionReporter({}); }

    QStringList Messages;
};

TEST_F(ReporterTest, GuardedReportsMessagesAndSwallowsAbort)
{
    EXPECT_TRUE(Guarded([] {}));
    EXPECT_FALSE(Guarded([] { throw EConvertError(QStringLiteral("mauvaise valeur")); }));
    EXPECT_FALSE(Guarded([] { throw std::runtime_error("plain"); }));
    // Abort makes Guarded return false like the others but adds no message, so three failures
    // leave two entries.
    EXPECT_FALSE(Guarded([] { Abort(); }));
    EXPECT_EQ(Messages, (QStringList {QStringLiteral("mauvaise valeur"), QStringLiteral("plain")}));
}

TEST_F(ReporterTest, ExceptionInAnEventHandlerDoesNotCrossTheLoop)
{
    QTimer::singleShot(0, [] { throw Exception(QStringLiteral("échec du minuteur")); });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Messages, QStringList {QStringLiteral("échec du minuteur")});
}

} // namespace
