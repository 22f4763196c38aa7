// What a screen reader reads from the editor's texts by unit: the character, word, sentence, line
// or paragraph at, before and after an offset. A reader asks for the word at the caret as the user
// types, so a query that does not come back at once takes the whole program with it.
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "accessible_text.h"
#include "cp932.h"
#include "editor_fixture.h"
#include "toolwindows/all_pages_search_window.h"
#include "toolwindows/conversion_log_window.h"
#include "toolwindows/dump_pane.h"
#include "toolwindows/error_code_table_window.h"
#include "toolwindows/file_lister_window.h"
#include "toolwindows/help_viewer_window.h"
#include "toolwindows/phrase_check_window.h"
#include "warning_recorder.h"

using namespace vexmora::editor;

namespace {

// Ends the test program with the case under way when it has not moved on within the limit: a
// query that never returns is the fault looked for, and nothing after it could run.
class HangLimit {
  public:
    explicit HangLimit(std::chrono::seconds limit)
        : watcher_([this, limit] {
              std::unique_lock lock(mutex_);
              while (!done_) {
                  const unsigned long seen = moves_;
                  if (!wake_.wait_for(lock, limit, [&] { return done_ || moves_ != seen; })) {
                      std::fprintf(stderr, "A query did not come back within %lld s: %s\n",
                                   static_cast<long long>(limit.count()), what_.c_str());
                      std::fflush(stderr);
                      std::_Exit(EXIT_FAILURE);
                  }
              }
          }) {}
    ~HangLimit() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        watcher_.join();
    }
    void at(std::string what) {
        {
            std::lock_guard lock(mutex_);
            what_ = std::move(what);
            ++moves_;
        }
        wake_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string what_;
    unsigned long moves_ = 0;
    bool done_ = false;
    std::thread watcher_;
};

struct Answer {
    QString text;
    int start = -2, end = -2;
};

enum class Query { At, Before, After };

Answer ask(QAccessibleTextInterface *t, Query q, int offset, QAccessible::TextBoundaryType type) {
    Answer a;
    switch (q) {
    case Query::At:
        a.text = t->textAtOffset(offset, type, &a.start, &a.end);
        break;
    case Query::Before:
        a.text = t->textBeforeOffset(offset, type, &a.start, &a.end);
        break;
    case Query::After:
        a.text = t->textAfterOffset(offset, type, &a.start, &a.end);
        break;
    }
    return a;
}

const std::pair<QAccessible::TextBoundaryType, const char *> kBoundaries[] = {
    {QAccessible::CharBoundary, "character"},      {QAccessible::WordBoundary, "word"},
    {QAccessible::SentenceBoundary, "sentence"},   {QAccessible::LineBoundary, "line"},
    {QAccessible::ParagraphBoundary, "paragraph"}, {QAccessible::NoBoundary, "whole text"},
};

// The answers around `offset` of one boundary type, checked against each other. The kit's own
// interfaces cut the text into units that follow one another without gap: the unit at an offset
// holds it, the one before ends where it starts and the one after starts where it ends; the end
// of the text reads the last unit (an empty one after a final line break); outside the text
// nothing is found.
void checkUnits(QAccessibleTextInterface *t, int offset, QAccessible::TextBoundaryType type, bool ownUnits) {
    const int count = t->characterCount();
    const Answer at = ask(t, Query::At, offset, type);
    const Answer before = ask(t, Query::Before, offset, type);
    const Answer after = ask(t, Query::After, offset, type);
    for (const Answer *a : {&at, &before, &after}) {
        if (a->start >= 0 && a->start <= a->end && a->end <= count) {
            EXPECT_EQ(a->text, t->text(a->start, a->end)) << a->start << ".." << a->end;
        }
    }
    if (!ownUnits)
        return; // the toolkit's own interface: it answered, which is what a reader needs first
    if (offset < 0 || offset > count) {
        for (const Answer *a : {&at, &before, &after}) {
            EXPECT_TRUE(a->text.isEmpty());
            EXPECT_EQ(a->start, -1);
            EXPECT_EQ(a->end, -1);
        }
        return;
    }
    for (const Answer *a : {&at, &before, &after}) {
        EXPECT_LE(0, a->start);
        EXPECT_LE(a->start, a->end);
        EXPECT_LE(a->end, count);
    }
    if (type == QAccessible::NoBoundary) {
        EXPECT_EQ(at.start, 0);
        EXPECT_EQ(at.end, count);
    } else if (offset < count) {
        EXPECT_LE(at.start, offset);
        EXPECT_GT(at.end, offset);
    } else {
        EXPECT_EQ(at.end, count);
    }
    if (before.text.isEmpty())
        EXPECT_EQ(at.start, 0) << "nothing before a unit that does not start the text";
    else
        EXPECT_EQ(before.end, at.start);
    if (after.text.isEmpty())
        EXPECT_EQ(at.end, count) << "nothing after a unit that does not end the text";
    else
        EXPECT_EQ(after.start, at.end);
}

} // namespace

