// The high-score table: scrambling, the insert order and qualification, the file and its damaged
// forms, the atomic replacement, the name entry and the final score screen.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

#include "files/files.h"
#include "frontend/hs_file.h"
#include "frontend/screens.h"
#include "frontend_fixture.h"
#include "input/key_doubles.h"
#include "input/key_events.h"
#include "input/pads.h"
#include "render/images.h"
#include "state/world.h"

namespace frontend_test {
namespace {

using frontend::front;

void SetTable(std::initializer_list<float> scores) {
  int i = 1;
  for (float s : scores) {
    front.hs_scores[i] = s;
    front.hs_lines[i] = "N" + std::to_string(i);
    front.hs_lines[4 + i] = frontend::ScoreText(s);
    ++i;
  }
}

TEST(FrontendScramble, RoundTripsAndKeepsScrambledBytesPrintable) {
  for (std::string text : {std::string(""), std::string("A"), std::string("ZEBRAZEBRAZEBRA"),
                           std::string("1234567"), std::string("\x01\xff\x80 odd", 7)}) {
    std::string line = text;
    frontend::ScrambleText(line);
    if (!text.empty()) {
      EXPECT_NE(line, text);
    }
    frontend::UnscrambleText(line);
    EXPECT_EQ(line, text);
  }
  // The key restarts every line and repeats every six bytes.
  std::string seven = "AAAAAAA", one = "A";
  frontend::ScrambleText(seven);
  frontend::ScrambleText(one);
  EXPECT_EQ(seven[6], one[0]);
  // What the game writes (A..Z, digits) never scrambles to a control character, space or quote.
  std::string written = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (size_t shift = 0; shift < 6; ++shift) {
    std::string line = written.substr(shift);
    frontend::ScrambleText(line);
    for (char c : line) {
      EXPECT_GE(static_cast<uint8_t>(c), 145);
      EXPECT_LE(static_cast<uint8_t>(c), 212);
    }
  }
}

TEST(FrontendHighScoreTable, NewScoreGoesBelowEqualOnesAndTheLastDropsOut) {
  front.Reset();
  SetTable({500, 400, 300, 200});
  EXPECT_EQ(frontend::QualifyingRank(200), 0);  // equal to the fourth: not enough
  EXPECT_EQ(frontend::QualifyingRank(201), 4);
  EXPECT_EQ(frontend::QualifyingRank(500), 2);
  EXPECT_EQ(frontend::QualifyingRank(501), 1);
  frontend::InsertHighScore(2, 500, "NEW");
  EXPECT_EQ(front.hs_lines[1], "N1");
  EXPECT_EQ(front.hs_lines[2], "NEW");
  EXPECT_EQ(front.hs_lines[3], "N2");
  EXPECT_EQ(front.hs_lines[4], "N3");
  const float expected[5] = {0, 500, 500, 400, 300};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(front.hs_scores[i], expected[i]);
  EXPECT_EQ(front.hs_lines[5], "500");
  EXPECT_EQ(front.hs_lines[8], "300");

  front.Reset();
  EXPECT_EQ(frontend::QualifyingRank(0), 0);  // an empty table still wants a point
  EXPECT_EQ(frontend::QualifyingRank(1), 1);
}

TEST(FrontendHighScoreTable, NumbersReadAndWriteAsTheFileHoldsThem) {
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {{"123", 123}, {"-5", -5}, {"+.5", 0.5f}, {"1.5e3", 1500}, {"12abc", 12},
                        {"1e", 1},    {"2E+", 2}, {"abc", 0},    {"", 0},         {".", 0},
                        {" 5", 0},    {"-", 0},   {"1e99", 0},   {"0", 0}};
  for (const Case& c : cases) EXPECT_EQ(frontend::LeadingNumber(c.text), c.value) << c.text;
  EXPECT_EQ(frontend::ScoreText(0), "0");
  EXPECT_EQ(frontend::ScoreText(500), "500");
  EXPECT_EQ(frontend::ScoreText(9999999), "9999999");
}

class FrontendHighScoreFile : public FrontendTest {};

// A replay's table: read from the recording, changed in memory, never written to disk.
TEST_F(FrontendHighScoreFile, ATableKeptInMemoryNeverTouchesTheFile) {
  frontend::InsertHighScore(1, 700, "BOB");
  ASSERT_TRUE(frontend::WriteHighScoreLines());
  const std::vector<uint8_t> recorded = frontend::HighScoreFileBytes();
  EXPECT_EQ(recorded, ReadBytes(dir_ / "data/hs.dat"));  // as the game writes it
  front.Reset();
  std::filesystem::remove(dir_ / "data/hs.dat");

  frontend::KeepHighScoresInMemory(recorded);
  frontend::ReadHighScoreLines();
  frontend::TakeHighScoreNumbers();
  EXPECT_EQ(front.hs_lines[1], "BOB");
  frontend::InsertHighScore(1, 900, "CAROL");
  EXPECT_TRUE(frontend::WriteHighScoreLines());
  front.Reset();
  frontend::ReadHighScoreLines();
  EXPECT_EQ(front.hs_lines[1], "CAROL");
  EXPECT_EQ(front.hs_lines[2], "BOB");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data/hs.dat"));
  frontend::KeepHighScoresOnDisk();
  frontend::ReadHighScoreLines();
  EXPECT_EQ(front.hs_lines[1], "");
}

TEST_F(FrontendHighScoreFile, FirstScoreWritesAWholeTableThatReadsBack) {
  frontend::ReadHighScoreLines();  // no file: empty names, no scores
  frontend::TakeHighScoreNumbers();
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(front.hs_lines[i], "");
  EXPECT_EQ(frontend::QualifyingRank(1), 1);
  frontend::InsertHighScore(1, 1, "ALICE");
  ASSERT_TRUE(frontend::WriteHighScoreLines());

  const std::vector<uint8_t> bytes = ReadBytes(dir_ / "data/hs.dat");
  std::vector<std::string> lines(1);
  for (uint8_t b : bytes) {
    if (b == '\n')
      lines.emplace_back();
    else
      lines.back().push_back(static_cast<char>(b));
  }
  ASSERT_EQ(lines.size(), 9u);  // eight lines, each ended by CR LF
  EXPECT_EQ(lines[8], "");
  std::vector<std::string> plain;
  for (int i = 0; i < 8; ++i) {
    ASSERT_FALSE(lines[i].empty());
    EXPECT_EQ(lines[i].back(), '\r');
    std::string line = lines[i].substr(0, lines[i].size() - 1);
    frontend::UnscrambleText(line);
    plain.push_back(line);
  }
  EXPECT_EQ(plain, (std::vector<std::string>{"ALICE", "", "", "", "1", "0", "0", "0"}));

  front.Reset();
  frontend::ReadHighScoreLines();
  frontend::TakeHighScoreNumbers();
  EXPECT_EQ(front.hs_lines[1], "ALICE");
  EXPECT_EQ(front.hs_scores[1], 1.0f);
  EXPECT_EQ(front.hs_lines[6], "0");
}

TEST_F(FrontendHighScoreFile, DamagedFilesReadWithoutHarm) {
  auto scrambled = [](std::string line) {
    frontend::ScrambleText(line);
    return line;
  };
  struct Case {
    const char* name;
    std::string content;
    const char* first_name;  // null: whatever the bytes unscramble to
    float first_score;
  };
  const std::string long_name = scrambled("ABCDEFGHIJKLMNOP");
  const Case cases[] = {
      {"LF only", scrambled("BOB") + "\n\n\n\n" + scrambled("77") + "\n", "BOB", 77},
      {"missing lines", scrambled("AL"), "AL", 0},
      {"over-long lines", long_name + "\r\n\r\n\r\n\r\n" + std::string(100000, '\xa0') + "\r\n", "ABCDEFGH",
       0},
      {"score line not a number", "\r\n\r\n\r\n\r\n" + scrambled("x12") + "\r\n", "", 0},
      {"unscrambled text", "ALICE\r\nBOB\r\n\r\n\r\n500\r\n", nullptr, 0},
      {"empty file", "", "", 0},
      {"binary noise", std::string("\x00\xff\r\r\n\x0a\x80\x00\x01", 9), nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir_ / "data/hs.dat", std::vector<uint8_t>(c.content.begin(), c.content.end()));
    front.Reset();
    frontend::ReadHighScoreLines();
    frontend::TakeHighScoreNumbers();
    if (c.first_name) {
      EXPECT_EQ(front.hs_lines[1], c.first_name);
    }
    EXPECT_EQ(front.hs_scores[1], c.first_score);
    for (int i = 1; i <= 4; ++i) EXPECT_LE(front.hs_lines[i].size(), 8u);
    for (int i = 2; i <= 4; ++i) EXPECT_GE(front.hs_scores[i], 0.0f);
  }
}

TEST_F(FrontendHighScoreFile, AnInterruptedOrFailedWriteLeavesTheOldTable) {
  frontend::InsertHighScore(1, 900, "OLD");
  ASSERT_TRUE(frontend::WriteHighScoreLines());
  // A crash after the temporary file was written but before it replaced the table.
  WriteBytes(dir_ / "data/hs.dat.tmp", {'g', 'a', 'r', 'b'});
  front.Reset();
  frontend::ReadHighScoreLines();
  EXPECT_EQ(front.hs_lines[1], "OLD");
  EXPECT_EQ(front.hs_lines[5], "900");

  // A write that cannot complete (the rename fails) reports failure and leaves the table as it was.
  files::file_calls.rename = [](const char*, const char*) {
    errno = EIO;
    return -1;
  };
  frontend::InsertHighScore(1, 1000, "NEW");
  EXPECT_FALSE(frontend::WriteHighScoreLines());
  files::file_calls.Reset();
  front.Reset();
  frontend::ReadHighScoreLines();
  EXPECT_EQ(front.hs_lines[1], "OLD");

  // A stale temporary name from the old writer, even a folder, no longer blocks a save.
  std::filesystem::remove(dir_ / "data/hs.dat.tmp");
  std::filesystem::create_directories(dir_ / "data/hs.dat.tmp");
  frontend::InsertHighScore(1, 2000, "LATER");
  EXPECT_TRUE(frontend::WriteHighScoreLines());
  front.Reset();
  frontend::ReadHighScoreLines();
  EXPECT_EQ(front.hs_lines[1], "LATER");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "data/hs.dat.tmp"));
}

