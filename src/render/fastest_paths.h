#pragma once
// Chooses, for every pixel loop with more than one path, the path that runs fastest on this
// processor (all draw the same bytes).
namespace render {

// Times each loop's paths once on a small sample and keeps the fastest of each; loops forced by
// the switch (render::ForcePaths) keep theirs. Called once at start-up, before the program
// clock starts, and by the benchmarks. Returns the seconds spent (a few milliseconds at most).
double ChooseFastestPaths();

}  // namespace render
