#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/disk_files.h"
#include "platform/voices.h"
#include "support/testdata.h"
#include "world/mapfiles.h"
#include "world/world.h"

namespace tv::test::platform {
namespace {

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const GameError& e) {
        return e.what();
    }
    return "no error";
}

// What stands in a data folder is read only when it is a regular file of a sane size; a pipe
// would hang the read and a device would never end it.
TEST(DiskFiles, OnlyRegularFilesOfBoundedSizeAreRead) {
    test::TempFolder f("hostile");
    ASSERT_EQ(::mkfifo((f.path() / "pipe.map.inf").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", f.path() / "zero.mp3");
    test::WriteBytes(f.path() / "big.dxg", std::vector<uint8_t>(4096, 1));
    DiskFiles files(f.path());

    EXPECT_NE(ErrorOf([&] { files.ReadAll("pipe.map.inf", MaxInfoBytes); }).find("not a regular file"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { files.ReadBlock("pipe.map.inf", 4); }).find("pipe.map.inf: not a regular file"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { files.ReadAll("zero.mp3", MaxTrackBytes); }).find("not a regular file"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { files.ReadAll("big.dxg", 1000); }).find("big.dxg: too large"), std::string::npos);
    EXPECT_EQ(files.ReadAll("big.dxg", 4096).size(), 4096u);
    EXPECT_EQ(ErrorOf([&] { files.ReadAll("absent", 10); }), "File not found");
    EXPECT_FALSE(files.Exists("pipe.map.inf"));

    // A map whose companion table is a pipe ends the start with an error instead of waiting;
    // a pipe in place of the .inf counts as no .inf.
    test::WriteBytes(f.path() / "m.map", std::vector<uint8_t>(TerrainFileBytes, 0));
    ASSERT_EQ(::mkfifo((f.path() / "m.map.rob").c_str(), 0600), 0);
    auto w = NewWorld();
    EXPECT_EQ(ErrorOf([&] { LoadMapSet(*w->game, files, "m.map"); }), "m.map.rob: not a regular file");
    EXPECT_EQ(ErrorOf([&] { LoadMapInfo(*w->game, files, "pipe.map"); }), "no error");
}

TEST(DiskFiles, NamesThatLeaveTheFolderAreNeitherListedNorOpened) {
    test::TempFolder root("leave");
    const auto data = root.path() / "a" / "b";
    std::filesystem::create_directories(data);
    test::WriteBytes(root.path() / "x.map", std::vector<uint8_t>(TerrainFileBytes, 0));
    // On this system a backslash is an ordinary character of a file name.
    test::WriteBytes(data / "..\\..\\x.map", {1});
    test::WriteBytes(data / "ok.map", {1});
    DiskFiles files(data);
    EXPECT_EQ(files.List("*.map"), std::vector<std::string>{"ok.map"});
    struct Case {
        std::string name, says;
    };
    // An empty name is said to be one, not a name that leaves the folder.
    for (const Case& c : {Case{"..\\..\\x.map", "..\\..\\x.map: the name leaves the data folder"},
                          Case{"../../x.map", "../../x.map: the name leaves the data folder"},
                          Case{"/etc/passwd", "/etc/passwd: the name leaves the data folder"},
                          Case{"mp3\\..\\..\\..\\x.map", "mp3\\..\\..\\..\\x.map: the name leaves the data folder"},
                          Case{"", "no file name given (an empty name)"}}) {
        EXPECT_FALSE(files.Exists(c.name)) << c.name;
        EXPECT_EQ(ErrorOf([&] { files.ReadAll(c.name, MaxListBytes); }), c.says) << c.name;
        EXPECT_EQ(ErrorOf([&] { files.ReadBlock(c.name, 4); }), c.says) << c.name;
    }
    EXPECT_TRUE(StaysInFolder("mp3\\b1.mp3"));
    EXPECT_TRUE(StaysInFolder("a..b.map"));
}

TEST(VoicePicker, AFreeChannelFirstThenTheOneThatHasPlayedLongest) {
    VoicePicker v(3);
    bool busy[3] = {false, false, false};
    auto playing = [&](int ch) { return busy[ch]; };
    for (int i = 0; i < 3; ++i) {
        const int ch = v.Pick(playing);
        EXPECT_EQ(ch, i);
        v.Started(ch);
        busy[ch] = true;
    }
    EXPECT_EQ(v.Pick(playing), 0);  // all busy: the first started gives way
    v.Started(0);
    EXPECT_EQ(v.Pick(playing), 1);
    busy[2] = false;
    EXPECT_EQ(v.Pick(playing), 2);  // a channel that has finished is taken before any other
}

}  // namespace
}  // namespace tv::test::platform
