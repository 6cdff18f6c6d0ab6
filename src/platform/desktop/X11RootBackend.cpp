#include "platform/desktop/X11RootBackend.h"

#include "platform/picture/BitmapReader.h"
#include "platform/picture/SavedBitmap.h"

#include <QImage>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <algorithm>
#include <bit>
#include <memory>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <utility>

namespace zeb {

namespace {

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Xlib reports protocol errors through one process-wide handler; count them
// while our own requests run instead of letting the default handler exit.
class ErrorTrap {
  public:
    ErrorTrap() : m_previous(XSetErrorHandler(&ErrorTrap::handler)) { s_errors = 0; }
    ~ErrorTrap() { XSetErrorHandler(m_previous); }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    int errors() const { return s_errors; }
    void reset() { s_errors = 0; }
    static int count() { return s_errors; }

  private:
    static int handler(Display*, XErrorEvent*) {
        ++s_errors;
        return 0;
    }
    static inline int s_errors = 0;
    XErrorHandler m_previous;
};

// How 8-bit channels are laid out in a TrueColor pixel of the root's visual.
struct PixelLayout {
    int shift[3] = {16, 8, 0};
    int bits[3] = {8, 8, 8};
    uint32_t extra = 0; // bits no channel uses (alpha of a 32-bit visual): set opaque
    bool plain = true;  // 0x00RRGGBB already

    PixelLayout(const Visual* v, int depth) {
        const unsigned long masks[3] = {v->red_mask, v->green_mask, v->blue_mask};
        for (int i = 0; i < 3; ++i) {
            shift[i] = std::countr_zero(static_cast<uint32_t>(masks[i]));
            bits[i] = std::popcount(static_cast<uint32_t>(masks[i]));
        }
        uint32_t used = static_cast<uint32_t>(masks[0] | masks[1] | masks[2]);
        uint32_t all = depth >= 32 ? 0xffffffffu : ((1u << depth) - 1);
        extra = all & ~used;
        plain = masks[0] == 0xff0000 && masks[1] == 0xff00 && masks[2] == 0xff;
    }
    uint32_t pack(uint32_t rgb) const {
        if (plain)
            return rgb | extra;
        uint32_t out = extra;
        const uint32_t c[3] = {(rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff};
        for (int i = 0; i < 3; ++i)
            out |= (bits[i] >= 8 ? c[i] << (bits[i] - 8) : c[i] >> (8 - bits[i])) << shift[i];
        return out;
    }
};

// The picture as an XImage the decoder writes into. When asked for, and the
// server is local with MIT-SHM, the pixels live in a segment the server reads
// directly; otherwise they live in ordinary memory and go through the connection.
class RootImage : public PixelSink {
  public:
    RootImage(Display* d, Visual* v, int depth, bool sharedMemory)
        : m_display(d), m_visual(v), m_depth(depth) {
        m_useShm =
            sharedMemory && XShmQueryExtension(d) &&
            ImageByteOrder(d) == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    }
    ~RootImage() override {
        if (m_attached) {
            XShmDetach(m_display, &m_shm);
            XSync(m_display, False);
        }
        if (m_image) {
            m_image->data = nullptr;
            XDestroyImage(m_image);
        }
        if (m_shm.shmaddr && m_shm.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(m_shm.shmaddr);
    }
    RootImage(const RootImage&) = delete;
    RootImage& operator=(const RootImage&) = delete;

    uint32_t* allocate(int w, int h) override {
        if (m_useShm && allocateShared(w, h))
            return reinterpret_cast<uint32_t*>(m_shm.shmaddr);
        if (!m_heap.allocate(w, h))
            return nullptr;
        m_image = XCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0,
                               reinterpret_cast<char*>(m_heap.pixels.get()),
                               static_cast<unsigned>(w), static_cast<unsigned>(h), 32, w * 4);
        if (!m_image)
            return nullptr;
        // The rows are in this machine's byte order; Xlib swaps for the server if needed.
        m_image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
        return m_heap.pixels.get();
    }

    // Sends the rows of a picture this process holds anyway, with no copy. Its
    // fourth byte is 0xff: padding the server ignores at depth 24, and exactly the
    // opaque alpha a 32-bit visual needs.
    bool borrow(const QImage& picture) {
        m_borrowed = picture;
        m_image = XCreateImage(
            m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0,
            const_cast<char*>(reinterpret_cast<const char*>(m_borrowed.constBits())),
            static_cast<unsigned>(picture.width()), static_cast<unsigned>(picture.height()), 32,
            static_cast<int>(picture.bytesPerLine()));
        if (!m_image)
            return false;
        m_image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
        return true;
    }
    bool borrowed() const { return !m_borrowed.isNull(); }

