// Snapshots: every frame's whole state as a JSON line, read back exactly, and damaged lines refused
// (play resumed from a line by the program is snapshot_program_test.cpp).
#include "record/snapshot.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "frontend/story_session.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "game/play_frame.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "record/json_reader.h"
#include "record/snapshot_fixture.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace {

using record::JsonValue;
using state::world;
using namespace record_test;

// Records are plain structs of 32-bit members (int32_t or float), with no padding.
template <typename R>
constexpr size_t Members() {
  static_assert(std::is_trivially_copyable_v<R> && sizeof(R) % sizeof(uint32_t) == 0);
  return sizeof(R) / sizeof(uint32_t);
}

// Gives every member of r a number of its own, counting on from next: small positive numbers,
// within every limit whether a member reads them as an int32 or as a (subnormal) float.
template <typename R>
void FillDistinct(R& r, uint32_t& next) {
  uint32_t words[Members<R>()];
  for (uint32_t& w : words) w = next++;
  std::memcpy(&r, words, sizeof r);
}

// Frees every element of a table that lists its active elements only, then fills the first, a
// middle and the last one (their activity slots become non-zero).
template <typename R>
void FillSome(R* records, int count, uint32_t& next) {
  for (int i = 1; i <= count; ++i) records[i] = R();
  for (int i : {1, count / 2, count}) FillDistinct(records[i], next);
}

// Expects two records to hold the same bytes, naming the first member (by its place) that differs.
template <typename R>
void ExpectSameRecord(const char* table, int index, const R& expected, const R& actual) {
  uint32_t want[Members<R>()], got[Members<R>()];
  std::memcpy(want, &expected, sizeof expected);
  std::memcpy(got, &actual, sizeof actual);
  for (size_t k = 0; k < Members<R>(); ++k) {
    if (want[k] == got[k]) continue;
    ADD_FAILURE() << table << " element " << index << ": member " << k + 1 << " of " << Members<R>()
                  << " came back as " << got[k] << ", not " << want[k];
    return;
  }
}

TEST(SnapshotTest, EveryLineReadsBackToTheSameLine) {
  const std::vector<std::string>& lines = FlightLines();
  ASSERT_GT(lines.size(), 150u);
  // The run must fill the tables the line lists only while active, or the check proves little.
  size_t shots = 0, explosions = 0, debris = 0;
  for (const std::string& line : lines) {
    const JsonValue v = Parse(line);
    shots = std::max(shots, v.Find("shots")->items.size());
    explosions = std::max(explosions, v.Find("explosions")->items.size());
    debris = std::max(debris, v.Find("debris")->items.size());
  }
  EXPECT_GT(shots, 3u);
  EXPECT_GT(explosions, 3u);
  EXPECT_GT(debris, 0u);

  // Restore the lines out of order, so each read must really replace the state before it.
  for (int players : {1, 2}) {
    const std::vector<std::string>& run = FlightLines(players);
    for (size_t k = run.size(); k-- > 0;) {
      SCOPED_TRACE(std::to_string(players) + " players, line " + std::to_string(k + 1));
      std::string error;
      ASSERT_TRUE(record::RestoreSnapshot(run[(k * 7) % run.size()], error)) << error;
      EXPECT_EQ(record::SnapshotLine(), run[(k * 7) % run.size()]);
    }
  }
}

TEST(SnapshotTest, AwkwardValuesSurviveTheRoundTripBitForBit) {
  game_test::StartHeadless();
  const float floats[] = {0.1f,          -0.0f,       1e-7f,       1.17549435e-38f,
                          1.4e-45f,      16777217.0f, 3.14159274f, std::nextafter(1.0f, 2.0f),
                          -999999936.0f, 2399.99976f};
  const int32_t ints[] = {0, -1, 1000000000, -1000000000, 7};
  state::PlayerShip& ship = world.players[2];
  state::ModuleRecord& module = state::tables.modules[20];
  module.active = 1;
  world.player_count = 1;
  world.game_mode = 1;
  world.stage = 1;
  state::settings.game_speed = 33;
  render::presentation.last_frame_time = 1.0 / 3.0;
  world.second_mark = 12;
  platform::SetRandomState(0xfedcba9876543210ull);
  platform::SetVirtualClock(2.0 / 3.0);
  for (float f : floats) {
    for (int32_t n : ints) {
      SCOPED_TRACE(testing::Message() << f << " / " << n);
      ship.heading = f;
      module.y = -f;
      ship.score = n;
      const std::string line = record::SnapshotLine();
      ship.heading = 5;
      module.y = 5;
      ship.score = 5;
      std::string error;
      ASSERT_TRUE(record::RestoreSnapshot(line, error)) << error;
      EXPECT_EQ(std::memcmp(&ship.heading, &f, sizeof f), 0) << ship.heading;
      const float neg = -f;
      EXPECT_EQ(std::memcmp(&module.y, &neg, sizeof f), 0) << module.y;
      EXPECT_EQ(ship.score, n);
      EXPECT_EQ(render::presentation.last_frame_time, 1.0 / 3.0);
      EXPECT_EQ(platform::Now(), 2.0 / 3.0);
      EXPECT_EQ(platform::RandomState(), 0xfedcba9876543210ull);
      EXPECT_EQ(record::SnapshotLine(), line);
    }
  }
}

