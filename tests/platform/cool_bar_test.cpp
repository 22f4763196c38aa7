// The cool bar's two ways with a row that has no room for its bands: a new row, or squeezing; and
// what dragging a band by its grip does to the layout.
#include "cool_bar.h"

#include <QAccessible>
#include <QProxyStyle>
#include <QRect>
#include <QSignalSpy>
#include <QTest>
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

// A control that cannot be narrowed to what its band asks for widens its band, in either way
// with a full row: no band is laid under it.
TEST(CoolBar, NoBandLiesUnderAControlThatCannotNarrow) {
    for (const CoolBar::Overflow overflow : {CoolBar::Overflow::NewRow, CoolBar::Overflow::Squeeze}) {
        CoolBar bar;
        bar.setOverflow(overflow);
        auto *wide = new Block;
        wide->setMinimumWidth(300);
        auto *next = new Block;
        bar.addBand(QStringLiteral("Wide"), wide, false, 60);
        bar.addBand(QStringLiteral("Next"), next, false, 60);
        bar.relayout(600);
        EXPECT_EQ(wide->geometry(), QRect(0, 0, 300, 20)) << int(overflow);
        EXPECT_EQ(next->geometry(), QRect(302, 0, 298, 20)) << int(overflow);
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

namespace {

// Grips 10 pixels wide whatever the platform's style, so that the places below are exact.
class TenPixelGrips : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override {
        return metric == PM_ToolBarHandleExtent ? 10 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A shown 600-pixel bar of movable bands, each at least 110 wide with its grip:
//   row 0 (y 0):  B0 [0, 150)  B1 [152, 302)  B2 [304, 600)
//   row 1 (y 21): B3 [0, 150)  B4 [152, 600)
struct MovableBar {
    explicit MovableBar(CoolBar::Dragging dragging) {
        bar.setStyle(&style);
        bar.setDragging(dragging);
        const int widths[5] = {150, 150, 0, 150, 0};
        for (int i = 0; i < 5; ++i)
            bar.addBand(QStringLiteral("B%1").arg(i), new Block, i == 3, widths[i]);
        bar.resize(600, 10);
        bar.show();
        exposed = QTest::qWaitForWindowExposed(&bar);
        bar.relayout(600);
    }
    QWidget *grip(const char *band) const { return bar.band(bar.indexOf(QString::fromLatin1(band))).grip; }
    // Presses the band's grip in its middle, moves the pointer through `path` (distances from the
    // press) and lets go at its end.
    void drag(const char *band, const std::vector<QPoint> &path) {
        QWidget *g = grip(band);
        const QPoint from = g->geometry().center();
        QTest::mousePress(g, Qt::LeftButton, {}, g->mapFrom(&bar, from));
        for (const QPoint &by : path)
            QTest::mouseMove(g, g->mapFrom(&bar, from + by));
        QTest::mouseRelease(g, Qt::LeftButton, {}, g->mapFrom(&bar, from + path.back()));
    }
    void drag(const char *band, QPoint by) { drag(band, {by / 4, by / 2, by * 3 / 4, by}); }
    // The stored layout as "name break visible width" per band, joined by ';'.
    QString layout() const {
        QStringList lines = QString::fromLatin1(bar.saveLayout()).split(u'\n', Qt::SkipEmptyParts);
        lines.removeFirst();
        return lines.join(u';');
    }
    TenPixelGrips style;
    CoolBar bar;
    bool exposed = false;
};

const QString kUntouched = "B0 0 1 150;B1 0 1 150;B2 0 1 0;B3 1 1 150;B4 0 1 0";

struct DragCase {
    const char *name;
    CoolBar::Dragging dragging;
    const char *band;
    QPoint by;
    QString layout; // as stored afterwards
};

} // namespace

TEST(CoolBarDrag, AGripDragMovesTheBandAlongItsRowIntoAnotherOrANewRow) {
    using D = CoolBar::Dragging;
    const DragCase cases[] = {
        // Along the row: the left neighbour takes up what the band gives, its right edge staying.
        {"edge right", D::Free, "B1", {30, 0}, "B0 0 1 180;B1 0 1 120;B2 0 1 0;B3 1 1 150;B4 0 1 0"},
        // At its least the band pushes the next one, which keeps its least too, up to the bar's end.
        {"edge pushed", D::Free, "B1", {140, 0}, "B0 0 1 290;B1 0 1 110;B2 0 1 0;B3 1 1 150;B4 0 1 0"},
        {"edge left", D::Free, "B1", {-30, 0}, "B0 0 1 120;B1 0 1 180;B2 0 1 0;B3 1 1 150;B4 0 1 0"},
        // The left neighbour narrows no further than its least.
        {"edge left to the least",
         D::Free,
         "B1",
         {-100, 0},
         "B0 0 1 110;B1 0 1 190;B2 0 1 0;B3 1 1 150;B4 0 1 0"},
        {"last band's edge", D::Free, "B2", {30, 0}, "B0 0 1 150;B1 0 1 180;B2 0 1 0;B3 1 1 150;B4 0 1 0"},
        // The first band of a row has no left edge to move.
        {"first band", D::Free, "B0", {10, 0}, kUntouched},
        // Past a neighbour's left edge the two change places; the row's break goes to its new first,
        // and the band's left edge still follows the pointer.
        {"past the left neighbour",
         D::Free,
         "B1",
         {-160, 0},
         "B1 0 1 150;B0 0 1 150;B2 0 1 0;B3 1 1 150;B4 0 1 0"},
        {"past the right neighbour",
         D::Free,
         "B0",
         {160, 0},
         "B1 0 1 158;B0 0 1 142;B2 0 1 0;B3 1 1 150;B4 0 1 0"},
        {"to the front of a row",
         D::Free,
         "B4",
         {-160, 0},
         "B0 0 1 150;B1 0 1 150;B2 0 1 0;B4 1 1 0;B3 0 1 150"},
        // Into another row, at the pointer's place in it.
        {"up between two", D::Free, "B4", {100, -21}, "B0 0 1 150;B1 0 1 150;B4 0 1 0;B2 0 1 0;B3 1 1 150"},
        {"down to a row's front",
         D::Free,
         "B1",
         {-160, 21},
         "B0 0 1 150;B2 0 1 0;B1 1 1 150;B3 0 1 150;B4 0 1 0"},
        // A row's first band carries the row's break: leaving the row, it hands the break to the
        // band after it, which then starts the row (instead of joining the row above).
        {"a row's first band up",
         D::Free,
         "B3",
         {200, -21},
         "B0 0 1 150;B1 0 1 150;B3 0 1 150;B2 0 1 0;B4 1 1 0"},
        {"a row's first band below the last row",
         D::Free,
         "B3",
         {0, 50},
         "B0 0 1 150;B1 0 1 150;B2 0 1 0;B4 1 1 0;B3 1 1 150"},
        // Below the last row or above the first: a row of its own.
        {"below the last row", D::Free, "B0", {0, 50}, "B1 0 1 150;B2 0 1 0;B3 1 1 150;B4 0 1 0;B0 1 1 150"},
        {"above the first row",
         D::Free,
         "B4",
         {0, -40},
         "B4 0 1 0;B0 1 1 150;B1 0 1 150;B2 0 1 0;B3 1 1 150"},
        // Where the owner keeps the order: edges move, rows start and end, nothing changes places.
        {"kept order, past the left neighbour",
         D::KeepOrder,
         "B1",
         {-160, 0},
         "B0 0 1 110;B1 0 1 190;B2 0 1 0;B3 1 1 150;B4 0 1 0"},
        {"kept order, down",
         D::KeepOrder,
         "B1",
         {0, 21},
         "B0 0 1 150;B1 1 1 150;B2 0 1 0;B3 1 1 150;B4 0 1 0"},
        {"kept order, up",
         D::KeepOrder,
         "B3",
         {0, -21},
         "B0 0 1 150;B1 0 1 150;B2 0 1 0;B3 0 1 150;B4 0 1 0"},
        {"kept order, a row's first band down", D::KeepOrder, "B3", {0, 30}, kUntouched},
    };
    for (const DragCase &c : cases) {
        SCOPED_TRACE(c.name);
        MovableBar m(c.dragging);
        ASSERT_TRUE(m.exposed);
        ASSERT_EQ(m.layout(), kUntouched);
        QSignalSpy changed(&m.bar, &CoolBar::layoutChanged);
        m.drag(c.band, c.by);
        EXPECT_EQ(m.layout(), c.layout);
        EXPECT_EQ(changed.count(), c.layout == kUntouched ? 0 : 1);
    }
}

// The bands are where the drag left them, each grip at its band's left edge; a drag that ends
// where it began leaves everything as it was.
TEST(CoolBarDrag, TheBandsShowWhereTheDragPutsThem) {
    MovableBar m(CoolBar::Dragging::Free);
    ASSERT_TRUE(m.exposed);
    const std::vector<QPoint> outAndBack = {{60, 0}, {60, 30}, {-200, 30}, {0, 0}};
    QSignalSpy changed(&m.bar, &CoolBar::layoutChanged);
    m.drag("B1", outAndBack);
    EXPECT_EQ(m.layout(), kUntouched);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m.grip("B1")->geometry(), QRect(152, 0, 10, 20));

    m.drag("B1", QPoint(140, 0));
    EXPECT_EQ(m.grip("B1")->geometry(), QRect(292, 0, 10, 20));
    EXPECT_EQ(m.bar.bandChild(1)->geometry(), QRect(302, 0, 100, 20));
    EXPECT_EQ(m.grip("B2")->geometry(), QRect(404, 0, 10, 20));
    EXPECT_EQ(m.bar.bandChild(2)->geometry(), QRect(414, 0, 186, 20));

    // Into a row of its own: the bar grows by a row.
    m.drag("B4", QPoint(0, 40));
    EXPECT_EQ(m.grip("B4")->geometry(), QRect(0, 42, 10, 20));
    EXPECT_EQ(m.bar.height(), 62);
}

// Each grip is a grip to assistive technology, named after its band, where it shows; a bar whose
// bands do not move shows none.
TEST(CoolBarDrag, GripsAreNamedGripsAndOnlyWhereBandsMove) {
    MovableBar m(CoolBar::Dragging::KeepOrder);
    ASSERT_TRUE(m.exposed);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(m.grip("B3"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Grip);
    EXPECT_EQ(a->text(QAccessible::Name), "B3");
    EXPECT_EQ(a->rect(), QRect(m.bar.mapToGlobal(QPoint(0, 21)), QSize(10, 20)));
    EXPECT_TRUE(m.grip("B3")->isVisible());
    m.bar.setDragging(CoolBar::Dragging::Off);
    EXPECT_FALSE(m.grip("B3")->isVisible());
    EXPECT_EQ(m.bar.bandChild(3)->geometry(), QRect(0, 21, 150, 20));
}
