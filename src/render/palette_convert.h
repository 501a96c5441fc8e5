#pragma once
// The page-to-screen colour conversion: 8-bit palette indices into 32-bit ARGB pixels through a
// 256-entry table. The window shows every frame through it.
#include <cstdint>

#include "platform/screen.h"
#include "render/simd.h"

namespace render {

// 0xFFRRGGBB for each of the 256 palette entries; rebuilt only when the palette has changed.
void BuildArgbTable(const platform::Rgb* palette, uint32_t* table);

// Converts a width x height picture of palette indices (rows width bytes apart) into ARGB rows
// out_pitch bytes apart. Any width; out must hold height rows of width pixels. The loop takes the
// path chosen for Loop::kPageToArgb: table loads and SSE2 stores, AVX2 gathers, or AVX-512 VBMI
// byte permutes (the table held in registers, 64 pixels at a time).
void PageToArgb(const uint8_t* page, int width, int height, const uint32_t* table, uint32_t* out,
                int out_pitch);
// The same with the given path (the baseline's when the processor cannot run it).
void PageToArgbWith(Path path, const uint8_t* page, int width, int height, const uint32_t* table,
                    uint32_t* out, int out_pitch);
// Times the conversion's paths on a strip of a page and keeps the fastest (see ChooseByMeasuring);
// returns the seconds spent.
double ChoosePageToArgbPath();
// The same with every pixel enlarged to a scale x scale block (scale 1 to 8): the picture drawn at
// a whole multiple of its size, straight into a window's pixels.
void PageToArgbScaled(const uint8_t* page, int width, int height, const uint32_t* table, int scale,
                      uint32_t* out, int out_pitch);
// The three above as the window backends take them (platform::OpenScreen's argument).
platform::PixelLoops PagePixelLoops();

}  // namespace render
