#pragma once
// The Image buffers that start-up creates once and the screens share.
#include "platform/image.h"

namespace render {

struct ImageStore {
  // Picture store: slot 1 the title picture, 5 the shop picture, 2..4 the transitions' pages.
  platform::ImageBuffer backgrounds[6];
  platform::ImageBuffer view_capture[3];     // 1, 2: 580 x 450
  platform::ImageBuffer screen_capture[4];   // 1, 2: 640 x 480; 3: 321 x 241
  platform::ImageBuffer minimap_image[3];    // 1, 2: 120 x 120
  platform::ImageBuffer shop_icons[8];       // 1..7: 100 x 100
  platform::ImageBuffer story_pictures[10];  // 1..9: 160 x 160

  // Frees every buffer (start-up values).
  void Reset();
};
extern ImageStore images;

// Bytes of one picture-store slot: 154 001 32-bit words.
constexpr size_t kBackgroundSlotBytes = 154001 * 4;

}  // namespace render
