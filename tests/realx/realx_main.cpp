// The real-window test programs: the tests run the programs as processes and talk to them through
// the X server; this side needs an event-free application for its processes and timers only.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
