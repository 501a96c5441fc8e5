/*
 * Creates zero-filled Image buffers with their header written.
 */
#include "platform/image.h"

#include <algorithm>

namespace platform {

void ImageBuffer::Create(int w, int h) { CreateWithCapacity(w, h, static_cast<size_t>(w) * h + 4); }

void ImageBuffer::CreateWithCapacity(int w, int h, size_t capacity) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  // Capacity is raised to at least w * h + 4, and negative sizes are clamped to 0.
  capacity = std::max(capacity, static_cast<size_t>(w) * h + 4);
  bytes.assign(capacity, 0);
  SetImageHeader(bytes.data(), w, h);
}

}  // namespace platform
