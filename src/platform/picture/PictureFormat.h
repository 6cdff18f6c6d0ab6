#pragma once

#include "platform/picture/PictureFile.h"

#include <QImage>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zeb {

class DeferredPicture;
class PictureFormat;

// An open picture file, closed with fclose.
using PictureStream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// What a picture file gave: its pixels, or a picture to decode later.
struct LoadedPicture {
    // Format_RGB32, transparent parts already composed over the background.
    QImage pixels;
    std::shared_ptr<DeferredPicture> deferred;
};

// One picture to load, as LoadPicture was asked for it.
struct PictureRequest {
    const std::string& path;
    int fd;              // the open file, at any offset
    PictureStream& file; // the same file as a stream, at its start; a loader that
                         // defers the picture keeps it
    int fitWidth;        // > 0 with fitHeight: a reduced decode that covers them will do
    int fitHeight;
    QRgb background;   // under transparent parts
    QSize deferBeyond; // when valid: a bigger picture may be deferred
};

// One picture format. Each looks at the file's signature first and answers
// NotMine for anything else, so that the next format in the list can try.
class PictureFormat {
  public:
    virtual ~PictureFormat() = default;

    // Decoded: `out` holds pixels of any QImage format (LoadPicture makes them
    // Format_RGB32), or a deferred picture of this format. The file is left at
    // its start when NotMine.
    virtual PictureResult load(const PictureRequest& request, LoadedPicture& out) const = 0;

    // For pictures this format deferred: the whole picture (Format_RGB32), and
    // the picture row by row.
    virtual PictureResult decode(std::FILE*, QRgb, QImage&) const { return PictureResult::Broken; }
    virtual PictureResult stream(std::FILE*, QRgb, RowTarget&) const {
        return PictureResult::Broken;
    }
    // Whether decode() may still succeed after stream() failed.
    virtual bool decodesWhatStreamRefuses() const { return false; }
};

// The formats, one file each.
const PictureFormat& BitmapFormat();
const PictureFormat& JpegFormat();
const PictureFormat& PngFormat();
const PictureFormat& WebpFormat();
const PictureFormat& AvifFormat();
const PictureFormat& HeifFormat();
const PictureFormat& JxlFormat();
const PictureFormat& ToolkitFormat();

// Whether a file starting with `head` is an ISO media file (HEIF, AVIF) whose
// file type box names one of `brands` (four characters each), as its major
// brand or a compatible one.
bool HasIsoBrand(const uint8_t* head, std::size_t size, std::initializer_list<const char*> brands);

// A picture through the toolkit's readers, from the start of an open file.
// `fitWidth`/`fitHeight` > 0 let a JPEG decode reduced. Any QImage format.
PictureResult ReadWithToolkit(int fd, int fitWidth, int fitHeight, QImage& out);

// Every format the program reads, in the order they are tried: the lean readers
// first, the toolkit last for whatever they leave.
const std::vector<const PictureFormat*>& PictureFormats();

// A picture larger than `deferBeyond` on either side (when it is valid).
bool Exceeds(QSize picture, QSize deferBeyond);

} // namespace zeb
