#include "platform/web/web_pads.h"

#include <emscripten.h>

#include <utility>

#include "platform/raw_input.h"

// The page's pads, at most `most` of them, each as 11 ints into out (pre.js's readPads says which).
EM_JS(int, quellmar_read_pads, (int* out, int most), { return Module.quellmarPage.readPads(out, most); });

namespace platform::web {
namespace {

constexpr int kFields = 11;
constexpr int kMostPads = 8;

// The page's index of the pad in each slot (-1: none); the first pad seen takes slot 1.
int slot_index[kPadSlots + 1];
bool slots_ready = false;

PadState StateOf(const int* f) {
  PadState s;
  s.left = f[1];
  s.right = f[2];
  s.up = f[3];
  s.down = f[4];
  s.a = f[5];
  s.b = f[6];
  s.start = f[7];
  s.right_shoulder = f[8];
  s.right_trigger = f[9];
  s.left_trigger = f[10];
  return s;
}

}  // namespace

void UpdatePads() {
  if (!slots_ready) {
    for (int& index : slot_index) index = -1;
    slots_ready = true;
  }
  int read[kMostPads * kFields];
  const int count = quellmar_read_pads(read, kMostPads);
  // Unplugged: its slot is free again.
  for (int n = 1; n <= kPadSlots; ++n) {
    bool present = false;
    for (int p = 0; p < count; ++p) present = present || read[p * kFields] == slot_index[n];
    if (!present) slot_index[n] = -1;
  }
  RawInput pads;
  pads.kind = RawInput::kPads;
  for (int p = 0; p < count; ++p) {
    const int* f = read + p * kFields;
    int slot = 0;
    for (int n = 1; n <= kPadSlots && !slot; ++n)
      if (slot_index[n] == f[0]) slot = n;
    for (int n = 1; n <= kPadSlots && !slot; ++n)
      if (slot_index[n] < 0) slot_index[slot = n] = f[0];
    if (slot) {
      pads.pads[slot] = StateOf(f);
      pads.present[slot] = true;
    }
  }
  PushRawInput(std::move(pads));
}

}  // namespace platform::web
