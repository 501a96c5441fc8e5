#include "app/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "net/address.h"

namespace app {
namespace {

bool ParseSeed(const std::string& text, uint64_t& out) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (errno == ERANGE || *end) return false;
  out = value;
  return true;
}

bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end || !std::isfinite(value) || value < 0) return false;
  out = value;
  return true;
}

// The length of the well-formed UTF-8 sequence of a printable character at text[at], or 0.
size_t Utf8Length(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return i < text.size() ? static_cast<uint8_t>(text[i]) : 0; };
  const uint8_t b = byte(at);
  const auto follows = [&](size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (b >= 0xC2 && b <= 0xDF) return follows(at + 1) && !(b == 0xC2 && byte(at + 1) < 0xA0) ? 2 : 0;  // no C1
  if (b >= 0xE0 && b <= 0xEF) {
    const uint8_t c = byte(at + 1);
    if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0)) return 0;  // overlong, surrogate
    return follows(at + 1) && follows(at + 2) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    const uint8_t c = byte(at + 1);
    if ((b == 0xF0 && c < 0x90) || (b == 0xF4 && c >= 0x90)) return 0;
    return follows(at + 1) && follows(at + 2) && follows(at + 3) ? 4 : 0;
  }
  return 0;
}

// True when a and b name the same file: the same file on disk, or the same place once links and
// ".." are resolved. Character devices (/dev/null) are never "the same" as a file.
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  struct stat sa {
  }, sb{};
  const bool a_there = ::stat(a.c_str(), &sa) == 0, b_there = ::stat(b.c_str(), &sb) == 0;
  if (a_there && b_there) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && !S_ISCHR(sa.st_mode);
  const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
  if (ec) return false;
  const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return !ec && pa == pb;
}

}  // namespace

std::string Printable(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    if (b == '\\') {
      out += "\\\\";
      ++i;
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
      ++i;
    } else if (const size_t n = b >= 0x80 ? Utf8Length(text, i) : 0; n > 0) {
      out.append(text, i, n);
      i += n;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
      out += escaped;
      ++i;
    }
  }
  return out;
}

bool CheckFileRoles(const CommandLine& cl, const std::string& table_file, std::string& error) {
  struct Named {
    const char* option;
    const std::string& file;
  };
  const Named outputs[] = {{"--trace", cl.trace_file}, {"--snapshot", cl.snapshot_file}};
  const Named others[] = {{"--script", cl.script_file},
                          {"--replay-from", cl.replay_from},
                          {"--trace", cl.trace_file},
                          {"--snapshot", cl.snapshot_file},
                          {"the high-score table", table_file}};
  for (const Named& out : outputs) {
    if (out.file.empty()) continue;
    for (const Named& other : others) {
      if (&other.file == &out.file || other.file.empty() || !SameFile(out.file, other.file)) continue;
      error = std::string(out.option) + " " + out.file + " names the same file as " + other.option +
              "; give it a file of its own";
      return false;
    }
  }
  return true;
}

