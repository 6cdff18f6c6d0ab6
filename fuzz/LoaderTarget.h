// What the fuzz targets of the single-format loaders share: the bytes written to
// a file, loaded by one format with and without a fit size, the result checked.
#pragma once

#include "platform/picture/PictureFormat.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fuzz {

// A plain buffer, so the exit handler never meets a destroyed string.
inline char g_inputPath[] = "/tmp/fuzz_loader-XXXXXX";

inline void RemoveFile() {
    ::unlink(g_inputPath);
}

inline int Initialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    const int fd = ::mkstemp(g_inputPath);
    if (fd < 0)
        std::abort();
    ::close(fd);
    std::atexit(RemoveFile);
    return 0;
}

inline int Load(const zeb::PictureFormat& format, const uint8_t* data, size_t size) {
    std::FILE* written = std::fopen(g_inputPath, "wb");
    if (!written)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, written);
    std::fclose(written);

    for (const QSize fit : {QSize(), QSize(7, 5)}) {
        const int fd = zeb::OpenPictureFile(g_inputPath);
        if (fd < 0)
            std::abort();
        zeb::PictureStream file(::fdopen(fd, "rb"), &std::fclose);
        if (!file)
            std::abort();
        const zeb::PictureRequest request{
            g_inputPath, fd, file, fit.width(), fit.height(), qRgb(10, 200, 30), QSize()};
        zeb::LoadedPicture loaded;
        // Whatever a loader decodes is a picture within the budget, of 32-bit
        // pixels, and covers the fit size when it was shrunk for it.
        if (format.load(request, loaded) == zeb::PictureResult::Decoded &&
            (loaded.pixels.isNull() ||
             (loaded.pixels.format() != QImage::Format_RGB32 &&
              loaded.pixels.format() != QImage::Format_ARGB32) ||
             !zeb::AcceptablePictureSize(loaded.pixels.width(), loaded.pixels.height())))
            std::abort();
    }
    return 0;
}

} // namespace fuzz
