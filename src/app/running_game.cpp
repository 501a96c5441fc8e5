/*
 * Turns the running game into a byte buffer and back, so that a host can hand its game to a
 * joining guest. Writer appends values as their raw bytes, bools as one byte, and texts as a
 * 32-bit length followed by the characters. Reader mirrors it and checks bounds. RunningGameBytes
 * and EnterRunningGame must handle the same fields in the same order, and raw copies need the same
 * layout on both sides, which the leading mark helps confirm. Reading fills fresh copies, and
 * these are applied only when every read and range check passes.
 */
#include "app/running_game.h"

#include <cstring>
#include <memory>
#include <type_traits>

#include "combat/combat.h"
#include "combat/enemy_kinds.h"
#include "frontend/front_state.h"
#include "game/frame_state.h"
#include "input/controls.h"
#include "record/recorder.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace app {
namespace {

// Texts of the front end (names, score lines, story lines) are short; longer ones are refused.
constexpr uint32_t kLongestText = 256;
// Typed characters waiting in the keyboard's queue.
constexpr uint32_t kMostChars = 1024;
// The recording so far travels along up to this size (a game of hours); a longer one stays behind.
constexpr uint32_t kLongestRecording = 512 * 1024;
// Marks the bytes as a running game of this layout; a stray buffer fails at once.
constexpr uint32_t kMark = 0x51474d31;

class Writer {
 public:
  template <typename T>
  void Plain(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Copies the value's bytes in this machine's byte order and layout, padding included.
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof value);
  }
  void Flag(bool b) { Plain<uint8_t>(b ? 1 : 0); }
  void Text(const std::string& s) {
    Plain(static_cast<uint32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  template <typename T>
  bool Plain(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    // pos_ never passes the size, so the subtraction cannot wrap; a short buffer fails without
    // moving pos_.
    if (bytes_.size() - pos_ < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + pos_, sizeof value);
    pos_ += sizeof value;
    return true;
  }
  // A bool from its byte: anything but 0 or 1 is refused (a bool must hold one of the two).
  bool Flag(bool& b) {
    uint8_t v = 0;
    if (!Plain(v) || v > 1) return false;
    b = v == 1;
    return true;
  }
  bool Text(std::string& s, uint32_t longest = kLongestText) {
    uint32_t n = 0;
    // A length over the limit, or over the bytes left, is refused before anything is copied.
    if (!Plain(n) || n > longest || n > bytes_.size() - pos_) return false;
    s.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  bool AtEnd() const { return pos_ == bytes_.size(); }

 private:
  // Only a reference: the bytes must outlive the Reader.
  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
};

// Both bounds are inclusive: Within(3, 0, 3) is true.
bool Within(long long v, long long low, long long high) { return v >= low && v <= high; }

// The fields of play that pick an element of a table, each within its table.
bool TableIndexesFit(const state::World& w, const state::CombatTables& t) {
  if (!Within(w.player_count, 0, state::kMaxPlayers) || !Within(w.current_player, 0, state::kMaxPlayers) ||
      !Within(w.game_mode, 0, state::kHeadOnHead) || !Within(w.stage, 0, state::kBossStage) ||
      !Within(w.wave, 0, 3) || !Within(t.dying_enemy, 0, state::kEnemyCount))
    return false;
  for (const state::EnemyRecord& e : t.enemies)
    if (!Within(e.kind, 0, combat::kKindCount)) return false;
  for (const state::ShotRecord& s : t.shots)
    if (!Within(s.kind, 0, combat::kCarrierFighterShot)) return false;
  return true;
}

void WriteKeyboard(Writer& out, const input::KeyboardState& k) {
  // The reader walks its own keys and taps, so both sides must have the same counts of each.
  for (bool held : k.keys) out.Flag(held);
  for (const input::KeyboardState::Tap& tap : k.taps) {
    out.Flag(tap.fresh);
    out.Flag(tap.pending);
    out.Flag(tap.read);
    out.Plain(tap.pages_at);
  }
  out.Plain(k.pages_now);
  out.Plain(static_cast<uint32_t>(k.chars.size()));
  for (int c : k.chars) out.Plain(static_cast<int32_t>(c));
}

bool ReadKeyboard(Reader& in, input::KeyboardState& k) {
  for (bool& held : k.keys)
    if (!in.Flag(held)) return false;
  for (input::KeyboardState::Tap& tap : k.taps)
    if (!in.Flag(tap.fresh) || !in.Flag(tap.pending) || !in.Flag(tap.read) || !in.Plain(tap.pages_at))
      return false;
  uint32_t chars = 0;
  // The character count is capped before the loop, so a damaged count cannot make it run long.
  if (!in.Plain(k.pages_now) || !in.Plain(chars) || chars > kMostChars) return false;
  k.chars.clear();
  for (uint32_t i = 0; i < chars; ++i) {
    int32_t c = 0;
    // Each queued character must be a byte value from 0 to 255.
    if (!in.Plain(c) || !Within(c, 0, 255)) return false;
    k.chars.push_back(c);
  }
  return true;
}

void WriteFront(Writer& out, const frontend::FrontState& f) {
  out.Plain(f.menu_selection);
  out.Plain(f.key_latch);
  out.Plain(f.glow_levels);
  out.Plain(f.equipment_dim);
  out.Flag(f.controls_note_seen);
  // ReadFront walks these fixed lists in the same order, so their lengths must agree on both
  // sides.
  for (const std::string& s : f.hs_lines) out.Text(s);
  out.Plain(f.hs_scores);
  for (const std::string& s : f.name_chars) out.Text(s);
  out.Text(f.entered_name);
  for (const std::string& s : f.story_lines) out.Text(s);
}

bool ReadFront(Reader& in, frontend::FrontState& f) {
  bool ok = in.Plain(f.menu_selection) && in.Plain(f.key_latch) && in.Plain(f.glow_levels) &&
            in.Plain(f.equipment_dim) && in.Flag(f.controls_note_seen);
  // Once ok is false, && skips the remaining reads, so the first failure ends reading.
  for (std::string& s : f.hs_lines) ok = ok && in.Text(s);
  ok = ok && in.Plain(f.hs_scores);
  for (std::string& s : f.name_chars) ok = ok && in.Text(s);
  ok = ok && in.Text(f.entered_name);
  for (std::string& s : f.story_lines) ok = ok && in.Text(s);
  // The selection picks a glow level (and a menu line) by number.
  return ok && Within(f.menu_selection, 0, 10);
}

}  // namespace

std::vector<uint8_t> RunningGameBytes() {
  game::FrameState now;
  game::SaveFrameState(now);
  Writer out;
  out.Plain(kMark);
  out.Plain(now.world);
  out.Plain(now.tables);
  out.Plain(now.random);
  // The screen is sent as a 32-bit number so its size does not depend on the enum's.
  out.Plain(static_cast<int32_t>(now.pilot.screen));
  for (bool pressed : now.pilot.pressed) out.Flag(pressed);
  WriteKeyboard(out, now.keyboard);
  out.Plain(now.clock);
  out.Plain(now.presentation);
  out.Plain(now.frames_shown);
  out.Plain(now.traced_frames);
  out.Plain(now.snapshot_count.frame);
  out.Plain(static_cast<uint32_t>(now.snapshot_count.start_keys.size()));
  for (int key : now.snapshot_count.start_keys) out.Plain(static_cast<int32_t>(key));
  out.Plain(now.recorder);
  WriteFront(out, frontend::front);
  out.Plain(state::settings.game_speed);
  const std::string& recording = record::RecordingSoFar();
  // A recording longer than kLongestRecording is sent as an empty text, which the guest takes as
  // no recording.
  out.Text(recording.size() <= kLongestRecording ? recording : std::string());
  return out.Take();
}

bool EnterRunningGame(const std::vector<uint8_t>& bytes, std::string& error) {
  // Read whole into copies first: nothing changes unless all of it is sound.
  auto game = std::make_unique<game::FrameState>();
  auto front = std::make_unique<frontend::FrontState>();
  Reader in(bytes);
  uint32_t mark = 0, start_keys = 0;
  int32_t screen = 0, speed = 0;
  std::string recording;
  bool ok = in.Plain(mark) && mark == kMark && in.Plain(game->world) && in.Plain(game->tables) &&
            in.Plain(game->random) && in.Plain(screen) &&
            Within(screen, 0, static_cast<int>(pilot::Screen::kPlayAgain));
  for (bool& pressed : game->pilot.pressed) ok = ok && in.Flag(pressed);
  ok = ok && ReadKeyboard(in, game->keyboard) && in.Plain(game->clock) && in.Plain(game->presentation) &&
       Within(game->presentation.work_page, 0, 1) && in.Plain(game->frames_shown) &&
       in.Plain(game->traced_frames) && in.Plain(game->snapshot_count.frame) && in.Plain(start_keys) &&
       start_keys < platform::kKeyCount;
  for (uint32_t i = 0; ok && i < start_keys; ++i) {
    int32_t key = 0;
    ok = in.Plain(key) && Within(key, 1, platform::kKeyCount - 1);
    game->snapshot_count.start_keys.push_back(key);
  }
  // in.AtEnd() refuses trailing bytes, just as the reads refuse missing ones.
  ok = ok && in.Plain(game->recorder) && ReadFront(in, *front) && in.Plain(speed) &&
       (speed == input::kNormalSpeed || speed == input::kSlowSpeed) &&
       in.Text(recording, kLongestRecording) && in.AtEnd();
  // The comma expression sets the message and then returns false.
  if (!ok) return error = "the host sent a game this copy cannot read", false;
  // If the clock is a floating value, a NaN fails both comparisons and is refused by this negated
  // form.
  if (!TableIndexesFit(game->world, game->tables) || !(game->clock >= 0 && game->clock < 1e9))
    return error = "the host sent a game out of its bounds", false;
  // Only here does live state change: first the frame state, then the front end, the speed and the
  // recording.
  game->pilot.screen = static_cast<pilot::Screen>(screen);
  game::RestoreFrameState(*game);
  frontend::front = *front;
  state::settings.game_speed = speed;
  // The guest's recording becomes the host's so far and goes on from here: it replays the whole game.
  if (!recording.empty()) record::TakeUpRecording(recording);
  return true;
}

}  // namespace app
