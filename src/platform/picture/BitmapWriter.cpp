#include "platform/picture/BitmapWriter.h"

#include "platform/AtomicFile.h"
#include "platform/LittleEndian.h"
#include "platform/picture/PixelMemory.h"
#include "platform/picture/SavedBitmap.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/uio.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace zeb {
namespace {

constexpr uint32_t HeaderBytes = 14 + 40;

// The file and information headers of a 32-bit bottom-up bitmap; false when the
// picture is too big for the format's 32-bit file size.
bool BitmapHeader(uint8_t (&header)[HeaderBytes], int width, int height) {
    // 32 bits a pixel, as the display holds them: the rows of the surface go to
    // the file as they are, with no conversion and no padding.
    const uint64_t dataBytes = uint64_t(width) * 4 * uint64_t(height);
    if (dataBytes + HeaderBytes > UINT32_MAX)
        return false;
    std::memset(header, 0, HeaderBytes);
    header[0] = 'B';
    header[1] = 'M';
    PutLe32(header + 2, uint32_t(dataBytes + HeaderBytes));
    PutLe32(header + 10, HeaderBytes);
    PutLe32(header + 14, 40);
    PutLe32(header + 18, uint32_t(width));
    PutLe32(header + 22, uint32_t(height)); // positive: rows stored bottom-up
    PutLe16(header + 26, 1);
    PutLe16(header + 28, 32);
    PutLe32(header + 34, uint32_t(dataBytes));
    PutLe32(header + 38, 3780); // 96 dots per inch
    PutLe32(header + 42, 3780);
    return true;
}

bool PWriteAll(int fd, const uint8_t* data, std::size_t size, off_t offset) {
    iovec whole{const_cast<uint8_t*>(data), size};
    return WriteBuffers(fd, &whole, 1, offset);
}

// Writes bands of a file on a thread of its own, one at a time, so that the next
// band is decoded while the last one goes out: putting a picture-sized bitmap into
// the page cache costs about as much as decoding it. Without a thread, it writes
// in the caller's.
class BandWriter {
  public:
    explicit BandWriter(int fd) : m_fd(fd) {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
        }
    }
    ~BandWriter() {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_changed.notify_all();
        }
        m_thread.join();
    }
    BandWriter(const BandWriter&) = delete;
    BandWriter& operator=(const BandWriter&) = delete;

    // Hands over `size` bytes to go to `offset`. They must stay as they are until
    // wait() returns; the band handed over before must have been waited for.
    void write(const uint8_t* data, std::size_t size, off_t offset) {
        if (!m_thread.joinable()) {
            m_ok = m_ok && PWriteAll(m_fd, data, size, offset);
            return;
        }
        std::lock_guard lock(m_mutex);
        m_job = {data, size, offset};
        m_pending = true;
        m_changed.notify_all();
    }

    // Waits for the band handed over last; false once any write failed.
    bool wait() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_pending; });
        return m_ok;
    }

  private:
    struct Job {
        const uint8_t* data = nullptr;
        std::size_t size = 0;
        off_t offset = 0;
    };

    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_pending || m_stop; });
            if (!m_pending)
                return;
            const Job job = m_job;
            lock.unlock();
            const bool written = PWriteAll(m_fd, job.data, job.size, job.offset);
            lock.lock();
            m_ok = m_ok && written;
            m_pending = false;
            m_changed.notify_all();
        }
    }

    int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Job m_job;
    bool m_pending = false;
    bool m_stop = false;
    bool m_ok = true;
    std::thread m_thread; // last: it starts with everything above in place
};

// Decoded rows straight into a bitmap file, and into the parts of the picture a
// screen shows. The file stores rows bottom-up, so a band of rows is laid out
// last row first and goes to its place in the file in one write, while the
// rows of the next band fill the other of two.
// Each part goes to `show` as soon as its last row is in.
class BitmapStream : public RowTarget {
  public:
    BitmapStream(int fd, QSize size, const std::vector<QRect>& shown,
                 const SavedBitmap::ShowParts& show)
        : m_fd(fd), m_size(size), m_shown(shown), m_show(show) {}

    bool begin(int width, int height) override {
        uint8_t header[HeaderBytes];
        if (QSize(width, height) != m_size || !BitmapHeader(header, width, height))
            return false;
        m_rowBytes = std::size_t(width) * 4;
        // Writes of a few megabytes: few calls, yet small buffers.
        m_bandRows = int(
            std::clamp<std::size_t>((std::size_t(2) << 20) / m_rowBytes, 1, std::size_t(height)));
        for (auto& band : m_bands) {
            band.reset(static_cast<uint8_t*>(AllocatePixels(m_rowBytes * std::size_t(m_bandRows))));
            if (!band)
                return false;
        }
        for (const QRect& r : m_shown) {
            m_parts.push_back({NewRgb32Image(r.width(), r.height()), r.topLeft()});
            if (m_parts.back().pixels.isNull())
                return false;
        }
        return PWriteAll(m_fd, header, HeaderBytes, 0);
    }

