/*
 * Gives the root-window backend pixel buffers the X server can read. A decoder calls allocate for
 * a buffer of 32-bit pixels; PixelLayout::packAll turns them into the visual's layout; put sends a
 * rectangle of them to a drawable. The buffer is a MIT-SHM segment when the constructor allowed it
 * and the server accepted the attachment, and otherwise ordinary memory wrapped by XCreateImage.
 * Instead of allocating, borrow can wrap the rows of a QImage this process already holds.
 * ErrorTrap's static counter is how allocateShared learns whether the server refused the segment.
 */
#include "platform/desktop/RootImage.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <bit>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

namespace zeb {

void DisplayCloser::operator()(Display* d) const {
    XCloseDisplay(d);
}

namespace {

// The server reads a shared segment's bytes exactly as they lie, so shared memory is used only
// when its image byte order equals this one.
constexpr int NativeByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

} // namespace

// Installs the counting handler, keeps the one it replaces to restore in the destructor, and
// zeroes the process-wide count.
ErrorTrap::ErrorTrap() : m_previous(XSetErrorHandler(&ErrorTrap::handler)) {
    s_errors = 0;
}

ErrorTrap::~ErrorTrap() {
    XSetErrorHandler(m_previous);
}

// Returning instead of exiting lets the request that failed be detected by comparing counts.
int ErrorTrap::handler(Display*, XErrorEvent*) {
    ++s_errors;
    return 0;
}

// For an RGB565 visual, a red mask of 0xf800 gives shift 11 and bits 5. For depth 32 with the
// plain masks, used is 0xffffff, all is 0xffffffff and extra is 0xff000000.
PixelLayout::PixelLayout(const Visual* v, int depth) {
    const unsigned long masks[3] = {v->red_mask, v->green_mask, v->blue_mask};
    for (int i = 0; i < 3; ++i) {
        shift[i] = std::countr_zero(static_cast<uint32_t>(masks[i]));
        bits[i] = std::popcount(static_cast<uint32_t>(masks[i]));
    }
    uint32_t used = static_cast<uint32_t>(masks[0] | masks[1] | masks[2]);
    // Shifting 1u by 32 is undefined, so depth 32 and above takes the full mask directly.
    uint32_t all = depth >= 32 ? 0xffffffffu : ((1u << depth) - 1);
    extra = all & ~used;
    plain = masks[0] == 0xff0000 && masks[1] == 0xff00 && masks[2] == 0xff;
}

uint32_t PixelLayout::pack(uint32_t rgb) const {
    if (plain)
        return rgb | extra;
    uint32_t out = extra;
    const uint32_t c[3] = {(rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff};
    for (int i = 0; i < 3; ++i)
        out |= (bits[i] >= 8 ? c[i] << (bits[i] - 8) : c[i] >> (8 - bits[i])) << shift[i];
    return out;
}

void PixelLayout::packAll(uint32_t* pixels, size_t count) const {
    // Pixels are already in the visual's layout, so the pass is skipped.
    if (plain && !extra)
        return;
    for (size_t i = 0; i < count; ++i)
        pixels[i] = pack(pixels[i]);
}

RootImage::RootImage(Display* d, Visual* v, int depth, bool sharedMemory)
    : m_display(d), m_visual(v), m_depth(depth) {
    m_useShm = sharedMemory && XShmQueryExtension(d) && ImageByteOrder(d) == NativeByteOrder;
}

RootImage::~RootImage() {
    if (m_attached) {
        XShmDetach(m_display, &m_shm);
        XSync(m_display, False);
    }
    // The data belongs to the segment, the heap buffer or the borrowed picture, so the pointer is
    // cleared before XDestroyImage frees the image.
    if (m_image) {
        m_image->data = nullptr;
        XDestroyImage(m_image);
    }
    // (char*)-1 is what shmat returns on failure, so it is never detached.
    if (m_shm.shmaddr && m_shm.shmaddr != reinterpret_cast<char*>(-1))
        shmdt(m_shm.shmaddr);
}

uint32_t* RootImage::allocate(int w, int h) {
    // allocateShared leaves m_image null when it fails, so the heap path can create its own image.
    if (m_useShm && allocateShared(w, h))
        return reinterpret_cast<uint32_t*>(m_shm.shmaddr);
    if (!m_heap.allocate(w, h))
        return nullptr;
    m_image = XCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0,
                           reinterpret_cast<char*>(m_heap.pixels.get()), static_cast<unsigned>(w),
                           static_cast<unsigned>(h), 32, w * 4);
    if (!m_image)
        return nullptr;
    // The rows are in this machine's byte order; Xlib swaps for the server if needed.
    m_image->byte_order = NativeByteOrder;
    return m_heap.pixels.get();
}

bool RootImage::borrow(const QImage& picture) {
    // Holding a QImage copy shares the picture's rows, which keeps them alive as long as m_image
    // points into them.
    m_borrowed = picture;
    m_image = XCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0,
                           const_cast<char*>(reinterpret_cast<const char*>(m_borrowed.constBits())),
                           static_cast<unsigned>(picture.width()),
                           static_cast<unsigned>(picture.height()), 32,
                           static_cast<int>(picture.bytesPerLine()));
    if (!m_image)
        return false;
    m_image->byte_order = NativeByteOrder;
    return true;
}

