// The game loop: one game, story or head-on-head, from its first frame until it ends or the
// player quits at the pause prompt.
#include <cmath>
#include <string>

#include "combat/combat.h"
#include "game/game.h"
#include "game/hud.h"
#include "game/play_frame.h"
#include "game/ship.h"
#include "game/view.h"
#include "input/key_events.h"
#include "input/keyboard.h"
#include "input/pads.h"
#include "pilot/screen_up.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "record/snapshot.h"
#include "record/trace.h"
#include "render/blit.h"
#include "render/images.h"
#include "render/present.h"
#include "render/text.h"
#include "state/world.h"

namespace game {
namespace {

using input::KeyDown;
using render::presentation;
using state::kMaxPlayers;
using state::PlayerShip;
using state::settings;
using state::world;

constexpr int kDeathTimerMax = 120;

FrameGuard* frame_guard = nullptr;

// Whether the frame may do what cannot be undone (see FrameGuard).
bool Commits() { return frame_guard == nullptr || frame_guard->MayCommit(); }

// Explosions of a destroyed ship: at these death_timer values, at (x, y) plus the offset.
struct DeathBlast {
  int at, dx, dy;
};
constexpr DeathBlast kDeathBlasts[] = {{1, 0, -3}, {3, -5, -6}, {5, 2, 0}, {6, 7, 2}, {10, 5, -8}};

double FramePeriod() { return 1.0 / (settings.game_speed > 0 ? settings.game_speed : input::kNormalSpeed); }

bool Alive(int p) { return world.players[p].alive != 0; }

void AdvanceCounters() {
  world.tick5 = world.tick5 % 5 + 1;
  world.tick8 = world.tick8 % 8 + 1;
  world.tick3 = world.tick3 % 3 + 1;
  world.tick200 = world.tick200 % 200 + 1;
  world.tick6 = world.tick6 % 6 + 1;
  if (world.tick5 == 2) world.tick4 = world.tick4 % 4 + 1;
  if (world.tick8 == 2) world.tick2 = world.tick2 % 2 + 1;
  if (world.tick4 == 0) world.tick4 = 1;
  if (world.tick2 == 0) world.tick2 = 1;
}

void ViewPass(int p) {
  world.current_player = p;
  render::ClearScreen(0);
  DrawStars(p);
  DrawCelestials(p);
  combat::UpdateModules();
  combat::UpdateEnemies();
  combat::UpdateShots();
  combat::UpdateDebris();
  if (world.player_count == 2) DrawOtherShip(p);
  combat::UpdateExplosions();
  CaptureViewSquare(p);
  ShipControl(p);
  BuildMinimap(p);
  CaptureBossScreen(p);
  DrawRotatedView(p);
  ShipFireAndDraw(p);
  if (world.player_count != 2) {
    DrawHud1P();
    CaptureShownPart(1);
  }
  if (ShieldPercent(p) < 20 && world.low_shield_armed[p] == 1) {
    world.low_shield_armed[p] = 0;
    platform::PlaySound(platform::Sound::kLowShieldAlarm, platform::PlayerSound(p));
  }
  if (world.player_count == 2) CaptureShownPart(p);
}

// False when the frame is to be played again instead.
bool ToggleFpsOnF2() {
  if (!KeyDown(platform::kKeyF2)) return true;
  if (!Commits()) return false;
  world.show_fps = world.show_fps == 0 ? 1 : 0;
  while (KeyDown(platform::kKeyF2)) platform::SleepMs(1);
  return true;
}

int RandomOffset20() { return platform::RandomInt(20, -10); }

void RunDeathSequences() {
  for (int p = 1; p <= world.player_count && p <= kMaxPlayers; ++p) {
    const PlayerShip& ship = world.players[p];
    int& timer = world.death_timer[p];
    if (ship.alive == 0 && timer < kDeathTimerMax) ++timer;
    for (const DeathBlast& blast : kDeathBlasts)
      if (timer == blast.at) combat::SpawnExplosion(ship.x + blast.dx, ship.y + blast.dy, 2, 5 - p);
    if (world.tick3 == 1 && timer > 8 && timer < 30) {
      const int dx = RandomOffset20();
      const int dy = RandomOffset20();
      combat::SpawnExplosion(ship.x + dx, ship.y + dy - 3, 2, 5 - p);
    }
  }
}

bool StoryGameOver() {
  const int* dt = world.death_timer;
  return (world.player_count == 1 && dt[1] == kDeathTimerMax) ||
         (world.player_count == 2 && dt[1] == kDeathTimerMax && dt[2] == kDeathTimerMax);
}

void StopMusicWithLastShip() {
  const int* dt = world.death_timer;
  const int n = world.player_count;
  if (n == 1 && dt[1] == 15) platform::StopMusic();
  if (n == 2 && dt[1] == 15 && !Alive(2)) platform::StopMusic();
  if (n == 2 && dt[2] == 15 && !Alive(1)) platform::StopMusic();
}

void AdvanceStageEnd() {
  if (world.wave_cleared == 1) combat::SpawnNextWave();
  if (world.wave_cleared == 1 && world.wave == 3 && world.exit_timer[1] < 130 && world.exit_timer[2] < 130) {
    ++world.exit_timer[1];
    ++world.exit_timer[2];
  }
  // The boss stage ends 5 frames after the boss is gone.
  if (combat::BossDestroyed() && world.wave == 1) {
    ++world.exit_timer[1];
    ++world.exit_timer[2];
  }
}

bool StageCompleted() {
  const int* et = world.exit_timer;
  const int n = world.player_count;
  return (n == 1 && et[1] == 132) || (n == 2 && et[1] == 132 && et[2] == 132) ||
         (n == 2 && et[1] == 132 && !Alive(2)) || (n == 2 && !Alive(1) && et[2] == 132);
}

enum class PauseAnswer { kResume, kQuit };

PauseAnswer RunPausePrompt() {
  using render::images;
  const input::PadModeFor yes_no(input::PadMode::kYesNo);
  // A focus loss taps Esc, which would answer the prompt: while it is open, it taps nothing.
  const int focus_loss_key = input::FocusLossKey();
  input::SetFocusLossKey(0);
  // Esc (and a pad's Start) answers N once the Esc that opened the prompt was let go; the answer
  // comes as it is released, so the next frame of play does not open the prompt again.
  bool esc_let_go = false, esc_pressed = false;
  for (;;) {
    render::SelectPages();
    render::ClearScreen(0);
    if (world.player_count == 2) {
      render::DrawSpriteMix1(0, 0, images.view_capture[2].Data(), 640, 480);
      render::DrawSpriteMix1(160, 0, images.view_capture[1].Data(), 640, 480);
    } else {
      render::DrawSpriteMix1(0, 0, images.view_capture[1].Data(), 640, 480);
    }
    render::DrawTextDim("Quit(Y/N)?", 120, 115, 0, 0, 0);
    // Enlarged by Scale2x whatever the graphic mode.
    render::Scale2xUpscale();
    if (world.player_count == 2) DrawHud2P(6);
    presentation.work_page ^= 1;
    const bool esc = KeyDown(platform::kKeyEsc);
    esc_pressed = esc_pressed || (esc_let_go && esc);
    esc_let_go = esc_let_go || !esc;
    if (KeyDown(platform::kKeyN) || (esc_pressed && !esc)) {
      input::SetFocusLossKey(focus_loss_key);
      return PauseAnswer::kResume;  // no pacing wait for this frame
    }
    render::PaceFrame(FramePeriod());
    if (KeyDown(platform::kKeyY) || KeyDown(platform::kKeyZ)) {
      input::SetFocusLossKey(0);
      render::TransitionOut();
      return PauseAnswer::kQuit;
    }
  }
}

bool PauseAsked() {
  if (!KeyDown(platform::kKeyEsc)) return false;
  // Esc does nothing once every ship is destroyed.
  for (int p = 1; p <= world.player_count && p <= kMaxPlayers; ++p)
    if (Alive(p)) return true;
  return false;
}

// The frame's trace and snapshot lines.
void WriteFrameLines() {
  record::WriteTraceFrame();
  record::WriteSnapshotFrame();
}

// The end of a frame that leaves play (game over, duel over, stage cleared, boss beaten): its lines
// are written before the sequence that follows, and what follows is not paused by focus loss.
FrameEnd LeavePlay(FrameEnd end) {
  input::SetFocusLossKey(0);
  WriteFrameLines();
  return end;
}

}  // namespace

FrameEnd PlayFrame() {
  pilot::ScreenUp(pilot::Screen::kPlay);
  record::NoteFrameStartKeys();
  AdvanceCounters();
  state::CountFrameRate();
  if (world.message_timer > 0) --world.message_timer;
  render::SelectPages();
  for (int p = 1; p <= world.player_count && p <= kMaxPlayers; ++p) ViewPass(p);
  PresentViews();
  if (world.player_count == 2) DrawMessages2P();
  if (world.show_fps == 1) render::DrawTextDim("FPS: " + std::to_string(world.fps), 580, 30, 0, 0, 0);
  if (!ToggleFpsOnF2()) return FrameEnd::kAgain;

  RunDeathSequences();
  // The frames that end the game, end a stage or open the pause prompt write their trace line
  // before those sequences run; every other frame writes it after pacing.
  if (StoryGameOver()) return Commits() ? LeavePlay(FrameEnd::kGameOver) : FrameEnd::kAgain;
  StopMusicWithLastShip();
  if (world.game_mode == state::kHeadOnHead) {
    const int* dt = world.death_timer;
    if (dt[1] == 30 || dt[2] == 30) platform::StopMusic();
    if (dt[1] == kDeathTimerMax || dt[2] == kDeathTimerMax)
      return Commits() ? LeavePlay(FrameEnd::kDuelOver) : FrameEnd::kAgain;
  }
  AdvanceStageEnd();
  if (world.game_mode == state::kHeadOnHead) combat::TopUpHeadOnHead();
  if (world.exit_timer[1] == 6 && world.stage < state::kBossStage) PlaceVortex();
  if (StageCompleted()) return Commits() ? LeavePlay(FrameEnd::kStageCleared) : FrameEnd::kAgain;
  if (world.game_mode == state::kStoryGame && world.stage == state::kBossStage && world.exit_timer[1] == 5)
    return Commits() ? LeavePlay(FrameEnd::kBossBeaten) : FrameEnd::kAgain;
  render::TransitionIn();
  if (PauseAsked()) {
    if (!Commits()) return FrameEnd::kAgain;
    WriteFrameLines();
    // Nothing of the game advances while the prompt is open; N goes on with a new frame.
    return RunPausePrompt() == PauseAnswer::kQuit ? FrameEnd::kQuit : FrameEnd::kNext;
  }
  presentation.work_page ^= 1;
  render::TakeScreenshotIfAsked();
  render::PaceFrame(FramePeriod());
  WriteFrameLines();
  return FrameEnd::kNext;
}

FrameEnd PlayUntilOutcome() {
  platform::StopMusic();
  const bool boss = world.game_mode == state::kStoryGame && world.stage == state::kBossStage;
  platform::PlayMusic(boss ? "Sound/boss.mp3" : "Sound/battle.mp3");
  FrameEnd end;
  do {
    if (frame_guard) frame_guard->FrameStarts();
    end = PlayFrame();
  } while (end == FrameEnd::kNext || end == FrameEnd::kAgain);
  return end;
}

void SetFrameGuard(FrameGuard* guard) { frame_guard = guard; }

}  // namespace game
