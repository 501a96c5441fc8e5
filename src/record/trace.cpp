/*
 * Writes one JSON object per frame of play: the frame count, the clock, world globals, each
 * player's ship fields and counts of active table records. WriteTraceFrame writes the line
 * straight into the trace file's stream. While frame lines are held back, it writes into a memory
 * stream instead and passes the text, without its newline, to HoldTraceLine; WriteTraceLine later
 * writes such a line out. OpenTrace resets frames_traced, and network play reads and sets it back
 * through TracedFrames and SetTracedFrames.
 */
#include "record/trace.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/files.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "record/held_frames.h"
#include "record/line_file.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace record {

using state::kMaxPlayers;
using state::PlayerShip;
using state::world;

namespace {

LineFile trace_file;
// Incremented as each line is built, so the first line carries frame 1; held lines advance it too.
long long frames_traced = 0;

// Floats as JSON numbers; a value that is not a number becomes null so the line stays JSON.
void Num(std::FILE* f, const char* name, double v, bool comma = true) {
  if (std::isfinite(v))
    std::fprintf(f, "\"%s\": %.9g", name, v);
  else
    std::fprintf(f, "\"%s\": null", name);
  // The last field of an object passes comma = false so no trailing comma breaks the JSON.
  if (comma) std::fputs(", ", f);
}

void Int(std::FILE* f, const char* name, long long v, bool comma = true) {
  std::fprintf(f, "\"%s\": %lld", name, v);
  if (comma) std::fputs(", ", f);
}

void Player(std::FILE* f, int p) {
  const PlayerShip& s = world.players[p];
  std::fputc('{', f);
  Int(f, "alive", s.alive);
  Num(f, "x", s.x);
  Num(f, "y", s.y);
  Num(f, "heading", s.heading);
  Num(f, "speed", s.speed);
  Num(f, "shield", s.shield);
  Int(f, "shield_max", s.shield_max);
  Num(f, "battery_drain", s.battery_drain);
  Num(f, "battery_max", s.battery_max);
  Int(f, "weapon_level", s.weapon_level);
  Num(f, "turn_divisor", s.turn_divisor);
  Num(f, "thrust", s.thrust);
  Int(f, "score", s.score);
  Int(f, "reserve_energy", s.reserve_energy);
  Int(f, "shots_fired", s.shots_fired);
  Int(f, "frame", s.frame);
  Int(f, "exit_timer", world.exit_timer[p]);
  Int(f, "death_timer", world.death_timer[p], false);
  std::fputc('}', f);
}

template <typename Record, typename Active>
int CountActive(const Record* records, int count, Active active) {
  int n = 0;
  // Records are indexed 1..count, so each table needs count + 1 entries; slot 0 is never counted.
  for (int i = 1; i <= count; ++i)
    if (active(records[i]) != 0) ++n;
  return n;
}

}  // namespace

bool OpenTrace(const std::string& path) {
  frames_traced = 0;
  return trace_file.Open(path);
}

int CloseTrace() { return trace_file.Close(); }

long long TracedFrames() { return frames_traced; }

void SetTracedFrames(long long frames) { frames_traced = frames; }

void WriteTraceLine(const std::string& line) { trace_file.WriteLine(line); }

void WriteTraceFrame() {
  if (!trace_file.Stream()) return;
  // Held back (network play's rollback): the line goes to memory, without its newline.
  char* held_text = nullptr;
  size_t held_size = 0;
  // open_memstream fills held_text and held_size only once the stream is closed, which is why
  // fclose comes before the string is built.
  std::FILE* f = HoldingFrameLines() ? open_memstream(&held_text, &held_size) : trace_file.Stream();
  if (!f) return;
  const state::CombatTables& t = state::tables;
  std::fputc('{', f);
  Int(f, "frame", ++frames_traced);
  Num(f, "clock", platform::Now());
  Int(f, "game_mode", world.game_mode);
  Int(f, "player_count", world.player_count);
  Int(f, "stage", world.stage);
  Int(f, "wave", world.wave);
  Int(f, "message_timer", world.message_timer);
  Int(f, "stage_seconds", world.stage_seconds);
  std::fputs("\"players\": [", f);
  // Player slots are 1-based and capped at kMaxPlayers even when player_count is larger, so the
  // array never reads past the table.
  for (int p = 1; p <= world.player_count && p <= kMaxPlayers; ++p) {
    if (p > 1) std::fputs(", ", f);
    Player(f, p);
  }
  std::fputs("], ", f);
  Int(f, "enemies_alive",
      CountActive(t.enemies, state::kEnemyCount, [](const state::EnemyRecord& r) { return r.alive; }));
  Int(f, "shots_active",
      CountActive(t.shots, state::kShotCount, [](const state::ShotRecord& r) { return r.active; }));
  Int(f, "explosions_active",
      CountActive(t.explosions, state::kExplosionCount,
                  [](const state::ExplosionRecord& r) { return r.active; }));
  Int(f, "modules_active",
      CountActive(t.modules, state::kModuleCount, [](const state::ModuleRecord& r) { return r.active; }),
      false);
  std::fputs("}\n", f);
  // Only the file path returns here; a memory stream still has to be closed and freed below.
  if (f == trace_file.Stream()) return trace_file.LineWritten();
  std::fclose(f);
  std::string line(held_text, held_size);
  std::free(held_text);
  // The newline is dropped because WriteTraceLine adds it back when the held line is finally
  // written.
  if (!line.empty() && line.back() == '\n') line.pop_back();
  HoldTraceLine(std::move(line));
}

}  // namespace record
