#include "engine/BitmapProbe.h"

#include "platform/LittleEndian.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

namespace zeb {
namespace {

constexpr std::size_t FileHeaderSize = 14;
// The information header followed by a colour table of 256 four-byte entries.
constexpr std::size_t InfoHeaderSize = 1064;
constexpr uint16_t BitmapSignature = 19778; // "BM"

// Fills the block from the file; whatever the file does not have stays zero.
template <std::size_t N> void ReadPadded(std::ifstream& in, std::array<uint8_t, N>& block) {
    if (in)
        in.read(reinterpret_cast<char*>(block.data()), std::streamsize(N));
}

int64_t ColorCountOf(uint16_t bitCount) {
    // Any "BM" file counts, so the bit count may be garbage: beyond 62 bits the
    // power no longer fits and the count stays at the largest value.
    if (bitCount > 62)
        return std::numeric_limits<int64_t>::max();
    return int64_t{1} << bitCount;
}

} // namespace

std::optional<BitmapFacts> ProbeBitmap(const std::string& path) {
    if (path.empty())
        return std::nullopt;

    std::array<uint8_t, FileHeaderSize> fileHeader{};
    std::array<uint8_t, InfoHeaderSize> infoHeader{};
    // Opening a named pipe or a device would wait for a writer forever; only a
    // regular file (or a link to one) can be a picture.
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(path), ec)) {
        std::ifstream in(path, std::ios::binary);
        ReadPadded(in, fileHeader);
        ReadPadded(in, infoHeader);
    }

    if (ReadLe16(fileHeader.data()) != BitmapSignature)
        return std::nullopt;

    BitmapFacts info;
    info.FileSize = int32_t(ReadLe32(fileHeader.data() + 2));
    info.Width = int32_t(ReadLe32(infoHeader.data() + 4));
    info.Height = int32_t(ReadLe32(infoHeader.data() + 8));
    info.ColorCount = ColorCountOf(ReadLe16(infoHeader.data() + 14));
    return info;
}

} // namespace zeb
