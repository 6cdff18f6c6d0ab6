#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zeb {

// What a Windows bitmap's header claims about it.
struct BitmapFacts {
    int32_t FileSize = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    // Wider than the header's fields so that a 32-bit bitmap's 2^32 colours fit.
    int64_t ColorCount = 0;
    bool operator==(const BitmapFacts&) const = default;
};

// The header's facts when the file starts with "BM" (a Windows bitmap), whatever
// else it holds; nothing for any other file, an empty path or an unreadable one.
std::optional<BitmapFacts> ProbeBitmap(const std::string& path);

} // namespace zeb
