// Feeds arbitrary bytes, as a picture file, to the bitmap probe and to the work
// surface's loader with and without a fit hint, then composes and saves what loaded.
#include "engine/BitmapProbe.h"
#include "platform/picture/ImageSurface.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A plain buffer, so the exit handler never meets a destroyed string.
char g_inputPath[] = "/tmp/fuzz_picture-XXXXXX";
char g_savedPath[sizeof g_inputPath + 4];

void RemoveFiles() {
    ::unlink(g_inputPath);
    ::unlink(g_savedPath);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The image format plugins are found through the application object.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    const int fd = ::mkstemp(g_inputPath);
    if (fd < 0)
        std::abort();
    ::close(fd);
    std::snprintf(g_savedPath, sizeof g_savedPath, "%s.bmp", g_inputPath);
    std::atexit(RemoveFiles);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = g_inputPath;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    zeb::ProbeBitmap(path);

    zeb::ImageSurface surface(zeb::Rgb{255, 255, 255}, true);
    if (surface.loadPicture(path)) {
        zeb::ImageSurface buffer(zeb::Rgb{0, 128, 128}, false);
        buffer.resize(64, 48);
        buffer.stretchBlt(0, 0, 64, 48, surface, 0, 0, surface.width(), surface.height());
        buffer.bitBlt(0, 0, surface.width(), surface.height(), surface, 0, 0);
        surface.bitBlt(1, 1, surface.width(), surface.height(), surface, 0, 0);
        surface.saveBitmap(g_savedPath);
    }
    zeb::ImageSurface fitted(zeb::Rgb{255, 255, 255}, true);
    fitted.loadPicture(path, 64, 48);
    return 0;
}