TEST_F(FrontendHighScoreFile, MissingDataFolderIsCreated) {
  frontend::InsertHighScore(1, 5, "A");
  EXPECT_TRUE(frontend::WriteHighScoreLines());
  EXPECT_TRUE(std::filesystem::exists(dir_ / "data/hs.dat"));
}

class FrontendNameEntry : public FrontendTest {};

TEST_F(FrontendNameEntry, TakesUpToEightLettersInUpperCase) {
  struct Case {
    const char* script;
    const char* name;
  };
  const Case cases[] = {
      // Enter before any letter does nothing; digits, spaces and punctuation are ignored.
      {"1000 down Enter\n1300 up Enter\n1500 type ab1 c.D\n3000 down Enter\n", "ABCD"},
      {"1500 type abcdefghij\n3000 down Enter\n", "ABCDEFGH"},
      // Backspace with nothing typed does nothing; later it takes the last letter back.
      {"1500 down Backspace\n1550 up Backspace\n1600 type xy\n2000 down Backspace\n2050 up Backspace\n"
       "2100 type z\n3000 down Enter\n",
       "XZ"},
  };
  for (const Case& c : cases) {
    input::ResetKeyboard();
    input::QueueChar('q');  // waiting from before: discarded
    render::presentation.transition_pending = 1;
    Script(c.script);
    frontend::RunNameEntry();
    EXPECT_EQ(front.entered_name, c.name);
  }
}

