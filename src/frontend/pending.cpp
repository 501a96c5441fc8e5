// Screens not built yet: each returns at once until the front-end work replaces it here.
#include <cstdlib>

#include "frontend/screens.h"

namespace frontend {

void RunMainMenu() { std::exit(0); }
void RunModeSelect() {}
void RunUpgradeShop() {}
void RunStageScore() {}
void RunOptions() {}
void RunFinalScore() {}
void RunTopScores() {}
void RunNameEntry() {}
void RunStoryIntro() {}
void RunBossStory() {}
void RunEnding() {}
int RunPlayAgain() { return 0; }
void RunInstructions() {}

}  // namespace frontend
