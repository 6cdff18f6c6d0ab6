#include "engine/WallpaperApplier.h"
#include "fakes/Fakes.h"
#include "platform/Folders.h"
#include "platform/picture/ImageSurface.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QImage>
#include <gtest/gtest.h>

using namespace zeb;
using namespace zeb::test;

namespace {

// The temporary bitmap made from each kind of PNG, byte for byte. The pictures
// (tests/data/png/make.sh) come in a size below and one above the 64x48 screen:
// the larger one is also the one that is streamed rather than held whole.
TEST(PngWallpaper, TemporaryBitmapKeepsItsBytesForEveryKindOfPng) {
    TempHome home;
    FixedScreen screen{64, 48};
    ImageSurface offScr{Rgb{10, 200, 30}, true};
    ImageSurface wallOffScr{Rgb{0, 128, 128}, false};
    ScopedHost scoped(Host{.screen = &screen, .picOffScr = &offScr, .picWallOffScr = &wallOffScr});
    struct Case {
        const char* file;
        const char* asIs;      // stretch 0: the picture at its own size, tiled or centred
        const char* stretched; // stretch 1: the screen's size
    };
    const Case cases[] = {
        {"rgb8-40x30.png", "51c2ca84897eb9b51ea97ccb8c88319939d7f0b0",
         "a351cba1d1f657f92568ef1d35b3d8ee016d14a1"},
        {"rgb8-100x70.png", "97af9ffb3173608fa9f7a47b9162221e7708ba7a",
         "063fec6d3bd8cd5e9ce47b6285ab7357b0d62370"},
        {"rgba8-40x30.png", "134a287344c706ad782749cf387f17a80394a083",
         "75ee0395c803a64a53a2a0e4e0676dd836aaa6f4"},
        {"rgba8-100x70.png", "b3264d67862b682cf8dff4e50928bac0548378be",
         "76d7973a9f7bb71c0e6ab03aef8f524f7c5a7972"},
        {"palette-40x30.png", "0e088382ce6fefaf354ac880c1a037836c9361e6",
         "1b1a258141aff1b10262c17614d2f387a4dc37af"},
        {"palette-100x70.png", "8d8cfc8e44de194474ba6149b0d9b8d78252d815",
         "4eff38f1f4461f16971d0a0bb4896184d81c858d"},
        {"grey8-40x30.png", "47cffdaf362b1eeb1158eb394270217698cc8cf4",
         "40e3a584b96fa255f16b7c830ca8c574f98929a8"},
        {"grey8-100x70.png", "0186583c95914ce52e843c27478d943e20b655f2",
         "7bb3983d8fd81c65c4487cc8342a949128b54d2e"},
        {"rgba16-40x30.png", "b8902237271a851f69861912a4fdbd83fca60b5a",
         "1ed1733ce40eefd4817561a0fd0326400779e3eb"},
        {"rgba16-100x70.png", "6164a35950b6f9b9151675c3ff5598812d190053",
         "6b11ad3614786c2942743ea6dd75b994b776d773"},
        {"adam7-40x30.png", "51c2ca84897eb9b51ea97ccb8c88319939d7f0b0",
         "a351cba1d1f657f92568ef1d35b3d8ee016d14a1"},
        {"adam7-100x70.png", "97af9ffb3173608fa9f7a47b9162221e7708ba7a",
         "063fec6d3bd8cd5e9ce47b6285ab7357b0d62370"},
    };
    for (const Case& c : cases) {
        for (const uint8_t stretch : {0, 1}) {
            SCOPED_TRACE(std::string(c.file) + (stretch ? " stretched" : " as it is"));
            ASSERT_EQ(BuildTempBitmap(DataFile(std::string("png/") + c.file), stretch), 1);
            const std::string bytes = ReadBytes(TempBitmapPath());
            const QByteArray hash =
                QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha1)
                    .toHex();
            EXPECT_EQ(hash.toStdString(), stretch ? c.stretched : c.asIs);
        }
    }

    // Cut short in its pixels, a picture larger than the screen fails only once
    // it is saved; it still gives what the toolkit's reader makes of it.
    const std::string png = ReadBytes(DataFile("png/rgb8-100x70.png"));
    const std::string cut = home.root() + "cut.png";
    WriteBytes(cut, png.substr(0, png.size() * 3 / 4));
    const QImage toolkit(QString::fromStdString(cut));
    WriteBytes(TempBitmapPath(), "an older temporary bitmap");
    ASSERT_EQ(BuildTempBitmap(cut, 0), toolkit.isNull() ? 0 : 1);
    if (toolkit.isNull())
        EXPECT_EQ(ReadBytes(TempBitmapPath()), "an older temporary bitmap");
    else
        EXPECT_EQ(QImage(QString::fromStdString(TempBitmapPath())),
                  toolkit.convertToFormat(QImage::Format_RGB32));
}

} // namespace
