#pragma once
// The high-score table in memory (front.hs_lines, front.hs_scores) and its file data/hs.dat:
// eight lines (four names, then four scores as text), each scrambled on its own with the key.
#include <cstdint>
#include <string>
#include <vector>

#include "files/files.h"

namespace frontend {

constexpr const char* kHighScoreFile = "data/hs.dat";

// Adds the key to each byte of the line (key byte i mod 6 at byte i), in place.
void ScrambleText(std::string& line);
// Takes the key off again, in place: UnscrambleText(ScrambleText(t)) gives t back.
void UnscrambleText(std::string& line);

// Reads the file's eight lines, unscrambled, into hs_lines 1..8. Anything missing (the file, a
// line) reads as an empty line; a line ends at LF with or without CR; names keep at most 8
// characters. Never fails: a table that cannot be read (see files::ReadFile) reads as empty,
// and the status says so, so that it is never written over.
files::ReadStatus ReadHighScoreLines();
// The same from the file's bytes.
void ReadHighScoreLinesFrom(const std::vector<uint8_t>& file);
// hs_scores 1..4 := the leading numbers of hs_lines 5..8.
void TakeHighScoreNumbers();
// The number a score line starts with (sign, digits, point, exponent), or 0 when it starts with
// none or the number is beyond a float.
float LeadingNumber(const std::string& text);
// A score as the file writes it: at most 7 significant digits, no trailing point ("0", "500").
std::string ScoreText(float score);
// A final score as the record prompt shows it: at least five digits ("00042").
std::string PromptScoreText(int32_t score);
// The rank 1..4 a score would take (it goes below equal scores), or 0 when it does not qualify.
int QualifyingRank(float score);
// Inserts a score at rank 1..4: the ranks below move down, the old rank 4 drops out, and the
// score lines 5..8 are written anew from hs_scores.
void InsertHighScore(int rank, float score, const std::string& name);
// Replaces data/hs.dat with hs_lines 1..8 scrambled, each ended by CR LF, through a temporary file
// so that the old table stays whole until the new one is complete. False when it cannot be
// written.
bool WriteHighScoreLines();
// Records a final score under the table's lock: reads the table again (another copy of the game
// may have saved meanwhile), takes the rank the score has now, inserts it and writes the table.
// A table that exists but cannot be read is left alone, and a failed write leaves the old one;
// both say so in one line on stderr, and the game goes on. True when the table was written (or
// the score no longer qualifies).
bool SaveHighScore(float score, const std::string& name);
// The table's file as the game would write it from what ReadHighScoreLines reads now (for a
// recording's header); the table in memory is left as it was.
std::vector<uint8_t> HighScoreFileBytes();
// From now on the table lives in memory, starting from these bytes: reading takes them, writing
// replaces them, and the file on disk is never touched (a recording played back).
void KeepHighScoresInMemory(const std::vector<uint8_t>& file);
// The table is the file's again (tests that ran a replay's table).
void KeepHighScoresOnDisk();

}  // namespace frontend
