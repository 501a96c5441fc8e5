// Every piece of art the game reads, built from code.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace artgen {

// main.spr: 1..3 player 1 banked left, level, banked right; 4 the engine flame; 5..7 player 2.
std::vector<Canvas> PlayerShipFrames();
// ships.spr: 14 enemy pictures, nose up, each 2 hit_dx x 2 hit_dy of its kind.
std::vector<Canvas> EnemyShipFrames();
// projs.spr: 13 shots, 7 x 11, pointing up.
std::vector<Canvas> ShotFrames();
// misc1.spr: 1..5 small impact, 6..10 a spare medium blast, 11..15 large explosion, 16..18 the
// sparks of flying debris (their point at pixel (5, 5)), which also end a large explosion.
std::vector<Canvas> ExplosionFrames();
// misc2.spr: the shop's two flickering displays (1, 2 top; 3, 4 lower).
std::vector<Canvas> ShopDisplayFrames();
// planets.spr: planets 1, 3..8, suns 2 and 9, vortex 10.
std::vector<Canvas> PlanetFrames();
// pickups.spr: 1..6 the red module's pulse, 7..12 the green one's.
std::vector<Canvas> PickupFrames();

// 320 x 240 pictures.
Canvas TitlePicture();
Canvas UpgradePicture();
Canvas Story1Picture();
Canvas Story2Picture();
Canvas EndgamePicture();
Canvas GameScreenPicture();
// 640 x 480.
Canvas LogoPicture();

struct Sheet {
  std::string file;
  std::vector<Canvas> frames;
};
struct Picture {
  std::string file;
  Canvas canvas;
};
struct ArtSet {
  std::vector<Sheet> sheets;      // the eight sheet files, the font among them
  std::vector<Picture> pictures;  // the .BGR pictures and LOGO.BMP
};
ArtSet BuildArt();

// The desktop icon, size x size pixels (16 to 1024; otherwise empty), as PNG bytes (icon.cpp).
std::vector<uint8_t> IconPngBytes(int size = 64);

// Every frame of every sheet and every picture on labelled grids.
Canvas ContactSheet(const ArtSet& art);

}  // namespace artgen
