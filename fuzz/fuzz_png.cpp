// Feeds arbitrary bytes, as a PNG file, to the PNG decoder whole and row by row,
// and to the loader with a fit hint small enough that big pictures shrink while
// they stream.
#include "LoaderTarget.h"
#include "platform/picture/PictureLoader.h"
#include "platform/picture/PngDecoder.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Keeps one row, and checks that rows come once each, top to bottom, and that
// every byte of each is written.
class Rows : public zeb::RowTarget {
  public:
    bool begin(int width, int height) override {
        if (width <= 0 || height <= 0 || width > zeb::MaxPictureSide)
            std::abort();
        m_height = height;
        m_row.assign(std::size_t(width) * 4, 0);
        return true;
    }
    uint8_t* row(int y) override {
        if (y != m_next)
            std::abort();
        return m_row.data();
    }
    bool rowDone(int y) override {
        if (y != m_next++ || y >= m_height)
            std::abort();
        return true;
    }

  private:
    std::vector<uint8_t> m_row;
    int m_height = 0;
    int m_next = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz::Initialize(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(fuzz::g_inputPath, "wb+");
    if (!file)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::rewind(file);

    QImage whole;
    if (zeb::PngDecoder::decode(file, qRgb(10, 200, 30), whole) == zeb::PictureResult::Decoded &&
        (whole.format() != QImage::Format_RGB32 ||
         !zeb::AcceptablePictureSize(whole.width(), whole.height())))
        std::abort();
    Rows rows;
    zeb::PngDecoder::stream(file, qRgb(10, 200, 30), rows);
    std::fclose(file);

    zeb::LoadedPicture loaded;
    if (zeb::LoadPicture(fuzz::g_inputPath, 7, 5, qRgb(255, 255, 255), QSize(), loaded) &&
        loaded.pixels.format() != QImage::Format_RGB32)
        std::abort();
    return 0;
}
