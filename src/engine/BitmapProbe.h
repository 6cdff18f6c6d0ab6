#pragma once

#include <cstdint>
#include <string>

namespace zeb {

// 1 when the file starts with "BM" (a Windows bitmap), else 0. Refreshes
// model().run.BitmapInfo from the header for every non-empty path.
uint8_t ProbeBitmap(const std::string& path);

} // namespace zeb
