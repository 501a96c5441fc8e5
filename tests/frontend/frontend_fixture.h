#pragma once
// A clean program state for the front-end tests: a fresh working folder (its own data/ and a small
// Graphics/ with the two palettes), the headless platform, start-up, and the front end's globals
// at their start values. Keys come from scripts timed from the moment they are set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "frontend/front_state.h"
#include "input/key_script.h"
#include "input/key_stream.h"
#include "input/keyboard.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "render/present.h"
#include "render/sheet.h"
#include "state/combat_tables.h"
#include "support/sprites.h"
#include "support/temp_folder.h"

namespace frontend_test {

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  const std::string bytes = test_support::ReadFile(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A palette file whose every entry is one 6-bit colour.
inline std::vector<uint8_t> SolidPalette(int r, int g, int b) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; ++i) bytes.insert(bytes.end(), {uint8_t(r), uint8_t(g), uint8_t(b), 0});
  return bytes;
}

// A font of 4 x 4 solid glyphs of colour 0x1A, enough to see where text lands.
inline render::SpriteSheet BlockFont() {
  const std::vector<uint8_t> glyph = test_support::MakeImage(4, 4, [](int, int) { return 0x1A; });
  return test_support::MakeSheet(std::vector<std::vector<uint8_t>>(128 - 32, glyph));
}

class FrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Enter();
    WriteBytes(dir_ / "Graphics/normal.pal", SolidPalette(0, 0, 63));
    WriteBytes(dir_ / "Graphics/bright.pal", SolidPalette(63, 0, 0));
    platform::InitPlatform({.headless = true, .quit_after = -1});
    input::ResetInput();
    input::SetKeyScript({});
    input::ResetKeyboard();
    platform::ResetScreen();
    app::Startup(1);
    frontend::front.Reset();
    state::tables.Reset();
    platform::RecordSoundCalls(true);
  }

  void TearDown() override {
    platform::RecordSoundCalls(false);
    input::SetKeyScript({});
    input::ResetKeyboard();
    render::sheets.charset1 = render::SpriteSheet();
  }

  // Installs a key script whose times count from now.
  void Script(const std::string& text) {
    std::vector<input::KeyEvent> events;
    std::string error;
    ASSERT_TRUE(input::ParseKeyScript(text, events, error)) << error;
    input::SetKeyScript(std::move(events));
    input::ShiftKeyScript(platform::Now());
  }

  int CountSound(const std::string& call) const {
    int n = 0;
    for (const std::string& c : platform::RecordedSoundCalls()) n += c == call;
    return n;
  }

  test_support::TempFolder folder_{"quellmar-frontend"};
  const std::filesystem::path dir_ = folder_.Path();
};

}  // namespace frontend_test
