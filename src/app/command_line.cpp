/*
 * Turns an argument list into a CommandLine and supplies the --help text. ParseCommandLine walks
 * the arguments once: an option that takes a value consumes the next argument by advancing the
 * shared index, and each value is checked by one of the small parsers above it. When every
 * argument has been read, combinations that cannot run together are rejected. The result is built
 * in a local copy and handed to the caller only when everything passed, so a failure leaves the
 * caller's CommandLine untouched and gives one message.
 */
#include "app/command_line.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "files/printable.h"
#include "net/address.h"

namespace app {
namespace {

// Accepts only ASCII digits, at most 20 of them, which is the width of the largest 64-bit value;
// leading zeros count toward the 20, so "00000000000000000042" gives 42 while a 21-character
// string is refused outright. A 20-digit value above the 64-bit maximum is caught by ERANGE.
bool ParseSeed(const std::string& text, uint64_t& out) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // strtoull signals overflow only through errno, so errno must be cleared first or an earlier
  // failure would be read as this one's.
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (errno == ERANGE || *end) return false;
  out = value;
  return true;
}

// Despite the name, this is also the parser for --net-delay milliseconds and --net-rollback
// frames. strtod takes forms such as "1.5" and "2e3", and the end pointer must reach the
// terminator so that "3s" fails.
bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // isfinite rejects "inf" and "nan", which strtod accepts.
  if (*end || !std::isfinite(value) || value < 0) return false;
  out = value;
  return true;
}

// An argument that is an option rather than a value: "-" followed by a letter or another "-"
// ("-h", "--seed"). A lone "-", a negative number and anything else are values.
bool LooksLikeOption(const std::string& arg) {
  // The unsigned char cast keeps isalpha defined for bytes above 127, which would otherwise reach
  // it as negative chars.
  return arg.size() >= 2 && arg[0] == '-' &&
         (arg[1] == '-' || std::isalpha(static_cast<unsigned char>(arg[1])));
}

}  // namespace

std::string Printable(const std::string& text) { return files::Printable(text); }

// Returns a string literal with static lifetime; callers print it and must not free it.
const char* UsageText() {
  return "Quellmar: a top-down space shooter for one or two players, in a window or full screen.\n"
         "\n"
         "usage: quellmar [OPTION]...\n"
         "\n"
         "Playing:\n"
         "  --window              play in a window this time, whatever setup.dat says\n"
         "  --fullscreen          play full screen this time, whatever setup.dat says\n"
         "  --data-dir DIR        keep the high scores, controls.cfg and screenshots in DIR\n"
         "  --host [PORT]         network play: wait for a guest on UDP PORT (default 27960)\n"
         "  --join [HOST[:PORT]]  network play: join the game hosted at HOST; without HOST, look for\n"
         "                        games on the local network and choose one (headless: the first)\n"
         "  --record FILE         write the game as a recording (window games also keep the\n"
         "                        last one as last.rec in the data folder)\n"
         "  --play FILE           play a recording back (Esc twice within a second stops it)\n"
         "  --print-controls      print the keys in effect (controls.cfg) and exit\n"
         "  --version             print the version and exit\n"
         "  --help                print this text and exit\n"
         "\n"
         "Test and developer switches:\n"
         "  --headless            no window; a virtual clock; keys only from the script\n"
         "  --seed N              seed the random source with N (otherwise the clock)\n"
         "  --script FILE         timed key events: '<ms> down KEY', '<ms> up KEY', '<ms> type TEXT'\n"
         "  --quit-after SECONDS  end the program once the clock passes SECONDS\n"
         "  --stats               print frames, clock, wall and CPU seconds at exit\n"
         "  --trace FILE          one JSON line per frame of play\n"
         "  --snapshot FILE       the whole game state per frame of play\n"
         "  --replay-from FILE    resume play from one snapshot line\n"
         "  --autopilot           the built-in pilot flies every ship\n"
         "  --invulnerable        shields never drop below 1\n"
         "  --audio-out FILE.wav  write the sound, in step with the program clock, to FILE.wav\n"
         "  --audio-parts         with --audio-out: the music alone and the effects alone beside it,\n"
         "                        in FILE.music.wav and FILE.effects.wav (to measure the balance)\n"
         "  --net-delay MS        network play: the input delay (default: from the round trip)\n"
         "  --discovery-port PORT network play: the UDP port hosts answer searches on (default 27961)\n"
         "  --net-rollback FRAMES network play: how far play runs ahead of the other side's keys,\n"
         "                        0 to 30 frames (default 8; 0: every frame waits for them)\n"
         "  --screenshots         with --play: write the screenshots the recording's F1 presses take\n"
         "  --simd-path NAME      force the pixel loops' paths instead of timing them at start-up:\n"
         "                        scalar, sse2, avx2, avx2loads or avx512 for every loop, or pairs like\n"
         "                        rotate=sse2,scale2x=avx2,palette=sse2 (also QUELLMAR_SIMD_PATH)\n"
         "\n"
         "The art is looked for beside the program, then in the installed share/quellmar folder,\n"
         "then in $QUELLMAR_DATA. More: man 6 quellmar, or README.md and docs/ in the source.\n";
}

