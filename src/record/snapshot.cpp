/*
 * Writes the whole game state as one JSON line per frame and reads such a line back into the
 * game's globals. The same name tables (the Field lists, Globals, PerPlayerArrays and kTopKeys)
 * drive both SnapshotLine and Reader, so the keys a line carries are exactly the keys the reader
 * demands. Reading is strict: every object must hold exactly its keys, integers must be plain
 * digits within their range, and reals must lie within ±1e9. ReadLine writes straight into the
 * globals, so Restore copies them all first and puts the copy back on a fault or after a mere
 * check. The frame number and the keys held at a frame's start live in record: WriteSnapshotFrame
 * advances them, and CurrentFrameCount and RestoreFrameCount save and reset them.
 */
#include "record/snapshot.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

#include "files/files.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "record/held_frames.h"
#include "record/json_reader.h"
#include "record/line_file.h"
#include "render/present.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace record {
namespace {

// Called by WriteSnapshotFrame with each new frame number, before that frame's line is built;
// nullptr means no listener.
FrameListener frame_listener = nullptr;

using state::CelestialBody;
using state::CombatTables;
using state::DebrisRecord;
using state::EnemyRecord;
using state::ExplosionRecord;
using state::kCelestialCount;
using state::kMaxPlayers;
using state::ModuleRecord;
using state::PlayerShip;
using state::Settings;
using state::settings;
using state::ShotRecord;
using state::World;
using state::world;
using JType = JsonValue::Type;

// Nothing in play comes near these magnitudes; a restored value beyond them is damage, and refusing
// it keeps every later float-to-int conversion and integer sum of the game well defined.
constexpr int32_t kIntLimit = 1000000000;
// These limits are also the reader's defaults: Int32 ranges default to ±kIntLimit, and Real and
// Wide refuse any magnitude above kRealLimit.
constexpr float kRealLimit = 1e9f;

// One field of a record type: its documented name and its member, float or int32 (with the range
// a restored value must fall in). The writer and the reader both walk these lists.
template <typename R>
struct Field {
  const char* name;
  float R::*real = nullptr;
  int32_t R::*whole = nullptr;
  int32_t lo = -kIntLimit, hi = kIntLimit;
  // The member pointer's type picks the constructor, so exactly one of real and whole is set; lo
  // and hi apply only to whole fields.
  constexpr Field(const char* n, float R::*m) : name(n), real(m) {}
  constexpr Field(const char* n, int32_t R::*m, int32_t l = -kIntLimit, int32_t h = kIntLimit)
      : name(n), whole(m), lo(l), hi(h) {}
};

// clang-format off
constexpr Field<PlayerShip> kPlayerFields[] = {
    {"alive", &PlayerShip::alive}, {"x", &PlayerShip::x}, {"y", &PlayerShip::y},
    {"view_x", &PlayerShip::view_x}, {"view_y", &PlayerShip::view_y}, {"speed", &PlayerShip::speed},
    {"reserve_energy", &PlayerShip::reserve_energy}, {"frame", &PlayerShip::frame},
    {"heading", &PlayerShip::heading}, {"shield", &PlayerShip::shield},
    {"shield_max", &PlayerShip::shield_max}, {"thrust", &PlayerShip::thrust},
    {"turn_divisor", &PlayerShip::turn_divisor}, {"fire_delay", &PlayerShip::fire_delay},
    {"shot_power", &PlayerShip::shot_power}, {"reverse_max", &PlayerShip::reverse_max},
    {"battery_drain", &PlayerShip::battery_drain}, {"battery_max", &PlayerShip::battery_max},
    {"weapon_level", &PlayerShip::weapon_level}, {"vortex_scale", &PlayerShip::vortex_scale},
    {"base_frame", &PlayerShip::base_frame}, {"score", &PlayerShip::score},
    {"shots_fired", &PlayerShip::shots_fired}, {"player_id", &PlayerShip::player_id},
};
// As with every list here, the writer emits members in this order, while the reader finds them by
// name, so only the set of keys must match.
constexpr Field<CelestialBody> kCelestialFields[] = {
    {"active", &CelestialBody::active}, {"x", &CelestialBody::x}, {"y", &CelestialBody::y},
    {"kind", &CelestialBody::kind}, {"spin", &CelestialBody::spin}, {"spin_rate", &CelestialBody::spin_rate},
};
// The enemy table has no activity slot, so all kEnemyCount elements are written and must all be
// read back.
constexpr Field<EnemyRecord> kEnemyFields[] = {
    {"alive", &EnemyRecord::alive}, {"x", &EnemyRecord::x}, {"y", &EnemyRecord::y},
    {"speed", &EnemyRecord::speed}, {"kind", &EnemyRecord::kind}, {"drop", &EnemyRecord::drop},
    {"frame", &EnemyRecord::frame}, {"behaviour", &EnemyRecord::behaviour}, {"phase", &EnemyRecord::phase},
    {"heading", &EnemyRecord::heading}, {"shield", &EnemyRecord::shield},
    {"turn_rate", &EnemyRecord::turn_rate}, {"cooldown", &EnemyRecord::cooldown},
    {"hit_dx", &EnemyRecord::hit_dx}, {"hit_dy", &EnemyRecord::hit_dy},
    {"shot_damage", &EnemyRecord::shot_damage}, {"launches_left", &EnemyRecord::launches_left},
    {"score", &EnemyRecord::score},
};
// Shots are written only while their active slot is nonzero; the other tables with an activity
// slot below do the same.
constexpr Field<ShotRecord> kShotFields[] = {
    {"x", &ShotRecord::x}, {"y", &ShotRecord::y}, {"speed", &ShotRecord::speed},
    {"active", &ShotRecord::active}, {"kind", &ShotRecord::kind}, {"life", &ShotRecord::life},
    {"frame", &ShotRecord::frame}, {"heading", &ShotRecord::heading},
    {"turn_rate", &ShotRecord::turn_rate}, {"damage", &ShotRecord::damage},
};
constexpr Field<ExplosionRecord> kExplosionFields[] = {
    {"x", &ExplosionRecord::x}, {"y", &ExplosionRecord::y}, {"active", &ExplosionRecord::active},
    {"size", &ExplosionRecord::size}, {"age", &ExplosionRecord::age},
    {"duration", &ExplosionRecord::duration},
};
constexpr Field<DebrisRecord> kDebrisFields[] = {
    {"x", &DebrisRecord::x}, {"y", &DebrisRecord::y}, {"speed", &DebrisRecord::speed},
    {"active", &DebrisRecord::active}, {"trail", &DebrisRecord::trail}, {"life", &DebrisRecord::life},
    {"heading", &DebrisRecord::heading},
};
constexpr Field<ModuleRecord> kModuleFields[] = {
    {"x", &ModuleRecord::x}, {"y", &ModuleRecord::y}, {"active", &ModuleRecord::active},
    {"type", &ModuleRecord::type},
};
// clang-format on

// A global of any area: exactly one of the pointers is set.
struct Global {
  const char* name;
  // Exactly one of whole, real and wide points at the global; lo and hi bound only whole ones.
  int32_t* whole = nullptr;
  float* real = nullptr;
  double* wide = nullptr;
  int32_t lo = -kIntLimit, hi = kIntLimit;
};
// The reference's type picks which pointer is set; only integer globals take a range.
Global G(const char* n, int32_t& v, int32_t lo = -kIntLimit, int32_t hi = kIntLimit) {
  return {n, &v, nullptr, nullptr, lo, hi};
}
Global G(const char* n, float& v) { return {n, nullptr, &v, nullptr}; }
Global G(const char* n, double& v) { return {n, nullptr, nullptr, &v}; }

// Built on the first call and kept. It holds pointers into the live globals, so each later write
// or read sees their current values. The tightest bounds are player_count 1 to kMaxPlayers,
// current_player 0 to kMaxPlayers, game_mode and graphic_mode 1 or 2, stage 0 to 5, and game_speed
// 1 to 1000.
const std::vector<Global>& Globals() {
  World& w = world;
  render::Presentation& pr = render::presentation;
  static const std::vector<Global> globals = {
      G("player_count", w.player_count, 1, kMaxPlayers),
      G("current_player", w.current_player, 0, kMaxPlayers),
      G("game_mode", w.game_mode, 1, 2),
      G("stage", w.stage, 0, 5),  // 0: a head-on-head game before any story game
      G("wave", w.wave),
      G("wave_cleared", w.wave_cleared),
      G("message_timer", w.message_timer),
      G("stage_seconds", w.stage_seconds),
      G("fps", w.fps),
      G("frame_count", w.frame_count),
      G("second_mark", w.second_mark),
      G("replay_mode", w.playing_again),
      G("vortex_x", w.vortex_x),
      G("vortex_y", w.vortex_y),
      G("tick2", w.tick2),
      G("tick3", w.tick3),
      G("tick4", w.tick4),
      G("tick5", w.tick5),
      G("tick6", w.tick6),
      G("tick8", w.tick8),
      G("tick200", w.tick200),
      G("carrier_blast_timer", state::tables.carrier_blast_timer),
      G("game_speed", settings.game_speed, 1, 1000),
      G("graphic_mode", settings.graphic_mode, 1, 2),
      G("show_fps", w.show_fps),
      G("screenshot_counter", pr.screenshot_counter),
      G("last_frame_time", pr.last_frame_time),
  };
  return globals;
}

// A per-player array (elements 1 and 2 are written).
struct PerPlayer {
  const char* name;
  int32_t* whole = nullptr;
  float* real = nullptr;
};
// Each array is used at indices 1 to kMaxPlayers, and a line holds its elements in that order.
const std::vector<PerPlayer>& PerPlayerArrays() {
  World& w = world;
  static const std::vector<PerPlayer> arrays = {
      {"camera_x", nullptr, w.camera_x},
      {"camera_y", nullptr, w.camera_y},
      {"death_timer", w.death_timer},
      {"exit_timer", w.exit_timer},
      {"stage_seconds_at_exit", w.stage_seconds_at_exit},
      {"low_shield_armed", w.low_shield_armed},
  };
  return arrays;
}

// The only keys a snapshot line may and must have at its top; SnapshotLine writes them in this
// order.
constexpr const char* kTopKeys[] = {"frame",      "clock",   "rng",        "keys",    "globals",
                                    "per_player", "players", "celestials", "enemies", "shots",
                                    "explosions", "debris",  "modules"};

// What the snapshot keeps besides the game's own globals.
struct Record {
  long long frame = 0;    // frames of play ended since the program started
  std::vector<int> keys;  // held as that frame began
};
// The frame count and start keys, written into every line and overwritten by every line read.
Record record;
LineFile snapshot_file;

// ---- Writing ----

// Builds one line: keys, values and brackets, with ", " between the members of an object or array.
class Line {
 public:
  // comma_ is true after a value or a Close, so the next item gets ", "; after Key or Open it is
  // false, so nothing separates. For example, Open('{'), Key("a"), Int(1), Key("b"), Open('['),
  // Int(2), Int(3), Close(']'), Close('}') gives {"a": 1, "b": [2, 3]}.
  void Key(const char* name) {
    Separate();
    s_ += '"';
    s_ += name;
    s_ += "\": ";
    comma_ = false;  // its value follows directly
  }
  void Int(long long v) {
    Separate();
    s_ += std::to_string(v);
    comma_ = true;
  }
  // %.9g gives back the same 32-bit float when read; NaN and infinities are not JSON numbers.
  void Real(float v) {
    // A null written here is refused by Reader::Real as not a number, so a line holding a NaN or
    // infinite float cannot be restored.
    char buf[32] = "null";
    if (std::isfinite(v)) std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    Raw(buf);
  }
  // The clock and the times kept with it are 64-bit: the shortest text that reads back the same.
  void Wide(double v) {
    char buf[40] = "null";
#ifdef __EMSCRIPTEN__
    // The browser's C++ library has no floating-point to_chars: the fewest digits that read back.
    for (int digits = 1; std::isfinite(v) && digits <= 17; ++digits) {
      std::snprintf(buf, sizeof buf, "%.*g", digits, v);
      if (std::strtod(buf, nullptr) == v) break;
    }
#else
    // to_chars without a precision gives the shortest text that reads back the same; the last byte
    // is kept for the '\0'.
    if (std::isfinite(v)) *std::to_chars(buf, buf + sizeof buf - 1, v).ptr = '\0';
#endif
    Raw(buf);
  }
  void Text(const char* v) {
    Separate();
    s_ += '"';
    s_ += v;
    s_ += '"';
    comma_ = true;
  }
  void Open(char c) {
    Separate();
    s_ += c;
    comma_ = false;
  }
  void Close(char c) {
    s_ += c;
    comma_ = true;
  }
  std::string Take() { return std::move(s_); }