// A pad's buttons over time, turned into the key events the pads would make at the name entry.
struct PadAt {
  int ms;
  platform::PadState pad;
};
std::vector<input::KeyEvent> PadEvents(const std::vector<PadAt>& steps) {
  std::vector<input::KeyEvent> events;
  bool was[platform::kKeyCount] = {};
  for (const PadAt& step : steps) {
    bool held[platform::kKeyCount] = {};
    input::PadKeys(step.pad, input::PadMode::kNameEntry, 1, held);
    for (int k = 1; k < platform::kKeyCount; ++k)
      if (held[k] != was[k]) {
        events.push_back({step.ms / 1000.0, held[k] ? input::KeyEvent::kDown : input::KeyEvent::kUp, k, ""});
        was[k] = held[k];
      }
  }
  return events;
}

input::PadMode mode_at_event = input::PadMode::kMenu;
bool other_mode_seen = false;
void NoteModeAtEvent(const input::KeyEvent&) {
  if (input::CurrentPadMode() != mode_at_event) other_mode_seen = true;
}

TEST_F(FrontendNameEntry, APadAloneSpellsAName) {
  using platform::PadState;
  auto button = [](void (*set)(PadState&)) {
    PadState s;
    set(s);
    return s;
  };
  const PadState none,
      up = button([](PadState&s) { s.up = true; }), down = button([](PadState&s) { s.down = true; }),
      a = button([](PadState&s) { s.a = true; }), b = button([](PadState&s) { s.b = true; }),
      right = button([](PadState&s) { s.right = true; }), start = button([](PadState&s) { s.start = true; });
  // Up three times (A, B, C), A adds C; Down three times (B, A, Z), right adds Z, B takes it back;
  // Up (A), A adds it; Start ends the name.
  std::vector<PadAt> steps;
  int t = 1000;
  for (const PadState& p : {up, up, up, a, down, down, down, right, b, up, a, start}) {
    steps.push_back({t, p});
    steps.push_back({t + 100, none});
    t += 200;
  }
  input::SetPadMode(input::PadMode::kYesNo);  // as the record prompt leaves it
  input::ResetKeyboard();
  render::presentation.transition_pending = 1;
  input::SetKeyScript(PadEvents(steps));
  input::ShiftKeyScript(platform::Now());
  mode_at_event = input::PadMode::kNameEntry;
  other_mode_seen = false;
  {
    key_doubles::KeyObserverDouble note_mode(NoteModeAtEvent);
    frontend::RunNameEntry();
  }
  EXPECT_EQ(front.entered_name, "CA");
  EXPECT_FALSE(other_mode_seen) << "the pads were not in the name entry's mode";
  EXPECT_EQ(input::CurrentPadMode(), input::PadMode::kYesNo);
}