// The top-level names, the globals' and the per-player arrays' are the documented ones; a record
// starts with its index "i" where the table lists its elements by it (every member of every record
// is checked by the next test).
TEST(SnapshotTest, KeysAreExactlyTheDocumentedOnes) {
  const JsonValue v = Parse(FlightLines().at(40));
  auto keys = [](const JsonValue& object) {
    std::vector<std::string> names;
    for (const auto& [name, value] : object.fields) names.push_back(name);
    return names;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(keys(v), (Names{"frame", "clock", "rng", "keys", "globals", "per_player", "players", "celestials",
                            "enemies", "shots", "explosions", "debris", "modules"}));
  EXPECT_EQ(keys(*v.Find("globals")), (Names{"player_count",
                                             "current_player",
                                             "game_mode",
                                             "stage",
                                             "wave",
                                             "wave_cleared",
                                             "message_timer",
                                             "stage_seconds",
                                             "fps",
                                             "frame_count",
                                             "second_mark",
                                             "replay_mode",
                                             "vortex_x",
                                             "vortex_y",
                                             "tick2",
                                             "tick3",
                                             "tick4",
                                             "tick5",
                                             "tick6",
                                             "tick8",
                                             "tick200",
                                             "carrier_blast_timer",
                                             "game_speed",
                                             "graphic_mode",
                                             "show_fps",
                                             "screenshot_counter",
                                             "last_frame_time"}));
  EXPECT_EQ(keys(*v.Find("per_player")), (Names{"camera_x", "camera_y", "death_timer", "exit_timer",
                                                "stage_seconds_at_exit", "low_shield_armed"}));
  for (const auto& [name, list] : v.Find("per_player")->fields) {
    SCOPED_TRACE(name);
    EXPECT_EQ(list.items.size(), static_cast<size_t>(state::kMaxPlayers));
  }
  const struct {
    const char* table;
    int count;  // 0: the active elements only
    bool indexed;
  } tables[] = {
      {"players", state::kMaxPlayers, false},
      {"celestials", state::kCelestialCount, true},
      {"enemies", state::kEnemyCount, true},
      {"shots", 0, true},
      {"explosions", 0, true},
      {"debris", 0, true},
      {"modules", 0, true},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table);
    const JsonValue& list = *v.Find(t.table);
    if (t.count) {
      EXPECT_EQ(list.items.size(), static_cast<size_t>(t.count));
    }
    for (const JsonValue& item : list.items) {
      const Names names = keys(item);
      EXPECT_EQ(!names.empty() && names[0] == "i", t.indexed);
      if (t.count == 0) {
        EXPECT_EQ(item.Find("active")->text, "1");
      }
    }
  }
  EXPECT_EQ(v.Find("frame")->text, "41");
  EXPECT_EQ(v.Find("rng")->text.size(), 16u);
}

