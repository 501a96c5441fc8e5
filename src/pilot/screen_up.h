#pragma once
// Which screen is up, as far as the built-in pilot needs to know to answer it. Each screen the
// pilot answers says so as it comes up; the main menu hands the keys back to the key script.

namespace pilot {

enum class Screen {
  kMenus,       // the main menu and the screens reached from it: the key script's
  kPlay,        // the game loop
  kStory,       // the intro and the boss story
  kStageScore,  // a stage score still counting up
  kPressFire,   // a stage score showing "Press Fire"
  kShop,        // a player's turn in the upgrade shop
  kEnding,      // the ending's flash and fade
  kEndingText,  // the ending's closing text
  kFinalScore,  // the final score's record prompt
  kPlayAgain,   // the play-again prompt
};

// Called by a screen as it comes up (again: nothing changes). A different screen releases every
// key the pilot holds at once, before the screen reads any.
void ScreenUp(Screen screen);
// The screen that came up last.
Screen CurrentScreen();

}  // namespace pilot
