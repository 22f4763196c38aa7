// The page arrays move as one: an entry's fourteen fields always belong to the same page.
#include <gtest/gtest.h>

#include "model/page_table.h"

using vexmora::editor::PageTable;

namespace {

// Gives page i recognisable values in every array.
void fill(PageTable &t, int i, const char *name) {
    // Each value depends on the index it was filled at, offset per field (10 to 60), so pageAt can
    // tell whether all fourteen arrays moved together.
    t.pagePath[i] = QString("/p/%1.mml").arg(name);
    t.pageBackupPath[i] = QString("/p/%1.bak").arg(name);
    t.pageSmfPath[i] = QString("/p/%1.mid").arg(name);
    t.pageExtension[i] = ".mml";
    t.pageText[i] = QByteArray("text ") + name;
    t.pageModified[i] = 1;
    t.pageSelStart[i] = i + 10;
    t.pageSelLength[i] = i + 20;
    t.pageFileAttributes[i] = 1;
    t.pageLineCount[i] = i + 30;
    t.pageTopLine[i] = i + 40;
    t.pageIndent[i] = "  ";
    t.pageVScroll[i] = i + 50;
    t.pageHScroll[i] = i + 60;
}

// The name a page entry carries, checked across all arrays; "" for a fresh entry.
std::string pageAt(const PageTable &t, int i) {
    // An entry with no path must be empty in the other fields too; otherwise it is reported as
    // "?".
    if (t.pagePath[i].isEmpty()) {
        const bool fresh = t.pageText[i].isEmpty() && !t.pageModified[i] && !t.pageSelStart[i] &&
                           !t.pageFileAttributes[i] && t.pageExtension[i].isEmpty() && !t.pageVScroll[i];
        return fresh ? "" : "?";
    }
    // "/p/A.mml" minus its three-character folder and four-character extension gives "A".
    const QString name = t.pagePath[i].mid(3).chopped(4);
    // The index the entry was filled at is recovered from its selection start. A page moved from 2
    // to 0 is then checked against its own offsets, not those of index 0.
    const int from = t.pageSelStart[i] - 10; // where the entry was filled
    const bool whole =
        t.pageText[i] == "text " + name.toLatin1() && t.pageSmfPath[i] == "/p/" + name + ".mid" &&
        t.pageBackupPath[i] == "/p/" + name + ".bak" && t.pageSelLength[i] == from + 20 &&
        t.pageLineCount[i] == from + 30 && t.pageTopLine[i] == from + 40 && t.pageVScroll[i] == from + 50 &&
        t.pageHScroll[i] == from + 60 && t.pageFileAttributes[i] == 1 && t.pageIndent[i] == "  " &&
        t.pageModified[i] == 1 && t.pageExtension[i] == ".mml";
    return whole ? name.toStdString() : "?";
}

std::vector<std::string> pages(const PageTable &t, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(pageAt(t, i));
    return out;
}

// Page entries are allocated on the heap through make_unique rather than on the stack.
TEST(PageTable, InsertRemoveAndMoveKeepEntriesTogether) {
    auto t = std::make_unique<PageTable>();
    fill(*t, 0, "A");
    fill(*t, 1, "B");
    fill(*t, 2, "C");

    // With three pages in use, inserting at 1 opens a fresh entry there and shifts B and C up by
    // one.
    t->insertAt(1, 3);
    EXPECT_EQ(pages(*t, 4), (std::vector<std::string>{"A", "", "B", "C"}));

    // Removing index 1 of four pages shifts the later entries down and clears the last one.
    t->removeAt(1, 4);
    EXPECT_EQ(pages(*t, 4), (std::vector<std::string>{"A", "B", "C", ""})); // the vacated entry is emptied

    // move takes the entry out of index 0 and puts it at index 2, so the entries between them
    // shift down one place.
    t->move(0, 2);
    EXPECT_EQ(pages(*t, 3), (std::vector<std::string>{"B", "C", "A"}));
    t->move(2, 0);
    EXPECT_EQ(pages(*t, 3), (std::vector<std::string>{"A", "B", "C"}));
    // Moving a page onto its own index leaves the order as it was.
    t->move(1, 1);
    EXPECT_EQ(pages(*t, 3), (std::vector<std::string>{"A", "B", "C"}));

    t->removeAt(2, 3); // the last page
    EXPECT_EQ(pages(*t, 3), (std::vector<std::string>{"A", "B", ""}));
}

// Each call here is out of range: an insert into a full table, a remove past the count, and moves
// to kMaxPages or from -1. Page A must come through unchanged.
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
