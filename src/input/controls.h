#pragma once
// The players' keys and the gamepads' players, as chosen in data/controls.cfg. The reader is
// plain text in, settings out, so that tests and the fuzzer drive it without a window.
#include <string>
#include <string_view>

#include "platform/raw_input.h"

namespace input {

// A ship's five controls, in the order the file lists them.
enum ControlAction : int {
  kActionLeft,
  kActionRight,
  kActionThrust,
  kActionReverse,
  kActionFire,
  kActionCount
};

// The game's speeds in frames a second, NORMAL and SLOW (settings, options screen, recordings).
constexpr int kNormalSpeed = 33;
constexpr int kSlowSpeed = 25;

// The options screen's start values, when the file sets them; -1 keeps the game's own (75 %, 75 %,
// NORMAL, SCALE2X, NORMAL). The screen still changes them for the run only.
struct StartSettings {
  int sfx_volume = -1;      // 0..4: 0 %, 25 %, 50 %, 75 %, 100 %
  int music_volume = -1;    // as sfx_volume
  int bright_palette = -1;  // 0 NORMAL, 1 BRIGHT
  int graphic_mode = -1;    // 1 SCALE2X, 2 STRETCH
  int game_speed = -1;      // frames per second: kNormalSpeed or kSlowSpeed
  bool operator==(const StartSettings&) const = default;
};

struct Controls {
  int keys[3][kActionCount];  // keys[p][action]: player p's scan code (element 0 unused)
  // pad n (1..kPadSlots, in plug-in order) drives this player; 0: none
  int pad_player[platform::kPadSlots + 1];
  StartSettings start;
  // The game's own keys: arrows and Enter for player 1, S F E D Q for player 2; pad 1 drives
  // player 1 and pad 2 player 2.
  void Reset();
};
// The controls in effect (start-up reads the file into it).
extern Controls controls;

// Reads a controls file: "name = value" lines; '#' starts a comment anywhere on a line (comments
// may hold any bytes), and a leading UTF-8 byte order mark is skipped. On success fills out (settings the
// file leaves out keep their default) and returns true; on a fault leaves out at the defaults and returns
// false with the 1-based line (0 for the file as a whole) and a short text naming the fault.
bool ParseControls(std::string_view text, Controls& out, int& fault_line, std::string& fault);
// The settings as the file writes them, one "name = value" a line (start values only when set).
std::string ControlsSettings(const Controls& c);
// A whole commented file holding c (the default file when c holds the defaults).
std::string ControlsFileText(const Controls& c);

}  // namespace input

namespace input {

// Start-up: reads data/controls.cfg (in the data folder) into controls. A missing file leaves the
// defaults and, when write_default, writes the commented default file (nothing happens when the
// folder cannot be written). A file at fault, or one that is there but cannot be read (no
// permission, not a regular file, over the size cap), leaves the defaults and prints one line on
// stderr naming the file and why.
void LoadControlsFile(bool write_default);
// The controls file's path in the data folder in use (outputs are checked against it).
std::string ControlsFilePath();
// Why the controls file was refused at the last LoadControlsFile, in a few words for the main menu
// ("line 3: unknown key name"); empty when the file was read or is absent.
const std::string& ControlsFileProblem();
// The game's own controls and no problem with the file (ResetInput).
void ResetControls();

}  // namespace input
