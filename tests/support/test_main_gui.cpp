// Test main for widget code: the program's own application object, on the offscreen platform.

#include "support/testenv.h"

#include "platform/gui/application.h"

#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    korvex::test::IsolateEnvironment();
    GuardedApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
