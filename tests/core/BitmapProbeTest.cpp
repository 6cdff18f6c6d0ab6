/*
 * Checks ProbeBitmap against files written into a temporary home. Each case writes its bytes to
 * one file, probes it and compares the optional BitmapFacts field by field. Headers are built byte
 * by byte, so a case can claim sizes, depths and dimensions that the file does not back up. A
 * second test covers paths that cannot be read as ordinary files.
 */
#include "engine/BitmapProbe.h"

#include "fakes/Fakes.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

using namespace zeb;
using namespace zeb::test;

namespace {

// Writes the low width bytes of value little-endian at offset, first growing the string with zero
// bytes if it is too short. For example, Put(b, 2, 0x0102, 4) leaves bytes 2..5 as 02 01 00 00.
void Put(std::string& bytes, std::size_t offset, uint64_t value, int width) {
    if (bytes.size() < offset + width)
        bytes.resize(offset + width, '\0');
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}

// A file header and information header as a bitmap writer lays them out, with a
// colour table for palette depths and the pixel rows left out.
std::string BitmapHeader(uint32_t bfSize, int32_t width, int32_t height, uint16_t bitCount) {
    std::string b = "BM";
    Put(b, 2, bfSize, 4);
    // Offsets follow the standard bitmap layout. The 14-byte file header ends at 14, where the
    // size field of the 40-byte information header starts, and 14 + 40 = 54 is where the pixels
    // would begin.
    Put(b, 10, 54, 4);
    Put(b, 14, 40, 4);
    Put(b, 18, uint32_t(width), 4);
    Put(b, 22, uint32_t(height), 4);
    Put(b, 26, 1, 2);
    Put(b, 28, bitCount, 2);
    // One zero byte at 53 pads the string to the full 54 header bytes, so every field after the
    // bit count reads as zero.
    Put(b, 53, 0, 1);
    if (bitCount <= 8)
        b.append(std::size_t(4) << bitCount, '\x7f');
    return b;
}

class BitmapProbeTest : public ::testing::Test {
  protected:
    // Every call uses the same name, so each case overwrites the file of the one before.
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = home.root() + name;
        WriteBytes(path, bytes);
        return path;
    }
    TempHome home;
};

struct ProbeCase {
    const char* name;
    std::string bytes;
    bool bitmap;
    BitmapFacts facts;
};

TEST_F(BitmapProbeTest, ReadsTheHeaderFacts) {
    std::string full24 = BitmapHeader(54 + 800 * 3 * 600, 800, 600, 24);
    full24.append(std::size_t(800) * 3 * 600, '\x10');
    std::string jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    jpeg.append(2000, '\x33');
    std::string twenty = "BM";
    twenty.append(18, '\x01');

    // The colour count is expected to be 2 to the bit count, held in 64 bits so that depth 32
    // gives 4294967296, while a bit count of 65535 saturates at INT64_MAX. In the 20-byte file,
    // bytes 2..5 give the size 0x01010101 and only bytes 18 and 19 reach the width, so the missing
    // bytes read as zero and bit count 0 gives one colour. The signature is matched
    // case-sensitively.
    const ProbeCase cases[] = {
        {"24-bit 800x600", full24, true, {int32_t(full24.size()), 800, 600, int64_t(1) << 24}},
        {"8-bit", BitmapHeader(1000, 16, 8, 8), true, {1000, 16, 8, 256}},
        {"4-bit", BitmapHeader(1000, 16, 8, 4), true, {1000, 16, 8, 16}},
        {"1-bit", BitmapHeader(1000, 16, 8, 1), true, {1000, 16, 8, 2}},
        {"16-bit", BitmapHeader(1000, 16, 8, 16), true, {1000, 16, 8, 65536}},
        {"32-bit colours fit",
         BitmapHeader(1000, 16, 8, 32),
         true,
         {1000, 16, 8, int64_t(1) << 32}},
        {"top-down rows", BitmapHeader(1000, 16, -8, 24), true, {1000, 16, -8, int64_t(1) << 24}},
        {"bfSize is the claim, not the length",
         BitmapHeader(123456, 2, 2, 24),
         true,
         {123456, 2, 2, int64_t(1) << 24}},
        {"garbage bit count", BitmapHeader(1000, 1, 1, 65535), true, {1000, 1, 1, INT64_MAX}},
        // Only 20 bytes: width is 0x01010101 read from bytes 18..21, the rest is zeros.
        {"20-byte BM", twenty, true, {0x01010101, 0x0101, 0, 1}},
        {"JPEG", jpeg, false, {0, 0, 0, 0}},
        {"empty file", "", false, {0, 0, 0, 0}},
        {"one byte B", "B", false, {0, 0, 0, 0}},
        {"lower-case bm", "bm" + BitmapHeader(1000, 1, 1, 24).substr(2), false, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BitmapFacts> got = ProbeBitmap(file("probe.bin", c.bytes));
        ASSERT_EQ(got.has_value(), c.bitmap);
        if (!got)
            continue;
        EXPECT_EQ(got->FileSize, c.facts.FileSize);
        EXPECT_EQ(got->Width, c.facts.Width);
        EXPECT_EQ(got->Height, c.facts.Height);
        EXPECT_EQ(got->ColorCount, c.facts.ColorCount);
    }
}

TEST_F(BitmapProbeTest, EmptyPathAndUnreadableFilesAreNoBitmaps) {
    EXPECT_FALSE(ProbeBitmap(""));
    // A named pipe with no writer must not make the probe wait.
    const std::string pipe = home.root() + "pipe.bmp";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {home.root() + "missing.bmp", home.root(), pipe}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(ProbeBitmap(path));
    }
    // The probe must not create the file it was asked about.
    EXPECT_FALSE(std::filesystem::exists(home.root() + "missing.bmp"));
}

} // namespace
