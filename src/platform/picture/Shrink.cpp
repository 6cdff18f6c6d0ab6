#include "platform/picture/Shrink.h"

#include "platform/picture/PixelMemory.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zeb {
namespace {

// Halving, as from 4K to full HD: the rounded mean of each 2 x 2 block, from the
// column sums of two rows (four 16-bit sums a pixel), written as 32-bit pixels.
// Returns how many pixels were written: the odd column at the end, if any, is
// left to the caller.
int HalveColumns(const uint16_t* columns, int width, uint8_t* out) {
    const int pairs = width / 2;
    int ox = 0;
#if defined(__SSE2__)
    const __m128i two = _mm_set1_epi16(2);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    for (; ox + 2 <= pairs; ox += 2) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + ox * 8));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + ox * 8 + 8));
        const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
        const __m128i means = _mm_srli_epi16(_mm_add_epi16(sums, two), 2);
        const __m128i pixels = _mm_or_si128(_mm_packus_epi16(means, means), opaque);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + ox * 4), pixels);
    }
#endif
    for (; ox < pairs; ++ox) {
        for (int c = 0; c < 3; ++c)
            out[ox * 4 + c] = uint8_t((columns[ox * 8 + c] + columns[ox * 8 + 4 + c] + 2) >> 2);
        out[ox * 4 + 3] = 0xff;
    }
    return pairs;
}

// The rounded mean (sum + n / 2) / n by a multiplication: exact here, as the
// error of the reciprocal stays below 1 / n while n is below 2^16.
uint64_t Reciprocal(uint32_t n) {
    return (uint64_t(1) << 40) / n + 1;
}
uint32_t Mean(uint32_t sum, uint32_t n, uint64_t reciprocal) {
    return uint32_t((uint64_t(sum + n / 2) * reciprocal) >> 40);
}

} // namespace

bool BoxShrink::begin(int width, int height) {
    // Column sums of k rows of bytes fit 16 bits, and the means stay exact.
    if (m_k > MaxFactor)
        return false;
    m_width = width;
    m_height = height;
    image = NewRgb32Image((width + m_k - 1) / m_k, (height + m_k - 1) / m_k);
    m_row.resize(std::size_t(width) * 4);
    m_columns.assign(std::size_t(width) * 4, 0);
    return !image.isNull();
}

bool BoxShrink::rowDone(int y) {
    // Down the columns first: a plain byte-wise sum the compiler vectorises.
    uint16_t* __restrict columns = m_columns.data();
    const uint8_t* __restrict bytes = m_row.data();
    for (std::size_t i = 0, n = m_row.size(); i < n; ++i)
        columns[i] = uint16_t(columns[i] + bytes[i]);
    if ((y + 1) % m_k != 0 && y != m_height - 1)
        return true;
    const uint32_t rows = uint32_t(y % m_k + 1);
    auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y / m_k));
    const uint32_t full = rows * uint32_t(m_k);
    const uint64_t fullReciprocal = Reciprocal(full);
    int ox = 0, x = 0;
    if (m_k == 2 && rows == 2) {
        ox = HalveColumns(columns, m_width, reinterpret_cast<uint8_t*>(out));
        x = ox * 2;
    }
    for (; ox < image.width(); ++ox) {
        uint32_t b = 0, g = 0, r = 0;
        const int end = std::min(x + m_k, m_width);
        const uint32_t n = rows * uint32_t(end - x);
        const uint64_t reciprocal = n == full ? fullReciprocal : Reciprocal(n);
        for (; x < end; ++x) {
            b += columns[std::size_t(x) * 4];
            g += columns[std::size_t(x) * 4 + 1];
            r += columns[std::size_t(x) * 4 + 2];
        }
        out[ox] = 0xff000000u | Mean(r, n, reciprocal) << 16 | Mean(g, n, reciprocal) << 8 |
                  Mean(b, n, reciprocal);
    }
    std::fill(m_columns.begin(), m_columns.end(), 0);
    return true;
}

int ShrinkFactor(QSize picture, int fitWidth, int fitHeight) {
    if (fitWidth <= 0 || fitHeight <= 0)
        return 1;
    const int factor = std::min(picture.width() / fitWidth, picture.height() / fitHeight);
    return std::clamp(factor, 1, BoxShrink::MaxFactor);
}

QImage ShrinkToFit(QImage picture, int fitWidth, int fitHeight) {
    const int k = ShrinkFactor(picture.size(), fitWidth, fitHeight);
    if (k <= 1)
        return picture;
    BoxShrink shrink(k);
    if (!shrink.begin(picture.width(), picture.height()))
        return picture;
    const std::size_t bytes = std::size_t(picture.width()) * 4;
    for (int y = 0; y < picture.height(); ++y) {
        std::memcpy(shrink.row(y), picture.constScanLine(y), bytes);
        shrink.rowDone(y);
    }
    return std::move(shrink.image);
}

} // namespace zeb