const char* UsageText() {
  return "usage: quellmar [--headless] [--seed N] [--script FILE] [--quit-after SECONDS] [--stats]\n"
         "                [--trace FILE] [--snapshot FILE] [--replay-from FILE] [--autopilot]\n"
         "                [--invulnerable] [--simd-path NAME] [--audio-out FILE.wav] [--record FILE]\n"
         "                [--play FILE] [--data-dir DIR] [--window | --fullscreen] [--print-controls]\n"
         "                [--host [PORT]] [--join HOST[:PORT]] [--net-delay MS] [--version] [--help]\n"
         "  --headless            no window; a virtual clock; keys only from the script\n"
         "  --seed N              seed the random source with N (otherwise the clock)\n"
         "  --script FILE         timed key events: '<ms> down KEY', '<ms> up KEY', '<ms> type TEXT'\n"
         "  --quit-after SECONDS  end the program once the clock passes SECONDS\n"
         "  --stats               print frames, clock, wall and CPU seconds at exit\n"
         "  --trace FILE          one JSON line per frame of play\n"
         "  --snapshot FILE       the whole game state per frame of play\n"
         "  --replay-from FILE    resume play from one snapshot line\n"
         "  --autopilot           the built-in pilot flies every ship\n"
         "  --invulnerable        shields never drop below 1 (a test switch)\n"
         "  --simd-path NAME      force the pixel loops' paths instead of timing them at start-up:\n"
         "                        scalar, sse2, avx2, avx2loads or avx512 for every loop, or pairs like\n"
         "                        rotate=sse2,scale2x=avx2,palette=sse2 (also QUELLMAR_SIMD_PATH)\n"
         "  --host [PORT]         network play: wait for a guest on UDP PORT (default 27960)\n"
         "  --join HOST[:PORT]    network play: join the game hosted at HOST\n"
         "  --net-delay MS        network play: the input delay (default: from the round trip)\n"
         "  --audio-out FILE.wav  write the sound, in step with the program clock, to FILE.wav\n"
         "  --audio-parts         with --audio-out: the music alone and the effects alone beside it,\n"
         "                        in FILE.music.wav and FILE.effects.wav (to measure the balance)\n"
         "  --record FILE         write the run as a recording (window runs keep data/last.rec)\n"
         "  --play FILE           play a recording back (Esc twice within a second stops it)\n"
         "  --data-dir DIR        keep the high scores, controls.cfg and screenshots in DIR\n"
         "  --window              play in a window this time, whatever setup.dat says\n"
         "  --fullscreen          play full screen this time, whatever setup.dat says\n"
         "  --print-controls      print the keys in effect (controls.cfg) and exit\n"
         "  --version             print the version and exit\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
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
    std::string v;
    if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!ParseSeed(v, cl.seed)) {
        error = "--seed needs a whole number from 0 to 18446744073709551615, got \"" + v + "\"";
        return false;
      }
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
      cl.port = net::kDefaultPort;
      // The port is optional: a next word of digits is it.
      if (i + 1 < args.size() && !args[i + 1].empty() &&
          args[i + 1].find_first_not_of("0123456789") == std::string::npos) {
        v = args[++i];
        std::string host_name;
        if (!net::ParseHostAndPort("host:" + v, host_name, cl.port, error)) {
          error = "--host: " + error;
          return false;
        }
      }
    } else if (a == "--join") {
      if (!value(v)) return false;
      if (!net::ParseHostAndPort(v, cl.join_host, cl.port, error)) {
        error = "--join: " + error;
        return false;
      }
    } else if (a == "--net-delay") {
      if (!value(v)) return false;
      double ms = 0;
      if (!ParseSeconds(v, ms) || ms < 1 || ms > 5000) {
        error = "--net-delay needs milliseconds from 1 to 5000, got \"" + v + "\"";
        return false;
      }
      cl.net_delay = ms / 1000;
    } else if (a == "--simd-path") {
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
      if (!value(cl.record_file)) return false;
    } else if (a == "--play") {
      if (!value(cl.play_file)) return false;
    } else if (a == "--data-dir") {
      if (!value(cl.data_dir)) return false;
      if (cl.data_dir.empty()) {
        error = "--data-dir needs a folder name";
        return false;
      }
    } else if (a == "--window" || a == "--fullscreen") {
      const int display = a == "--window" ? 0 : 1;
      if (cl.display >= 0 && cl.display != display) {
        error = "--window and --fullscreen cannot both be given";
        return false;
      }
      cl.display = display;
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
  if (cl.host && !cl.join_host.empty()) return error = "--host and --join cannot go together", false;
  const bool networked = cl.host || !cl.join_host.empty();
  if (!cl.join_host.empty() && cl.has_seed)
    return error = "--seed cannot go with --join: the guest plays the host's seed", false;
  if (networked && !cl.replay_from.empty()) return error = "--replay-from cannot go with network play", false;
  if (networked && !cl.play_file.empty()) return error = "--play cannot go with network play", false;
  if (cl.net_delay >= 0 && !networked) return error = "--net-delay needs --host or --join", false;
  out = cl;
  return true;
}

}  // namespace app
