#include "platform/desktop/X11RootBackend.h"

#include "platform/desktop/MonitorLayout.h"
#include "platform/picture/BitmapReader.h"
#include "platform/picture/SavedBitmap.h"

#include <QImage>
#include <QRegion>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// Xlib's macros (None, Bool, Status) break Qt's headers: it comes after them.
#include "platform/desktop/RootImage.h"

#include <X11/Xatom.h>

namespace zeb {

namespace {

// The root window of the display, as the server describes it.
struct Root {
    Display* d = nullptr;
    Window window = 0;
    XWindowAttributes attributes{};
    std::vector<QRect> monitors;

    QSize size() const { return QSize(attributes.width, attributes.height); }
};

// The part of the picture that a monitor of `monitor` size shows.
QRect ShownOn(WallpaperPlacement placement, QSize monitor, QSize picture) {
    return ToRect(ShownRegion(placement, ToPixelSize(monitor), ToPixelSize(picture)));
}

// The part of the picture that some monitor shows: the picture at its own size
// placed in each monitor's rectangle (a stretched one is shown whole).
QRect ShownOnAny(const WallpaperRequest& request, QSize picture,
                 const std::vector<QRect>& monitors) {
    QRect shown;
    for (const QRect& m : monitors)
        shown |= ShownOn(request.placement, m.size(), picture);
    return shown;
}

// Whether the picture leaves some of the root to the desktop colour.
bool LeavesBackground(const WallpaperRequest& request, QSize picture, const Root& root) {
    if (request.placement == WallpaperPlacement::ColorOnly)
        return true;
    QRegion covered;
    for (const QRect& m : root.monitors)
        covered += m;
    if (covered != QRegion(QRect(QPoint(0, 0), root.size())))
        return true;
    if (request.placement != WallpaperPlacement::Center)
        return false;
    return std::any_of(root.monitors.begin(), root.monitors.end(), [&](const QRect& m) {
        return picture.width() < m.width() || picture.height() < m.height();
    });
}

// The layout the wallpaper is drawn for: the root's rectangle, then each monitor.
std::vector<QRect> LayoutOf(const Root& root) {
    std::vector<QRect> layout{QRect(QPoint(0, 0), root.size())};
    layout.insert(layout.end(), root.monitors.begin(), root.monitors.end());
    return layout;
}

// Learns the root window and its monitors, and checks its pixels are ones the
// picture can be sent as.
bool Acquire(Display* d, Root& root, std::string& error) {
    root.d = d;
    root.window = DefaultRootWindow(d);
    XWindowAttributes& wa = root.attributes;
    if (!XGetWindowAttributes(d, root.window, &wa)) {
        error = "cannot read the root window";
        return false;
    }
    if (!wa.visual || wa.visual->c_class != TrueColor || (wa.depth != 24 && wa.depth != 32)) {
        error = "the root window's visual is not 24- or 32-bit TrueColor";
        return false;
    }
    int formatCount = 0;
    int bitsPerPixel = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(d, &formatCount)) {
        for (int i = 0; i < formatCount; ++i) {
            if (formats[i].depth == wa.depth)
                bitsPerPixel = formats[i].bits_per_pixel;
        }
        XFree(formats);
    }
    if (bitsPerPixel != 32) {
        error = "the root window's pixels are not 32 bits wide";
        return false;
    }
    root.monitors = ReadMonitors(d);
    return true;
}

// Draws the wallpaper on `monitors` into a new root-sized pixmap, or into `into`
// (which has the desktop colour already) when given; the pixmap, or 0 when it
// cannot. Nothing the screen shows has changed yet.
Pixmap Compose(const Root& root, const WallpaperRequest& request,
               const std::vector<QRect>& monitors, bool sharedMemory, std::string& error,
               Pixmap into = 0) {
    Display* d = root.d;
    const XWindowAttributes& wa = root.attributes;
    const unsigned depth = static_cast<unsigned>(wa.depth);
    ErrorTrap trap;
    RootImage image(d, wa.visual, wa.depth, sharedMemory);
    const PixelLayout layout(wa.visual, wa.depth);
    // The picture's size, and where the pixels the image holds lie in it: a big
    // picture saved by this process is kept only as the parts a screen shows.
    QSize picture;
    QPoint origin(0, 0);
    if (request.placement != WallpaperPlacement::ColorOnly) {
        // The temporary bitmap was usually saved by this process a moment ago and
        // its pixels came along; their rows already are the root's pixels when the
        // visual is plain 8-8-8, and are copied to be packed otherwise.
        bool read = false;
        if (const KeptPixels& kept = request.pixels; kept && layout.plain) {
            const SavedBitmap::Part* part =
                kept->partHolding(ShownOnAny(request, kept->size(), monitors));
            if (part && image.borrow(part->pixels)) {
                read = true;
                picture = kept->size();
                origin = part->origin;
            }
        } else if (kept && !kept->whole().isNull()) {
            read = BitmapReader::copy(kept->whole(), image);
            picture = QSize(image.width(), image.height());
        }
        if (!read) {
            // Pixels the screen cannot take as they are: the file, once it is whole.
            if ((request.pixels && !request.pixels->waitForFile()) ||
                !BitmapReader::read(request.file, image)) {
                error = "cannot read " + request.file;
                return 0;
            }
            picture = QSize(image.width(), image.height());
        }
    }
    trap.reset(); // a refused shared-memory attachment was handled by falling back

    // A stretched picture is made at the primary screen's size; a monitor of
    // another size gets it stretched again to its own, once for each size.
    std::map<std::pair<int, int>, std::unique_ptr<RootImage>> stretched;
    std::vector<QImage> stretchedPixels;
    if (request.placement == WallpaperPlacement::Stretch) {
        for (const QRect& m : monitors) {
            const auto key = std::pair(m.width(), m.height());
            if (m.size() == picture || stretched.count(key))
                continue;
            QImage scaled = image.view()
                                .scaled(m.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
            if (!layout.plain)
                layout.packAll(reinterpret_cast<uint32_t*>(scaled.bits()),
                               static_cast<size_t>(scaled.width()) * scaled.height());
            auto sized = std::make_unique<RootImage>(d, wa.visual, wa.depth, false);
            if (scaled.isNull() || !sized->borrow(scaled)) {
                error = "cannot stretch the picture to a monitor";
                return 0;
            }
            stretched.emplace(key, std::move(sized));
        }
    }
    if (!image.borrowed())
        layout.packAll(image.pixels(), static_cast<size_t>(image.width()) * image.height());

    const uint32_t background = layout.pack(static_cast<uint32_t>(request.color.r) << 16 |
                                            request.color.g << 8 | request.color.b);
    // Puts the picture's rectangle at sx, sy (in the whole picture's coordinates).
    const auto put = [&](Drawable target, GC gc, int sx, int sy, int dx, int dy, int cw, int ch) {
        image.put(target, gc, sx - origin.x(), sy - origin.y(), dx, dy, cw, ch);
    };
    const int W = wa.width, H = wa.height;
    const int w = picture.width(), h = picture.height();
    PixmapHolder pixmap(d, into ? into
                                : XCreatePixmap(d, root.window, static_cast<unsigned>(W),
                                                static_cast<unsigned>(H), depth));
    {
        // Both go before the check below, so that the server has seen them freed.
        const GcPtr gc(XCreateGC(d, pixmap.get(), 0, nullptr), GcFreer{d});
        XSetForeground(d, gc.get(), background);
        if (!into && LeavesBackground(request, picture, root))
            XFillRectangle(d, pixmap.get(), gc.get(), 0, 0, static_cast<unsigned>(W),
                           static_cast<unsigned>(H));

        // Made after the GC, so freed before it.
        std::optional<PixmapHolder> tile;
        for (const QRect& m : monitors) {
            if (request.placement == WallpaperPlacement::ColorOnly)
                break;
            if (request.placement == WallpaperPlacement::Stretch) {
                if (m.size() == picture)
                    put(pixmap.get(), gc.get(), 0, 0, m.x(), m.y(), w, h);
                else
                    stretched.at(std::pair(m.width(), m.height()))
                        ->put(pixmap.get(), gc.get(), 0, 0, m.x(), m.y(), m.width(), m.height());
            } else if (request.placement == WallpaperPlacement::Center) {
                // A picture larger than the monitor shows its middle, as centring promises.
                const QRect shown = ShownOn(request.placement, m.size(), picture);
                put(pixmap.get(), gc.get(), shown.x(), shown.y(),
                    m.x() + std::max(0, (m.width() - w) / 2),
                    m.y() + std::max(0, (m.height() - h) / 2), shown.width(), shown.height());
            } else if (w >= m.width() && h >= m.height()) {
                put(pixmap.get(), gc.get(), 0, 0, m.x(), m.y(), m.width(), m.height());
            } else {
                // Send the picture once and let the server repeat it from each
                // monitor's top-left corner.
                if (!tile) {
                    int tw = 0, th = 0;
                    for (const QRect& n : monitors) {
                        tw = std::max(tw, std::min(w, n.width()));
                        th = std::max(th, std::min(h, n.height()));
                    }
                    tile.emplace(d, XCreatePixmap(d, root.window, static_cast<unsigned>(tw),
                                                  static_cast<unsigned>(th), depth));
                    put(tile->get(), gc.get(), 0, 0, 0, 0, tw, th);
                    XSetTile(d, gc.get(), tile->get());
                    XSetFillStyle(d, gc.get(), FillTiled);
                }
                XSetTSOrigin(d, gc.get(), m.x(), m.y());
                XFillRectangle(d, pixmap.get(), gc.get(), m.x(), m.y(),
                               static_cast<unsigned>(m.width()), static_cast<unsigned>(m.height()));
            }
        }
    }
    XSync(d, False);
    if (trap.errors()) {
        if (into)
            pixmap.release();
        else
            pixmap.reset();
        XSync(d, False);
        error = "the X server refused the wallpaper pixmap";
        return 0;
    }
    return pixmap.release();
}

// Each monitor with its own picture: the monitors counted from the left, those
// past the request's showing monitor 1's. The monitors that show one picture are
// drawn together, so it is read once.
Pixmap ComposeEach(const Root& root, const WallpaperRequest& request, bool sharedMemory,
                   std::string& error) {
    std::vector<QRect> fromLeft = root.monitors;
    std::stable_sort(fromLeft.begin(), fromLeft.end(), [](const QRect& a, const QRect& b) {
        return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
    });
    std::vector<std::pair<std::string, std::vector<QRect>>> groups;
    for (size_t i = 0; i < fromLeft.size(); ++i) {
        const std::string& file =
            i < request.monitors.size() ? request.monitors[i].file : request.file;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return g.first == file; });
        if (it == groups.end())
            groups.push_back({file, {fromLeft[i]}});
        else
            it->second.push_back(fromLeft[i]);
    }
    Display* d = root.d;
    const XWindowAttributes& wa = root.attributes;
    const PixelLayout layout(wa.visual, wa.depth);
    Pixmap pixmap = 0;
    {
        ErrorTrap trap;
        pixmap = XCreatePixmap(d, root.window, static_cast<unsigned>(wa.width),
                               static_cast<unsigned>(wa.height), static_cast<unsigned>(wa.depth));
        const GcPtr gc(XCreateGC(d, pixmap, 0, nullptr), GcFreer{d});
        XSetForeground(d, gc.get(),
                       layout.pack(static_cast<uint32_t>(request.color.r) << 16 |
                                   request.color.g << 8 | request.color.b));
        XFillRectangle(d, pixmap, gc.get(), 0, 0, static_cast<unsigned>(wa.width),
                       static_cast<unsigned>(wa.height));
        XSync(d, False);
        if (trap.errors()) {
            XFreePixmap(d, pixmap);
            error = "the X server refused the wallpaper pixmap";
            return 0;
        }
    }
    for (const auto& [file, monitors] : groups) {
        WallpaperRequest one;
        one.file = file;
        one.placement = request.placement;
        one.color = request.color;
        if (!Compose(root, one, monitors, sharedMemory, error, pixmap)) {
            XFreePixmap(d, pixmap);
            XSync(d, False);
            return 0;
        }
    }
    return pixmap;
}

