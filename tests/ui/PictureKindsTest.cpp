/*
 * Checks that the folder scan, the picture-list drop and the slot picture filter all accept the
 * same extensions, those of kPictureKinds, regardless of letter case, and reject near-miss names.
 * Entries splits the NUL-separated filter into description and pattern pairs. Upper builds the
 * upper-case form that the descriptions show in brackets.
 */
#include "platform/PictureKinds.h"

#include "engine/FolderScan.h"
#include "fakes/Fakes.h"
#include "platform/FileChoosers.h"
#include "ui/kit/DropRules.h"

#include <QList>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>
#include <set>

namespace zeb {
namespace {

// The cast to unsigned char keeps std::toupper defined for bytes above 127.
std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The filter's entries as (description, pattern) pairs.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& filter) {
    // The filter alternates description and pattern, each ended by a NUL. For example, "A
    // (*.A)\0*.a\0" yields the single pair ("A (*.A)", "*.a"), after which at moves past the
    // second NUL.
    std::vector<std::pair<std::string, std::string>> entries;
    size_t at = 0;
    while (at < filter.size()) {
        const size_t first = filter.find('\0', at);
        const size_t second = filter.find('\0', first + 1);
        entries.emplace_back(filter.substr(at, first - at),
                             filter.substr(first + 1, second - first - 1));
        at = second + 1;
    }
    return entries;
}

// The random folder, the random list's drop and the picture dialogs offer the
// same kinds, those of the one table, whatever the names' letter case; and
// nothing else.
TEST(PictureKindsTest, FolderDropAndDialogsOfferEveryKindOfTheTable) {
    test::TempFolder folder;
    std::vector<std::string> pictures;
    QList<QUrl> dropped;
    for (const PictureKind& kind : kPictureKinds) {
        std::string extension(kind.extension);
        // Only the first letter is raised, so every file name differs in case from the table's
        // extension.
        extension[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(extension[0])));
        pictures.push_back(folder.path() + "picture." + extension);
        test::WriteBytes(pictures.back(), "x");
        dropped.push_back(QUrl::fromLocalFile(QString::fromStdString(pictures.back())));
    }
    // These names only contain or extend a picture extension, or lack a dot, and must be left out
    // of both the scan and the drop.
    for (const char* other : {"notes.txt", "picture.jpgx", "picture.png.txt", "jpeg"}) {
        test::WriteBytes(folder.path() + other, "x");
        dropped.push_back(QUrl::fromLocalFile(QString::fromStdString(folder.path() + other)));
    }

    std::vector<std::string> listed;
    ScanPictureFolder(folder.path(), listed);
    EXPECT_EQ(listed, pictures);

    QMimeData drop;
    drop.setUrls(dropped);
    EXPECT_EQ(AcceptPictureListDrop(&drop), pictures);

    std::multiset<std::string> patterns;
    for (const auto& [description, pattern] : Entries(kSlotPictureFilter)) {
        // Each entry shows in brackets exactly what it lists.
        EXPECT_NE(description.find("(" + Upper(pattern) + ")"), std::string::npos) << description;
        // Testing at <= size, with end clamped to the size, also takes the last item after the
        // final ';'. For example, "*.jpg;*.jpe" gives "*.jpg" and "*.jpe".
        for (size_t at = 0; at <= pattern.size();) {
            const size_t end = std::min(pattern.find(';', at), pattern.size());
            patterns.insert(pattern.substr(at, end - at));
            at = end + 1;
        }
    }
    // A multiset, so a kind listed twice fails the comparison; the catch-all *.* is the only
    // pattern allowed outside the table.
    std::multiset<std::string> expected = {"*.*"};
    for (const PictureKind& kind : kPictureKinds)
        expected.insert("*." + std::string(kind.extension));
    EXPECT_EQ(patterns, expected);
}

// The README promises these; the 画像ﾌｧｲﾙ entry once hid them.
TEST(PictureKindsTest, ThePictureFilterShowsHeifGifAndJpe) {
    for (const auto& [description, pattern] : Entries(kSlotPictureFilter)) {
        // rfind at position 0 is a starts-with test.
        if (description.rfind("画像ﾌｧｲﾙ", 0) != 0)
            continue;
        for (const char* kind : {"heif", "gif", "jpe"}) {
            EXPECT_NE(description.find("*." + Upper(kind) + ";"), std::string::npos) << kind;
            // A ';' is appended so that the last pattern matches the same way as the others.
            EXPECT_NE((pattern + ";").find("*." + std::string(kind) + ";"), std::string::npos)
                << kind;
        }
        return;
    }
    ADD_FAILURE() << "no 画像ﾌｧｲﾙ entry";
}

} // namespace
} // namespace zeb
