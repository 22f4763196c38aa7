// The editor's cool bar under a real X server with openbox: the user drags bands by their grips
// with the mouse (xdotool), along a row and into another row, and the bands are where they were
// left at the next start.
#include "x_session.h"

#include <QMap>

#include <algorithm>

namespace {

using namespace realx;

class CoolBarRealX : public RealXDesktop {
  protected:
    QString startEditor() { return launch("VexmoraEditor", {}, "^Vexmora EDITOR$", QString(), 120000); }
    // Where the band's grip is on the screen (null while the probe shows none).
    QRect grip(const QString &band) const { return rectOf(value("grip", band)); }
    // Presses the mouse in the middle of the band's grip, moves it by `by` in steps and lets go.
    void dragGrip(const QString &band, QPoint by) {
        const QPoint from = grip(band).center();
        xdo({"mousemove", "--sync", QString::number(from.x()), QString::number(from.y())});
        xdo({"mousedown", "1"});
        for (int step = 1; step <= 5; ++step) {
            const QPoint at = from + by * step / 5;
            xdo({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        }
        xdo({"mouseup", "1"});
    }
    // Every shown band's grip, by band, relative to the grip of the menu bar band, which stays
    // first: its row and its place in the row.
    QMap<QString, QPoint> places() const {
        QMap<QString, QPoint> all;
        const QPoint menuBar = grip("ToolBar6").topLeft();
        for (const QString &line : probe()) {
            const QStringList f = line.split(u'\t');
            if (f.size() >= 3 && f[0] == "grip" && !f[1].isEmpty()) // (the status bar's has no name)
                all.insert(f[1], rectOf(f[2]).topLeft() - menuBar);
        }
        return all;
    }
    // The row a band is in, counted from the top.
    static int rowOf(const QMap<QString, QPoint> &places, const QString &band) {
        QList<int> tops;
        for (const QPoint &p : places)
            if (!tops.contains(p.y()))
                tops << p.y();
        std::sort(tops.begin(), tops.end());
        return int(tops.indexOf(places.value(band).y()));
    }
    static std::string describe(const QMap<QString, QPoint> &places) {
        QStringList out;
        for (auto it = places.begin(); it != places.end(); ++it)
            out << QStringLiteral("%1 %2,%3").arg(it.key()).arg(it.value().x()).arg(it.value().y());
        return out.join(QStringLiteral("; ")).toStdString();
    }
    bool closeEditor(const QString &id) {
        xdo({"windowactivate", "--sync", id});
        if (!waitFor([&] { return xdo({"getactivewindow"}) == id; }, 15000))
            return false;
        key("alt+F4");
        return programs.back()->waitForFinished(30000);
    }
    bool keysInEditor() const { return !value("focus", "editor").isEmpty(); }
};

TEST_F(CoolBarRealX, DraggedBandsStayWhereTheUserLeftThem) {
    QString id = startEditor();
    ASSERT_FALSE(id.isEmpty()) << "the editor's window did not come up";
    ASSERT_TRUE(waitFor([&] { return !grip("ToolBar2").isNull() && !grip("ToolBar8").isNull(); }))
        << "no grips shown: " << probe().join(u'\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return keysInEditor(); }));
    const QMap<QString, QPoint> atStart = places();
    ASSERT_EQ(atStart.size(), 15) << describe(atStart);

    // Along its row: the band's left edge follows the pointer, its left neighbour widening.
    const QPoint before = grip("ToolBar2").topLeft() - grip("ToolBar1").topLeft();
    dragGrip("ToolBar2", QPoint(30, 0));
    ASSERT_TRUE(waitFor([&] { return grip("ToolBar2").x() - grip("ToolBar1").x() > before.x(); }))
        << "the band did not move along its row";
    EXPECT_EQ(grip("ToolBar2").y(), grip("ToolBar1").y());
    EXPECT_TRUE(keysInEditor()) << "the drag took the keys from the editor";

    // Into the menu bar's row, to the right of the menu bar.
    const int menuRow = grip("ToolBar6").y();
    ASSERT_NE(grip("ToolBar8").y(), menuRow);
    const QPoint target = grip("ToolBar6").center() + QPoint(420, 0);
    dragGrip("ToolBar8", target - grip("ToolBar8").center());
    ASSERT_TRUE(waitFor([&] { return grip("ToolBar8").y() == grip("ToolBar6").y(); }))
        << "the band did not move into the menu bar's row";
    EXPECT_GT(grip("ToolBar8").x(), grip("ToolBar6").x());
    EXPECT_TRUE(keysInEditor()) << "the drag took the keys from the editor";
    waitFor([] { return false; }, 300); // the probe's report settles
    // Every band but the one moved up keeps its row (the rows' heights may change with it).
    const QMap<QString, QPoint> left = places();
    ASSERT_EQ(left.size(), 15) << describe(left);
    for (const QString &band : atStart.keys())
        if (band != "ToolBar8") {
            EXPECT_EQ(rowOf(left, band), rowOf(atStart, band))
                << band.toStdString() << " changed rows: " << describe(left)
                << "\nat start: " << describe(atStart);
        }

    // The next start brings both back.
    ASSERT_TRUE(closeEditor(id)) << "the editor did not close";
    id = startEditor();
    ASSERT_FALSE(id.isEmpty()) << "the editor's window did not come up again";
    ASSERT_TRUE(waitFor([&] { return !grip("ToolBar2").isNull() && !grip("ToolBar8").isNull(); }));
    // Every band, the two dragged and all the others, in its row and at its place in it.
    EXPECT_TRUE(waitFor([&] { return places() == left; }))
        << "now:  " << describe(places()) << "\nleft: " << describe(left);
}

} // namespace