QImage RootImage::view() const {
    if (!m_image)
        return QImage();
    // A view of the same memory, valid only while this object keeps its image.
    return QImage(reinterpret_cast<const uchar*>(m_image->data), m_image->width, m_image->height,
                  m_image->bytes_per_line, QImage::Format_RGB32);
}

void RootImage::put(Drawable target, GC gc, int sx, int sy, int dx, int dy, int w, int h) {
    if (m_attached)
        XShmPutImage(m_display, target, gc, m_image, sx, sy, dx, dy, static_cast<unsigned>(w),
                     static_cast<unsigned>(h), False);
    else
        XPutImage(m_display, target, gc, m_image, sx, sy, dx, dy, static_cast<unsigned>(w),
                  static_cast<unsigned>(h));
}

bool RootImage::allocateShared(int w, int h) {
    m_image = XShmCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, nullptr,
                              &m_shm, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!m_image)
        return false;
    // The decoder writes rows of w tightly packed 32-bit pixels, so any other padding or depth the
    // server would choose is refused.
    if (m_image->bytes_per_line != w * 4 || m_image->bits_per_pixel != 32) {
        XDestroyImage(m_image);
        m_image = nullptr;
        return false;
    }
    // For 1920x1080 this is 7680 × 1080 = 8,294,400 bytes.
    m_shm.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(m_image->bytes_per_line) * h, IPC_CREAT | 0600);
    if (m_shm.shmid >= 0) {
        m_shm.shmaddr = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = True;
        if (m_shm.shmaddr != reinterpret_cast<char*>(-1)) {
            // A server on another machine (or in another IPC namespace) refuses the
            // attachment; then the segment is merely our memory.
            int before = ErrorTrap::count();
            XShmAttach(m_display, &m_shm);
            XSync(m_display, False);
            // XSync makes any error from the attach arrive before the count is read again.
            m_attached = ErrorTrap::count() == before;
        }
        // Marked for removal now, so the segment goes when both sides let go,
        // whatever way this process ends.
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
    }
    // On any failure the segment is detached and the image destroyed without freeing the segment
    // memory. The caller then falls back to ordinary memory.
    if (m_shm.shmid < 0 || m_shm.shmaddr == reinterpret_cast<char*>(-1) || !m_attached) {
        if (m_shm.shmaddr && m_shm.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(m_shm.shmaddr);
        m_shm.shmaddr = nullptr;
        m_image->data = nullptr;
        XDestroyImage(m_image);
        m_image = nullptr;
        return false;
    }
    m_image->data = m_shm.shmaddr;
#ifdef MADV_POPULATE_WRITE
    // Every page is about to be written: map them all in one call rather than
    // taking a fault per page. An older kernel refuses, and faults it is.
    madvise(m_shm.shmaddr, static_cast<size_t>(m_image->bytes_per_line) * h, MADV_POPULATE_WRITE);
#endif
    return true;
}

Pixmap RootPixmap(Display* d, Window root, Atom atom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Pixmap result = 0;
    // Only a single 32-bit PIXMAP value counts; any other type, format or length gives 0.
    if (XGetWindowProperty(d, root, atom, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
        result = *reinterpret_cast<Pixmap*>(data);
    if (data)
        XFree(data);
    return result;
}

} // namespace zeb
