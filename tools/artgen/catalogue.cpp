// The whole set of files, in the order the game loads them.
#include "art.h"
#include "font.h"

namespace artgen {

ArtSet BuildArt() {
  ArtSet art;
  art.sheets = {
      {"main.spr", PlayerShipFrames()}, {"misc1.spr", ExplosionFrames()}, {"misc2.spr", ShopDisplayFrames()},
      {"ships.spr", EnemyShipFrames()}, {"projs.spr", ShotFrames()},      {"charset1.fnt", FontGlyphs()},
      {"planets.spr", PlanetFrames()},  {"pickups.spr", PickupFrames()},
  };
  art.pictures = {
      {"QUELLMAR.BGR", TitlePicture()},  {"UPGRADESCR.BGR", UpgradePicture()},
      {"SCSTORY1.BGR", Story1Picture()}, {"SCSTORY2.BGR", Story2Picture()},
      {"ENDGAME.BGR", EndgamePicture()}, {"GAMESCRN.BGR", GameScreenPicture()},
      {"LOGO.BMP", LogoPicture()},
  };
  return art;
}

}  // namespace artgen
