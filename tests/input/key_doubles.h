#pragma once
// Recording doubles of the key stream's seams and of the clock observers: each notes what it saw,
// in a shared log when given one, so that a test can check what ran and in which order.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "input/key_events.h"
#include "input/key_stream.h"
#include "platform/clock.h"

namespace key_doubles {

// Sees every applied event (and calls `also` with it); installed for as long as it lives.
class KeyObserverDouble : public input::KeyObserver {
 public:
  explicit KeyObserverDouble(std::function<void(const input::KeyEvent&)> also = {}) : also_(std::move(also)) {
    input::AddKeyObserver(this);
  }
  ~KeyObserverDouble() override { input::RemoveKeyObserver(this); }
  KeyObserverDouble(const KeyObserverDouble&) = delete;
  KeyObserverDouble& operator=(const KeyObserverDouble&) = delete;
  void KeyApplied(const input::KeyEvent& event) override {
    events.push_back(event);
    if (also_) also_(event);
  }
  std::vector<input::KeyEvent> events;

 private:
  std::function<void(const input::KeyEvent&)> also_;
};

// A key source that writes "name" into the log each time it runs, applies the events given to it
// once they are due, and takes the live keys when told to.
class KeySourceDouble : public input::KeySource {
 public:
  KeySourceDouble(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  void ApplyDue(double now) override {
    if (log_) log_->push_back(name_);
    while (!due.empty() && due.front().time <= now) {
      input::ApplyKeyEvent(due.front());
      due.erase(due.begin());
    }
  }
  bool TakeLiveKey(const input::KeyEvent& event) override {
    if (!takes_live) return false;
    taken.push_back(event);
    return true;
  }
  std::vector<input::KeyEvent> due;  // in time order
  bool takes_live = false;
  std::vector<input::KeyEvent> taken;  // the live keys it took

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

// A clock observer that writes "name" into the log at every wait's end.
class ClockObserverDouble : public platform::ClockObserver {
 public:
  ClockObserverDouble(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  void WaitEnded(double now) override {
    times.push_back(now);
    if (log_) log_->push_back(name_);
  }
  std::vector<double> times;

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

}  // namespace key_doubles
