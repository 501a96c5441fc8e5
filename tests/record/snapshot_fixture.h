#pragma once
// What the snapshot tests share: the lines of a story game played in-process, and reading them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/story_session.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "record/json_reader.h"
#include "record/snapshot.h"
#include "state/world.h"

namespace record_test {

using record::JsonValue;

inline std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("quellmar_" + name + "_" + std::to_string(::getpid())))
      .string();
}

inline std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline JsonValue Parse(const std::string& line) {
  JsonValue v;
  std::string error;
  EXPECT_TRUE(record::ParseJson(line, v, error)) << error;
  return v;
}

// The game runs in its own folder, where the art is: the sprites decide every hit.
class InGameDir {
 public:
  InGameDir() : old_(std::filesystem::current_path()) { std::filesystem::current_path(QUELLMAR_GAME_DIR); }
  ~InGameDir() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

struct ScriptEvent {
  int ms;
  const char* verb;  // "down" or "up"
  const char* key;
};

inline std::string ScriptText(const std::vector<ScriptEvent>& events) {
  std::string text;
  for (const ScriptEvent& e : events) text += std::to_string(e.ms) + " " + e.verb + " " + e.key + "\n";
  return text;
}

// Fly, turn and fire into the first wave (player 1 destroys the nearest enemy after about 3.5 s),
// then quit at the pause prompt. Player 2 (E, S, D, F, Q) flies a course of its own.
inline const std::vector<ScriptEvent> kFlight = {
    {0, "down", "Up"},      {0, "down", "Enter"},    {0, "down", "E"},        {0, "down", "Q"},
    {1415, "down", "Left"}, {1715, "up", "Left"},    {1815, "down", "F"},     {2415, "up", "F"},
    {2615, "up", "Up"},     {3115, "down", "Right"}, {3615, "up", "Right"},   {3915, "up", "Enter"},
    {4230, "down", "Down"}, {4530, "up", "Down"},    {4815, "down", "Enter"}, {5715, "up", "Enter"},
    {6015, "down", "Esc"},  {6115, "down", "Y"},
};

// A story game played in-process from a fresh start with seed 1; returns its snapshot lines.
inline std::vector<std::string> PlayStory(int player_count, const std::vector<ScriptEvent>& script) {
  InGameDir in_game_dir;
  game_test::StartHeadless(ScriptText(script));
  const std::string path = TempPath("snapshot_run.jsonl");
  EXPECT_TRUE(record::OpenSnapshot(path));
  state::world.player_count = player_count;
  game::NewStoryGame();
  frontend::RunGame();
  record::CloseSnapshot();
  std::vector<std::string> lines = ReadLines(path);
  std::filesystem::remove(path);
  return lines;
}

// The lines of the uninterrupted run for one or two players, shared by the tests that read them.
inline const std::vector<std::string>& FlightLines(int player_count = 1) {
  static std::vector<std::string> lines[3];
  if (lines[player_count].empty()) lines[player_count] = PlayStory(player_count, kFlight);
  return lines[player_count];
}

}  // namespace record_test
