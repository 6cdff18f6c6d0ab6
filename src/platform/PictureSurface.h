#pragma once

#include "platform/Services.h"

#include <cstdint>
#include <string>

namespace zeb {

// A hidden picture box with persistent drawing: the work surfaces of the main
// window (picOffScr, picWallOffScr) that pictures are loaded into and composed on.
class PictureSurface {
  public:
    virtual ~PictureSurface() = default;

    virtual void move(int x, int y) = 0;
    virtual void resize(int width, int height) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Fills the surface with its background colour and drops its picture.
    virtual void clear() = 0;

    // Loads a picture file; an auto-sizing surface takes the picture's size.
    // When `fitTo` is given (width and height > 0) the loader may decode at a
    // reduced size that still covers it, and the surface then takes that size:
    // the caller is about to stretch the picture to `fitTo` anyway.
    // Returns false when the file is not a picture the loader can read.
    virtual bool loadPicture(const std::string& path, int fitWidth = 0, int fitHeight = 0) = 0;

    // SRCCOPY copies; the source may be this surface.
    virtual void bitBlt(int dx, int dy, int w, int h, const PictureSurface& src, int sx,
                        int sy) = 0;
    virtual void stretchBlt(int dx, int dy, int dw, int dh, const PictureSurface& src, int sx,
                            int sy, int sw, int sh) = 0;

    // Saves the drawn image as a Windows bitmap, replacing an older file. When
    // `kept` is given it receives the pixels the file was written from, for a
    // desktop of this process to take instead of reading the file back.
    virtual bool saveBitmap(const std::string& path, KeptPixels* kept = nullptr) = 0;

    // The same, but the file is written on a thread of its own: this returns at
    // once, and `kept` receives each part of the picture a screen shows as soon
    // as it is decoded, so that a desktop can show it while the rest is decoded
    // and written. False when the picture could not even begin. The file is
    // complete only once finishBitmap() returns, or the kept pixels' waitForFile().
    virtual bool beginBitmap(const std::string& path, KeptPixels* kept) {
        return saveBitmap(path, kept);
    }
    // Waits for the file beginBitmap began; false when it could not be written.
    virtual bool finishBitmap() { return true; }
};

} // namespace zeb