 private:
  void Raw(const char* v) {
    Separate();
    s_ += v;
    comma_ = true;
  }
  void Separate() {
    if (comma_) s_ += ", ";
  }
  std::string s_;
  bool comma_ = false;
};

template <typename R, size_t F>
void WriteFields(Line& out, const R& r, const Field<R> (&fields)[F], int index) {
  out.Open('{');
  if (index > 0) {
    out.Key("i");
    out.Int(index);
  }
  for (const Field<R>& f : fields) {
    out.Key(f.name);
    if (f.real)
      out.Real(r.*f.real);
    else
      out.Int(r.*f.whole);
  }
  out.Close('}');
}

// Elements 1..count; only those whose activity slot is set when active is given.
template <typename R, size_t F>
void WriteTable(Line& out, const char* name, const R* records, int count, const Field<R> (&fields)[F],
                std::type_identity_t<int32_t R::*> active) {
  // type_identity_t keeps active out of the deduction of R, so nullptr can be passed for tables
  // without an activity slot.
  out.Key(name);
  out.Open('[');
  for (int i = 1; i <= count; ++i)
    if (!active || records[i].*active != 0) WriteFields(out, records[i], fields, i);
  out.Close(']');
}

// ---- Reading ----

class Reader {
 public:
  // The first fault, as "where: what"; each failing check sets it once and returns false, so it
  // never gets overwritten.
  std::string error;

