// Network packets: the message reader, then the lockstep taking whatever it accepted.
#include "fuzz_support.h"
#include "net/lockstep.h"
#include "net/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  net::Message message;
  std::string error;
  if (!net::DecodeMessage(data, size, message, error)) return 0;
  // What was read writes back to the same bytes.
  const std::vector<uint8_t> again = net::EncodeMessage(message);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
  net::Lockstep lockstep(true);
  if (lockstep.AcceptRemote(message, error)) {
    lockstep.Announce(1e9);
    lockstep.TakeDue(1e9);
  }
  return 0;
}
