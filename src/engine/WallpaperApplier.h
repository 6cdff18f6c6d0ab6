#pragma once

#include "core/Model.h"
#include "platform/Services.h"

#include <cstdint>
#include <string>

namespace zeb {

constexpr uint32_t HKEY_CURRENT_USER_ROOT = 0x80000001u;

// The one way the program changes the desktop wallpaper: the picture placed and
// composed as `wallpaper` says (WallpaperOf makes it from a slot or the random mode).
void ApplyWallpaper(const Wallpaper& wallpaper);
// The desktop switched between its light and dark styles: the wallpaper last
// applied goes up again when it has a dark picture the desktop does not hold.
void ApplyWallpaperForStyle();
// Renders the picture through the two work surfaces into TempBitmapPath(); 1 or 0.
// When `kept` is given it receives the pixels the file was written from.
int16_t BuildTempBitmap(const std::string& path, uint8_t stretch, KeptPixels* kept = nullptr);
void WriteRegistryValue(uint32_t rootKey, const std::string& subKey, const std::string& valueName,
                        const std::string& value);

} // namespace zeb
