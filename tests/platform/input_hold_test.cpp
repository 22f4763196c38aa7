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

// Esc still held down answers every poll until it is let go; its repeats do not let it go.
TEST(InputHold, EscapeHeldDownAnswersUntilLetGo) {
    QLineEdit field;
    InputHold hold(0);
    QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(hold.pollEscape());
    EXPECT_TRUE(hold.escapeDown());
    EXPECT_TRUE(hold.pollEscape()) << "still down";
    for (QEvent::Type t : {QEvent::KeyRelease, QEvent::KeyPress})
        QCoreApplication::postEvent(&field,
                                    new QKeyEvent(t, Qt::Key_Escape, Qt::NoModifier, QString(), true));
    EXPECT_TRUE(hold.pollEscape()) << "a repeat";
    EXPECT_TRUE(hold.pollEscape());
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
