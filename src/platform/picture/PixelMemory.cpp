/*
 * Hands out pixel buffers: requests under 4 MiB come from malloc, larger ones are rounded up to
 * whole 2 MiB pages, aligned to them and advised as huge pages. NewRgb32Image wraps such a buffer
 * in a QImage that releases it through FreePixels.
 */
#include "platform/picture/PixelMemory.h"

#include <cstdlib>
#include <sys/mman.h>

namespace zeb {

void* AllocatePixels(std::size_t bytes) {
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    if (bytes < 2 * HugePage)
        return std::malloc(bytes ? bytes : 1);
    // aligned_alloc needs a size that is a multiple of the alignment, so, for example, 5 MiB
    // rounds up to 6 MiB.
    const std::size_t rounded = (bytes + HugePage - 1) & ~(HugePage - 1);
    void* memory = std::aligned_alloc(HugePage, rounded);
#ifdef MADV_HUGEPAGE
    if (memory)
        madvise(memory, rounded, MADV_HUGEPAGE); // only advice: refused is fine
#endif
    return memory;
}

void FreePixels(void* memory) {
    std::free(memory);
}

QImage NewRgb32Image(int width, int height) {
    void* memory = AllocatePixels(std::size_t(width) * std::size_t(height) * 4);
    if (!memory)
        return QImage();
    return QImage(static_cast<uchar*>(memory), width, height, width * 4, QImage::Format_RGB32,
                  FreePixels, memory);
}

} // namespace zeb
