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

#include "app/startup.h"
#include "input/key_script.h"
#include "input/key_stream.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "record/json_reader.h"
#include "render/present.h"
#include "state/combat_tables.h"
#include "state/world.h"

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

// The game's own reader's value in the shape the tests read it.
inline Json ToJson(const record::JsonValue& value) {
  Json out;
  out.is_null = value.type == record::JsonValue::Type::kNull;
  if (value.type == record::JsonValue::Type::kNumber) out.number = std::strtod(value.text.c_str(), nullptr);
  for (const record::JsonValue& item : value.items) out.items.push_back(ToJson(item));
  for (const record::JsonMember& member : value.fields) out.fields[member.first] = ToJson(member.second);
  return out;
}

// Every line of a trace file, parsed; a line that is not JSON fails the test.
inline std::vector<Json> ReadTrace(const std::string& path) {
  std::vector<Json> frames;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    record::JsonValue value;
    std::string error;
    EXPECT_TRUE(record::ParseJson(line, value, error)) << error << ": " << line;
    frames.push_back(ToJson(value));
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
  input::ResetInput();
  input::ResetKeyboard();
  app::Startup(1);
  state::tables.Reset();
  std::vector<input::KeyEvent> events;
  std::string error;
  ASSERT_TRUE(input::ParseKeyScript(script, events, error)) << error;
  input::SetKeyScript(std::move(events));
  input::PlayKeyScript(platform::Now());
}

// Whether a key pressed at down_ms and released at up_ms was held during frame k (1-based) of a
// trace: keys change only as the clock moves, so frame k sees the events up to the clock at
// which frame k - 1 ended.
inline bool HeldDuring(const std::vector<Json>& frames, size_t k, double down_ms, double up_ms) {
  const double t = k >= 2 ? frames[k - 2]["clock"]() : 0.0;
  return down_ms / 1000 <= t && t < up_ms / 1000;
}

}  // namespace game_test