    uint8_t* row(int y) override {
        return m_bands[m_current].get() + std::size_t(m_bandRows - 1 - y % m_bandRows) * m_rowBytes;
    }

    bool rowDone(int y) override {
        const uint8_t* pixels = row(y);
        for (SavedBitmap::Part& part : m_parts) {
            const int top = part.origin.y();
            if (y < top || y >= top + part.pixels.height())
                continue;
            std::memcpy(part.pixels.scanLine(y - top), pixels + std::size_t(part.origin.x()) * 4,
                        std::size_t(part.pixels.width()) * 4);
            // Handed over whole; what stays behind is an empty part that takes no more rows.
            if (y == top + part.pixels.height() - 1)
                m_show(std::exchange(part, {}));
        }
        const bool last = y == m_size.height() - 1;
        if (y % m_bandRows != m_bandRows - 1 && !last)
            return true;
        // The other band's write must be done before its rows are filled again.
        if (!m_writer.wait())
            return false;
        const int count = y % m_bandRows + 1;
        m_writer.write(m_bands[m_current].get() + std::size_t(m_bandRows - count) * m_rowBytes,
                       std::size_t(count) * m_rowBytes,
                       off_t(HeaderBytes + std::size_t(m_size.height() - 1 - y) * m_rowBytes));
        m_current ^= 1;
        return !last || m_writer.wait();
    }

  private:
    struct Release {
        void operator()(uint8_t* p) const { FreePixels(p); }
    };
    int m_fd;
    QSize m_size;
    std::vector<QRect> m_shown;
    const SavedBitmap::ShowParts& m_show;
    std::size_t m_rowBytes = 0;
    int m_bandRows = 1;
    std::unique_ptr<uint8_t, Release> m_bands[2];
    int m_current = 0; // the band being filled
    std::vector<SavedBitmap::Part> m_parts;
    BandWriter m_writer{m_fd}; // last: gone, with its thread, before the bands
};

} // namespace

bool WriteBitmap(const std::string& path, const QImage& picture, KeptPixels* kept) {
    if (kept)
        kept->reset();
    const int width = picture.width(), height = picture.height();
    if (width <= 0 || height <= 0)
        return false;
    const std::size_t rowBytes = std::size_t(width) * 4;
    uint8_t header[HeaderBytes];
    if (!BitmapHeader(header, width, height))
        return false;

    StreamedFile file(path);
    const std::string_view headerBytes(reinterpret_cast<const char*>(header), HeaderBytes);
    if (file.fd() < 0 || !WriteAll(file.fd(), headerBytes))
        return false;
    // The fourth byte of each pixel is 0xff (opaque) already, which is also what a
    // reader that takes it for alpha wants to see.
    static_assert(std::endian::native == std::endian::little,
                  "RGB32 pixels are stored blue, green, red, unused only on little-endian");
    std::vector<iovec> rows(std::size_t(std::min(height, IOV_MAX)));
    int row = height - 1;
    while (row >= 0) {
        const int count = std::min(int(rows.size()), row + 1);
        for (int i = 0; i < count; ++i, --row) {
            rows[std::size_t(i)].iov_base = const_cast<uchar*>(picture.constScanLine(row));
            rows[std::size_t(i)].iov_len = rowBytes;
        }
        if (!WriteBuffers(file.fd(), rows.data(), count))
            return false;
    }
    if (!file.commit())
        return false;
    if (kept)
        *kept = SavedBitmap::keep(path, picture);
    return true;
}

bool StreamBitmap(const std::string& path, QSize size, const std::vector<QRect>& shown,
                  const std::function<PictureResult(RowTarget&)>& decode, KeptPixels* kept) {
    if (kept)
        kept->reset();
    std::vector<SavedBitmap::Part> parts;
    if (!StreamBitmap(path, size, shown, decode,
                      [&](SavedBitmap::Part part) { parts.push_back(std::move(part)); }))
        return false;
    if (kept)
        *kept = SavedBitmap::keepParts(path, size, std::move(parts));
    return true;
}

bool StreamBitmap(const std::string& path, QSize size, const std::vector<QRect>& shown,
                  const std::function<PictureResult(RowTarget&)>& decode,
                  const SavedBitmap::ShowParts& show) {
    StreamedFile file(path);
    if (file.fd() < 0)
        return false;
    BitmapStream stream(file.fd(), size, shown, show);
    return decode(stream) == PictureResult::Decoded && file.commit();
}

} // namespace zeb
