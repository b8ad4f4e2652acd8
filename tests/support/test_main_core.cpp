// Test main for code that needs QtCore only.

#include "support/testenv.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    korvex::test::IsolateEnvironment();
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
