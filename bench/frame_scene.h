#pragma once
// The scenes of the frame benchmarks: a one-player story frame, and the busiest two-player scene
// (wave 3 of stage 4 around the ships, the whole shot table in flight, a carrier breaking up in
// blasts and debris). Shared by BM_Frame1P / BM_Frame2P and the browser's frame measurement.
#include "state/combat_tables.h"
#include "state/world.h"

namespace bench {

struct Scene {
  state::World world;
  state::CombatTables tables;
};

// Starts the program headless on first use (in the game's folder, so that the art is drawn) and
// sets up the scene for 1 or 2 players, a few frames in, with the players' keys held.
Scene MakeScene(int players);
// False when no folder with the art was found: frames would draw no sprites and time nothing.
bool HaveArt();
// Puts the scene back (the benchmarks do every 60 frames, so that the fight never moves on).
void RestoreScene(const Scene& scene);

}  // namespace bench