    int width() const { return m_image ? m_image->width : 0; }
    int height() const { return m_image ? m_image->height : 0; }
    uint32_t* pixels() const {
        return m_image ? reinterpret_cast<uint32_t*>(m_image->data) : nullptr;
    }

    void put(Drawable target, GC gc, int sx, int sy, int dx, int dy, int w, int h) {
        if (m_attached)
            XShmPutImage(m_display, target, gc, m_image, sx, sy, dx, dy, static_cast<unsigned>(w),
                         static_cast<unsigned>(h), False);
        else
            XPutImage(m_display, target, gc, m_image, sx, sy, dx, dy, static_cast<unsigned>(w),
                      static_cast<unsigned>(h));
    }

  private:
    bool allocateShared(int w, int h) {
        m_image =
            XShmCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, nullptr,
                            &m_shm, static_cast<unsigned>(w), static_cast<unsigned>(h));
        if (!m_image)
            return false;
        if (m_image->bytes_per_line != w * 4 || m_image->bits_per_pixel != 32) {
            XDestroyImage(m_image);
            m_image = nullptr;
            return false;
        }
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
                m_attached = ErrorTrap::count() == before;
            }
            // Marked for removal now, so the segment goes when both sides let go,
            // whatever way this process ends.
            shmctl(m_shm.shmid, IPC_RMID, nullptr);
        }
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
        madvise(m_shm.shmaddr, static_cast<size_t>(m_image->bytes_per_line) * h,
                MADV_POPULATE_WRITE);
#endif
        return true;
    }

    Display* m_display;
    Visual* m_visual;
    int m_depth;
    bool m_useShm = false;
    bool m_attached = false;
    XShmSegmentInfo m_shm{};
    XImage* m_image = nullptr;
    DecodedPicture m_heap;
    QImage m_borrowed;
};