class AccessibleText : public EditorSession {
  protected:
    void SetUp() override {
        EditorSession::SetUp();
        ASSERT_NO_FATAL_FAILURE(start());
        QAccessible::setActive(true);
    }
    void TearDown() override {
        QAccessible::setActive(false);
        EditorSession::TearDown();
    }
};

// Every text the editor tells assistive technology, over texts empty, ending with and without a
// line break, with CR LF breaks, in kana and one long paragraph wrapped over rows: each boundary
// type at the start, the middle, the last character, the end and past both ends of the text.
TEST_F(AccessibleText, EveryTextAnswersEveryUnitQueryAtOnce) {
    struct Sample {
        const char *what;
        QString text;
        bool wrap;
    };
    const std::vector<Sample> samples = {
        {"empty", QString(), false},
        {"ending with a line break", QStringLiteral("Ab cd. Ef gh.\nIj kl.\n"), false},
        {"without a final line break", QStringLiteral("Ab cd. Ef gh.\nIj kl"), false},
        {"with CR LF breaks", QStringLiteral("Ab cd.\r\nEf gh.\r\nIj"), false},
        {"in kana", QString::fromUtf8("かなカナ　漢字です。ひらがな\nカタカナ"), false},
        {"a paragraph wrapped over rows", QStringLiteral("word ").repeated(120) + QStringLiteral("end."),
         true},
    };
    DumpPane dump;
    dump.resize(400, 300);
    dump.show();
    const auto richEdit = [](RichEdit *e) {
        return [e](const Sample &s) {
            e->setWordWrap(s.wrap);
            e->setText(Cp932::encode(s.text));
        };
    };
    w->ensureErrorCodeTable();
    w->errorCodeTableWindow->show();
    const auto shown = [](QWidget *window) {
        window->show();
        return window;
    };
    shown(w->fileListerWindow);
    shown(w->allPagesSearchWindow);
    shown(w->conversionLogWindow);
    RichEdit *mmlHelp = static_cast<HelpViewerWindow *>(shown(w->helpViewer(HelpBook::Mml)))->pane;
    RichEdit *midiHelp = static_cast<HelpViewerWindow *>(shown(w->helpViewer(HelpBook::Midi)))->pane;
    QLineEdit *pattern = w->fileListerWindow->patternBox->lineEdit();
    ASSERT_TRUE(pattern);
    struct Text {
        const char *what;
        QWidget *widget;
        std::function<void(const Sample &)> set;
    };
    const std::vector<Text> texts = {
        {"the editor", w->editor, richEdit(w->editor)},
        {"the line-number gutter", w->lineNumberGutter, richEdit(w->editor)},
        {"the MML help viewer", mmlHelp, richEdit(mmlHelp)},
        {"the MIDI help viewer", midiHelp, richEdit(midiHelp)},
        {"the conversion log", w->conversionLogWindow->logPane, richEdit(w->conversionLogWindow->logPane)},
        {"the error table", w->errorCodeTableWindow->tablePane, richEdit(w->errorCodeTableWindow->tablePane)},
        {"the dump pane", &dump, [&dump](const Sample &s) { dump.setText(Cp932::encode(s.text)); }},
        {"the lister's folder pattern", pattern, [pattern](const Sample &s) { pattern->setText(s.text); }},
        {"the all-pages search field", w->allPagesSearchWindow->searchMemo,
         [m = w->allPagesSearchWindow->searchMemo](const Sample &s) { m->setPlainText(s.text); }},
        {"the all-pages replacement field", w->allPagesSearchWindow->replacementMemo,
         [m = w->allPagesSearchWindow->replacementMemo](const Sample &s) { m->setPlainText(s.text); }},
        {"the phrase check's fragment", w->phraseCheckWindow->fragmentPane,
         [m = w->phraseCheckWindow->fragmentPane](const Sample &s) { m->setPlainText(s.text); }},
    };
    HangLimit limit(std::chrono::seconds(60));
    for (const Text &text : texts) {
        SCOPED_TRACE(text.what);
        ASSERT_TRUE(text.widget);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(text.widget);
        ASSERT_TRUE(a);
        QAccessibleTextInterface *t = a->textInterface();
        ASSERT_TRUE(t);
        // The kit's own interfaces answer by its units; Qt's own text edits answer in their way.
        const bool ownUnits = dynamic_cast<AccessibleTextUnits *>(t) != nullptr;
        for (const Sample &sample : samples) {
            SCOPED_TRACE(sample.what);
            text.set(sample);
            QCoreApplication::processEvents();
            const int count = t->characterCount();
            // Qt's own text edits warn of an offset outside the text (and answer); the kit's are
            // asked there too.
            std::vector<int> offsets = {0, count / 2, count - 1, count};
            if (ownUnits)
                offsets.insert(offsets.end(), {count + 1, -1});
            for (const auto &[type, unit] : kBoundaries)
                for (int offset : offsets) {
                    SCOPED_TRACE(testing::Message() << unit << " at " << offset << " of " << count);
                    limit.at(std::string(text.what) + ", " + sample.what + ": the " + unit + " around " +
                             std::to_string(offset) + " of " + std::to_string(count));
                    checkUnits(t, offset, type, ownUnits);
                }
        }
    }
}