// Every member of every record type a line holds is written and read back: each member gets a
// value of its own, the line is written, the records are cleared and the line read; every record
// must come back whole. A member the writer or the reader leaves out stays cleared.
TEST(SnapshotTest, EveryMemberOfEveryRecordIsWrittenAndReadBack) {
  const std::string base = FlightLines().at(40);
  game_test::StartHeadless();
  std::string error;
  ASSERT_TRUE(record::RestoreSnapshot(base, error)) << error;  // globals the reader accepts
  state::CombatTables& t = state::tables;
  uint32_t next = 1000;
  for (int p = 1; p <= state::kMaxPlayers; ++p) FillDistinct(world.players[p], next);
  for (int i = 1; i <= state::kCelestialCount; ++i) FillDistinct(world.celestials[i], next);
  for (int i = 1; i <= state::kEnemyCount; ++i) FillDistinct(t.enemies[i], next);
  // The tables that list their active elements only: the first, a middle and the last element.
  FillSome(t.shots, state::kShotCount, next);
  FillSome(t.explosions, state::kExplosionCount, next);
  FillSome(t.debris, state::kDebrisCount, next);
  FillSome(t.modules, state::kModuleCount, next);
  const auto world_before = std::make_unique<state::World>(world);
  const auto tables_before = std::make_unique<state::CombatTables>(t);
  const std::string line = record::SnapshotLine();
  // One key a member (after the index "i" where there is one), the same in every element.
  const JsonValue v = Parse(line);
  const struct {
    const char* table;
    size_t keys;
  } tables[] = {
      {"players", Members<state::PlayerShip>()},
      {"celestials", Members<state::CelestialBody>() + 1},
      {"enemies", Members<state::EnemyRecord>() + 1},
      {"shots", Members<state::ShotRecord>() + 1},
      {"explosions", Members<state::ExplosionRecord>() + 1},
      {"debris", Members<state::DebrisRecord>() + 1},
      {"modules", Members<state::ModuleRecord>() + 1},
  };
  for (const auto& k : tables) {
    SCOPED_TRACE(k.table);
    const JsonValue& list = *v.Find(k.table);
    ASSERT_FALSE(list.items.empty());
    for (const JsonValue& item : list.items) {
      EXPECT_EQ(item.fields.size(), k.keys);
      ASSERT_EQ(item.fields.size(), list.items[0].fields.size());
      for (size_t f = 0; f < item.fields.size(); ++f)
        EXPECT_EQ(item.fields[f].first, list.items[0].fields[f].first);
    }
  }

  for (int p = 1; p <= state::kMaxPlayers; ++p) world.players[p] = {};
  for (int i = 1; i <= state::kCelestialCount; ++i) world.celestials[i] = {};
  t.Reset();
  ASSERT_TRUE(record::RestoreSnapshot(line, error)) << error;

  for (int p = 1; p <= state::kMaxPlayers; ++p)
    ExpectSameRecord("players", p, world_before->players[p], world.players[p]);
  for (int i = 1; i <= state::kCelestialCount; ++i)
    ExpectSameRecord("celestials", i, world_before->celestials[i], world.celestials[i]);
  for (int i = 1; i <= state::kEnemyCount; ++i)
    ExpectSameRecord("enemies", i, tables_before->enemies[i], t.enemies[i]);
  for (int i = 1; i <= state::kShotCount; ++i)
    ExpectSameRecord("shots", i, tables_before->shots[i], t.shots[i]);
  for (int i = 1; i <= state::kExplosionCount; ++i)
    ExpectSameRecord("explosions", i, tables_before->explosions[i], t.explosions[i]);
  for (int i = 1; i <= state::kDebrisCount; ++i)
    ExpectSameRecord("debris", i, tables_before->debris[i], t.debris[i]);
  for (int i = 1; i <= state::kModuleCount; ++i)
    ExpectSameRecord("modules", i, tables_before->modules[i], t.modules[i]);
}

TEST(SnapshotTest, DamagedLinesAreRefusedAndChangeNothing) {
  const std::string good = FlightLines().at(60);
  std::string error;
  ASSERT_TRUE(record::RestoreSnapshot(good, error)) << error;
  const JsonValue v = Parse(good);
  // The line with the first value of key after the first appearance of within replaced by to.
  auto with = [&](const std::string& key, const std::string& to, const std::string& within = "") {
    std::string line = good;
    const size_t at = line.find("\"" + key + "\": ", within.empty() ? 0 : line.find("\"" + within + "\": "));
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos) return line;
    const size_t start = at + key.size() + 4;
    line.replace(start, line.find_first_of(",]}", start) - start, to);
    return line;
  };
  const std::string first_shot_i = v.Find("shots")->items.at(0).Find("i")->text;
  const struct {
    std::string line;
    const char* reason;  // a part of the message
  } cases[] = {
      {good.substr(0, good.size() / 2), "column"},
      {good + "x", "text after the value"},
      {"", "a value is missing"},
      {"[" + good + "]", "not an object"},
      {std::string(40, '[') + std::string(40, ']'), "nested too deeply"},
      {with("stage", "9"), "globals \"stage\": 9 is outside 0..5"},
      {with("stage", "2.0"), "not an integer"},
      {with("stage", "\"2\""), "not an integer"},
      {with("stage", "2, \"stage\": 2"), "twice"},
      {with("stage", "2, \"weather\": 1"), "unknown key \"weather\""},
      {with("vortex_x", "1e12"), "beyond"},
      {with("vortex_x", "null"), "not a number"},
      {with("heading", "-1e10", "players"), "players element 1 \"heading\""},
      {with("frame", "-1"), "frame"},
      {with("clock", "-0.5"), "clock"},
      {with("rng", "\"12345\""), "rng"},
      {with("rng", "\"0123456789ABCDEF\""), "rng"},
      {with("keys", "[200"), "keys"},
      {with("keys", "[72, 72"), "keys"},
      {with("camera_x", "[1, 2, 3"), "per_player \"camera_x\": needs 2 elements"},
      {with("i", "2", "enemies"), "enemies entry 1 \"i\""},
      {with("kind", "2.5", "enemies"), "enemies i=1 \"kind\""},
      {with("i", "101", "shots"), "shots entry 1 \"i\""},
      {with("i", "0", "shots"), "shots entry 1 \"i\""},
      {with("i", first_shot_i + ", \"i\": 1", "shots"), "twice"},
      {with("players", "[{}, {\"alive\": 1"), "players: needs 2 elements"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 200));
    error.clear();
    EXPECT_FALSE(record::RestoreSnapshot(c.line, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(record::SnapshotLine(), good);
  }
}

