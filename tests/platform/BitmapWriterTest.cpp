#include "platform/picture/BitmapWriter.h"

#include "fakes/Fakes.h"
#include "platform/picture/SavedBitmap.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>

using namespace zeb;
using namespace zeb::test;

namespace {

// The colour of a pixel of the streamed picture: every pixel its own.
QRgb Colour(int x, int y) {
    return qRgb((x * 7 + y) & 0xff, (y * 3) & 0xff, (x ^ y) & 0xff);
}

// Streams a picture of `size` row by row, as a decoder does; gives up after
// `rows` rows when that is fewer.
PictureResult Stream(RowTarget& target, QSize size, int rows) {
    if (!target.begin(size.width(), size.height()))
        return PictureResult::Broken;
    for (int y = 0; y < std::min(rows, size.height()); ++y) {
        auto* row = reinterpret_cast<QRgb*>(target.row(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = Colour(x, y);
        if (!target.rowDone(y))
            return PictureResult::Broken;
    }
    return rows >= size.height() ? PictureResult::Decoded : PictureResult::Broken;
}

// A streamed bitmap goes out a band of rows at a time while the next band fills;
// a picture of many bands, the last one short, must arrive whole and in order, and
// one whose decode fails midway must leave the file as it was.
TEST(BitmapWriter, StreamedRowsArriveWholeAcrossManyBandsOrNotAtAll) {
    TempHome home;
    const std::string path = home.root() + "ZEB_Temp.bmp";
    // 12000 bytes a row: a band is 174 rows, so 700 rows are five bands.
    const QSize size(3000, 700);
    const QRect shown(1000, 300, 200, 100);
    KeptPixels kept;
    ASSERT_TRUE(StreamBitmap(
        path, size, {shown}, [&](RowTarget& t) { return Stream(t, size, size.height()); }, &kept));
    EXPECT_EQ(std::filesystem::file_size(path), 54u + 3000u * 700u * 4u);
    const QImage written(QString::fromStdString(path));
    ASSERT_EQ(written.size(), size);
    for (int y = 0; y < size.height(); ++y)
        for (int x : {0, 1234, 2999})
            ASSERT_EQ(written.pixel(x, y) & 0xffffff, Colour(x, y) & 0xffffff) << x << "," << y;
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), size);
    EXPECT_TRUE(kept->whole().isNull()) << "a streamed picture is kept only in parts";
    const SavedBitmap::Part* part = kept->partHolding(shown);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->pixels.pixel(shown.topLeft() - part->origin) & 0xffffff,
              Colour(1000, 300) & 0xffffff);

    const std::string before = ReadBytes(path);
    EXPECT_FALSE(StreamBitmap(
        path, size, {}, [&](RowTarget& t) { return Stream(t, size, 400); }, &kept));
    EXPECT_FALSE(kept);
    EXPECT_EQ(ReadBytes(path), before);
}

} // namespace
