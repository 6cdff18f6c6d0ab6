#include "platform/picture/PlainPng.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zeb {
namespace {

// Rows go from the inflating thread to the unfiltering one a block at a time, a
// few blocks ahead at most: enough to ride out an uneven moment of either side,
// in 1.5 MB for a 4K picture.
constexpr int kBlockRows = 16;
constexpr int kBlocks = 8;
constexpr int kRingRows = kBlockRows * kBlocks;

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The filtered rows of a PNG: its IDAT chunks, each checked against its CRC, inflated.
class Inflater {
  public:
    explicit Inflater(std::FILE* file) : m_file(file), m_in(std::size_t(64) << 10) {}
    ~Inflater() {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Finds the first IDAT chunk. The chunks before it were checked with the header.
    bool start() {
        if (std::fseek(m_file, 8, SEEK_SET) != 0)
            return false;
        for (;;) {
            uint8_t header[8];
            if (std::fread(header, 1, 8, m_file) != 8)
                return false;
            const uint32_t length = Be32(header);
            if (length > 0x7fffffffu || std::memcmp(header + 4, "IEND", 4) == 0)
                return false;
            if (std::memcmp(header + 4, "IDAT", 4) == 0) {
                beginChunk(header + 4, length);
                break;
            }
            if (std::fseek(m_file, long(length) + 4, SEEK_CUR) != 0)
                return false;
        }
        // Raw deflate, with the two bytes of the zlib header checked here: the
        // stream's closing checksum is left unchecked, as the chunks' CRCs already
        // cover every compressed byte (the last one's once finish() has read it).
        m_ready = inflateInit2(&m_stream, -15) == Z_OK;
        return m_ready;
    }

    // Exactly `size` bytes of the inflated stream; false when it is damaged or ends first.
    bool fill(uint8_t* out, std::size_t size) {
        m_stream.next_out = out;
        m_stream.avail_out = uInt(size);
        while (m_stream.avail_out > 0) {
            if (m_stream.avail_in == 0 && !refill())
                return false;
            if (m_header < 2) {
                m_cmf = m_cmf << 8 | *m_stream.next_in++;
                --m_stream.avail_in;
                // Deflate with a window of at most 32 KiB, no preset dictionary.
                if (++m_header == 2 && ((m_cmf >> 8 & 0x0f) != 8 || (m_cmf >> 12) > 7 ||
                                        m_cmf % 31 != 0 || (m_cmf & 0x20) != 0))
                    return false;
                continue;
            }
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                m_ended = true;
                return m_stream.avail_out == 0;
            }
            if (result != Z_OK)
                return false;
        }
        return true;
    }

    // After the last row: runs the stream to its end and checks the CRC of the
    // chunk it ends in. Without this a damaged byte in the last (or only) IDAT
    // would pass, since no later chunk boundary ever reads that CRC.
    bool finish() {
        uint8_t spare[256]; // bytes past the last row are allowed, and dropped
        while (!m_ended) {
            if (m_stream.avail_in == 0 && !refill())
                return false;
            m_stream.next_out = spare;
            m_stream.avail_out = sizeof spare;
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                m_ended = true;
            else if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
        }
        while (m_remaining > 0)
            if (readChunkBytes() == 0)
                return false;
        uint8_t crc[4];
        return std::fread(crc, 1, sizeof crc, m_file) == sizeof crc && Be32(crc) == m_crc;
    }

  private:
    // The chunk's next bytes into m_in, counted into its CRC; 0 when the file ends.
    std::size_t readChunkBytes() {
        const std::size_t got =
            std::fread(m_in.data(), 1, std::min<std::size_t>(m_remaining, m_in.size()), m_file);
        m_crc = uint32_t(crc32(m_crc, m_in.data(), uInt(got)));
        m_remaining -= uint32_t(got);
        return got;
    }

    void beginChunk(const uint8_t* type, uint32_t length) {
        m_remaining = length;
        m_crc = uint32_t(crc32(0, type, 4));
    }

    // More compressed bytes, across the end of a chunk into the next IDAT.
    bool refill() {
        while (m_remaining == 0) {
            uint8_t tail[12]; // this chunk's CRC, the next one's length and type
            if (std::fread(tail, 1, sizeof tail, m_file) != sizeof tail || Be32(tail) != m_crc)
                return false;
            const uint32_t length = Be32(tail + 4);
            if (length > 0x7fffffffu || std::memcmp(tail + 8, "IDAT", 4) != 0)
                return false;
            beginChunk(tail + 8, length);
        }
        const std::size_t got = readChunkBytes();
        if (got == 0)
            return false;
        m_stream.next_in = m_in.data();
        m_stream.avail_in = uInt(got);
        return true;
    }

