#pragma once
// The screens outside play, as the main menu and the game loop call them.
namespace frontend {

// The main menu; never returns (EXIT runs the shutdown).
[[noreturn]] void RunMainMenu();
// A game already in the middle of play (its state put in place: network play, a guest that joins
// a running game): plays it on to its end, then the main menu for good with the line of that game
// chosen, as after any game.
[[noreturn]] void ContinueGameThenMainMenu();
// Chooses one or two players; sets player_count.
void RunModeSelect();
// Between story stages: the stage score, then each player's shop turn.
void RunUpgradeShop();
// The stage score screen (called by the shop); stores each player's new score.
void RunStageScore();
// Changes the volumes, palette, graphic mode and game speed for the rest of the run.
void RunOptions();
// The final score and high-score entry at the end of a story game (not in replay mode).
void RunFinalScore();
// Shows the high-score table until Enter or Esc; an empty table shows kNoScoresText instead.
void RunTopScores();
constexpr const char* kNoScoresText = "NO SCORES RECORDED YET";
// Reads a name of 1..8 letters into entered_name: typed, or picked with Up / Down and added with
// Right (a pad's A), Left (B) taking the last one back; Enter (a pad's Start) ends a name.
void RunNameEntry();
// The story before stage 1; ESC skips it.
void RunStoryIntro();
// The story before the boss stage; ESC skips it.
void RunBossStory();
// After the boss stage: the flash, the fade and (outside replay mode) the closing text until ESC.
void RunEnding();
// Asks whether to play again from stage 1; returns world.playing_again (set to 1 for yes).
int RunPlayAgain();
// The twelve pages of instructions, until ESC.
void RunInstructions();

}  // namespace frontend
