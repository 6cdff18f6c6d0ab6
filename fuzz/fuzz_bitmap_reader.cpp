// Feeds arbitrary bytes, as a file, to the root-window setter's own bitmap reader:
// no header value may make it read outside the file or allocate without bound.
#include "platform/picture/BitmapReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

char g_inputPath[] = "/tmp/fuzz_bitmap_reader-XXXXXX";

void RemoveInput() {
    ::unlink(g_inputPath);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const int fd = ::mkstemp(g_inputPath);
    if (fd < 0)
        std::abort();
    ::close(fd);
    std::atexit(RemoveInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(g_inputPath, "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    zeb::DecodedPicture picture;
    if (zeb::BitmapReader::readBitmap(g_inputPath, picture) == zeb::PictureResult::Decoded) {
        // Touch every pixel so a short allocation shows up under the sanitizer.
        volatile uint32_t sum = 0;
        for (size_t i = 0, n = size_t(picture.width) * picture.height; i < n; ++i)
            sum = sum + picture.pixels[i];
    }
    return 0;
}
