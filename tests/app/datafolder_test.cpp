/*
 * Checks which data folder FindDataFolder picks, and what it reports, by building small folder
 * trees and filling a DataLookup by hand. The first test walks a table whose rows switch the
 * candidates on and off and name the one that must win. The second varies the depth of the binary
 * folder and checks that the relative path is resolved from the program's own place. Every row
 * gets a fresh TempFolder, so folders made for one row cannot satisfy the next.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/datafolder.h"
#include "support/testdata.h"

namespace tv::test::app {
namespace {

namespace fs = std::filesystem;

// An installed tree (PREFIX/bin/tarvoss, PREFIX/share/tarvoss) and a build tree (build/data);
// each case says which of them exist and what the player named.
struct LookupCase {
    const char* name;
    bool option;       // --data given (always the folder "named")
    const char* env;   // TARVOSS_DATA, null when unset
    bool installed;    // PREFIX/share/tarvoss exists
    bool built;        // build/data exists
    const char* expect;  // "named", "env", "share", "build" or "" (none found)
};

TEST(DataFolder, LooksInOrderOptionEnvironmentShareBuild) {
    const LookupCase cases[] = {
        {"option wins over everything", true, "ENV", true, true, "named"},
        {"option is taken even when missing", true, nullptr, true, true, "named"},
        {"environment before the share folder", false, "ENV", true, true, "env"},
        {"an empty environment value is unset", false, "", true, true, "share"},
        {"the share folder before the build's", false, nullptr, true, true, "share"},
        {"the build's folder last", false, nullptr, false, true, "build"},
        {"nothing found", false, nullptr, false, false, ""},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder root("datafolder");
        fs::path prefix = root.path() / "prefix";
        fs::create_directories(prefix / "bin");
        if (c.installed) fs::create_directories(prefix / "share" / "tarvoss");
        fs::path build = root.path() / "build" / "data";
        if (c.built) fs::create_directories(build);
        // This folder and the env folder below are not created, so a row that expects one of them
        // also shows that it is taken without existing.
        fs::path named = root.path() / "named";
        fs::path env = root.path() / "env";

        DataLookup l;
        l.optionGiven = c.option;
        l.option = named.string();
        // The path stays in a named string because l.env just points at its characters, which must
        // live until FindDataFolder returns. "ENV" in a row merely means that the variable is set:
        // it becomes the env folder's path, while "" stays empty and null stays unset.
        std::string envValue = c.env && *c.env ? env.string() : "";
        l.env = c.env ? envValue.c_str() : nullptr;
        l.exe = (prefix / "bin" / "tarvoss").string();
        l.installRelative = "../share/tarvoss";
        // The empty first entry must be passed over: the last row expects no folder although that
        // entry is present.
        l.buildFolders = {"", build.string()};
        DataChoice got = FindDataFolder(l);

        std::string want = std::string(c.expect) == "named" ? named.string()
                           : std::string(c.expect) == "env" ? env.string()
                           : std::string(c.expect) == "share" ? (prefix / "share" / "tarvoss").string()
                           : std::string(c.expect) == "build" ? build.string()
                                                              : "";
        EXPECT_EQ(got.folder, want);
        if (want.empty()) {
            EXPECT_NE(got.tried.find((prefix / "share" / "tarvoss").string()), std::string::npos) << got.tried;
            EXPECT_NE(got.tried.find(build.string()), std::string::npos) << got.tried;
        } else {
            EXPECT_FALSE(got.from.empty());
        }
    }
}

// The share folder is found from the program's own place, whatever the prefix is called and
// however deep the binary folder sits.
TEST(DataFolder, TheShareFolderFollowsThePrefix) {
    const struct {
        const char* bin;
        const char* relative;
        const char* share;
    } layouts[] = {
        {"bin", "../share/tarvoss", "share/tarvoss"},
        {"games", "../share/games/tarvoss", "share/games/tarvoss"},
        {"lib/tarvoss/bin", "../../../share/tarvoss", "share/tarvoss"},
    };
    for (const auto& lay : layouts) {
        SCOPED_TRACE(lay.bin);
        test::TempFolder root("datafolder-prefix");
        fs::path prefix = root.path() / "some where";
        fs::create_directories(prefix / lay.bin);
        fs::create_directories(prefix / lay.share);
        DataLookup l;
        l.exe = (prefix / lay.bin / "tarvoss").string();
        l.installRelative = lay.relative;
        DataChoice got = FindDataFolder(l);
        // From lib/tarvoss/bin, three steps up reach the prefix, so the result is share/tarvoss
        // below it. The result itself is not normalised here, so one that still held ".." would
        // fail.
        EXPECT_EQ(fs::path(got.folder), (prefix / lay.share).lexically_normal());
        EXPECT_EQ(got.from, "the installed share folder");
    }
}

}  // namespace
}  // namespace tv::test::app
