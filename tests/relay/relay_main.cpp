// quellmar-relay: the tests' UDP relay as a program, for runs of two game windows over a bad
// network. It passes datagrams between the first client that writes to LISTEN_PORT and
// 127.0.0.1:SERVER_PORT until it is ended (SIGTERM or SIGINT), then prints what it passed.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/udp_relay.h"

namespace {

// Only End writes this flag; volatile sig_atomic_t lets the polling loop in main see a write made
// inside the signal handler.
volatile sig_atomic_t ended = 0;
void End(int) { ended = 1; }

constexpr const char* kUsage =
    "usage: quellmar-relay LISTEN_PORT SERVER_PORT [--delay MS] [--jitter MS] [--loss SHARE]"
    " [--duplicate SHARE] [--blackout-at S --blackout-for S] [--seed N]";

// Every argument error ends here with status 2, before any socket is opened.
[[noreturn]] void Mistake(const std::string& what) {
  std::fprintf(stderr, "quellmar-relay: %s (%s)\n", what.c_str(), kUsage);
  std::exit(2);
}

// %g keeps the range limits short in messages: 10000 prints as "10000" and 9007199254740992 as
// "9.0072e+15".
std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A number from the whole of text, within [least, most]; anything else is a mistake.
double Number(const char* name, const char* text, double least, double most) {
  // Clearing errno first means a value left over from an earlier call cannot make a good number
  // look like a range error.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // Refuses empty text, trailing characters such as "5ms", inf and nan, and anything outside
  // [least, most].
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(value) || value < least || value > most)
    Mistake(std::string(name) + " wants a number from " + Shown(least) + " to " + Shown(most) + ", not '" +
            text + "'");
  return value;
}

uint16_t Port(const char* name, const char* text) {
  const double port = Number(name, text, 1, 65535);
  // A value such as "80.5" passes Number but is refused here.
  if (port != std::floor(port)) Mistake(std::string(name) + " must be a whole number");
  return static_cast<uint16_t>(port);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) Mistake("two ports are needed");
  const uint16_t listen_port = Port("LISTEN_PORT", argv[1]);
  const uint16_t server_port = Port("SERVER_PORT", argv[2]);
  net_test::RelayFaults faults;
  // drop, duplicate and max_delay_ms start at 0; base_delay_ms and seed keep the RelayFaults
  // values unless an option sets them.
  faults.drop = 0;
  faults.duplicate = 0;
  faults.max_delay_ms = 0;
  double blackout_at = -1, blackout_for = 0;
  // Options come in pairs, so i steps by 2; an option at the end with no value after it is
  // refused.
  for (int i = 3; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) Mistake(option + " wants a value");
    const char* value = argv[i + 1];
    if (option == "--delay") {
      faults.base_delay_ms = static_cast<int>(std::lround(Number("--delay", value, 0, 10000)));
    } else if (option == "--jitter") {
      faults.max_delay_ms = static_cast<int>(std::lround(Number("--jitter", value, 0, 10000)));
    } else if (option == "--loss") {
      faults.drop = Number("--loss", value, 0, 1);
    } else if (option == "--duplicate") {
      faults.duplicate = Number("--duplicate", value, 0, 1);
    } else if (option == "--blackout-at") {
      blackout_at = Number("--blackout-at", value, 0, 86400);
    } else if (option == "--blackout-for") {
      blackout_for = Number("--blackout-for", value, 0, 86400);
    } else if (option == "--seed") {
      // The upper bound is 2^53, up to which every whole number fits a double exactly; the cast
      // drops any fraction.
      faults.seed = static_cast<uint64_t>(Number("--seed", value, 0, 9007199254740992.0));
    } else {
      Mistake("unknown option '" + option + "'");
    }
  }
  // blackout_at is -1 until it is set. Both options must be given, or neither. For example,
  // --blackout-at 5 alone fails, and so does --blackout-for 0 together with --blackout-at.
  if ((blackout_at >= 0) != (blackout_for > 0)) Mistake("--blackout-at and --blackout-for go together");
  if (blackout_for > 0) {
    // Seconds become rounded milliseconds, so 2.5 gives 2500.
    faults.blackout_from_ms = static_cast<int>(std::lround(blackout_at * 1000));
    faults.blackout_ms = static_cast<int>(std::lround(blackout_for * 1000));
  }
  // The struct is zero-initialised, so the handler runs with an empty signal mask and no flags.
  struct sigaction action {};
  action.sa_handler = End;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  net_test::UdpRelay relay(listen_port, server_port, faults);
  if (!relay.Ok()) {
    std::fprintf(stderr, "quellmar-relay: cannot listen on 127.0.0.1:%u\n", listen_port);
    return 1;
  }
  while (!ended) usleep(20000);  // a signal between a check and pause() would be missed
  // The relay object still exists at this point, so its counters cover the whole run.
  std::printf("forwarded=%lld dropped=%lld blacked_out=%lld\n", relay.Forwarded(), relay.Dropped(),
              relay.BlackedOut());
  return 0;
}
