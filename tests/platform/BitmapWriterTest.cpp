#include "platform/picture/BitmapWriter.h"

#include "fakes/Fakes.h"
#include "platform/picture/SavedBitmap.h"

#include <QImage>
#include <chrono>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>

using namespace zeb;
using namespace zeb::test;

namespace {

// The colour of a pixel of the streamed picture: every pixel its own.
QRgb Colour(int x, int y) {
    return qRgb((x * 7 + y) & 0xff, (y * 3) & 0xff, (x ^ y) & 0xff);
}

// Streams a picture of `size` row by row, as a decoder does; gives up after
// `rows` rows when that is fewer. `beforeRow` runs before each row.
PictureResult Stream(RowTarget& target, QSize size, int rows,
                     const std::function<void(int)>& beforeRow = {}) {
    if (!target.begin(size.width(), size.height()))
        return PictureResult::Broken;
    for (int y = 0; y < std::min(rows, size.height()); ++y) {
        if (beforeRow)
            beforeRow(y);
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

// Written on a thread of its own, a streamed bitmap hands over each part a screen
// shows as soon as its last row is in, while the file is still the old one; the
// new file then comes whole, or not at all when the rest of the picture breaks.
TEST(BitmapWriter, EachShownPartComesBeforeTheFileWhichFollowsWholeOrNotAtAll) {
    TempHome home;
    const std::string path = home.root() + "ZEB_Temp.bmp";
    const QSize size(300, 700);
    const QRect top(0, 0, 200, 100), middle(50, 300, 200, 100);
    for (const bool breaks : {false, true}) {
        SCOPED_TRACE(breaks ? "breaks below the parts" : "whole");
        WriteBytes(path, "the bitmap before");
        // The decode stops below the parts until the test has looked.
        std::promise<void> looked;
        const std::shared_future<void> go = looked.get_future().share();
        const KeptPixels kept =
            SavedBitmap::writeLater(path, size, [&](const SavedBitmap::ShowParts& show) {
                return StreamBitmap(
                    path, size, {top, middle},
                    [&](RowTarget& t) {
                        return Stream(t, size, breaks ? 600 : size.height(), [&](int y) {
                            // Bounded, so that parts held back fail the test, not hang it.
                            if (y == 500)
                                go.wait_for(std::chrono::seconds(10));
                        });
                    },
                    show);
            });
        for (const QRect& r : {top, middle}) {
            const SavedBitmap::Part* part = kept->partHolding(r);
            ASSERT_TRUE(part);
            EXPECT_EQ(part->pixels.pixel(r.bottomRight() - part->origin) & 0xffffff,
                      Colour(r.right(), r.bottom()) & 0xffffff);
        }
        EXPECT_FALSE(kept->written());
        EXPECT_EQ(ReadBytes(path), "the bitmap before");
        looked.set_value();

        EXPECT_EQ(kept->waitForFile(), !breaks);
        EXPECT_EQ(kept->describes(path), !breaks);
        if (breaks) {
            EXPECT_EQ(ReadBytes(path), "the bitmap before");
            continue;
        }
        const QImage written(QString::fromStdString(path));
        ASSERT_EQ(written.size(), size);
        EXPECT_EQ(written.pixel(299, 699) & 0xffffff, Colour(299, 699) & 0xffffff);
    }
}

} // namespace
