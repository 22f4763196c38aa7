// The tool windows' drop-down histories: the two ways of recording a text, the empty entry that
// ends the walk, and the trim to fifty entries.
#include <gtest/gtest.h>

#include "model/history_list.h"

using namespace vexmora::editor;

namespace {

TEST(HistoryList, RecordsTextsInBothModes) {
    struct Case {
        QStringList list;
        QString text;
        HistoryMode mode;
        QStringList expected;
        bool inserted;
    };
    const Case cases[] = {
        {{"abc", "x", "def"}, "x", HistoryMode::MoveToTop, {"x", "abc", "def"}, true},
        {{"abc", "x", "def"}, "x", HistoryMode::AddOnly, {"abc", "x", "def"}, false},
        {{"abc", "x"}, "X", HistoryMode::AddOnly, {"X", "abc", "x"}, true}, // case counts
        {{}, "new", HistoryMode::AddOnly, {"new"}, true},
        {{"a"}, "", HistoryMode::AddOnly, {"a"}, false},
        // An empty entry read from the store ends the walk: the text is listed twice.
        {{"a", "", "b"}, "b", HistoryMode::AddOnly, {"b", "a", "", "b"}, true},
        {{"a", "", "b"}, "b", HistoryMode::MoveToTop, {"b", "a", "", "b"}, true},
    };
    for (const Case &c : cases) {
        QStringList list = c.list;
        EXPECT_EQ(updateHistory(list, c.text, c.mode), c.inserted) << c.text.toStdString();
        EXPECT_EQ(list, c.expected) << c.text.toStdString();
    }
}

TEST(HistoryList, TrimKeepsTheFirstFifty) {
    QStringList list;
    for (int i = 0; i < 60; ++i)
        list << QString::number(i);
    trimHistory(list);
    ASSERT_EQ(list.size(), 50);
    EXPECT_EQ(list.last(), "49");
    QStringList few{"a", "b"};
    trimHistory(few);
    EXPECT_EQ(few.size(), 2);
}

} // namespace
