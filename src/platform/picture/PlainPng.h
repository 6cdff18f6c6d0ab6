#pragma once

#include "platform/picture/PictureFile.h"

#include <cstdint>
#include <cstdio>

namespace zeb {

// 8-bit red, green and blue PNGs, not interlaced and without a transparent colour:
// the kind nearly every downloaded wallpaper is. Inflating is most of their cost
// and cannot be split, so it runs on a thread of its own while the calling thread
// unfilters the rows and hands them on (to the bitmap file, to the parts a screen
// shows), which costs about as much again.
//
// `file` is a PNG whose chunks up to the first IDAT were already read and checked
// (PngDecoder); it is read again from its start, and left anywhere. `target` has
// begun. Broken when the pixel data is not exactly as the format says: a damaged
// chunk, a short or corrupt stream, an unknown filter. NotMine, before any row,
// when no thread could be started.
PictureResult StreamPlainPng(std::FILE* file, int width, int height, RowTarget& target);

// Red, green, blue bytes to the 32-bit pixels of a surface.
void ExpandRgb(const uint8_t* __restrict in, uint8_t* __restrict out, int width);

} // namespace zeb
