#pragma once
// Answers for the Prompter's boxes and dialogs, so that a test drives a window without a screen.
//
//   ScriptedPrompter script;                       // answers from here to the end of the scope
//   script.push(Prompter::Answer::press(Prompter::Yes));
//   script.push(Prompter::Answer::file("/tmp/x/a.mml"));
//   ...drive the window...
//   ASSERT_EQ(script.requests().size(), 2);         // what was asked, in order
//   EXPECT_EQ(script.requests()[0].text, QString::fromUtf8("..."));
//
// Every request is recorded (kind, caption, text, buttons, dialog title, filter...). When
// the script has no answer left, the request is answered like a press on Cancel (or the
// box's only button) and counted in unexpected(), so a test can tell.
//
// PromptAnswerer answers every request with a function instead:
//   PromptAnswerer answerer([](const Prompter::Request &r) { return Prompter::Answer::accept(); });
#include "prompter.h"

#include <deque>
#include <functional>
#include <vector>

// Sets itself as the Prompter's backend for its lifetime (the one before comes back after).
class ScopedPromptBackend : public Prompter::Backend {
  public:
    ScopedPromptBackend() : previous_(Prompter::backend()) { Prompter::setBackend(this); }
    ~ScopedPromptBackend() override { Prompter::setBackend(previous_); }
    ScopedPromptBackend(const ScopedPromptBackend &) = delete;
    ScopedPromptBackend &operator=(const ScopedPromptBackend &) = delete;

  private:
    Prompter::Backend *previous_;
};

class ScriptedPrompter : public ScopedPromptBackend {
  public:
    // Adds the answer to the next unanswered request.
    void push(const Prompter::Answer &answer) { answers_.push_back(answer); }
    // Every request seen, in order.
    const std::vector<Prompter::Request> &requests() const { return requests_; }
    // Number of requests that found no answer queued.
    int unexpected() const { return unexpected_; }
    // Number of answers still queued.
    int pending() const { return int(answers_.size()); }
    // Forgets the recorded requests (the queue stays).
    void clearRequests() {
        requests_.clear();
        unexpected_ = 0;
    }

    Prompter::Answer answer(const Prompter::Request &request) override;

  private:
    std::deque<Prompter::Answer> answers_;
    std::vector<Prompter::Request> requests_;
    int unexpected_ = 0;
};

class PromptAnswerer : public ScopedPromptBackend {
  public:
    using Answer = std::function<Prompter::Answer(const Prompter::Request &)>;
    explicit PromptAnswerer(Answer answer) : answer_(std::move(answer)) {}
    Prompter::Answer answer(const Prompter::Request &request) override { return answer_(request); }

  private:
    Answer answer_;
};
