#pragma once
// Recording doubles of the key stream's seams and of the clock observers: each notes what it saw,
// in a shared log when given one, so that a test can check what ran and in which order.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/key_events.h"
#include "platform/key_stream.h"

namespace key_doubles {

// Sees every applied event (and calls `also` with it); installed for as long as it lives.
class KeyObserverDouble : public platform::KeyObserver {
 public:
  explicit KeyObserverDouble(std::function<void(const platform::KeyEvent&)> also = {})
      : also_(std::move(also)) {
    platform::AddKeyObserver(this);
  }
  ~KeyObserverDouble() override { platform::RemoveKeyObserver(this); }
  KeyObserverDouble(const KeyObserverDouble&) = delete;
  KeyObserverDouble& operator=(const KeyObserverDouble&) = delete;
  void KeyApplied(const platform::KeyEvent& event) override {
    events.push_back(event);
    if (also_) also_(event);
  }
  std::vector<platform::KeyEvent> events;

 private:
  std::function<void(const platform::KeyEvent&)> also_;
};

// A key source that writes "name" into the log each time it runs, applies the events given to it
// once they are due, and takes the live keys when told to.
class KeySourceDouble : public platform::KeySource {
 public:
  KeySourceDouble(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  void ApplyDue(double now) override {
    if (log_) log_->push_back(name_);
    while (!due.empty() && due.front().time <= now) {
      platform::ApplyKeyEvent(due.front());
      due.erase(due.begin());
    }
  }
  bool TakeLiveKey(const platform::KeyEvent& event) override {
    if (!takes_live) return false;
    taken.push_back(event);
    return true;
  }
  std::vector<platform::KeyEvent> due;  // in time order
  bool takes_live = false;
  std::vector<platform::KeyEvent> taken;  // the live keys it took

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