// Values a line may hold within its ranges must not break the game: restore an extreme into one
// field at a time and play a few frames.
TEST(SnapshotTest, ExtremeValuesInRangeDoNotBreakTheGame) {
  std::string line = FlightLines().at(60);
  std::string error;
  InGameDir in_game_dir;
  game_test::StartHeadless();
  ASSERT_TRUE(record::RestoreSnapshot(line, error)) << error;
  // One element in every table that lists active elements only, so that their fields are covered.
  state::CombatTables& t = state::tables;
  t.shots[1] = {1000, 1000, 3, 1, 3, 40, 3, 90, 0, 1};
  t.explosions[1] = {1000, 1000, 1, 2, 0, 5};
  t.debris[1] = {1000, 1000, 1, 1, 1, 6, 45};
  t.modules[1] = {1000, 1000, 1, 1};
  line = record::SnapshotLine();
  const JsonValue v = Parse(line);
  const char* objects[] = {"globals", "per_player", "players", "celestials", "enemies",
                           "shots",   "explosions", "debris",  "modules"};
  int runs = 0;
  for (const char* table : objects) {
    const JsonValue& t = *v.Find(table);
    const JsonValue& first = t.type == JsonValue::Type::kArray ? t.items.at(0) : t;
    for (const auto& [name, value] : first.fields) {
      if (name == "i") continue;
      for (const char* extreme : {"1000000000", "-1000000000", "0"}) {
        // Replace the first occurrence of the field inside this table's text.
        std::string damaged = line;
        const size_t at_table = damaged.find("\"" + std::string(table) + "\": ");
        const size_t at = damaged.find("\"" + name + "\": ", at_table);
        ASSERT_NE(at, std::string::npos);
        const size_t start = at + name.size() + 4;
        const bool list = damaged[start] == '[';
        const size_t end = damaged.find_first_of(list ? "]" : ",}", start);
        damaged.replace(start, end - start + (list ? 1 : 0),
                        list ? std::string("[") + extreme + ", " + extreme + "]" : std::string(extreme));
        SCOPED_TRACE(std::string(table) + " " + name + " = " + extreme);
        if (!record::RestoreSnapshot(damaged, error)) continue;  // out of the field's range: refused
        for (int frame = 0; frame < 3; ++frame) game::PlayFrame();
        ++runs;
      }
    }
  }
  EXPECT_GT(runs, 200);
}

TEST(SnapshotJsonTest, ReadsStrictJson) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"{\"a\": [1, -2.5e3, 0, null, true, \"x\\\"y\"]}", true},
      {" 12 ", true},
      {"01", false},
      {"1.", false},
      {"-", false},
      {"1e", false},
      {"{\"a\" 1}", false},
      {"{\"a\": 1,}", false},
      {"[1 2]", false},
      {"\"open", false},
      {"\"\\u0041\"", false},
      {"nul", false},
      {"{}", true},
      {"[]", true},
  };
  for (const auto& c : cases) {
    JsonValue v;
    std::string error;
    EXPECT_EQ(record::ParseJson(c.text, v, error), c.ok) << c.text << " " << error;
  }
  JsonValue v;
  std::string error;
  ASSERT_TRUE(record::ParseJson("{\"a\": [1, -2.5e3], \"b\": \"x\\\"y\"}", v, error));
  EXPECT_EQ(v.Find("a")->items.at(1).text, "-2.5e3");
  EXPECT_EQ(v.Find("b")->text, "x\"y");
  EXPECT_EQ(v.Find("c"), nullptr);
}

}  // namespace
