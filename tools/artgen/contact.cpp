// The review picture: every frame and picture on labelled grids.
#include <algorithm>
#include <string>

#include "art.h"
#include "font.h"
#include "palette.h"

namespace artgen {
namespace {

// Rows of cells and pictures wrap before crossing this width less a 4-pixel margin, so no row is
// wider than the sheet.
constexpr int kWidth = 1000;
constexpr int kSheetBg = kBlue * 16 + 1;  // dark navy around the cells; the cells are black
constexpr int kCellEdge = kSteel * 16 + 5;

// Both passes advance y through the same steps whether or not dst is set, so the height found
// while measuring matches the drawing.
struct Layout {
  Canvas* dst;  // null while measuring
  int y = 4;
};

void Heading(Layout& l, const std::string& text) {
  if (l.dst) DrawText(*l.dst, text, 6, l.y, kYellow * 16 >> 4);
  l.y += 14;
}

// Lays the frames left to right in cells, wrapping at the width; labels them 1, 2, ...
void Frames(Layout& l, const std::vector<Canvas>& frames, int first_label) {
  int x = 6, row_h = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Canvas& f = frames[i];
    std::string label = std::to_string(first_label + static_cast<int>(i));
    // A cell fits its frame or its label, whichever is wider, plus padding; e.g. a 20x20 frame
    // gives a height of 20 + 9 + 8 = 37.
    int cw = std::max(f.w, TextWidth(label)) + 6, ch = f.h + kGlyphHeight + 8;
    if (x + cw > kWidth - 4) {
      x = 6;
      l.y += row_h + 4;
      row_h = 0;
    }
    if (l.dst) {
      l.dst->FillRect(x, l.y, x + cw - 1, l.y + ch - 1, 0);
      l.dst->Frame(x, l.y, x + cw - 1, l.y + ch - 1, kCellEdge);
      l.dst->Blit(f, x + (cw - f.w) / 2, l.y + 3);
      DrawText(*l.dst, label, x + (cw - TextWidth(label)) / 2, l.y + f.h + 5);
    }
    x += cw + 4;
    row_h = std::max(row_h, ch);
  }
  // Closes the last row; with no frames only the 10-pixel gap is added.
  l.y += row_h + 10;
}

void Pictures(Layout& l, const std::vector<Picture>& pics) {
  int x = 6, row_h = 0;
  for (const Picture& p : pics) {
    if (x + p.canvas.w + 2 > kWidth - 4) {
      x = 6;
      l.y += row_h + 18;
      row_h = 0;
    }
    if (l.dst) {
      DrawText(*l.dst, p.file, x, l.y);
      l.dst->Frame(x - 1, l.y + 11, x + p.canvas.w, l.y + 12 + p.canvas.h, kCellEdge);
      l.dst->Blit(p.canvas, x, l.y + 12, false);
    }
    x += p.canvas.w + 8;
    row_h = std::max(row_h, p.canvas.h + 12);
  }
  l.y += row_h + 10;
}

void Draw(Layout& l, const ArtSet& art) {
  for (const Sheet& s : art.sheets) {
    bool font = s.file == "charset1.fnt";
    Heading(l, s.file + (font ? "  (labels are character codes)" : "") + "  " +
                   std::to_string(s.frames.size()) + " frames");
    // Font labels start at 32 so each label is the glyph's character code.
    Frames(l, s.frames, font ? 32 : 1);
    if (font && l.dst) {
      // The sample lines sit in the 24 pixels that are added below only for the font.
      DrawText(*l.dst, "The quick brown fox jumps over the lazy dog. 0123456789 Shield: 100%", 8, l.y - 4);
      DrawText(*l.dst, "START NEW GAME  PLAY HEAD ON HEAD  Reserve energy: 375 Xl  X: +0123", 8, l.y + 8);
    }
    if (font) l.y += 24;
  }
  std::vector<Picture> small, large;
  // Pictures wider than 320 go to their own row after the full-screen ones.
  for (const Picture& p : art.pictures) (p.canvas.w > 320 ? large : small).push_back(p);
  Heading(l, "Full-screen pictures (320 x 240, as stored)");
  Pictures(l, small);
  Heading(l, "LOGO.BMP (640 x 480)");
  Pictures(l, large);
}

}  // namespace

Canvas ContactSheet(const ArtSet& art) {
  // Measuring first gives the total height, so the canvas is allocated once at its final size
  // before the real drawing pass.
  Layout measure{nullptr};
  Draw(measure, art);
  Canvas out(kWidth, measure.y + 4, kSheetBg);
  Layout l{&out};
  Draw(l, art);
  return out;
}

}  // namespace artgen
