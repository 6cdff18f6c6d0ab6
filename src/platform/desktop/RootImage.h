#pragma once

#include "platform/desktop/XConnection.h"
#include "platform/picture/BitmapReader.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

// Xlib's macros (None, Bool, Status) break Qt's headers: it comes after them.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

// What the root-window backend needs of the X server to put a picture on it.
namespace zeb {

// A pixmap of ours on the server, freed when the holder goes unless handed on.
class PixmapHolder {
  public:
    PixmapHolder(Display* d, Pixmap pixmap) : m_display(d), m_pixmap(pixmap) {}
    ~PixmapHolder() { reset(); }
    PixmapHolder(const PixmapHolder&) = delete;
    PixmapHolder& operator=(const PixmapHolder&) = delete;
    Pixmap get() const { return m_pixmap; }
    Pixmap release() { return std::exchange(m_pixmap, 0); }
    void reset() {
        if (m_pixmap)
            XFreePixmap(m_display, release());
    }

  private:
    Display* m_display;
    Pixmap m_pixmap;
};

// A graphics context, freed when the holder goes.
struct GcFreer {
    Display* display;
    void operator()(GC gc) const { XFreeGC(display, gc); }
};
using GcPtr = std::unique_ptr<std::remove_pointer_t<GC>, GcFreer>;

// Xlib reports protocol errors through one process-wide handler; count them
// while our own requests run instead of letting the default handler exit.
class ErrorTrap {
  public:
    ErrorTrap();
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    int errors() const { return s_errors; }
    void reset() { s_errors = 0; }
    static int count() { return s_errors; }

  private:
    static int handler(Display*, XErrorEvent*);
    static inline int s_errors = 0;
    XErrorHandler m_previous;
};

// How 8-bit channels are laid out in a TrueColor pixel of the root's visual.
struct PixelLayout {
    int shift[3] = {16, 8, 0};
    int bits[3] = {8, 8, 8};
    uint32_t extra = 0; // bits no channel uses (alpha of a 32-bit visual): set opaque
    bool plain = true;  // 0x00RRGGBB already

    PixelLayout(const Visual* v, int depth);
    uint32_t pack(uint32_t rgb) const;
    // Packs `count` 0x00RRGGBB pixels in place.
    void packAll(uint32_t* pixels, size_t count) const;
};

// The picture as an XImage the decoder writes into. When asked for, and the
// server is local with MIT-SHM, the pixels live in a segment the server reads
// directly; otherwise they live in ordinary memory and go through the connection.
class RootImage : public PixelSink {
  public:
    RootImage(Display* d, Visual* v, int depth, bool sharedMemory);
    ~RootImage() override;
    RootImage(const RootImage&) = delete;
    RootImage& operator=(const RootImage&) = delete;

    uint32_t* allocate(int w, int h) override;
    // Sends the rows of a picture this process holds anyway, with no copy. Its
    // fourth byte is 0xff: padding the server ignores at depth 24, and exactly the
    // opaque alpha a 32-bit visual needs.
    bool borrow(const QImage& picture);
    bool borrowed() const { return !m_borrowed.isNull(); }

    int width() const { return m_image ? m_image->width : 0; }
    int height() const { return m_image ? m_image->height : 0; }
    uint32_t* pixels() const {
        return m_image ? reinterpret_cast<uint32_t*>(m_image->data) : nullptr;
    }
    // The pixels as a picture (no copy), for scaling.
    QImage view() const;

    void put(Drawable target, GC gc, int sx, int sy, int dx, int dy, int w, int h);

  private:
    bool allocateShared(int w, int h);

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
Pixmap RootPixmap(Display* d, Window root, Atom atom);

} // namespace zeb
