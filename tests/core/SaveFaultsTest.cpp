// Saves under faults: every file the program writes is either its old or its new
// self, whole, whatever stops the write; and nothing is left lying beside it.
#include "core/Model.h"
#include "core/ProgramSettings.h"
#include "fakes/ChildProcess.h"
#include "fakes/Fakes.h"
#include "files/SettingsFile.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/RegistryFile.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace zeb {
namespace {

using test::ReadBytes;
using test::TempHome;
using test::WriteBytes;

std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, ReplacesCreatesAndFollowsLinks) {
    TempHome home;
    const std::string path = home.root() + "f.bin";
    EXPECT_EQ(ReadWholeFile(path), std::nullopt);
    const std::string bytes("a\0b\r\n", 5);
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    EXPECT_EQ(ReadWholeFile(path), bytes);
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    ASSERT_TRUE(WriteFileAtomically(path, "second"));
    EXPECT_EQ(ReadWholeFile(path), std::optional<std::string>("second"));
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
    EXPECT_FALSE(WriteFileAtomically(home.root() + "no/such/folder/f", "x"));

    // Writing through a symbolic link replaces the file it points to, not the link.
    const std::string link = home.root() + "link.bin";
    std::filesystem::create_symlink(path, link);
    ASSERT_TRUE(WriteFileAtomically(link, "third"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(path), std::optional<std::string>("third"));
    EXPECT_EQ(FolderNames(home.root()).size(), 4u + 2u); // the XDG folders, f.bin, link.bin
}

TEST(AtomicFile, LeftoversOfKilledSavesGoAndEverythingElseStays) {
    TempHome home;
    const std::string dir = home.root() + "d/";
    std::filesystem::create_directories(dir);
    WriteBytes(dir + "zeb.ini", "whole");
    const std::vector<std::string> leftovers = {"zeb.ini.tmp4194305-1", "zeb.ini.tmp12-77"};
    const std::vector<std::string> others = {"zeb.ini.tmp",     "zeb.ini.tmp12-",  "zeb.ini.tmp-3",
                                             "zeb.ini.tmpx-1",  "zeb.ini.tmp1-2x", "zeb.ini.bak",
                                             "zeb.inix.tmp1-1", "other.tmp1-1",    "zeb.ini"};
    for (const std::string& name : leftovers)
        WriteBytes(dir + name, "half");
    for (const std::string& name : others)
        if (name != "zeb.ini")
            WriteBytes(dir + name, "keep");
    // A save still running holds its temporary locked: it must stay.
    const std::string running = "zeb.ini.tmp1-5";
    WriteBytes(dir + running, "being written");
    const int held = open((dir + running).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    RemoveLeftoverTemporaries(dir + "zeb.ini");
    std::vector<std::string> expected = others;
    expected.push_back(running);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(dir), expected);
    close(held);
    RemoveLeftoverTemporaries(dir + "zeb.ini");
    expected.erase(std::find(expected.begin(), expected.end(), running));
    EXPECT_EQ(FolderNames(dir), expected);
    EXPECT_EQ(ReadBytes(dir + "zeb.ini"), "whole");
}

TEST(AtomicFile, StartUpAndTheNextSaveClearLeftovers) {
    TempHome home;
    model() = Model{};
    const std::string folder = WindowsFolder();
    WriteBytes(folder + "zeb.ini.tmp999999-1", "[App]\r\nCarry");
    WriteBytes(folder + "registry.ini.tmp999999-2", "");
    LoadProgramSettings();
    RegistryFile registry;
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{});

    WriteBytes(home.root() + "sky.zeb.tmp999999-3", "\"ZEB v1.5\"");
    WriteBytes(home.root() + "sky.bak.tmp999999-4", "\"ZEB");
    model().app.AutoBackUp = 0;
    ASSERT_EQ(WriteSettingsFile(home.root() + "sky.zeb"), 1);
    EXPECT_FALSE(std::filesystem::exists(home.root() + "sky.zeb.tmp999999-3"));
    EXPECT_FALSE(std::filesystem::exists(home.root() + "sky.bak.tmp999999-4"));
    model() = Model{};
}

// The three kinds of file, each saved over an older version by the program's own
// writer, all in the config folder (where zeb.ini must be). `save` returns whether
// the writer said it succeeded.
struct Writer {
    const char* name;
    std::function<void(const std::string& folder)> prepare; // the old versions
    std::function<bool(const std::string& folder)> save;    // a new, larger version
    std::vector<std::string> files;                         // what must stay whole
};

std::string LongText(char c) {
    return "/home/user/" + std::string(200, c) + "/picture.jpg";
}

