#include "platform/picture/BitmapReader.h"

#include "platform/LittleEndian.h"
#include "platform/picture/PixelMemory.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <bit>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeb {

namespace {

// The file mapped read-only: the rows are converted straight from the page cache.
class MappedFile {
  public:
    explicit MappedFile(int fd) {
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p =
                ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                m_data = static_cast<const uint8_t*>(p);
                m_size = static_cast<size_t>(st.st_size);
            }
        }
    }
    ~MappedFile() {
        if (m_data)
            ::munmap(const_cast<uint8_t*>(m_data), m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

  private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

// A channel mask of a bitfield bitmap, turned into shift and width so any
// 1..8+ bit channel widens to 8 bits.
struct Channel {
    int shift = 0;
    int bits = 0;
    explicit Channel(uint32_t mask) {
        if (mask) {
            shift = std::countr_zero(mask);
            bits = std::popcount(mask);
        }
    }
    uint32_t expand(uint32_t pixel) const {
        if (bits == 0)
            return 0;
        uint32_t v = (pixel >> shift) & ((bits >= 32 ? 0 : (1u << bits)) - 1);
        if (bits >= 8)
            return v >> (bits - 8);
        // Repeat the high bits into the low ones so full intensity stays 255.
        uint32_t out = 0;
        for (int filled = 0; filled < 8; filled += bits)
            out |= (v << (8 - bits)) >> filled;
        return out & 0xff;
    }
};

// Run-length coded rows of palette indices (8 or 4 bits a pixel), from the
// bottom row up, into the picture. Commands that would write outside the
// picture (a run past the end of its row, a move past its right edge or its
// top row) or that the data ends inside refuse it whole: a damaged file is no
// wallpaper. Pixels that the data skips take the first colour of the palette.
bool DecodeRunLength(const uint8_t* data, size_t size, int bpp, int64_t width, int64_t height,
                     const uint32_t* palette, uint32_t* pixels) {
    std::fill(pixels, pixels + width * height, palette[0]);
    // Index i of the pair of nibbles (or the byte) b.
    const auto index = [bpp](uint8_t b, int64_t i) -> uint8_t {
        return bpp == 8 ? b : (i % 2 == 0 ? b >> 4 : b & 0x0f);
    };
    int64_t x = 0, row = 0; // row counts from the bottom
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            if (row >= height || count > width - x)
                return false;
            uint32_t* dst = pixels + (height - 1 - row) * width + x;
            for (int64_t i = 0; i < count; ++i)
                dst[i] = palette[index(value, i)];
            x += count;
            continue;
        }
        switch (value) {
        case 0: // end of the row
            x = 0;
            ++row;
            break;
        case 1: // end of the picture
            return true;
        case 2: { // a move right and up
            if (at + 2 > size)
                return false;
            x += data[at];
            row += data[at + 1];
            at += 2;
            if (x > width || row >= height)
                return false;
            break;
        }
        default: { // that many pixels as they are, padded to 16 bits
            const size_t bytes = bpp == 8 ? value : (size_t(value) + 1) / 2;
            if (row >= height || value > width - x || bytes > size - at)
                return false;
            uint32_t* dst = pixels + (height - 1 - row) * width + x;
            for (int64_t i = 0; i < value; ++i)
                dst[i] = palette[index(data[at + size_t(bpp == 8 ? i : i / 2)], i)];
            x += value;
            at += bytes + bytes % 2;
        }
        }
    }
    // Some writers leave out the end of the picture after its last row; data
    // that stops short of it is a file cut short.
    return row >= height - 1 && at == size;
}

} // namespace

void DecodedPicture::Release::operator()(uint32_t* p) const {
    FreePixels(p);
}

uint32_t* DecodedPicture::allocate(int w, int h) {
    pixels.reset(static_cast<uint32_t*>(AllocatePixels(static_cast<size_t>(w) * h * 4)));
    width = pixels ? w : 0;
    height = pixels ? h : 0;
    return pixels.get();
}

PictureResult BitmapReader::readBitmap(const std::string& path, PixelSink& out) {
    // Non-blocking: a named pipe must not hold the reader up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const PictureResult result = readBitmap(fd, out);
    if (fd >= 0)
        ::close(fd);
    return result;
}

