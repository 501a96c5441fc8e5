#pragma once
// The story session: what comes after each outcome of play (the shop between stages, the boss
// story, the ending, the final score, the play-again question), around the frames of play.
#include "game/play_frame.h"

namespace frontend {

// Acts on an outcome of play: a cleared stage goes through the shop to the next stage (the boss
// story before stage 5), a beaten boss through the ending, the final score and the play-again
// question, a lost story game to the final score. True when play goes on (a new stage is set up),
// false when the game returns to the menu. Called with kNext it does nothing and returns true.
bool FollowPlayOutcome(game::FrameEnd end);
// Runs one game, story or head-on-head, from its first frame until it ends or the player quits at
// the pause prompt. The main menu calls it once the game is set up.
void RunGame();
// The same, entered from the state as it stands, the frame-rate count included (play resumed from
// a snapshot).
void ContinueGame();

}  // namespace frontend
