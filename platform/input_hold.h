#pragma once
// InputHold: lets a long run of the program (a replace-all over many matches or pages) keep the
// event queue moving, so windows repaint and timers tick, while the user's input waits until the
// run is over. Only Esc gets through, as the request to stop the run.
//
//   InputHold hold;
//   while (work left) {
//       ...one step...
//       if (hold.pollEscape()) break;
//   }
//   // ~InputHold hands the held keys and clicks on, in their order.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class QEvent;

class InputHold : public QObject {
  public:
    // The queue is served at most once per interval (the first poll always serves it).
    explicit InputHold(int intervalMs = 30);
    ~InputHold() override;
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    // Serves the pending events when due; true when Esc was pressed since the last answer that
    // said so (each press is answered once) or is still held down.
    bool pollEscape();
    // Whether Esc is held down as far as the events served so far tell; serves nothing.
    bool escapeDown() const { return escapeDown_; }
    // Events held so far.
    int heldCount() const { return int(held_.size()); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> held_;
    bool escape_ = false;
    bool escapeDown_ = false;
    bool polled_ = false;
    int intervalMs_;
    QElapsedTimer clock_;
};
