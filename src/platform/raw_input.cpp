/*
 * Queues what the backends read, in arrival order and up to a fixed bound, each entry stamped with
 * the steady clock. Each Push helper builds one entry of its kind, and TakeRawInput hands the
 * whole batch over at once.
 */
#include "platform/raw_input.h"

#include <chrono>
#include <utility>

namespace platform {
namespace {

std::vector<RawInput> queued;
constexpr size_t kMaxQueued = 4096;

}  // namespace

void PushRawInput(RawInput input) {
  // Once 4096 entries wait, the newest input is dropped and the older stays, so what is taken
  // keeps its order.
  if (queued.size() >= kMaxQueued) return;
  // The stamp is set here, so any real_seconds a caller filled in is overwritten.
  input.real_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  queued.push_back(std::move(input));
}

void PushRawKey(int scan_code, bool down) {
  RawInput input;
  input.kind = RawInput::kKey;
  input.code = scan_code;
  input.down = down;
  PushRawInput(std::move(input));
}

void PushRawText(const std::string& text) {
  RawInput input;
  input.kind = RawInput::kText;
  input.text = text;
  PushRawInput(std::move(input));
}

void PushRawFocusLost() {
  RawInput input;
  input.kind = RawInput::kFocusLost;
  PushRawInput(std::move(input));
}

void PushRawTouch(int which, bool down) {
  RawInput input;
  input.kind = RawInput::kTouch;
  input.code = which;
  input.down = down;
  PushRawInput(std::move(input));
}

std::vector<RawInput> TakeRawInput() {
  std::vector<RawInput> taken;
  // The swap leaves queued empty without copying the entries.
  taken.swap(queued);
  return taken;
}

void ClearRawInput() { queued.clear(); }

}  // namespace platform
