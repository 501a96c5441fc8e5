#include "frontend/story_session.h"

#include "frontend/screens.h"
#include "game/game.h"
#include "platform/sound.h"
#include "render/present.h"
#include "state/world.h"

namespace frontend {
namespace {

using game::FrameEnd;
using state::world;

// Between stages: the shop (with the stage score), the next stage, the boss story before stage 5.
void NextStage() {
  platform::StopMusic();
  render::TransitionOut();
  RunUpgradeShop();
  ++world.stage;
  game::StageSetup();
  if (world.playing_again == 0 && world.stage == state::kBossStage) RunBossStory();
}

// After the boss stage; true when the game goes on from stage 1.
bool FinishBossStage() {
  RunEnding();
  if (world.playing_again == 0) {
    render::TransitionOut();
    RunFinalScore();
    world.playing_again = RunPlayAgain();
  }
  if (world.playing_again != 1) return false;
  render::TransitionOut();
  world.stage = 1;
  game::StageSetup();
  return true;
}

}  // namespace

bool FollowPlayOutcome(FrameEnd end) {
  switch (end) {
    case FrameEnd::kNext:
    case FrameEnd::kAgain:  // PlayUntilOutcome plays it again; never comes here
      return true;
    case FrameEnd::kStageCleared:
      NextStage();
      return true;
    case FrameEnd::kBossBeaten:
      return FinishBossStage();
    case FrameEnd::kGameOver:
      platform::StopMusic();
      render::TransitionOut();
      if (world.playing_again == 0) RunFinalScore();
      return false;
    case FrameEnd::kDuelOver:
      render::TransitionOut();
      return false;
    case FrameEnd::kQuit:
      return false;
  }
  return false;
}

void RunGame() {
  world.frame_count = 0;
  ContinueGame();
}

void ContinueGame() {
  while (FollowPlayOutcome(game::PlayUntilOutcome())) {
  }
}

}  // namespace frontend