// The multi-line fields (the all-pages window's search and replacement texts, the phrase check's
// fragment), empty and with text, asked at every offset a reader may hold, also one it kept from an
// event about a longer text: they answer within their text (nothing outside it) and Qt warns of
// nothing; the caret, selection and edits land inside the text.
TEST_F(AccessibleText, FieldsKeepEveryOffsetInsideTheirText) {
    w->allPagesSearchWindow->show();
    w->phraseCheckWindow->show();
    const std::vector<std::pair<const char *, QPlainTextEdit *>> fields = {
        {"the all-pages search field", w->allPagesSearchWindow->searchMemo},
        {"the all-pages replacement field", w->allPagesSearchWindow->replacementMemo},
        {"the phrase check's fragment", w->phraseCheckWindow->fragmentPane},
    };
    const QString texts[] = {QString(), QStringLiteral("ab\ncd")};
    const std::pair<QAccessible::TextBoundaryType, const char *> units[] = {
        {QAccessible::CharBoundary, "character"},
        {QAccessible::WordBoundary, "word"},
        {QAccessible::LineBoundary, "line"},
    };
    for (const auto &[what, field] : fields)
        for (const QString &text : texts) {
            SCOPED_TRACE(testing::Message() << what << ", " << (text.isEmpty() ? "empty" : "with text"));
            ASSERT_TRUE(field);
            field->setPlainText(text);
            QCoreApplication::processEvents();
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(field);
            ASSERT_TRUE(a);
            QAccessibleTextInterface *t = a->textInterface();
            QAccessibleEditableTextInterface *editing = a->editableTextInterface();
            ASSERT_TRUE(t);
            ASSERT_TRUE(editing);
            const int count = t->characterCount();
            ASSERT_EQ(count, text.size());
            const QRect view(field->viewport()->mapToGlobal(QPoint(0, 0)), field->viewport()->size());
            for (int offset : {-1, 0, 1, count, count + 1, 1000}) {
                SCOPED_TRACE(testing::Message() << "at " << offset << " of " << count);
                const bool inside = offset >= 0 && offset < count;
                const int kept = std::clamp(offset, 0, count);
                WarningRecorder recorder;
                EXPECT_EQ(t->text(offset, offset + 1), inside ? text.mid(offset, 1) : QString());
                EXPECT_EQ(t->text(-1, offset), text.left(kept));
                EXPECT_EQ(t->text(offset, 1000), text.mid(kept));
                const QRect drawn = t->characterRect(offset);
                EXPECT_EQ(drawn.isEmpty(), !inside);
                if (inside) {
                    EXPECT_TRUE(view.contains(drawn.center())) << "drawn in the field";
                    EXPECT_EQ(t->offsetAtPoint(drawn.center()), offset);
                }
                int start = -2, end = -2;
                const QString attributes = t->attributes(offset, &start, &end);
                EXPECT_EQ(attributes.isEmpty(), !inside);
                if (inside) {
                    EXPECT_LE(start, offset);
                    EXPECT_GT(end, offset);
                }
                for (const auto &[type, unit] : units) {
                    SCOPED_TRACE(unit);
                    for (Query q : {Query::At, Query::Before, Query::After}) {
                        const Answer answer = ask(t, q, offset, type);
                        if (offset < 0 || offset > count) {
                            EXPECT_EQ(answer.text, QString());
                        } else {
                            EXPECT_LE(0, answer.start);
                            EXPECT_LE(answer.end, count);
                        }
                    }
                }
                t->scrollToSubstring(offset, offset + 1);
                t->setCursorPosition(offset);
                EXPECT_EQ(t->cursorPosition(), kept);
                t->setSelection(0, offset, offset + 1);
                t->selection(0, &start, &end);
                EXPECT_EQ(std::make_pair(start, end),
                          inside ? std::make_pair(offset, offset + 1) : std::make_pair(0, 0));
                t->removeSelection(0);
                EXPECT_EQ(t->selectionCount(), 0);
                editing->deleteText(offset, offset + 1);
                EXPECT_EQ(field->toPlainText(), inside ? QString(text).remove(offset, 1) : text);
                field->setPlainText(text);
                editing->insertText(offset, QStringLiteral("Z"));
                EXPECT_EQ(field->toPlainText(), QString(text).insert(kept, u'Z'));
                field->setPlainText(text);
                EXPECT_EQ(recorder.warnings.join(u'\n'), QString());
            }
            if (count > 3) {
                EXPECT_GT(t->characterRect(3).top(), t->characterRect(0).bottom())
                    << "the second line below the first";
            }
        }
}

