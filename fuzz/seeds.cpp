// fuzz-seeds DIR: writes seed inputs that only the game's own code can make into DIR/<target>/,
// for tools/run-fuzz.sh: high-score tables written by the game's writer (scrambled as the game
// scrambles them), and a music file from our WAV writer.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/front_state.h"
#include "frontend/hs_file.h"
#include "sound/wav_writer.h"

namespace {

namespace fs = std::filesystem;

bool WriteTable(const fs::path& corpus, const std::string& name, const std::vector<std::string>& lines) {
  for (int i = 1; i <= 8; ++i) frontend::front.hs_lines[i] = lines[i - 1];
  if (!frontend::WriteHighScoreLines()) return false;
  std::error_code ec;
  fs::rename(frontend::kHighScoreFile, corpus / name, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fuzz-seeds DIR\n", stderr);
    return 2;
  }
  const fs::path dir = fs::absolute(argv[1]);
  const fs::path corpus = dir / "hs_fuzz";
  std::error_code ec;
  fs::create_directories(corpus, ec);
  fs::current_path(dir, ec);  // the writer writes data/hs.dat under the working folder
  if (ec) return 1;
  bool ok = WriteTable(corpus, "empty", {"", "", "", "", "0", "0", "0", "0"});
  ok = WriteTable(corpus, "full", {"QUELLMAR", "ALICE", "BOB", "Z", "1234567", "9000", "500", "1"}) && ok;
  ok = WriteTable(corpus, "large", {"A", "", "B", "", "1.5e+07", "-3", "0.25", "1e38"}) && ok;
  frontend::front.Reset();
  frontend::InsertHighScore(1, 4200, "SEED");
  ok = WriteTable(corpus, "inserted",
                  {frontend::front.hs_lines[1], frontend::front.hs_lines[2], frontend::front.hs_lines[3],
                   frontend::front.hs_lines[4], frontend::front.hs_lines[5], frontend::front.hs_lines[6],
                   frontend::front.hs_lines[7], frontend::front.hs_lines[8]}) &&
       ok;
  fs::remove_all(dir / "data", ec);
  // A short music file as our own writer makes it: a WAV of a rising tone.
  fs::create_directories(dir / "music_fuzz", ec);
  sound::WavWriter wav;
  ok = wav.Open((dir / "music_fuzz" / "tone.wav").string()) && ok;
  for (int i = 0; i < 2400; ++i) {
    const int16_t v = static_cast<int16_t>((i * (i / 100 + 1) * 97) % 20000 - 10000);
    const int16_t frame[2] = {v, static_cast<int16_t>(-v)};
    wav.Write(frame, 1);
  }
  ok = wav.Close() && ok;
  return ok ? 0 : 1;
}
