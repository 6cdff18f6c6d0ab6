#include "engine/WallpaperApplier.h"

namespace zeb {

void ApplyWallpaper(std::string, uint8_t, uint8_t, uint8_t) {}

int16_t BuildTempBitmap(const std::string&, uint8_t) { return 0; }

void WriteRegistryValue(uint32_t, const std::string&, const std::string&, const std::string&) {}

} // namespace zeb
