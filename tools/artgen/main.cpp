// artgen DIR                       writes every file of the game's Graphics/ folder into DIR
// artgen --contact-sheet FILE.bmp  writes one picture with all the art on labelled grids
// artgen --icon FILE.png [SIZE]    writes the desktop icon, SIZE x SIZE pixels (64 unless given)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "art.h"
#include "palette.h"
#include "writers.h"

using namespace artgen;

namespace {

bool Write(const std::string& path, const Bytes& bytes) {
  if (bytes.empty() || !WriteFile(path, bytes)) {
    std::fprintf(stderr, "artgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

int WriteAll(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  ArtSet art = BuildArt();
  bool ok = Write(dir + "/normal.pal", PalBytes(NormalPalette())) &&
            Write(dir + "/bright.pal", PalBytes(BrightPalette()));
  for (const Sheet& s : art.sheets) {
    Bytes b = SheetBytes(s.frames);
    if (b.empty()) std::fprintf(stderr, "artgen: %s holds more than 65535 data bytes\n", s.file.c_str());
    ok = Write(dir + "/" + s.file, b) && ok;
  }
  for (const Picture& p : art.pictures) {
    bool bmp = p.file.size() > 4 && p.file.substr(p.file.size() - 4) == ".BMP";
    ok = Write(dir + "/" + p.file, bmp ? BmpBytes(p.canvas, NormalPalette()) : BgrBytes(p.canvas)) && ok;
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--contact-sheet")
    return Write(argv[2], BmpBytes(ContactSheet(BuildArt()), NormalPalette())) ? 0 : 1;
  if (argc == 3 && std::string(argv[1]) == "--icon") return Write(argv[2], IconPngBytes()) ? 0 : 1;
  if (argc == 4 && std::string(argv[1]) == "--icon")
    return Write(argv[2], IconPngBytes(std::atoi(argv[3]))) ? 0 : 1;
  if (argc == 2 && argv[1][0] != '-') return WriteAll(argv[1]);
  std::fprintf(stderr, "usage: artgen DIR | artgen --contact-sheet FILE.bmp\n");
  return 2;
}
