/*
 * Reads and writes uncompressed palette BMPs. DecodeBmp checks every header field against the
 * file's size before it unpacks rows into a top-row-first index array and an r, g, b colour list.
 * ShowBmp copies such a picture onto the work page under the screen lock, then loads the palette
 * from it. EncodePageBmp writes a page bottom-up with the current 256 palette entries, and
 * SaveWorkPageBmp passes those bytes to an atomic file write.
 */
#include "render/bmp.h"

#include <algorithm>
#include <cstring>

#include "files/files.h"
#include "platform/screen.h"

namespace render {
namespace {

// Little-endian reads; the caller must keep at + 1 (or at + 3) inside f. The top byte is widened
// to uint32_t first because shifting a value of 128 or more left by 24 overflows int.
uint32_t U16(const std::vector<uint8_t>& f, size_t at) { return f[at] | (f[at + 1] << 8); }
uint32_t U32(const std::vector<uint8_t>& f, size_t at) {
  return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (static_cast<uint32_t>(f[at + 3]) << 24);
}
void Put16(std::vector<uint8_t>& f, uint32_t v) {
  f.push_back(v & 0xFF);
  f.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& f, uint32_t v) {
  Put16(f, v & 0xFFFF);
  Put16(f, v >> 16);
}

constexpr size_t kFileHeader = 14;
constexpr int kMaxSide = 4096;

}  // namespace

bool DecodeBmp(const std::vector<uint8_t>& file, BmpPicture& out) {
  if (file.size() < kFileHeader + 40 || file[0] != 'B' || file[1] != 'M') return false;
  const uint32_t data_offset = U32(file, 10);
  const uint32_t info_size = U32(file, 14);
  // The 40-byte minimum covers every field read below, up to offset 49. The subtraction cannot
  // wrap because the size was checked against 54 above.
  if (info_size < 40 || info_size > file.size() - kFileHeader) return false;
  const int32_t width = static_cast<int32_t>(U32(file, 18));
  const int32_t raw_height = static_cast<int32_t>(U32(file, 22));
  const uint32_t planes = U16(file, 26), bits = U16(file, 28), compression = U32(file, 30);
  uint32_t colours_used = U32(file, 46);
  if (planes != 1 || compression != 0) return false;
  if (bits != 1 && bits != 4 && bits != 8) return false;
  // INT32_MIN has no positive counterpart, so it cannot be negated below.
  if (raw_height == INT32_MIN) return false;
  const bool top_down = raw_height < 0;
  const int32_t height = top_down ? -raw_height : raw_height;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  const uint32_t max_colours = 1u << bits;
  // Zero means a full table, for example 16 entries at 4 bits.
  if (colours_used == 0) colours_used = max_colours;
  if (colours_used > max_colours) return false;
  const size_t table_at = kFileHeader + info_size;
  if (table_at + static_cast<size_t>(colours_used) * 4 > file.size()) return false;
  // Rows are padded to 4 bytes: width 10 at 4 bits is 40 bits, (40 + 31) / 32 = 2 words, so 8
  // bytes.
  const size_t row_bytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  // The product is compared with the bytes left after data_offset rather than added to it, so the
  // sum cannot overflow.
  if (data_offset < table_at || data_offset > file.size() || row_bytes * height > file.size() - data_offset)
    return false;

  BmpPicture picture;
  picture.width = width;
  picture.height = height;
  picture.colours.resize(static_cast<size_t>(colours_used) * 3);
  for (uint32_t i = 0; i < colours_used; ++i) {  // stored blue, green, red, reserved
    picture.colours[i * 3] = file[table_at + i * 4 + 2];
    picture.colours[i * 3 + 1] = file[table_at + i * 4 + 1];
    picture.colours[i * 3 + 2] = file[table_at + i * 4];
  }
  picture.pixels.resize(static_cast<size_t>(width) * height);
  for (int32_t row = 0; row < height; ++row) {
    // A positive height stores the bottom row first.
    const int32_t y = top_down ? row : height - 1 - row;
    const uint8_t* src = file.data() + data_offset + row_bytes * row;
    uint8_t* dst = picture.pixels.data() + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      const size_t bit = static_cast<size_t>(x) * bits;
      const uint8_t byte = src[bit / 8];
      // Pixels are packed from the high bits down: at 4 bits, x = 0 shifts by 4 (high nibble) and
      // x = 1 by 0 (low nibble).
      dst[x] = static_cast<uint8_t>((byte >> (8 - bits - bit % 8)) & (max_colours - 1));
    }
  }
  // out changes only on success.
  out = std::move(picture);
  return true;
}

void ShowBmp(const BmpPicture& picture) {
  uint8_t* page = platform::WorkPage();
  // Clipped to the screen, and each row is copied at the page's pitch of kScreenWidth.
  const int w = std::min(picture.width, platform::kScreenWidth),
            h = std::min(picture.height, platform::kScreenHeight);
  {
    // The lock covers only the pixel copy; the palette is set after it is released.
    const platform::ScreenLock lock;
    for (int y = 0; y < h; ++y)
      std::memcpy(page + y * platform::kScreenWidth,
                  picture.pixels.data() + static_cast<size_t>(y) * picture.width, w);
  }
  // Entries past the table, or past 256, keep their current values.
  const int entries = std::min<int>(256, static_cast<int>(picture.colours.size() / 3));
  for (int i = 0; i < entries; ++i)
    platform::SetPaletteEntry8(i, picture.colours[i * 3], picture.colours[i * 3 + 1],
                               picture.colours[i * 3 + 2]);
}

std::vector<uint8_t> EncodePageBmp(const uint8_t* page) {
  // The pixel data starts after the 14 + 40 byte headers and the 1024-byte table, at 1078.
  const uint32_t table = 256 * 4, data_at = kFileHeader + 40 + table, size = data_at + platform::kPageBytes;
  std::vector<uint8_t> f;
  f.reserve(size);
  f.push_back('B');
  f.push_back('M');
  Put32(f, size);
  Put32(f, 0);
  Put32(f, data_at);
  Put32(f, 40);
  Put32(f, platform::kScreenWidth);
  // A positive height marks bottom-up rows, so the loop below writes the last page row first.
  Put32(f, platform::kScreenHeight);  // bottom-up rows
  Put16(f, 1);
  Put16(f, 8);
  Put32(f, 0);
  Put32(f, platform::kPageBytes);
  // 2835 pixels per metre is about 72 dots per inch.
  Put32(f, 2835);
  Put32(f, 2835);
  // 256 colours used; 0 important colours means all of them.
  Put32(f, 256);
  Put32(f, 0);
  for (int i = 0; i < 256; ++i) {
    const platform::Rgb c = platform::GetPaletteEntry(i);
    f.push_back(c.b);
    f.push_back(c.g);
    f.push_back(c.r);
    f.push_back(0);
  }
  for (int y = platform::kScreenHeight - 1; y >= 0; --y)
    f.insert(f.end(), page + y * platform::kScreenWidth, page + (y + 1) * platform::kScreenWidth);
  return f;
}

bool SaveWorkPageBmp(const std::string& path) {
  return files::WriteFileAtomic(path, EncodePageBmp(platform::WorkPage()));
}

}  // namespace render
