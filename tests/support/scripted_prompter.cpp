/*
 * Answers each Prompter request from the queued script and records it first; with the queue empty
 * it counts the request as unexpected and returns a default Answer.
 */
#include "scripted_prompter.h"

Prompter::Answer ScriptedPrompter::answer(const Prompter::Request &request) {
    requests_.push_back(request);
    if (answers_.empty()) {
        ++unexpected_;
        Prompter::Answer a;
        // An unscripted message box gets Ok for OkOnly, No for YesNo, otherwise Cancel.
        if (request.kind == Prompter::MessageBox)
            a.button = request.buttons == Prompter::OkOnly  ? Prompter::Ok
                       : request.buttons == Prompter::YesNo ? Prompter::No
                                                            : Prompter::Cancel;
        return a;
    }
    Prompter::Answer a = answers_.front();
    answers_.pop_front();
    return a;
}
