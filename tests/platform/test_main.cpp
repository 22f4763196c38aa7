// The one main() of the platform test program: a QApplication (offscreen under ctest) and
// private settings and runtime folders, so no test touches the user's own files.
// Test files in this folder define no main() of their own.
#include <QApplication>
#include <gtest/gtest.h>

#include "headless_session.h"

int main(int argc, char **argv) {
    HeadlessSession session;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