    std::FILE* m_file;
    std::vector<uint8_t> m_in;
    z_stream m_stream{};
    bool m_ready = false;
    bool m_ended = false;     // the deflate stream has reached its final block's end
    uint32_t m_remaining = 0; // bytes of the current chunk not read yet
    uint32_t m_crc = 0;
    int m_header = 0; // bytes of the zlib header seen
    uint32_t m_cmf = 0;
};

// The filtered rows in flight between the two threads.
class Ring {
  public:
    explicit Ring(std::size_t stride) : m_stride(stride), m_rows(stride * kRingRows) {}

    // Inflating side: room for the block starting at row `first`, once the rows
    // that were there are unfiltered; nullptr when the reader has stopped.
    uint8_t* room(int first, int count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stopped || first + count - m_released <= kRingRows; });
        return m_stopped ? nullptr : slot(first);
    }
    void filled(int rows) {
        std::lock_guard lock(m_mutex);
        m_filled = rows;
        m_changed.notify_all();
    }
    void fail() {
        std::lock_guard lock(m_mutex);
        m_failed = true;
        m_changed.notify_all();
    }

    // Unfiltering side: row y once inflated, or nullptr when the stream failed first.
    const uint8_t* row(int y) {
        if (y < m_seen)
            return slot(y);
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_filled > y || m_failed; });
        if (m_filled <= y)
            return nullptr;
        m_seen = m_filled;
        return slot(y);
    }
    void release(int rows) {
        std::lock_guard lock(m_mutex);
        m_released = rows;
        m_changed.notify_all();
    }
    void stop() {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

  private:
    uint8_t* slot(int y) { return m_rows.data() + std::size_t(y % kRingRows) * m_stride; }

    std::size_t m_stride;
    std::vector<uint8_t> m_rows;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_filled = 0;   // rows inflated
    int m_released = 0; // rows unfiltered, whose room may be filled again
    bool m_failed = false;
    bool m_stopped = false;
    int m_seen = 0; // m_filled as the unfiltering side last saw it
};

void Inflate(std::FILE* file, int height, std::size_t stride, Ring& ring, bool& sound) {
    Inflater inflater(file);
    if (!inflater.start()) {
        ring.fail();
        return;
    }
    for (int first = 0; first < height; first += kBlockRows) {
        const int count = std::min(kBlockRows, height - first);
        uint8_t* room = ring.room(first, count);
        if (!room)
            return;
        if (!inflater.fill(room, std::size_t(count) * stride)) {
            ring.fail();
            return;
        }
        ring.filled(first + count);
    }
    sound = inflater.finish();
}

