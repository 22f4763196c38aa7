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

TEST(HistoryList, CommaTextKeepsEveryEntry) {
    const QStringList lists[] = {
        {"abc", "x y", "a,b", "say \"hi\"", "", "ドレミ", "tab\there"},
        {"one"},
        {},
    };
    for (const QStringList &list : lists)
        EXPECT_EQ(fromCommaText(toCommaText(list)), list) << toCommaText(list).toStdString();
    EXPECT_EQ(toCommaText({"abc", "x y", "a\"b"}), QString("abc,\"x y\",\"a\"\"b\""));
}

TEST(HistoryList, CommaTextReadsBlanksAsSeparators) {
    struct Case {
        QString text;
        QStringList list;
    };
    const Case cases[] = {
        {"a, b  c", {"a", "b", "c"}},
        {"  \"x, y\" ,z", {"x, y", "z"}},
        {"a,", {"a", ""}},
        {"a,,b", {"a", "", "b"}},
        {"\"open", {"open"}},
        {"", {}},
        // A NUL ends the stored text, wherever it stands.
        {QString(QChar(0)), {}},
        {QString("a,") + QChar(0) + "b", {"a", ""}},
        {QString("ab") + QChar(0) + "c,d", {"ab"}},
        {QString("\"x") + QChar(0) + "y\",z", {"x"}},
        {QString(" \x01\x1f a\x7f b"), {"a\x7f", "b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fromCommaText(c.text), c.list) << c.text.toStdString();
}

} // namespace