std::vector<Writer> Writers() {
    auto big = [] {
        model() = Model{};
        ApplyDefaults(model());
        ClearWallSettings(model().wall);
        model().app.AutoBackUp = 1;
        auto& list = model().wall.WR.list;
        list.WRRgFileNum = 300;
        list.WRRgFileName.assign(300, LongText('n'));
        for (auto& s : model().se.SeFileName)
            s = LongText('s');
    };
    return {
        {"zeb.ini",
         [](const std::string& f) { WriteBytes(f + "zeb.ini", "[App]\r\nCarryNum=7\r\n"); },
         [big](const std::string&) {
             big();
             SaveProgramSettings();
             return true; // says nothing: there is nobody to tell
         },
         {"zeb.ini"}},
        {"sky.zeb and sky.bak",
         [](const std::string& f) {
             WriteBytes(f + "sky.zeb", "\"ZEB v1.5\",\"old\"\r\n");
             WriteBytes(f + "sky.bak", "\"ZEB v1.5\",\"older\"\r\n");
         },
         [big](const std::string& f) {
             big();
             return WriteSettingsFile(f + "sky.zeb") == 1;
         },
         {"sky.zeb", "sky.bak"}},
        {"registry.ini",
         [](const std::string& f) {
             WriteBytes(f + "registry.ini", "[Control Panel\\Desktop]\r\nTileWallpaper=0\r\n");
         },
         [](const std::string& f) {
             return RegistryFile(f + "registry.ini")
                 .setValue("Control Panel\\Desktop", "Wallpaper", std::string(40000, 'w'));
         },
         {"registry.ini"}},
    };
}

// Runs every writer into `folder` while `fault` is in force and checks the outcome:
// the writer reports failure (where it reports at all), every file is one of its
// earlier versions, whole, and no temporary is left.
void ExpectFaultKeepsFilesWhole(const std::string& folder, const std::function<void()>& before,
                                const std::function<void()>& after) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.name);
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            std::filesystem::remove(entry.path());
        w.prepare(folder);
        std::map<std::string, std::string> old;
        for (const std::string& f : w.files)
            old[f] = ReadBytes(folder + f);
        const std::vector<std::string> names = FolderNames(folder);

        before();
        const bool reported = w.save(folder);
        after();

        if (std::string(w.name) != "zeb.ini") {
            EXPECT_FALSE(reported) << "a failed save must not report success";
        }
        EXPECT_EQ(ReadBytes(folder + w.files[0]), old[w.files[0]]);
        if (w.files.size() > 1) {
            // The backup may have been made before the disk ran out: then it holds
            // the old saved file, whole.
            const std::string bak = ReadBytes(folder + w.files[1]);
            EXPECT_TRUE(bak == old[w.files[1]] || bak == old[w.files[0]]) << bak;
        }
        EXPECT_EQ(FolderNames(folder), names);
    }
    model() = Model{};
}

// A real full disk: a small tmpfs, filled. Mounting needs root and a container that
// allows it; without, the file size limit below still makes the writes fail for real.
class FullDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(m_mount);
        if (geteuid() != 0 || !test::RunProgram({"mount", "-t", "tmpfs", "-o",
                                                 "size=256k,mode=0700", "zebfull", m_mount})) {
            GTEST_SKIP() << "no tmpfs can be mounted here; the file size limit test covers "
                            "failing writes";
        }
        m_mounted = true;
    }
    void TearDown() override {
        if (m_mounted)
            test::RunProgram({"umount", m_mount});
    }

    // Fills the file system, then gives back `pages` pages.
    void fillLeaving(int pages) {
        const std::string filler = m_mount + "/.filler";
        const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string chunk(4096, 'x');
        off_t size = 0;
        while (write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size()))
            size += 4096;
        ASSERT_EQ(errno, ENOSPC);
        ASSERT_EQ(ftruncate(fd, std::max<off_t>(0, size - pages * 4096)), 0);
        close(fd);
    }

    TempHome home;
    std::string m_mount = home.root() + "small";
    bool m_mounted = false;
};

TEST_F(FullDisk, EverySaveKeepsThePreviousFileWholeAndSaysSo) {
    // Room for nothing, for a small file (the backup fits, the new file does not),
    // and for a bit more.
    for (int pages : {0, 1, 3}) {
        SCOPED_TRACE("pages left: " + std::to_string(pages));
        const test::ScopedEnv config("XDG_CONFIG_HOME", m_mount.c_str());
        ExpectFaultKeepsFilesWhole(
            WindowsFolder(), [&] { fillLeaving(pages); },
            [&] { std::filesystem::remove(m_mount + "/.filler"); });
    }
}

TEST(FileSizeLimit, EverySaveKeepsThePreviousFileWholeAndSaysSo) {
    TempHome home;
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The old files are small, the new ones far larger than the limit: every write
    // of a new version fails part-way with EFBIG, as on a disk that fills mid-write.
    auto limit = [&] {
        sigaction(SIGXFSZ, &ignore, &previous);
        rlimit small = old;
        small.rlim_cur = 8192;
        setrlimit(RLIMIT_FSIZE, &small);
    };
    auto lift = [&] {
        setrlimit(RLIMIT_FSIZE, &old);
        sigaction(SIGXFSZ, &previous, nullptr);
    };
    ExpectFaultKeepsFilesWhole(WindowsFolder(), limit, lift);
}

TEST(SaveFaults, TargetThatCannotBeReplacedKeepsItsContent) {
    // The rename itself fails (a folder sits at the backup's name): nothing changes
    // and the temporary is gone.
    TempHome home;
    const std::string dir = home.root() + "d/";
    std::filesystem::create_directories(dir + "sky.bak");
    WriteBytes(dir + "sky.bak/inside", "x");
    EXPECT_FALSE(WriteFileAtomically(dir + "sky.bak", "new"));
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"sky.bak"});
    EXPECT_EQ(ReadBytes(dir + "sky.bak/inside"), "x");
}

} // namespace
} // namespace zeb