// The units a reader gets, where they start and end: in the kit's multi-line texts (the editor,
// the dump pane), its one-line fields (the lister's pattern) and the gutter's numbers; the end
// of the text reads the last word, sentence and line, or an empty line after a final break.
TEST_F(AccessibleText, UnitsAreTheWordsSentencesAndLinesShown) {
    struct Case {
        const char *text;
        Query query;
        QAccessible::TextBoundaryType type;
        int offset;
        const char *expected;
        int start, end;
    };
    using Q = QAccessible;
    const std::vector<Case> multiLine = {
        {"Ab cd. Ef gh.\nIj kl", Query::At, Q::WordBoundary, 19, "kl", 17, 19},
        {"Ab cd. Ef gh.\nIj kl", Query::At, Q::SentenceBoundary, 19, "Ij kl", 14, 19},
        {"Ab cd. Ef gh.\nIj kl", Query::At, Q::LineBoundary, 19, "Ij kl", 14, 19},
        {"Ab cd. Ef gh.\nIj kl", Query::Before, Q::WordBoundary, 19, " ", 16, 17},
        {"Ab cd. Ef gh.\nIj kl", Query::At, Q::CharBoundary, 19, "", 19, 19},
        {"Ab cd. Ef gh.\nIj kl", Query::Before, Q::CharBoundary, 19, "l", 18, 19},
        {"Ab cd. Ef gh.\nIj kl", Query::After, Q::WordBoundary, 19, "", 19, 19},
        {"Ab cd. Ef gh.\nIj kl", Query::At, Q::WordBoundary, 2, " ", 2, 3},
        {"Ab cd. Ef gh.\nIj kl", Query::After, Q::WordBoundary, 0, " ", 2, 3},
        {"Ab cd. Ef gh.\nIj kl", Query::Before, Q::WordBoundary, 4, " ", 2, 3},
        {"Ab cd. Ef gh.\nIj kl", Query::At, Q::SentenceBoundary, 8, "Ef gh.\n", 7, 14},
        {"Ab cd. Ef gh.\nIj kl", Query::Before, Q::LineBoundary, 15, "Ab cd. Ef gh.\n", 0, 14},
        {"Ab cd. Ef gh.\nIj kl", Query::After, Q::LineBoundary, 3, "Ij kl", 14, 19},
        {"Ab cd. Ef gh.\nIj kl", Query::At, Q::ParagraphBoundary, 13, "Ab cd. Ef gh.\n", 0, 14},
        {"Ab cd. Ef gh.\nIj kl", Query::At, Q::NoBoundary, 19, "Ab cd. Ef gh.\nIj kl", 0, 19},
        {"Ab cd.\n", Query::At, Q::LineBoundary, 7, "", 7, 7},
        {"Ab cd.\n", Query::At, Q::WordBoundary, 7, "", 7, 7},
        {"Ab cd.\n", Query::Before, Q::LineBoundary, 7, "Ab cd.\n", 0, 7},
        {"Ab cd.\n", Query::Before, Q::WordBoundary, 0, "", 0, 0},
        {"", Query::At, Q::WordBoundary, 0, "", 0, 0},
        {"", Query::At, Q::LineBoundary, 1, "", -1, -1},
        {"", Query::Before, Q::SentenceBoundary, -1, "", -1, -1},
    };
    const std::vector<Case> oneLine = {
        {"Ab cd. Ef", Query::At, Q::WordBoundary, 9, "Ef", 7, 9},
        {"Ab cd. Ef", Query::At, Q::SentenceBoundary, 9, "Ef", 7, 9},
        {"Ab cd. Ef", Query::Before, Q::SentenceBoundary, 9, "Ab cd. ", 0, 7},
        {"Ab cd. Ef", Query::At, Q::LineBoundary, 4, "Ab cd. Ef", 0, 9},
        {"Ab cd. Ef", Query::After, Q::CharBoundary, 8, "", 9, 9},
        {"Ab cd. Ef", Query::At, Q::WordBoundary, 10, "", -1, -1},
    };
    DumpPane dump;
    dump.resize(400, 300);
    dump.show();
    w->fileListerWindow->show();
    QLineEdit *pattern = w->fileListerWindow->patternBox->lineEdit();
    struct Text {
        const char *what;
        QWidget *widget;
        std::function<void(const QString &)> set;
        const std::vector<Case> &cases;
    };
    const std::vector<Text> texts = {
        {"the editor", w->editor, [this](const QString &s) { w->editor->setText(Cp932::encode(s)); },
         multiLine},
        {"the dump pane", &dump, [&dump](const QString &s) { dump.setText(Cp932::encode(s)); }, multiLine},
        {"the lister's folder pattern", pattern, [pattern](const QString &s) { pattern->setText(s); },
         oneLine},
    };
    for (const Text &text : texts) {
        SCOPED_TRACE(text.what);
        QAccessibleTextInterface *t = QAccessible::queryAccessibleInterface(text.widget)->textInterface();
        ASSERT_TRUE(t);
        for (const Case &c : text.cases) {
            text.set(QString::fromUtf8(c.text));
            SCOPED_TRACE(testing::Message()
                         << c.text << " " << int(c.query) << " " << int(c.type) << " " << c.offset);
            const Answer a = ask(t, c.query, c.offset, c.type);
            EXPECT_EQ(a.text, QString::fromUtf8(c.expected));
            EXPECT_EQ(a.start, c.start);
            EXPECT_EQ(a.end, c.end);
        }
    }

    // The gutter's numbers, a line each: "1\n2\n3".
    w->editor->setText("a\r\nb\r\nc");
    QCoreApplication::processEvents();
    QAccessibleTextInterface *gutter =
        QAccessible::queryAccessibleInterface(w->lineNumberGutter)->textInterface();
    ASSERT_EQ(gutter->text(0, gutter->characterCount()), QStringLiteral("1\n2\n3"));
    Answer a = ask(gutter, Query::At, 5, QAccessible::WordBoundary);
    EXPECT_EQ(a.text, QStringLiteral("3"));
    EXPECT_EQ(a.start, 4);
    a = ask(gutter, Query::Before, 5, QAccessible::LineBoundary);
    EXPECT_EQ(a.text, QStringLiteral("2\n"));
    EXPECT_EQ(a.start, 2);
    EXPECT_EQ(a.end, 4);

    // Under word wrap a line is a row of the view: the paragraph's first row ends where the next
    // row's first character is drawn lower down.
    w->editor->setWordWrap(true);
    w->editor->setText(Cp932::encode(QStringLiteral("word ").repeated(120)));
    QCoreApplication::processEvents();
    QAccessibleTextInterface *t = QAccessible::queryAccessibleInterface(w->editor)->textInterface();
    a = ask(t, Query::At, 0, QAccessible::LineBoundary);
    ASSERT_EQ(a.start, 0);
    ASSERT_GT(a.end, 5);
    ASSERT_LT(a.end, t->characterCount());
    EXPECT_EQ(t->characterRect(a.end - 1).top(), t->characterRect(0).top());
    EXPECT_GT(t->characterRect(a.end).top(), t->characterRect(0).top());
    const Answer next = ask(t, Query::After, 0, QAccessible::LineBoundary);
    EXPECT_EQ(next.start, a.end);
    EXPECT_EQ(ask(t, Query::At, a.end, QAccessible::LineBoundary).start, a.end);
    EXPECT_EQ(ask(t, Query::Before, a.end, QAccessible::LineBoundary).start, 0);
}
