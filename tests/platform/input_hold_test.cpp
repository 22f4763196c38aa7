// Input that arrives while a run serves the event queue waits until the run is over; Esc is
// answered as the request to stop.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "input_hold.h"

namespace {

void postKey(QWidget *to, Qt::Key key, const QString &text = {}) {
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// Esc still held down answers every poll until it is let go; its repeats do not let it go. A
// repeat comes as a release and a press, both marked as repeats: a poll that falls between the two
// still finds Esc down.
TEST(InputHold, EscapeHeldDownAnswersUntilLetGo) {
    QLineEdit field;
    InputHold hold(0);
    const auto post = [&field](QEvent::Type type, bool repeat) {
        QCoreApplication::postEvent(&field,
                                    new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier, QString(), repeat));
    };
    post(QEvent::KeyPress, false);
    EXPECT_TRUE(hold.pollEscape());
    EXPECT_TRUE(hold.escapeDown());
    EXPECT_TRUE(hold.pollEscape()) << "still down";
    for (int repeat = 0; repeat < 2; ++repeat) {
        SCOPED_TRACE(repeat);
        post(QEvent::KeyRelease, true);
        EXPECT_TRUE(hold.pollEscape()) << "the release of a repeat";
        EXPECT_TRUE(hold.escapeDown());
        post(QEvent::KeyPress, true);
        EXPECT_TRUE(hold.pollEscape()) << "the press of a repeat";
    }
    QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(hold.pollEscape()) << "let go";
    EXPECT_FALSE(hold.escapeDown());
}

TEST(InputHold, KeysWaitAndEscapeStops) {
    QLineEdit field;
    field.show();
    QPushButton button("go");
    button.show();
    QSignalSpy clicked(&button, &QPushButton::clicked);
    {
        InputHold hold;
        postKey(&field, Qt::Key_A, "a");
        postKey(&field, Qt::Key_Escape);
        postKey(&field, Qt::Key_B, "b");
        const QPointF at(button.rect().center());
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(&button,
                                        new QMouseEvent(t, at, button.mapToGlobal(at), Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
        EXPECT_TRUE(hold.pollEscape());
        EXPECT_EQ(field.text(), "");
        EXPECT_EQ(clicked.count(), 0);
        EXPECT_FALSE(hold.pollEscape()); // each press answered once
        EXPECT_GE(hold.heldCount(), 4);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(field.text(), "ab");
    EXPECT_EQ(clicked.count(), 1);
}

TEST(InputHold, NothingHeldAfterwards) {
    QLineEdit field;
    field.show();
    { InputHold hold; }
    postKey(&field, Qt::Key_C, "c");
    QCoreApplication::processEvents();
    EXPECT_EQ(field.text(), "c");
}

} // namespace