class FrontendTopScores : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    render::sheets.charset1 = BlockFont();
    for (render::MenuStar& star : state::world.menu_stars) star.x = star.y = 1e6f;  // out of sight
  }
  // The first and last lit column of a row of the last frame shown (kept by the slide-out).
  std::pair<int, int> LitColumns(int y) {
    const platform::ImageBuffer& frame = render::images.backgrounds[4];
    int first = -1, last = -1;
    for (int x = 0; x < 640; ++x)
      if (frame.bytes[4 + static_cast<size_t>(y) * 640 + x]) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }
};

TEST_F(FrontendTopScores, EscLeavesAsEnterDoes) {
  Script("1500 down Esc\n1600 up Esc\n60000 down Enter\n");
  frontend::RunTopScores();
  EXPECT_LT(platform::Now(), 10.0);
}

TEST_F(FrontendTopScores, AnEmptyTableSaysSoOnOneLine) {
  // The line is centred on row 94 (188 once enlarged), 4 pixels a character in the block font.
  const int width = 4 * static_cast<int>(std::string(frontend::kNoScoresText).size());
  const std::pair<int, int> centred = {2 * ((320 - width) / 2), 2 * ((320 - width) / 2 + width) - 1};
  Script("1500 down Enter\n1600 up Enter\n");
  frontend::RunTopScores();
  EXPECT_EQ(LitColumns(189), centred);

  SetTable({500});
  ASSERT_TRUE(frontend::WriteHighScoreLines());
  Script("1500 down Enter\n1600 up Enter\n");
  frontend::RunTopScores();
  EXPECT_NE(LitColumns(189), centred);
  EXPECT_EQ(LitColumns(165).first, 2 * 103) << "rank 1 is shown instead";
}

class FrontendFinalScore : public FrontendTest {};