PictureResult BitmapReader::readBitmap(int fd, PixelSink& out) {
    MappedFile file(fd);
    const uint8_t* d = file.data();
    const size_t size = file.size();
    if (!d || size < 2 || d[0] != 'B' || d[1] != 'M')
        return PictureResult::NotMine;
    if (size < 26)
        return PictureResult::Broken;
    const uint32_t offBits = ReadLe32(d + 10);
    const uint32_t headerSize = ReadLe32(d + 14);
    if (headerSize < 12 || size < 14 + static_cast<uint64_t>(headerSize))
        return PictureResult::Broken;

    int64_t width = 0, height = 0;
    int bpp = 0;
    uint32_t compression = 0, colorsUsed = 0;
    int paletteEntry = 4;
    if (headerSize == 12) {
        width = ReadLe16(d + 18);
        height = static_cast<int16_t>(ReadLe16(d + 20));
        bpp = ReadLe16(d + 24);
        paletteEntry = 3;
    } else {
        if (headerSize < 40)
            return PictureResult::Broken;
        width = static_cast<int32_t>(ReadLe32(d + 18));
        height = static_cast<int32_t>(ReadLe32(d + 22));
        bpp = ReadLe16(d + 28);
        compression = ReadLe32(d + 30);
        colorsUsed = ReadLe32(d + 46);
    }
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (!AcceptablePictureSize(width, height))
        return PictureResult::Broken;

    // BI_RLE8, BI_RLE4: only bottom-up, as the format has them.
    const bool runLength = (compression == 1 && bpp == 8) || (compression == 2 && bpp == 4);
    if ((compression == 1 || compression == 2) && (!runLength || topDown))
        return PictureResult::Broken;
    uint32_t masks[3] = {0, 0, 0};
    if (compression == 3 || compression == 6) { // BI_BITFIELDS, BI_ALPHABITFIELDS
        if (bpp != 16 && bpp != 32)
            return PictureResult::Broken;
        // Masks follow a 40-byte header, or sit inside the longer ones.
        const size_t at = 14 + 40;
        if (size < at + 12)
            return PictureResult::Broken;
        for (int i = 0; i < 3; ++i)
            masks[i] = ReadLe32(d + at + 4 * i);
    } else if (compression != 0 && !runLength) {
        return PictureResult::NotMine; // embedded JPEG/PNG: the toolkit's loader
    } else if (bpp == 16) {
        masks[0] = 0x7c00, masks[1] = 0x03e0, masks[2] = 0x001f;
    } else if (bpp == 32) {
        masks[0] = 0xff0000, masks[1] = 0xff00, masks[2] = 0xff;
    }

    uint32_t palette[256] = {};
    if (bpp == 1 || bpp == 4 || bpp == 8) {
        uint32_t count = colorsUsed ? colorsUsed : (1u << bpp);
        if (count > (1u << bpp))
            count = 1u << bpp;
        size_t at = 14 + static_cast<size_t>(headerSize);
        if (at + static_cast<size_t>(count) * paletteEntry > size)
            return PictureResult::Broken;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = d + at + i * paletteEntry;
            palette[i] = static_cast<uint32_t>(e[2]) << 16 | e[1] << 8 | e[0];
        }
    } else if (bpp != 16 && bpp != 24 && bpp != 32) {
        return PictureResult::Broken;
    }

    if (runLength) {
        // A few bytes of moves can claim any size: the file pays for the picture.
        if (offBits > size || !AffordablePicture(width, height, int64_t(size)))
            return PictureResult::Broken;
        uint32_t* const pixels = out.allocate(static_cast<int>(width), static_cast<int>(height));
        if (!pixels ||
            !DecodeRunLength(d + offBits, size - offBits, bpp, width, height, palette, pixels))
            return PictureResult::Broken;
        return PictureResult::Decoded;
    }

    const uint64_t stride = ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
    if (offBits > size || stride * height > size - offBits)
        return PictureResult::Broken; // a cut-off file is refused whole rather than shown half

    uint32_t* const pixels = out.allocate(static_cast<int>(width), static_cast<int>(height));
    if (!pixels)
        return PictureResult::Broken;
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    const bool plain32 =
        bpp == 32 && masks[0] == 0xff0000 && masks[1] == 0xff00 && masks[2] == 0xff;
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = d + offBits + stride * (topDown ? y : height - 1 - y);
        uint32_t* dst = pixels + y * width;
        switch (bpp) {
        case 24: {
            int64_t x = 0;
            if constexpr (std::endian::native == std::endian::little) {
                // B, G, R and the next pixel's blue, read as one word, already are
                // 0x??RRGGBB; the row's last pixel is left to the byte loop, so no
                // read passes the end of the row's data.
                for (; x + 1 < width; ++x, row += 3) {
                    uint32_t v;
                    std::memcpy(&v, row, 4);
                    dst[x] = v & 0xffffff;
                }
            }
            for (; x < width; ++x, row += 3)
                dst[x] = static_cast<uint32_t>(row[2]) << 16 | row[1] << 8 | row[0];
            break;
        }
        case 32:
            if (plain32) {
                // Rows of the file are little-endian words already: copy, then mask.
                if constexpr (std::endian::native == std::endian::little) {
                    std::memcpy(dst, row, static_cast<size_t>(width) * 4);
                    for (int64_t x = 0; x < width; ++x)
                        dst[x] &= 0xffffff;
                } else {
                    for (int64_t x = 0; x < width; ++x)
                        dst[x] = ReadLe32(row + 4 * x) & 0xffffff;
                }
                break;
            }
            [[fallthrough]];
        case 16:
            for (int64_t x = 0; x < width; ++x) {
                uint32_t p = bpp == 16 ? ReadLe16(row + 2 * x) : ReadLe32(row + 4 * x);
                dst[x] = red.expand(p) << 16 | green.expand(p) << 8 | blue.expand(p);
            }
            break;
        default: { // 1, 4, 8 bits per pixel through the palette
            const int perByte = 8 / bpp;
            const uint32_t mask = (1u << bpp) - 1;
            for (int64_t x = 0; x < width; ++x) {
                int shift = 8 - bpp * (1 + static_cast<int>(x % perByte));
                dst[x] = palette[(row[x / perByte] >> shift) & mask];
            }
        }
        }
    }
    return PictureResult::Decoded;
}

bool BitmapReader::copy(const QImage& image, PixelSink& out) {
    const int width = image.width();
    uint32_t* const pixels = out.allocate(width, image.height());
    if (!pixels)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        uint32_t* dst = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            dst[x] = src[x] & 0xffffff;
    }
    return true;
}

bool BitmapReader::read(const std::string& path, PixelSink& out) {
    switch (readBitmap(path, out)) {
    case PictureResult::Decoded:
        return true;
    case PictureResult::Broken:
        return false;
    case PictureResult::NotMine:
        break;
    }
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        return false;
    if (!AcceptablePictureSize(image.width(), image.height()))
        return false;
    return copy(image.convertToFormat(QImage::Format_RGB32), out);
}

} // namespace zeb
