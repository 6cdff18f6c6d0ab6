#include "platform/CodePage.h"

#include "fakes/Fakes.h"
#include "platform/ProfileFile.h"

#include <gtest/gtest.h>

namespace zeb {
namespace {

using test::ReadBytes;
using test::TempHome;

TEST(CodePage, JapanesePathIsStoredAsExactShiftJisBytes) {
    TempHome home;
    const std::string path = home.root() + "zeb.ini";
    const std::string picture = "/home/u/壁紙/桜.bmp";
    ASSERT_TRUE(WritePrivateProfileString("Wall_C", "WCFileName0", picture, path));
    EXPECT_EQ(ReadBytes(path), "[Wall_C]\r\nWCFileName0=/home/u/\x95\xC7\x8E\x86/\x8D\xF7.bmp\r\n");
    EXPECT_EQ(GetPrivateProfileString("Wall_C", "WCFileName0", "", path), picture);
}

TEST(CodePage, TextCp932CannotHoldMakesTheWholeFileUtf8WithBom) {
    TempHome home;
    const std::string path = home.root() + "zeb.ini";
    ASSERT_TRUE(WritePrivateProfileString("Wall_C", "WCFileName0", "/home/u/壁紙/桜.bmp", path));
    ASSERT_TRUE(WritePrivateProfileString("Wall_C", "WCFileName1", "/home/u/café.jpg", path));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF[Wall_C]\r\nWCFileName0=/home/u/壁紙/桜.bmp\r\n"
                               "WCFileName1=/home/u/caf\xC3\xA9.jpg\r\n");
    EXPECT_EQ(GetPrivateProfileString("Wall_C", "WCFileName0", "", path), "/home/u/壁紙/桜.bmp");
    EXPECT_EQ(GetPrivateProfileString("Wall_C", "WCFileName1", "", path), "/home/u/café.jpg");

    // Once the last such character is gone the file goes back to CP932.
    ASSERT_TRUE(WritePrivateProfileString("Wall_C", "WCFileName1", "", path));
    EXPECT_EQ(ReadBytes(path),
              "[Wall_C]\r\nWCFileName0=/home/u/\x95\xC7\x8E\x86/\x8D\xF7.bmp\r\nWCFileName1=\r\n");
}

TEST(CodePage, PathThatCp932WouldAlterSurvivesTheFile) {
    TempHome home;
    const std::string path = home.root() + "zeb.ini";
    const std::string picture = "/home/u/夏〜秋/¥100—セール.jpg";
    ASSERT_TRUE(WritePrivateProfileString("Wall_M", "WMFileName0", picture, path));
    EXPECT_TRUE(ReadBytes(path).starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(GetPrivateProfileString("Wall_M", "WMFileName0", "", path), picture);
}

TEST(CodePage, ConversionsAndBrokenInput) {
    EXPECT_EQ(Utf8ToCp932("ｱ\\~"), std::optional<std::string>("\xB1\\~"));
    EXPECT_EQ(Utf8ToCp932("é"), std::nullopt);
    // Characters that CP932 would hand back as different ones are not held either.
    for (const char* oneWay : {"¥", "〜", "—", "‖", "−", "¢"})
        EXPECT_EQ(Utf8ToCp932(oneWay), std::nullopt) << oneWay;
    EXPECT_EQ(Utf8ToCp932("～"), std::optional<std::string>("\x81\x60"));
    EXPECT_EQ(Utf8ToCp932("\xFF"), std::nullopt); // not UTF-8 at all
    EXPECT_EQ(Cp932ToUtf8("\x82\xA0"), "あ");
    // A lead byte cut off at the end of the file, and one followed by a byte that
    // cannot trail it: each bad byte becomes U+FFFD and the rest survives.
    EXPECT_EQ(Cp932ToUtf8("ab\x82"), "ab\xEF\xBF\xBD");
    EXPECT_EQ(Cp932ToUtf8("\x82 c"), "\xEF\xBF\xBD c");
    EXPECT_EQ(DecodeFileText("\xEF\xBB\xBFx=\xC3\xA9"), "x=é");
    EXPECT_EQ(DecodeFileText("x=\x82\xA0"), "x=あ");
    EXPECT_EQ(EncodeFileText("x=あ"), "x=\x82\xA0");
    EXPECT_EQ(EncodeFileText("x=é"), "\xEF\xBB\xBFx=\xC3\xA9");
}

} // namespace
} // namespace zeb