TEST_F(FrontendFinalScore, RecordedScoreIsNamedStoredAndShown) {
  state::world.players_at_start = 1;
  state::world.players[1].score = 42;
  render::presentation.transition_pending = 1;
  // Y at the prompt, a name, Enter; then Enter again leaves the table.
  Script(
      "2000 down Y\n2100 up Y\n4000 type ace\n5000 down Enter\n5100 up Enter\n8000 down Enter\n8100 up "
      "Enter\n");
  frontend::RunFinalScore();
  EXPECT_GE(platform::Now(), 8.0);  // the table waited for the last Enter
  front.Reset();
  frontend::ReadHighScoreLines();
  EXPECT_EQ(front.hs_lines[1], "ACE");
  EXPECT_EQ(front.hs_lines[5], "42");
  EXPECT_EQ(front.hs_lines[6], "0");
  EXPECT_EQ(CountSound("music Sound/atmosphere.mp3"), 1);
}

TEST_F(FrontendFinalScore, MovedSecondShipScoresAsPlayerTwoAndHeldNDeclines) {
  state::world.players_at_start = 2;
  state::world.player2_moved = 1;
  state::world.player1_final_score = 300;
  state::world.players[1].score = 700;  // the second ship, now in record 1
  state::world.players[2].score = 5;
  // Player 1 (300): Y and N are both held as the prompt comes; it waits for Y's release and N
  // declines. Player 2 (700): Y, a name, then the table.
  input::SetKey(platform::kKeyY, true);
  input::SetKey(platform::kKeyN, true);
  Script(
      "1000 up Y\n1500 up N\n4000 down Y\n4100 up Y\n6000 type bo\n"
      "7000 down Enter\n7100 up Enter\n10000 down Enter\n10100 up Enter\n");
  frontend::RunFinalScore();
  front.Reset();
  frontend::ReadHighScoreLines();
  frontend::TakeHighScoreNumbers();
  EXPECT_EQ(front.hs_lines[1], "BO");
  EXPECT_EQ(front.hs_scores[1], 700.0f);
  EXPECT_EQ(front.hs_scores[2], 0.0f);
}

// Two games end at the same moment and both players record their score with the same keys:
// both entries stay in the table (the table is locked from the read that ranks a score to the
// write). 20 times, each with two copies forked from here.
TEST_F(FrontendFinalScore, TwoGamesEndingTogetherKeepBothScores) {
  state::world.players_at_start = 1;
  state::world.players[1].score = 42;
  for (int round = 0; round < 20; ++round) {
    std::filesystem::remove(dir_ / "data/hs.dat");
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(go[1]);
        char byte;
        (void)!read(go[0], &byte, 1);  // both start when the parent closes the pipe
        alarm(60);                     // a copy stuck on a screen fails the test, never hangs it
        Script(
            "2000 down Y\n2100 up Y\n4000 type ace\n5000 down Enter\n5100 up Enter\n8000 down Enter\n8100 up "
            "Enter\n");
        frontend::RunFinalScore();
        _exit(0);
      }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    front.Reset();
    frontend::ReadHighScoreLines();
    EXPECT_EQ(front.hs_lines[1], "ACE") << round;
    EXPECT_EQ(front.hs_lines[2], "ACE") << round;
    EXPECT_EQ(front.hs_lines[5], "42") << round;
    EXPECT_EQ(front.hs_lines[6], "42") << round;
  }
}

TEST_F(FrontendFinalScore, ScoreThatDoesNotQualifyAsksNothing) {
  state::world.players_at_start = 1;
  state::world.players[1].score = 0;
  frontend::RunFinalScore();  // returns without any key
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data/hs.dat"));
}

TEST(FrontendFinalScoreText, ShownWithAtLeastFiveDigits) {
  EXPECT_EQ(frontend::PromptScoreText(42), "00042");
  EXPECT_EQ(frontend::PromptScoreText(0), "00000");
  EXPECT_EQ(frontend::PromptScoreText(9999), "09999");
  EXPECT_EQ(frontend::PromptScoreText(12345), "12345");
  EXPECT_EQ(frontend::PromptScoreText(123456), "123456");
}

}  // namespace
}  // namespace frontend_test
