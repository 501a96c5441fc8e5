#pragma once
// Headless set-up for the game tests and a reader for the --trace lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/tables.h"
#include "frame/startup.h"
#include "game/world.h"
#include "platform/clock.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "render/present.h"

namespace game_test {

// A parsed JSON value (the subset the trace uses: objects, arrays, numbers, null).
struct Json {
  double number = 0;
  bool is_null = false;
  std::map<std::string, Json> fields;
  std::vector<Json> items;
  const Json& operator[](const std::string& name) const {
    static const Json missing{0, true, {}, {}};
    auto it = fields.find(name);
    return it == fields.end() ? missing : it->second;
  }
  const Json& operator[](size_t i) const { return items.at(i); }
  double operator()() const { return number; }
};

class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : s_(text) {}
  bool Parse(Json& out) {
    const bool ok = Value(out);
    Skip();
    return ok && i_ == s_.size();
  }

 private:
  void Skip() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n')) ++i_;
  }
  bool Eat(char c) {
    Skip();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool String(std::string& out) {
    if (!Eat('"')) return false;
    const size_t end = s_.find('"', i_);
    if (end == std::string::npos) return false;
    out = s_.substr(i_, end - i_);
    i_ = end + 1;
    return true;
  }
  bool Value(Json& out) {
    Skip();
    if (Eat('{')) {
      if (Eat('}')) return true;
      do {
        std::string name;
        if (!String(name) || !Eat(':') || !Value(out.fields[name])) return false;
      } while (Eat(','));
      return Eat('}');
    }
    if (Eat('[')) {
      if (Eat(']')) return true;
      do {
        out.items.emplace_back();
        if (!Value(out.items.back())) return false;
      } while (Eat(','));
      return Eat(']');
    }
    if (s_.compare(i_, 4, "null") == 0) {
      i_ += 4;
      out.is_null = true;
      return true;
    }
    char* end = nullptr;
    out.number = std::strtod(s_.c_str() + i_, &end);
    if (end == s_.c_str() + i_) return false;
    i_ = static_cast<size_t>(end - s_.c_str());
    return true;
  }
  const std::string& s_;
  size_t i_ = 0;
};

// Every line of a trace file, parsed; a line that is not JSON fails the test.
inline std::vector<Json> ReadTrace(const std::string& path) {
  std::vector<Json> frames;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    Json j;
    EXPECT_TRUE(JsonReader(line).Parse(j)) << line;
    frames.push_back(std::move(j));
  }
  return frames;
}

// A temporary file or folder name of this test process (tests run in parallel processes).
inline std::string TempPath(const std::string& name) {
  return testing::TempDir() + "quellmar_game_" + std::to_string(::getpid()) + "_" + name;
}

// A fresh headless program: virtual clock at 0, the start-up done with seed 1, every table at its
// start-up values, and the key script installed (events at time 0 already applied).
inline void StartHeadless(const std::string& script = "") {
  platform::InitPlatform({.headless = true, .quit_after = -1});
  platform::ResetKeyboard();
  frame::Startup(1);
  combat::tables.Reset();
  std::vector<platform::KeyEvent> events;
  std::string error;
  ASSERT_TRUE(platform::ParseKeyScript(script, events, error)) << error;
  platform::SetKeyScript(std::move(events));
  platform::PlayKeyScript(platform::Now());
}

// Whether a key pressed at down_ms and released at up_ms was held during frame k (1-based) of a
// trace: keys change only as the clock moves, so frame k sees the events up to the clock at
// which frame k - 1 ended.
inline bool HeldDuring(const std::vector<Json>& frames, size_t k, double down_ms, double up_ms) {
  const double t = k >= 2 ? frames[k - 2]["clock"]() : 0.0;
  return down_ms / 1000 <= t && t < up_ms / 1000;
}

}  // namespace game_test
