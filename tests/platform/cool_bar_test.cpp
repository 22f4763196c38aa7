// The cool bar's two ways with a row that has no room for its bands: a new row, or squeezing.
#include "cool_bar.h"

#include <QRect>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A band control that asks for 100 by 20 pixels and can be narrowed to 40.
class Block : public QWidget {
  public:
    QSize sizeHint() const override { return QSize(100, 20); }
    QSize minimumSizeHint() const override { return QSize(40, 20); }
};

struct OverflowCase {
    const char *name;
    CoolBar::Overflow overflow;
    bool thirdBreaks;
    int width;
    std::vector<QRect> places; // of the three bands
    int height;
};

} // namespace

TEST(CoolBar, ARowWithoutRoomWrapsOrSqueezesAsItsOwnerChose) {
    using O = CoolBar::Overflow;
    const OverflowCase cases[] = {
        // The third band finds no room and starts a row; the second is then last and takes the rest.
        {"new row", O::NewRow, false, 250, {{0, 0, 100, 20}, {102, 0, 148, 20}, {0, 21, 250, 20}}, 41},
        // The last band gives up what the row lacks.
        {"squeezed, last gives",
         O::Squeeze,
         false,
         250,
         {{0, 0, 100, 20}, {102, 0, 100, 20}, {204, 0, 46, 20}},
         20},
        // The last band is at its least; the others share the rest of the cut.
        {"squeezed, all give",
         O::Squeeze,
         false,
         150,
         {{0, 0, 53, 20}, {55, 0, 53, 20}, {110, 0, 40, 20}},
         20},
        // Narrower than the row at its least: the others keep their least, the last what is left.
        {"squeezed to the least",
         O::Squeeze,
         false,
         60,
         {{0, 0, 40, 20}, {42, 0, 40, 20}, {84, 0, 1, 20}},
         20},
        // A break still starts a row when squeezing.
        {"squeezed, break",
         O::Squeeze,
         true,
         400,
         {{0, 0, 100, 20}, {102, 0, 298, 20}, {0, 21, 400, 20}},
         41},
    };
    for (const OverflowCase &c : cases) {
        SCOPED_TRACE(c.name);
        CoolBar bar;
        bar.setOverflow(c.overflow);
        std::vector<Block *> blocks;
        for (int i = 0; i < 3; ++i) {
            blocks.push_back(new Block);
            bar.addBand(QStringLiteral("Band%1").arg(i), blocks.back(), i == 2 && c.thirdBreaks, 60);
        }
        bar.relayout(c.width);
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(blocks[i]->geometry(), c.places[i]) << i;
        EXPECT_EQ(bar.height(), c.height);
    }
}

// A squeezing bar tells its window how narrow it may go: its widest row at its bands' least. A
// bar that wraps can always take a new row and asks nothing.
TEST(CoolBar, OnlyASqueezingBarHasALeastWidth) {
    CoolBar bar;
    for (int i = 0; i < 4; ++i)
        bar.addBand(QStringLiteral("Band%1").arg(i), new Block, i == 3, 0);
    EXPECT_FALSE(bar.minimumSizeHint().isValid());
    bar.setOverflow(CoolBar::Overflow::Squeeze);
    EXPECT_EQ(bar.minimumSizeHint().width(), 3 * 40 + 2 * 2);
    bar.setBandVisible(1, false);
    EXPECT_EQ(bar.minimumSizeHint().width(), 2 * 40 + 2);
}