// Makes the pixmap the root's background and the one pseudo-transparent
// programs find, and frees the one it replaces.
bool Publish(const Root& root, Pixmap pixmap, std::string& error) {
    Display* d = root.d;
    ErrorTrap trap;
    // ESETROOT_PMAP_ID names a pixmap its setter left behind with RetainPermanent;
    // when both atoms still name it, nobody else uses it and its owner can go.
    const Atom xrootpmap = XInternAtom(d, "_XROOTPMAP_ID", False);
    const Atom esetroot = XInternAtom(d, "ESETROOT_PMAP_ID", False);
    const Pixmap previous = RootPixmap(d, root.window, xrootpmap);
    if (previous && previous == RootPixmap(d, root.window, esetroot)) {
        XKillClient(d, previous);
        XSync(d, False);
    }
    trap.reset();

    XChangeProperty(d, root.window, xrootpmap, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XChangeProperty(d, root.window, esetroot, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XSetWindowBackgroundPixmap(d, root.window, pixmap);
    XClearWindow(d, root.window);
    XSetCloseDownMode(d, RetainPermanent);
    XSync(d, False);
    if (trap.errors()) {
        error = "the X server refused the new root background";
        return false;
    }
    return true;
}

} // namespace

X11RootBackend::~X11RootBackend() = default;

void X11RootBackend::adoptConnection(Display* display) {
    m_adopted.reset(display);
}

Display* X11RootBackend::openDisplay() {
    if (m_adopted)
        return m_adopted.release();
    return XOpenDisplay(m_displayName.empty() ? nullptr : m_displayName.c_str());
}

bool X11RootBackend::apply(const WallpaperRequest& request) {
    // A connection of our own: its pixmap must outlive it, which RetainPermanent
    // grants to everything the connection made. Until the end nothing on the
    // server changes, so any failure on the way leaves the screen as it was.
    DisplayPtr display(openDisplay());
    if (!display)
        return fail("cannot open the X display");
    Root root;
    std::string error;
    if (!Acquire(display.get(), root, error))
        return fail(error);
    const Pixmap pixmap = request.monitors.empty()
                              ? Compose(root, request, root.monitors, m_sharedMemory, error)
                              : ComposeEach(root, request, m_sharedMemory, error);
    if (!pixmap)
        return fail(error);
    if (!Publish(root, pixmap, error))
        return fail(error);
    m_drawnFor = LayoutOf(root);
    return true;
}

bool X11RootBackend::layoutChanged() {
    if (m_drawnFor.empty())
        return false;
    DisplayPtr display(XOpenDisplay(m_displayName.empty() ? nullptr : m_displayName.c_str()));
    Root root;
    std::string error;
    return display && Acquire(display.get(), root, error) && LayoutOf(root) != m_drawnFor;
}

} // namespace zeb
