#pragma once
// The instructions pager's pages, shared with the tests.
#include <string>
#include <vector>

#include "input/controls.h"

namespace frontend {

struct InstructionLine {
  float x, y;
  const char* text;
};
struct InstructionPage {
  const InstructionLine* lines;
  int count;
};
constexpr int kInstructionPageCount = 12;

// Page n (1..12); any other n gives an empty page.
const InstructionPage& InstructionPageAt(int n);
// The CONTROLS page (page 3) naming the keys in controls, in the layout of the default page
// (which the default keys give back word for word).
struct PageLine {
  float x, y;
  std::string text;
};
std::vector<PageLine> ControlsPageLines(const input::Controls& controls);
// "Page 01 of 12" .. "Page 12 of 12".
std::string PageNumberText(int n);
// Left / Right with the key latch: the page before or after n, kept within 1..12.
int TurnInstructionPage(int n);

}  // namespace frontend
