/*
 * Makes random copy names under a prefix and recognises them, including half-written ones.
 */
#include "platform/desktop/CopyName.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

namespace zeb {

namespace {
const std::string kCopySuffix = ".bmp";
} // namespace

std::string FreshCopyName(const std::string& prefix) {
    static std::random_device source;
    // Seeded once per process from two random_device draws and the clock.
    static std::mt19937_64 mix(
        (static_cast<uint64_t>(source()) << 32) ^ source() ^
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    char text[17];
    // Zero-padded to 16 digits, so 0xabc becomes "0000000000000abc"; text holds them plus the
    // terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(mix()));
    return prefix + text + kCopySuffix;
}

bool IsCopyName(const std::string& name, const std::string& prefix) {
    return name.starts_with(prefix) &&
           (name.ends_with(kCopySuffix) || name.ends_with(kCopySuffix + kCopyPartSuffix));
}

} // namespace zeb