  bool Fail(const std::string& where, const std::string& what) {
    error = where + ": " + what;
    return false;
  }

  // obj must be an object whose keys are exactly the names given (plus "i" when indexed).
  template <typename Names>
  bool ExactKeys(const JsonValue& obj, const std::string& where, const Names& names, bool indexed) {
    if (obj.type != JType::kObject) return Fail(where, "not an object");
    // One key per name, plus "i" when indexed.
    size_t expected = indexed ? 1 : 0;
    for (const auto& n : names) {
      if (!obj.Find(NameOf(n))) return Fail(where, std::string("\"") + NameOf(n) + "\" is missing");
      ++expected;
    }
    // Every name has been found, so only a differing count can mean a stray key; the loop names
    // the first one it meets.
    if (obj.fields.size() != expected) {
      for (const auto& [key, value] : obj.fields) {
        bool known = indexed && key == "i";
        for (const auto& n : names) known = known || key == NameOf(n);
        if (!known) return Fail(where, "unknown key \"" + key + "\"");
      }
    }
    return true;
  }

  bool Int(const JsonValue& v, const std::string& where, long long lo, long long hi, long long& out) {
    const std::string& t = v.text;
    // An optional minus and then digits only: "12" and "-3" pass, while "1.0", "1e3" and "+4" are
    // "not an integer". At most 19 characters are allowed.
    const size_t digits = !t.empty() && t[0] == '-' ? 1 : 0;
    if (v.type != JType::kNumber || t.find_first_not_of("0123456789", digits) != std::string::npos ||
        t.size() > 19)
      return Fail(where, "not an integer");
    out = std::strtoll(t.c_str(), nullptr, 10);
    if (out < lo || out > hi)
      return Fail(where,
                  std::to_string(out) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return true;
  }
  bool Int32(const JsonValue& v, const std::string& where, int32_t lo, int32_t hi, int32_t& out) {
    long long n = 0;
    if (!Int(v, where, lo, hi, n)) return false;
    // Int has already kept n within lo to hi, which are int32_t values.
    out = static_cast<int32_t>(n);
    return true;
  }
  bool Real(const JsonValue& v, const std::string& where, float& out) {
    if (v.type != JType::kNumber) return Fail(where, "not a number");
    const float f = std::strtof(v.text.c_str(), nullptr);
    // The negated comparison refuses NaN and infinity as well; strtof turns "1e40" into infinity,
    // which is refused.
    if (!(std::fabs(f) <= kRealLimit)) return Fail(where, v.text + " is beyond +-1e9");
    out = f;
    return true;
  }
  bool Wide(const JsonValue& v, const std::string& where, double& out) {
    if (v.type != JType::kNumber) return Fail(where, "not a number");
    const double d = std::strtod(v.text.c_str(), nullptr);
    if (!(std::fabs(d) <= kRealLimit)) return Fail(where, v.text + " is beyond +-1e9");
    out = d;
    return true;
  }

  template <typename R, size_t F>
  bool Fields(const JsonValue& obj, const std::string& where, R& r, const Field<R> (&fields)[F],
              bool indexed) {
    if (!ExactKeys(obj, where, fields, indexed)) return false;
    for (const Field<R>& f : fields) {
      const JsonValue& v = *obj.Find(f.name);
      const std::string at = where + " \"" + f.name + "\"";
      // The location names the element and field, such as enemies i=3 "x".
      if (f.real ? !Real(v, at, r.*f.real) : !Int32(v, at, f.lo, f.hi, r.*f.whole)) return false;
    }
    return true;
  }

  // With active: the listed elements (ascending "i"), every other element freed. Without: every
  // element 1..count, in order.
  template <typename R, size_t F>
  bool Table(const JsonValue& root, const char* name, R* records, int count, const Field<R> (&fields)[F],
             std::type_identity_t<int32_t R::*> active) {
    const JsonValue& list = *root.Find(name);
    if (list.type != JType::kArray) return Fail(name, "not an array");
    // Without an activity slot, the line must list every element.
    if (!active && list.items.size() != static_cast<size_t>(count))
      return Fail(name, "needs all " + std::to_string(count) + " elements");
    // With an activity slot, every element is first reset to R(), so an element the line leaves
    // out keeps none of its old contents.
    if (active)
      for (int i = 1; i <= count; ++i) records[i] = R();
    long long last = 0;
    for (size_t k = 0; k < list.items.size(); ++k) {
      const JsonValue& item = list.items[k];
      const std::string where = std::string(name) + " entry " + std::to_string(k + 1);
      const JsonValue* index = item.type == JType::kObject ? item.Find("i") : nullptr;
      if (!index) return Fail(where, "\"i\" is missing");
      long long i = 0;
      // Ascending; without active, exactly k + 1.
      if (!Int(*index, where + " \"i\"", last + 1, active ? count : static_cast<long long>(k + 1), i))
        return false;
      last = i;
      if (!Fields(item, std::string(name) + " i=" + std::to_string(i), records[i], fields, true))
        return false;
    }
    return true;
  }

  // NameOf lets ExactKeys take kTopKeys' plain strings as well as Field, Global and PerPlayer
  // lists.
  static const char* NameOf(const char* n) { return n; }
  template <typename T>
  static const char* NameOf(const T& t) {
    return t.name;
  }
};

// Exactly SnapshotLine's "%016llx" form; 16 hex digits always fit a uint64_t.
bool ReadRandomState(Reader& in, const JsonValue& v, uint64_t& out) {
  if (v.type != JType::kString || v.text.size() != 16 ||
      v.text.find_first_not_of("0123456789abcdef") != std::string::npos)
    return in.Fail("rng", "not 16 lower-case hex digits");
  out = std::strtoull(v.text.c_str(), nullptr, 16);
  return true;
}

bool ReadKeys(Reader& in, const JsonValue& v, std::vector<int>& out) {
  if (v.type != JType::kArray) return in.Fail("keys", "not an array");
  out.clear();
  for (const JsonValue& item : v.items) {
    long long code = 0;
    // Codes must rise strictly from 1 up to kKeyCount - 1: [3, 7] reads, but [7, 3] and [3, 3] do
    // not. An empty array means no key was held.
    if (!in.Int(item, "keys", out.empty() ? 1 : out.back() + 1, platform::kKeyCount - 1, code)) return false;
    out.push_back(static_cast<int>(code));
  }
  return true;
}

bool ReadGlobals(Reader& in, const JsonValue& root) {
  const JsonValue& obj = *root.Find("globals");
  if (!in.ExactKeys(obj, "globals", Globals(), false)) return false;
  for (const Global& g : Globals()) {
    // ExactKeys has proved every name present, so Find cannot return null here.
    const JsonValue& v = *obj.Find(g.name);
    const std::string at = std::string("globals \"") + g.name + "\"";
    if (g.whole  ? !in.Int32(v, at, g.lo, g.hi, *g.whole)
        : g.real ? !in.Real(v, at, *g.real)
                 : !in.Wide(v, at, *g.wide))
      return false;
  }
  return true;
}

bool ReadPerPlayer(Reader& in, const JsonValue& root) {
  const JsonValue& obj = *root.Find("per_player");
  if (!in.ExactKeys(obj, "per_player", PerPlayerArrays(), false)) return false;
  for (const PerPlayer& a : PerPlayerArrays()) {
    const JsonValue& v = *obj.Find(a.name);
    const std::string at = std::string("per_player \"") + a.name + "\"";
    // Element p - 1 of the JSON array goes to index p.
    if (v.type != JType::kArray || v.items.size() != kMaxPlayers) return in.Fail(at, "needs 2 elements");
    for (int p = 1; p <= kMaxPlayers; ++p) {
      const JsonValue& e = v.items[p - 1];
      if (a.whole ? !in.Int32(e, at, -kIntLimit, kIntLimit, a.whole[p]) : !in.Real(e, at, a.real[p]))
        return false;
    }
  }
  return true;
}

bool ReadPlayers(Reader& in, const JsonValue& root) {
  const JsonValue& list = *root.Find("players");
  // Exactly kMaxPlayers objects, each without "i"; object p - 1 fills players[p].
  if (list.type != JType::kArray || list.items.size() != kMaxPlayers)
    return in.Fail("players", "needs 2 elements");
  for (int p = 1; p <= kMaxPlayers; ++p)
    if (!in.Fields(list.items[p - 1], "players element " + std::to_string(p), world.players[p], kPlayerFields,
                   false))
      return false;
  return true;
}

// Reads the whole line into the globals; on a fault they are left half written (the caller rolls
// back). The random state and the clock come back through rng and clock, applied by the caller.
bool ReadLine(Reader& in, const std::string& line, uint64_t& rng, double& clock) {
  JsonValue root;
  std::string parse_error;
  if (!ParseJson(line, root, parse_error)) return in.Fail("not a JSON line", parse_error);
  if (!in.ExactKeys(root, "snapshot", kTopKeys, false)) return false;
  // frame goes up to 2^53, the largest range in which every integer is exact as a double.
  if (!in.Int(*root.Find("frame"), "frame", 0, 1LL << 53, record.frame)) return false;
  // clock and rng are only read into the out-parameters here; Restore applies them once the whole
  // line has passed.
  if (!in.Wide(*root.Find("clock"), "clock", clock)) return false;
  if (clock < 0) return in.Fail("clock", "negative");
  if (!ReadRandomState(in, *root.Find("rng"), rng) || !ReadKeys(in, *root.Find("keys"), record.keys))
    return false;
  if (!ReadGlobals(in, root) || !ReadPerPlayer(in, root) || !ReadPlayers(in, root)) return false;
  // Checked after the globals, since it needs both stage and game_mode from the same line.
  if (world.stage == 0 && world.game_mode != 2) return in.Fail("stage", "0 only in a head-on-head game");
  CombatTables& t = state::tables;
  return in.Table(root, "celestials", world.celestials, kCelestialCount, kCelestialFields, nullptr) &&
         in.Table(root, "enemies", t.enemies, state::kEnemyCount, kEnemyFields, nullptr) &&
         in.Table(root, "shots", t.shots, state::kShotCount, kShotFields, &ShotRecord::active) &&
         in.Table(root, "explosions", t.explosions, state::kExplosionCount, kExplosionFields,
                  &ExplosionRecord::active) &&
         in.Table(root, "debris", t.debris, state::kDebrisCount, kDebrisFields, &DebrisRecord::active) &&
         in.Table(root, "modules", t.modules, state::kModuleCount, kModuleFields, &ModuleRecord::active);
}

// Every global a line writes to, kept so that a refused or checked line can be undone.
struct Saved {
  // Each member copies its global when a Saved is built, so building one records the state before
  // ReadLine.
  World world_state = world;
  CombatTables tables_state = state::tables;
  Settings settings_state = settings;
  render::Presentation presentation_state = render::presentation;
  Record record_state = record;
  void Put() const {
    world = world_state;
    state::tables = tables_state;
    settings = settings_state;
    render::presentation = presentation_state;
    record = record_state;
  }
};

bool Restore(const std::string& line, std::string& error, bool keep) {
  // Held through a unique_ptr, so the copies live on the heap rather than the stack.
  const auto saved = std::make_unique<Saved>();
  Reader in;
  uint64_t rng = 0;
  double clock = 0;
  const bool ok = ReadLine(in, line, rng, clock);
  if (!ok) error = in.error;
  // The copy is put back on any fault and also after a successful check, so CheckSnapshot leaves
  // the game as it found it. Only a kept line sets the random state and the clock.
  if (!ok || !keep) {
    saved->Put();
    return ok;
  }
  platform::SetRandomState(rng);
  platform::SetClock(clock);
  return true;
}

}  // namespace

bool OpenSnapshot(const std::string& path) {
  // The frame count starts again from 0 for the new file.
  record.frame = 0;
  return snapshot_file.Open(path);
}

int CloseSnapshot() { return snapshot_file.Close(); }

void NoteFrameStartKeys() {
  // At most kKeyCount codes; the n that HeldKeys reports are kept.
  int codes[platform::kKeyCount];
  const int n = input::HeldKeys(codes, platform::kKeyCount);
  record.keys.assign(codes, codes + n);
}

void WriteSnapshotFrame() {
  // Incremented before the line is built, so the first frame's line carries frame 1.
  ++record.frame;
  if (frame_listener) frame_listener(record.frame);
  // While frames are held, the line goes to EndHeldFrame instead of the file. It gets nullptr when
  // no snapshot file is open, and then no line is built at all.
  if (HoldingFrameLines()) {
    const std::string line = snapshot_file.Stream() ? SnapshotLine() : "";
    EndHeldFrame(snapshot_file.Stream() ? &line : nullptr);
    return;
  }
  if (snapshot_file.Stream()) snapshot_file.WriteLine(SnapshotLine());
}

void SetFrameListener(FrameListener listener) { frame_listener = listener; }

// Writes the given line to the file directly, whether frames are held or not.
void WriteSnapshotLine(const std::string& line) { snapshot_file.WriteLine(line); }

// Pairs with RestoreFrameCount so a rolled-back frame gets its number and start keys back.
FrameCount CurrentFrameCount() { return {record.frame, record.keys}; }

void RestoreFrameCount(const FrameCount& count) {
  record.frame = count.frame;
  record.keys = count.start_keys;
}

std::string SnapshotLine() {
  const CombatTables& t = state::tables;
  Line out;
  out.Open('{');
  out.Key("frame");
  out.Int(record.frame);
  out.Key("clock");
  // Written at full double precision; RestoreSnapshot hands it back to SetClock.
  out.Wide(platform::Now());
  char rng[24];
  // Zero-padded to 16 lower-case hex digits, the only form ReadRandomState accepts.
  std::snprintf(rng, sizeof rng, "%016llx", static_cast<unsigned long long>(platform::RandomState()));
  out.Key("rng");
  out.Text(rng);
  out.Key("keys");
  out.Open('[');
  for (int k : record.keys) out.Int(k);
  out.Close(']');

  out.Key("globals");
  out.Open('{');
  for (const Global& g : Globals()) {
    out.Key(g.name);
    if (g.whole)
      out.Int(*g.whole);
    else if (g.real)
      out.Real(*g.real);
    else
      out.Wide(*g.wide);
  }
  out.Close('}');

  out.Key("per_player");
  out.Open('{');
  for (const PerPlayer& a : PerPlayerArrays()) {
    out.Key(a.name);
    out.Open('[');
    for (int p = 1; p <= kMaxPlayers; ++p) a.whole ? out.Int(a.whole[p]) : out.Real(a.real[p]);
    out.Close(']');
  }
  out.Close('}');

  out.Key("players");
  out.Open('[');
  // Players are written without "i", as ReadPlayers expects.
  for (int p = 1; p <= kMaxPlayers; ++p) WriteFields(out, world.players[p], kPlayerFields, 0);
  out.Close(']');
  WriteTable(out, "celestials", world.celestials, kCelestialCount, kCelestialFields, nullptr);
  WriteTable(out, "enemies", t.enemies, state::kEnemyCount, kEnemyFields, nullptr);
  WriteTable(out, "shots", t.shots, state::kShotCount, kShotFields, &ShotRecord::active);
  WriteTable(out, "explosions", t.explosions, state::kExplosionCount, kExplosionFields,
             &ExplosionRecord::active);
  WriteTable(out, "debris", t.debris, state::kDebrisCount, kDebrisFields, &DebrisRecord::active);
  WriteTable(out, "modules", t.modules, state::kModuleCount, kModuleFields, &ModuleRecord::active);
  // Closes the top object; the text has no line break, which LineFile's WriteLine adds or not.
  out.Close('}');
  return out.Take();
}

// Reads the line into the game, and on success sets the random state and the clock from it.
bool RestoreSnapshot(const std::string& line, std::string& error) { return Restore(line, error, true); }

// Reads the line fully and then undoes everything, so only the verdict and the error remain.
bool CheckSnapshot(const std::string& line, std::string& error) { return Restore(line, error, false); }

}  // namespace record