// The pixmap a root atom names, or 0.
Pixmap RootPixmap(Display* d, Window root, Atom atom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Pixmap result = 0;
    if (XGetWindowProperty(d, root, atom, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
        result = *reinterpret_cast<Pixmap*>(data);
    if (data)
        XFree(data);
    return result;
}

} // namespace

X11RootBackend::~X11RootBackend() {
    if (m_adopted)
        XCloseDisplay(m_adopted);
}

void X11RootBackend::adoptConnection(Display* display) {
    if (m_adopted)
        XCloseDisplay(m_adopted);
    m_adopted = display;
}

bool X11RootBackend::fail(std::string why) {
    m_error = std::move(why);
    return false;
}

bool X11RootBackend::apply(const WallpaperRequest& request) {
    m_error.clear();
    // A connection of our own: its pixmap must outlive it, which RetainPermanent
    // grants to everything the connection made. Until the end nothing on the
    // server changes, so any failure on the way leaves the screen as it was.
    DisplayPtr display(m_adopted
                           ? std::exchange(m_adopted, nullptr)
                           : XOpenDisplay(m_displayName.empty() ? nullptr : m_displayName.c_str()));
    if (!display)
        return fail("cannot open the X display");
    Display* d = display.get();
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    XWindowAttributes wa{};
    if (!XGetWindowAttributes(d, root, &wa))
        return fail("cannot read the root window");
    if (!wa.visual || wa.visual->c_class != TrueColor || (wa.depth != 24 && wa.depth != 32))
        return fail("the root window's visual is not 24- or 32-bit TrueColor");
    int formatCount = 0;
    int bitsPerPixel = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(d, &formatCount)) {
        for (int i = 0; i < formatCount; ++i) {
            if (formats[i].depth == wa.depth)
                bitsPerPixel = formats[i].bits_per_pixel;
        }
        XFree(formats);
    }
    if (bitsPerPixel != 32)
        return fail("the root window's pixels are not 32 bits wide");

    ErrorTrap trap;
    RootImage image(d, wa.visual, wa.depth, m_sharedMemory);
    const PixelLayout layout(wa.visual, wa.depth);
    const int W = wa.width, H = wa.height;
    // The picture's size, and where the pixels the image holds lie in it: a big
    // picture saved by this process is kept only as the parts a screen shows.
    int w = 0, h = 0;
    QPoint origin(0, 0);
    if (request.placement != WallpaperPlacement::ColorOnly) {
        // The temporary bitmap was usually saved by this process a moment ago; its
        // rows already are the root's pixels when the visual is plain 8-8-8.
        bool read = false;
        if (const QSize whole = SavedBitmap::size(request.file); layout.plain && whole.isValid()) {
            const QRect shown = request.placement == WallpaperPlacement::Center
                                    ? SavedBitmap::centredRegion(QSize(W, H), whole)
                                    : SavedBitmap::tiledRegion(QSize(W, H), whole);
            SavedBitmap::Part part;
            if (SavedBitmap::takeRegion(request.file, shown, part) && image.borrow(part.pixels)) {
                read = true;
                w = whole.width();
                h = whole.height();
                origin = part.origin;
            }
        }
        if (!read) {
            if (!BitmapReader::read(request.file, image))
                return fail("cannot read " + request.file);
            w = image.width();
            h = image.height();
        }
    }
    trap.reset(); // a refused shared-memory attachment was handled by falling back
    // Puts the picture's rectangle at sx, sy (in the whole picture's coordinates).
    const auto put = [&](Drawable target, GC gc, int sx, int sy, int dx, int dy, int cw, int ch) {
        image.put(target, gc, sx - origin.x(), sy - origin.y(), dx, dy, cw, ch);
    };
    if (!image.borrowed() && (!layout.plain || layout.extra)) {
        uint32_t* p = image.pixels();
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
            p[i] = layout.pack(p[i]);
    }
    const uint32_t background = layout.pack(static_cast<uint32_t>(request.color.r) << 16 |
                                            request.color.g << 8 | request.color.b);

    const Pixmap pixmap = XCreatePixmap(d, root, static_cast<unsigned>(W), static_cast<unsigned>(H),
                                        static_cast<unsigned>(wa.depth));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XSetForeground(d, gc, background);
    if (request.placement == WallpaperPlacement::ColorOnly) {
        XFillRectangle(d, pixmap, gc, 0, 0, static_cast<unsigned>(W), static_cast<unsigned>(H));
    } else if (request.placement == WallpaperPlacement::Center) {
        // A picture larger than the screen shows its middle, as centring promises.
        const QRect shown = SavedBitmap::centredRegion(QSize(W, H), QSize(w, h));
        const int dx = std::max(0, (W - w) / 2), dy = std::max(0, (H - h) / 2);
        if (shown.width() < W || shown.height() < H)
            XFillRectangle(d, pixmap, gc, 0, 0, static_cast<unsigned>(W), static_cast<unsigned>(H));
        put(pixmap, gc, shown.x(), shown.y(), dx, dy, shown.width(), shown.height());
    } else if (w >= W && h >= H) {
        put(pixmap, gc, 0, 0, 0, 0, W, H);
    } else {
        // Send the picture once and let the server repeat it from the top-left.
        const int tw = std::min(w, W), th = std::min(h, H);
        const Pixmap tile =
            XCreatePixmap(d, root, static_cast<unsigned>(tw), static_cast<unsigned>(th),
                          static_cast<unsigned>(wa.depth));
        put(tile, gc, 0, 0, 0, 0, tw, th);
        XSetTile(d, gc, tile);
        XSetTSOrigin(d, gc, 0, 0);
        XSetFillStyle(d, gc, FillTiled);
        XFillRectangle(d, pixmap, gc, 0, 0, static_cast<unsigned>(W), static_cast<unsigned>(H));
        XFreePixmap(d, tile);
    }
    XFreeGC(d, gc);
    XSync(d, False);
    if (trap.errors()) {
        XFreePixmap(d, pixmap);
        XSync(d, False);
        return fail("the X server refused the wallpaper pixmap");
    }

    // ESETROOT_PMAP_ID names a pixmap its setter left behind with RetainPermanent;
    // when both atoms still name it, nobody else uses it and its owner can go.
    const Atom xrootpmap = XInternAtom(d, "_XROOTPMAP_ID", False);
    const Atom esetroot = XInternAtom(d, "ESETROOT_PMAP_ID", False);
    const Pixmap previous = RootPixmap(d, root, xrootpmap);
    if (previous && previous == RootPixmap(d, root, esetroot)) {
        XKillClient(d, previous);
        XSync(d, False);
    }
    trap.reset();

    XChangeProperty(d, root, xrootpmap, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XChangeProperty(d, root, esetroot, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XSetWindowBackgroundPixmap(d, root, pixmap);
    XClearWindow(d, root);
    XSetCloseDownMode(d, RetainPermanent);
    XSync(d, False);
    if (trap.errors())
        return fail("the X server refused the new root background");
    return true;
}

} // namespace zeb
