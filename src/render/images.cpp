/*
 * The shared ImageStore; Reset swaps in a default-built one.
 */
#include "render/images.h"

namespace render {

ImageStore images;

void ImageStore::Reset() { *this = ImageStore(); }

}  // namespace render
