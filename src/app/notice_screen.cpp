/*
 * Text is split at whitespace into at most four lines of up to 40 characters; DrawNotice paints
 * the title and those lines on a cleared page and enlarges it, and ShowNoNetworkGame repeats that
 * draw, show and window pump every 50 ms for three seconds.
 */
#include "app/notice_screen.h"

#include <chrono>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/platform.h"
#include "platform/screen.h"
#include "render/present.h"
#include "render/text.h"

namespace app {
namespace {

// Characters in a line across the screen.
constexpr size_t kLineChars = 40;
// How long a failure stays in the window.
constexpr auto kFailureShown = std::chrono::seconds(3);

}  // namespace

std::vector<std::string> WrappedNoticeLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    // A line closes when a space and the next word would pass 40: 36 characters plus 1 plus a
    // 4-character word make 41, so that word starts the next line.
    if (!line.empty() && line.size() + 1 + word.size() > kLineChars) lines.push_back(std::exchange(line, ""));
    if (!line.empty()) line += ' ';
    line.append(word, 0, kLineChars);
  }
  if (!line.empty()) lines.push_back(line);
  // Lines past the fourth are dropped.
  if (lines.size() > 4) lines.resize(4);
  return lines;
}

void DrawNotice(const std::string& title, const std::string& text) {
  render::ClearScreen(0);
  render::DrawText(title, 0, 100, 1, 42);
  int y = 120;
  for (const std::string& line : WrappedNoticeLines(text)) {
    render::DrawText(line, 0, y, 1, 10);
    y += 10;
  }
  render::Scale2xUpscale();
}

void ShowNoNetworkGame(const std::string& why) {
  const auto end = std::chrono::steady_clock::now() + kFailureShown;
  do {
    DrawNotice("No network game", why);
    platform::ShowWorkPageNow();
    // The do-while shows the notice at least once.
    if (!platform::PumpWindowOutsideTheClock()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
}

}  // namespace app
