// Two runs of the same scenario give the same bytes. The outputs stay in the build folder, where
// scripts/determinism.sh compares them with those of the other builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scenarios/fixture.h"
#include "support/testdata.h"

namespace tv::test::scenarios {
namespace {

namespace fs = std::filesystem;

TEST(Determinism, TwoMinutesOfAllComputerPlayGiveTheSameBytesTwice) {
    const std::string data = test::BuiltDataFolder();
    ASSERT_TRUE(fs::exists(fs::path(data) / "menu.dxg")) << "no data folder at " << data;
    const fs::path root = fs::path(TV_BUILD_DIR) / "determinism";
    fs::remove_all(root);
    for (const char* run : {"run1", "run2"}) {
        fs::create_directories(root / run);
        ASSERT_EQ(RunCommittedScript("determinism.tvs", data, root / run, "log.txt"), 0) << Bytes(root / run / "log.txt");
    }
    int compared = 0;
    for (const auto& e : fs::directory_iterator(root / "run1")) {
        const std::string name = e.path().filename().string();
        if (name == "log.txt" || name == "determinism.tvs") continue;
        std::string a = Bytes(e.path()), b = Bytes(root / "run2" / name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name << " differs between two runs";
        ++compared;
    }
    EXPECT_EQ(compared, 11);  // five dumps, five game hashes and the picture
    // The play moved on: the last dump is not the first, nor is the last hash.
    EXPECT_NE(Bytes(root / "run1" / "play_000s.json"), Bytes(root / "run1" / "play_120s.json"));
    const std::string hash = Bytes(root / "run1" / "play_120s.hash");
    EXPECT_NE(Bytes(root / "run1" / "play_000s.hash"), hash);
    EXPECT_EQ(hash.size(), 17u) << hash;  // 16 hex digits and the line's end
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), 16u) << hash;
}

}  // namespace
}  // namespace tv::test::scenarios
