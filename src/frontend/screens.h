#pragma once
// The screens outside play, as the main menu and the game loop call them.
namespace frontend {

// The main menu; never returns (EXIT runs the shutdown).
[[noreturn]] void RunMainMenu();
// Chooses one or two players; sets player_count.
void RunModeSelect();
// Between story stages: the stage score, then each player's shop turn.
void RunUpgradeShop();
// The stage score screen (called by the shop).
void RunStageScore();
void RunOptions();
// The final score and high-score entry at the end of a story game.
void RunFinalScore();
void RunTopScores();
void RunNameEntry();
void RunStoryIntro();
void RunBossStory();
void RunEnding();
// Asks whether to play again from stage 1; returns replay_mode (1 for yes).
int RunPlayAgain();
void RunInstructions();

}  // namespace frontend
