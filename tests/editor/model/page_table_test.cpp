// The page arrays move as one: an entry's fourteen fields always belong to the same page.
#include <gtest/gtest.h>

#include "model/page_table.h"

using vexmora::editor::PageTable;

namespace {

// Gives page i recognisable values in every array.
void fill(PageTable &t, int i, const char *name) {
    t.FPagePath[i] = QString("/p/%1.mml").arg(name);
    t.FPageBackupPath[i] = QString("/p/%1.bak").arg(name);
    t.FPageSmfPath[i] = QString("/p/%1.mid").arg(name);
    t.FPageExt[i] = ".mml";
    t.FPageText[i] = QByteArray("text ") + name;
    t.FPageModified[i] = 1;
    t.FPageSelStart[i] = i + 10;
    t.FPageSelLength[i] = i + 20;
    t.FPageAttr[i] = 1;
    t.FPageLineCount[i] = i + 30;
    t.FPageTopLine[i] = i + 40;
    t.FPageIndent[i] = "  ";
    t.FPageVScroll[i] = i + 50;
    t.FPageHScroll[i] = i + 60;
}

// The name a page entry carries, checked across all arrays; "" for a fresh entry.
std::string pageAt(const PageTable &t, int i) {
    if (t.FPagePath[i].isEmpty()) {
        const bool fresh = t.FPageText[i].isEmpty() && !t.FPageModified[i] && !t.FPageSelStart[i] &&
                           !t.FPageAttr[i] && t.FPageExt[i].isEmpty() && !t.FPageVScroll[i];
        return fresh ? "" : "?";
    }
    const QString name = t.FPagePath[i].mid(3).chopped(4);
    const int from = t.FPageSelStart[i] - 10; // where the entry was filled
    const bool whole =
        t.FPageText[i] == "text " + name.toLatin1() && t.FPageSmfPath[i] == "/p/" + name + ".mid" &&
        t.FPageBackupPath[i] == "/p/" + name + ".bak" && t.FPageSelLength[i] == from + 20 &&
        t.FPageLineCount[i] == from + 30 && t.FPageTopLine[i] == from + 40 &&
        t.FPageVScroll[i] == from + 50 && t.FPageHScroll[i] == from + 60 && t.FPageAttr[i] == 1 &&
        t.FPageIndent[i] == "  " && t.FPageModified[i] == 1 && t.FPageExt[i] == ".mml";
    return whole ? name.toStdString() : "?";
}

std::vector<std::string> pages(const PageTable &t, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(pageAt(t, i));
    return out;
}

TEST(PageTable, InsertRemoveAndMoveKeepEntriesTogether) {
    auto t = std::make_unique<PageTable>();
    fill(*t, 0, "A");
    fill(*t, 1, "B");
    fill(*t, 2, "C");

    t->insertAt(1, 3);
    EXPECT_EQ(pages(*t, 4), (std::vector<std::string>{"A", "", "B", "C"}));

    t->removeAt(1, 4);
    EXPECT_EQ(pages(*t, 4), (std::vector<std::string>{"A", "B", "C", ""})); // the vacated entry is emptied

    t->move(0, 2);
    EXPECT_EQ(pages(*t, 3), (std::vector<std::string>{"B", "C", "A"}));
    t->move(2, 0);
    EXPECT_EQ(pages(*t, 3), (std::vector<std::string>{"A", "B", "C"}));
    t->move(1, 1);
    EXPECT_EQ(pages(*t, 3), (std::vector<std::string>{"A", "B", "C"}));

    t->removeAt(2, 3); // the last page
    EXPECT_EQ(pages(*t, 3), (std::vector<std::string>{"A", "B", ""}));
}

TEST(PageTable, OutOfRangeRequestsChangeNothing) {
    auto t = std::make_unique<PageTable>();
    fill(*t, 0, "A");
    t->insertAt(0, vexmora::editor::kMaxPages); // already full
    t->removeAt(5, 1);
    t->move(0, vexmora::editor::kMaxPages);
    t->move(-1, 0);
    EXPECT_EQ(pageAt(*t, 0), "A");
}

} // namespace