uint8_t Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the filter of one row of `width` pixels of three bytes, given the row
// above it as unfiltered (zeros above the first). False for a filter the format
// lacks. The pixel to the left is kept in registers: read back from the row just
// written, each byte would wait for its neighbour's store.
bool Unfilter(uint8_t filter, const uint8_t* __restrict in, const uint8_t* __restrict above,
              uint8_t* __restrict out, int width) {
    const std::size_t n = std::size_t(width) * 3;
    uint8_t r = 0, g = 0, b = 0;    // the pixel to the left, unfiltered
    uint8_t ur = 0, ug = 0, ub = 0; // the one above that
    switch (filter) {
    case 0:
        std::memcpy(out, in, n);
        return true;
    case 1: {
        std::size_t i = 0;
#if defined(__SSE2__)
        // The sum runs in the low three bytes of a vector register: one add a
        // pixel. Each pixel is loaded and stored as four bytes, the fourth the next
        // pixel's first, which is written again right after.
        __m128i left = _mm_setzero_si128();
        for (; i + 4 <= n; i += 3) {
            uint32_t bytes;
            std::memcpy(&bytes, in + i, 4);
            left = _mm_add_epi8(left, _mm_cvtsi32_si128(int(bytes)));
            bytes = uint32_t(_mm_cvtsi128_si32(left));
            std::memcpy(out + i, &bytes, 4);
        }
        if (i > 0) {
            r = out[i - 3];
            g = out[i - 2];
            b = out[i - 1];
        }
#endif
        for (; i < n; i += 3) {
            out[i] = r = uint8_t(in[i] + r);
            out[i + 1] = g = uint8_t(in[i + 1] + g);
            out[i + 2] = b = uint8_t(in[i + 2] + b);
        }
        return true;
    }
    case 2:
        for (std::size_t i = 0; i < n; ++i)
            out[i] = uint8_t(in[i] + above[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < n; i += 3) {
            out[i] = r = uint8_t(in[i] + ((r + above[i]) >> 1));
            out[i + 1] = g = uint8_t(in[i + 1] + ((g + above[i + 1]) >> 1));
            out[i + 2] = b = uint8_t(in[i + 2] + ((b + above[i + 2]) >> 1));
        }
        return true;
    case 4: {
        std::size_t i = 0;
#if defined(__SSE2__)
        // One pixel at a time in 16-bit lanes, without branches: the predictor is
        // the neighbour nearest to left + above - above-left, the left one first,
        // then the one above, on a tie.
        const __m128i zero = _mm_setzero_si128();
        const __m128i low = _mm_set1_epi16(0xff);
        const auto load = [&](const uint8_t* p) {
            uint32_t bytes;
            std::memcpy(&bytes, p, 4);
            return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(bytes)), zero);
        };
        const auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
        const auto pick = [](__m128i mask, __m128i yes, __m128i no) {
            return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
        };
        __m128i left = zero, aboveLeft = zero;
        for (; i + 4 <= n; i += 3) {
            const __m128i up = load(above + i);
            const __m128i fromAbove = _mm_sub_epi16(up, aboveLeft);
            const __m128i fromLeft = _mm_sub_epi16(left, aboveLeft);
            const __m128i pa = abs16(fromAbove), pb = abs16(fromLeft);
            const __m128i pc = abs16(_mm_add_epi16(fromAbove, fromLeft));
            const __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
            const __m128i predictor = pick(_mm_cmpeq_epi16(pa, least), left,
                                           pick(_mm_cmpeq_epi16(pb, least), up, aboveLeft));
            left = _mm_and_si128(_mm_add_epi16(load(in + i), predictor), low);
            aboveLeft = up;
            const uint32_t bytes = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(left, left)));
            std::memcpy(out + i, &bytes, 4);
        }
        if (i > 0) {
            r = out[i - 3], g = out[i - 2], b = out[i - 1];
            ur = above[i - 3], ug = above[i - 2], ub = above[i - 1];
        }
#endif
        for (; i < n; i += 3) {
            out[i] = r = uint8_t(in[i] + Paeth(r, above[i], ur));
            out[i + 1] = g = uint8_t(in[i + 1] + Paeth(g, above[i + 1], ug));
            out[i + 2] = b = uint8_t(in[i + 2] + Paeth(b, above[i + 2], ub));
            ur = above[i];
            ug = above[i + 1];
            ub = above[i + 2];
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void ExpandRgb(const uint8_t* __restrict in, uint8_t* __restrict out, int width) {
    for (int x = 0; x < width; ++x, in += 3, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 0xff;
    }
}

PictureResult StreamPlainPng(std::FILE* file, int width, int height, RowTarget& target) {
    const std::size_t rowBytes = std::size_t(width) * 3;
    const std::size_t stride = rowBytes + 1; // each row starts with its filter
    Ring ring(stride);
    std::thread inflating;
    bool sound = false; // the stream ended whole, its last chunk matching its CRC
    try {
        inflating = std::thread(Inflate, file, height, stride, std::ref(ring), std::ref(sound));
    } catch (const std::system_error&) {
        return PictureResult::NotMine;
    }
    std::vector<uint8_t> above(rowBytes, 0), current(rowBytes);
    PictureResult result = PictureResult::Decoded;
    for (int y = 0; y < height; ++y) {
        const uint8_t* filtered = ring.row(y);
        if (!filtered ||
            !Unfilter(filtered[0], filtered + 1, above.data(), current.data(), width)) {
            result = PictureResult::Broken;
            break;
        }
        if ((y + 1) % kBlockRows == 0)
            ring.release(y + 1);
        ExpandRgb(current.data(), target.row(y), width);
        if (!target.rowDone(y)) {
            result = PictureResult::Broken;
            break;
        }
        std::swap(above, current);
    }
    ring.stop();
    inflating.join();
    // Every row may be shown by now, but a picture whose end fails its check is
    // refused all the same, so the wallpaper it would have replaced stays.
    return result == PictureResult::Decoded && !sound ? PictureResult::Broken : result;
}

} // namespace zeb
