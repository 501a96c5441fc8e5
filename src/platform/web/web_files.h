#pragma once
// The browser's saved files: data/ lives in the page's IndexedDB (IDBFS), loaded before the game
// starts (pre.js) and written back after every file the game replaces there.
namespace platform::web {

// Writes the saved folder back to IndexedDB in the background; called after every replaced file.
// A write already under way is followed by one more; a failed one is retried later, and the game's
// copy in memory (what it shows) stays as it is either way.
void SaveFiles();

}  // namespace platform::web
