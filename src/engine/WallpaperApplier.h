#pragma once

#include "platform/Services.h"

#include <cstdint>
#include <string>

namespace zeb {

constexpr uint32_t HKEY_CURRENT_USER_ROOT = 0x80000001u;

// The one way the program changes the desktop wallpaper. position: 1 tile, 0 centre.
void ApplyWallpaper(std::string path, uint8_t position, uint8_t stretch, uint8_t tempCopy);
// Renders the picture through the two work surfaces into TempBitmapPath(); 1 or 0.
// When `kept` is given it receives the pixels the file was written from.
int16_t BuildTempBitmap(const std::string& path, uint8_t stretch, KeptPixels* kept = nullptr);
void WriteRegistryValue(uint32_t rootKey, const std::string& subKey, const std::string& valueName,
                        const std::string& value);

} // namespace zeb
