#include "screen_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

// Stored places and sizes, sane and absurd: the result always lies on the screen's free area
// where it was too large, keeps a place that shows, and never overflows.
TEST(ScreenPlacement, StoredSizesAreTakenIntoTheAvailableScreen) {
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char *name;
        int left, top, width, height;
        bool kept; // place and size come back as stored
    };
    const Case cases[] = {
        {"fits", area.left() + 10, area.top() + 10, area.width() / 2, area.height() / 2, true},
        {"taller than the screen", area.left() + 10, area.top() + 50, 300, area.height() + 400, false},
        {"wider than the screen", area.left() + 30, area.top() + 10, area.width() * 3, 200, false},
        {"largest height there is", area.left(), area.top() + 100, 400, 2147483647, false},
        {"largest everything", 2147483647, 2147483647, 2147483647, 2147483647, false},
        {"smallest everything", -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1, false},
        {"off every screen", area.right() + 5000, area.top(), 300, 200, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect r = OntoScreen(c.left, c.top, c.width, c.height, QSize(120, 80));
        EXPECT_TRUE(area.contains(r) || c.kept)
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_GE(r.width(), std::min(120, area.width()));
        EXPECT_GE(r.height(), std::min(80, area.height()));
        if (c.kept) {
            EXPECT_EQ(r, QRect(c.left, c.top, c.width, c.height));
        }
    }
    // A window partly off to the right with a size that fits keeps its place.
    const QRect partly(area.right() - 100, area.top() + 10, 300, 200);
    EXPECT_EQ(OntoScreen(partly), partly);
}
