#pragma once
// What the program tests of network play share: ports, key scripts, the duel both sides play,
// copies of the game started in the background, and traces compared line by line.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_run.h"

namespace net_test {

// A port of its own for each test, apart from parallel test processes.
inline uint16_t FreshPort(int k) { return static_cast<uint16_t>(20000 + (::getpid() % 4000) * 8 + k); }

struct Key {
  int ms;
  const char* verb;  // down, up
  const char* key;
};

inline std::string Script(const std::vector<Key>& keys) {
  std::string s;
  for (const Key& k : keys) s += std::to_string(k.ms) + " " + k.verb + " " + k.key + "\n";
  return s;
}

inline size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Where two traces part: empty when they are the same, else the first line that differs (or the
// line one of them lacks), from both.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::istringstream in_a(a), in_b(b);
  std::string line_a, line_b;
  for (int n = 1;; ++n) {
    const bool more_a = static_cast<bool>(std::getline(in_a, line_a));
    const bool more_b = static_cast<bool>(std::getline(in_b, line_b));
    if (!more_a) line_a = "(ended)";
    if (!more_b) line_b = "(ended)";
    if (line_a != line_b)
      return "line " + std::to_string(n) + ":\n  " + line_a.substr(0, 300) + "\n  " + line_b.substr(0, 300);
  }
}

// A head-on-head duel: the host chooses it in the menu, both sides turn, thrust and fire.
inline const std::vector<Key> kDuelHost = {
    {10000, "down", "Down"},  {10100, "up", "Down"},    {10500, "down", "Enter"}, {10600, "up", "Enter"},
    {13000, "down", "Up"},    {14000, "down", "Enter"}, {15500, "up", "Up"},      {16000, "down", "Left"},
    {17200, "up", "Left"},    {19000, "up", "Enter"},   {20000, "down", "Right"}, {20400, "up", "Right"},
    {21000, "down", "Enter"}, {24000, "up", "Enter"},   {25000, "down", "Up"},    {27000, "up", "Up"}};
inline const std::vector<Key> kDuelGuest = {
    {12000, "down", "Up"},    {13000, "down", "Enter"}, {14000, "up", "Up"},     {14000, "down", "Right"},
    {14800, "up", "Right"},   {16000, "up", "Enter"},   {18000, "down", "Left"}, {19500, "up", "Left"},
    {20000, "down", "Enter"}, {23000, "up", "Enter"},   {24000, "down", "Down"}, {25500, "up", "Down"},
    {26000, "down", "Enter"}, {28000, "up", "Enter"}};

// A copy of the game started in the background in folder, its output in NAME-out.txt and
// NAME-err.txt there, for the fault tests; environment, when given, is what `env` takes before it.
inline pid_t StartGame(const test_support::GameFolder& folder, const std::string& name,
                       const std::string& arguments, const std::string& environment = "") {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string command = "cd '" + folder.Path().string() + "' && exec env " + environment + " '" +
                                folder.Binary().string() + "' " + arguments + " > " + name + "-out.txt 2> " +
                                name + "-err.txt";
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The exit code of a process started by StartGame, once it ends; -1 if it did not end normally.
inline int ExitCode(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace net_test
