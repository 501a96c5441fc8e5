#include "art.h"
namespace artgen {
Canvas TitlePicture() { return Canvas(320, 240); }
Canvas UpgradePicture() { return Canvas(320, 240); }
Canvas Story1Picture() { return Canvas(320, 240); }
Canvas Story2Picture() { return Canvas(320, 240); }
Canvas EndgamePicture() { return Canvas(320, 240); }
Canvas GameScreenPicture() { return Canvas(320, 240); }
Canvas LogoPicture() { return Canvas(640, 480); }
}
