// fuzz-seeds DIR: writes seed inputs that only the game's own code can make into DIR/<target>/,
// for tools/run-fuzz.sh: high-score tables written by the game's writer (scrambled as the game
// scrambles them), a music file from our WAV writer, and network messages from our encoder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/running_game.h"
#include "frontend/front_state.h"
#include "frontend/hs_file.h"
#include "net/protocol.h"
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

// One message of each kind the game sends, as its encoder writes it.
bool WriteNetMessages(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::vector<net::Message> messages(6);
  messages[0].type = net::MessageType::kHello;
  messages[0].version = "1.0.0 (git 0000000)";
  messages[1].type = net::MessageType::kWelcome;
  messages[1].seed = 5;
  messages[1].delay = 2.0 / 33;
  messages[1].switches = {true, true};
  messages[1].settings = "0\n0\n";
  messages[1].high_scores = "QUELLMAR\n1000\n";
  messages[2].type = net::MessageType::kInput;
  messages[2].complete_until = 12.5;
  messages[2].events = {
      {12.0, net::NetEvent::kDown, 31}, {12.1, net::NetEvent::kUp, 31}, {12.2, net::NetEvent::kType, 'A'}};
  messages[3].type = net::MessageType::kHash;
  messages[3].frame = 33;
  messages[3].hash = 0x123456789abcdefull;
  messages[4].type = net::MessageType::kRefuse;
  messages[4].reason = "out of step";
  messages[5].type = net::MessageType::kState;
  messages[5].from = 14.5;
  messages[5].state_size = 40000;
  messages[5].state_offset = 36000;
  messages[5].piece.assign(4000, 7);
  bool ok = true;
  for (size_t i = 0; i < messages.size(); ++i) {
    const std::vector<uint8_t> bytes = net::EncodeMessage(messages[i]);
    std::ofstream out(folder / ("message" + std::to_string(i)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ok = static_cast<bool>(out) && ok;
  }
  return ok;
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
  ok = WriteNetMessages(dir / "net_packet_fuzz") && ok;
  // A running game as a host hands it over: the state at start-up.
  fs::create_directories(dir / "running_game_fuzz", ec);
  const std::vector<uint8_t> game = app::RunningGameBytes();
  std::ofstream game_file(dir / "running_game_fuzz" / "start", std::ios::binary);
  game_file.write(reinterpret_cast<const char*>(game.data()), static_cast<std::streamsize>(game.size()));
  ok = static_cast<bool>(game_file) && ok;
  return ok ? 0 : 1;
}