// Options may come in any order, and a repeated option normally takes its last value; for example
// "--seed 1 --seed 2" seeds with 2. A bare word that is not an option reaches the final else and
// is reported as unknown.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i past the value by reference, so the loop's own ++i then lands on the argument after
    // it. On failure the message names the option a.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // "--data-dir --headless": the value was forgotten, and the next option would be eaten.
      if (LooksLikeOption(args[i + 1])) {
        error = a + " needs a value, got the option \"" + args[i + 1] + "\"";
        return false;
      }
      // Only reached after both checks, so args[i + 1] exists and is not an option.
      v = args[++i];
      return true;
    };
    // A file option with an empty name would otherwise be taken as not given at all.
    auto file_value = [&](std::string& v) {
      if (!value(v)) return false;
      if (!v.empty()) return true;
      error = a + " needs a file name, got an empty one";
      return false;
    };
    // Scratch text for values that are parsed into numbers rather than stored as they are.
    std::string v;
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ParseSeed(v, cl.seed)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, got \"" + v + "\"";
        return false;
      }
      // Kept apart from seed because 0 is itself a valid seed; the clash checks below look at this
      // flag.
      cl.has_seed = true;
    } else if (a == "--script") {
      if (!file_value(cl.script_file)) return false;
    } else if (a == "--quit-after") {
      if (!value(v)) return false;
      if (!ParseSeconds(v, cl.quit_after)) {
        error = "--quit-after needs a number of seconds, got \"" + v + "\"";
        return false;
      }
    } else if (a == "--stats") {
      cl.stats = true;
    } else if (a == "--trace") {
      if (!file_value(cl.trace_file)) return false;
    } else if (a == "--snapshot") {
      if (!file_value(cl.snapshot_file)) return false;
    } else if (a == "--replay-from") {
      if (!file_value(cl.replay_from)) return false;
    } else if (a == "--autopilot") {
      cl.autopilot = true;
    } else if (a == "--invulnerable") {
      cl.invulnerable = true;
    } else if (a == "--host") {
      cl.host = true;
      // Reset on every --host, so a port given to an earlier --host does not carry over to a later
      // bare one. The port field is shared with --join.
      cl.port = net::kDefaultPort;
      // The port is optional: a next word that is not an option is it, and must be a number.
      if (i + 1 < args.size() && !LooksLikeOption(args[i + 1])) {
        v = args[++i];
        // The digit check comes first so that only a bare number reaches ParseHostAndPort; for
        // example "--host example:80" is refused here instead of being read as a host and a port.
        if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos) {
          error = "--host: the port must be a number from 1 to 65535, got \"" + v + "\"";
          return false;
        }
        std::string host_name;
        // ParseHostAndPort is given a placeholder host only to reuse its port reading; the host
        // name it returns is thrown away.
        if (!net::ParseHostAndPort("host:" + v, host_name, cl.port, error)) {
          error = "--host: " + error;
          return false;
        }
      }
    } else if (a == "--join") {
      // Without an address (nothing follows, or an option does) the host is looked for.
      if (i + 1 >= args.size() || LooksLikeOption(args[i + 1])) {
        cl.join_search = true;
        // Cleared so that a bare --join after "--join X" really searches, and does not still count
        // X as the address.
        cl.join_host.clear();
        continue;
      }
      // Reset so that an address after an earlier bare --join wins.
      cl.join_search = false;
      if (!value(v)) return false;
      if (!net::ParseHostAndPort(v, cl.join_host, cl.port, error)) {
        error = "--join: " + error;
        return false;
      }
    } else if (a == "--discovery-port") {
      if (!value(v)) return false;
      std::string host_name;
      // Shares the --host approach: digits only, then ParseHostAndPort's port reading with a
      // placeholder host. Any failure, including ParseHostAndPort's own, is replaced by this one
      // message.
      if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos ||
          !net::ParseHostAndPort("host:" + v, host_name, cl.discovery_port, error)) {
        error = "--discovery-port: the port must be a number from 1 to 65535, got \"" + v + "\"";
        return false;
      }
    } else if (a == "--net-delay") {
      if (!value(v)) return false;
      double ms = 0;
      if (!ParseSeconds(v, ms) || ms < 1 || ms > 5000) {
        error = "--net-delay needs milliseconds from 1 to 5000, got \"" + v + "\"";
        return false;
      }
      // Stored in seconds; for example "250" becomes 0.25. The smallest accepted value, 1 ms,
      // gives 0.001, which is still at least 0, so the later net_delay >= 0 test sees it as given.
      cl.net_delay = ms / 1000;
    } else if (a == "--net-rollback") {
      if (!value(v)) return false;
      double frames = 0;
      // The floor test refuses "2.5", while "8.0" and "1e1" pass as 8 and 10.
      if (!ParseSeconds(v, frames) || frames < 0 || frames > 30 || frames != std::floor(frames)) {
        error = "--net-rollback needs a whole number of frames from 0 to 30, got \"" + v + "\"";
        return false;
      }
      cl.net_rollback = static_cast<int>(frames);
      // Records that the option was given, so the check that it needs network play also catches an
      // explicit value equal to the default of 8.
      cl.has_net_rollback = true;
    } else if (a == "--simd-path") {
      // Only emptiness is checked here; the path names themselves are not read in this function.
      if (!value(cl.simd_path)) return false;
      if (cl.simd_path.empty()) {
        error = "--simd-path needs a path name";
        return false;
      }
    } else if (a == "--audio-out") {
      if (!value(cl.audio_out)) return false;
      if (cl.audio_out.empty()) {
        error = "--audio-out needs a file name";
        return false;
      }
    } else if (a == "--audio-parts") {
      cl.audio_parts = true;
    } else if (a == "--record") {
      if (!file_value(cl.record_file)) return false;
    } else if (a == "--play") {
      if (!file_value(cl.play_file)) return false;
    } else if (a == "--data-dir") {
      if (!value(cl.data_dir)) return false;
      if (cl.data_dir.empty()) {
        error = "--data-dir needs a folder name";
        return false;
      }
    } else if (a == "--window" || a == "--fullscreen") {
      // Starts as -1 (not given), so repeating the same switch passes and only the other one
      // clashes.
      const int display = a == "--window" ? 0 : 1;
      if (cl.display >= 0 && cl.display != display) {
        error = "--window and --fullscreen cannot both be given";
        return false;
      }
      cl.display = display;
    } else if (a == "--screenshots") {
      cl.screenshots = true;
    } else if (a == "--print-controls") {
      cl.print_controls = true;
    } else if (a == "--version") {
      cl.version = true;
    } else if (a == "--help" || a == "-h") {
      cl.help = true;
    } else {
      error = "unknown option \"" + a + "\" (try --help)";
      return false;
    }
  }
  // A recording holds its own keys, seed and switches, and starts from the logo.
  const char* clash = nullptr;
  // An else-if chain, so only the first clashing pair found is named even when several apply.
  if (!cl.play_file.empty() && !cl.record_file.empty())
    clash = "--play and --record";
  else if (!cl.play_file.empty() && !cl.script_file.empty())
    clash = "--play and --script";
  else if (!cl.play_file.empty() && cl.has_seed)
    clash = "--play and --seed";
  else if (!cl.play_file.empty() && (cl.autopilot || cl.invulnerable))
    clash = "--play and --autopilot or --invulnerable";
  else if (!cl.replay_from.empty() && (!cl.play_file.empty() || !cl.record_file.empty()))
    clash = "--replay-from and --record or --play";
  if (clash) {
    error = std::string(clash) + " cannot be used together";
    return false;
  }
  // The comma operator stores the message and then returns false, in one statement.
  if (cl.host && cl.Joining()) return error = "--host and --join cannot go together", false;
  const bool networked = cl.host || cl.Joining();
  if (cl.Joining() && cl.has_seed)
    return error = "--seed cannot go with --join: the guest plays the host's seed", false;
  if (networked && !cl.replay_from.empty()) return error = "--replay-from cannot go with network play", false;
  if (networked && !cl.play_file.empty()) return error = "--play cannot go with network play", false;
  // net_delay stays below 0 unless --net-delay was parsed.
  if (cl.net_delay >= 0 && !networked) return error = "--net-delay needs --host or --join", false;
  if (cl.has_net_rollback && !networked) return error = "--net-rollback needs --host or --join", false;
  // The only place the caller's CommandLine is written.
  out = cl;
  return true;
}

}  // namespace app
