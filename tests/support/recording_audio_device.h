#pragma once
// A sound output for a test, kept in memory: it takes every frame at once (so a file plays
// through as fast as it renders) and keeps them, until it is closed.
#include "audio_output.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

class RecordingAudioDevice : public AudioDevice {
  public:
    bool open(QString *) override {
        std::lock_guard lock(mutex_);
        samples_.clear();
        closed_ = false;
        return true;
    }
    long write(const float *interleaved, long frames) override {
        std::lock_guard lock(mutex_);
        samples_.insert(samples_.end(), interleaved, interleaved + 2 * frames);
        return frames;
    }
    void close(bool) override {
        std::lock_guard lock(mutex_);
        closed_ = true;
        closedSignal_.notify_all();
    }

    // The interleaved stereo samples written since the last open, once the output closed the
    // device (the source ended); empty when it is still open after limitMs.
    std::vector<float> samplesWhenClosed(int limitMs) {
        std::unique_lock lock(mutex_);
        if (!closedSignal_.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return closed_; }))
            return {};
        return samples_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable closedSignal_;
    std::vector<float> samples_;
    bool closed_ = false;
};
