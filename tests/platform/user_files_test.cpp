/*
 * Runs the user-file functions against the real file system and process environment: where data,
 * settings and screenshots go, how a file is written under a free or an existing name, and what a
 * read refuses. The fixture gives a test an empty folder of its own and puts the environment back
 * afterwards, so a test may change variables freely once they are saved. Saves are checked both as
 * one call and as its two steps, the temporary file and the rename that publishes it. Expected
 * failures are judged by the returned value together with the error text.
 */
#include "platform/user_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <thread>
#include <fstream>
#include <string>

namespace tv::test::platform {
namespace {

namespace fs = std::filesystem;

class UserFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two test runs at the same time apart, and the test name keeps tests
        // within one run apart.
        dir_ = fs::temp_directory_path() /
               ("tv_user_files_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run leaves its folder behind and process ids come round again; some tests count
        // the files here, so the folder must start empty.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        SaveEnv("XDG_DATA_HOME");
        SaveEnv("XDG_CONFIG_HOME");
        SaveEnv("HOME");
    }
    void TearDown() override {
        // Runs after a failed ASSERT too. An empty optional means the variable was unset, which is
        // restored as unset and not as an empty value.
        for (auto& [name, value] : env_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        fs::remove_all(dir_);
    }
    void SaveEnv(const std::string& name) {
        const char* v = std::getenv(name.c_str());
        // The value is copied because a later setenv may invalidate getenv's pointer; a null
        // pointer must not reach the string constructor.
        env_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
    static std::string Contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // A file that cannot be opened reads as an empty string, which the two-writer test relies
        // on before the first save lands.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> env_;
};

TEST_F(UserFilesTest, FoldersFollowXdgWithTheHomeFallback) {
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/data/x", 1);
    ::setenv("XDG_CONFIG_HOME", "/conf/y", 1);
    EXPECT_EQ(UserDataDir(), fs::path("/data/x/tarvoss"));
    EXPECT_EQ(UserConfigDir(), fs::path("/conf/y/tarvoss"));
    // Relative values are not valid base directories.
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserDataDir(), fs::path("/home/player/.local/share/tarvoss"));
    EXPECT_EQ(UserConfigDir(), fs::path("/home/player/.config/tarvoss"));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // With no variable and no home there is nothing to build on: the result is an empty path, not
    // one relative to the current folder.
    EXPECT_TRUE(UserDataDir().empty());
}

TEST(UserDirs, ThePicturesLineIsReadAsTheUserDirectoriesSay) {
    const struct {
        const char* text;
        const char* dir;  // empty: none
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/p/Bilder"},
        {"# comment\n  XDG_PICTURES_DIR = \"/srv/pics/\"\n", "/srv/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/My\\\"Pics\"\n", "/home/p/My\"Pics"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/p/b"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},          // the home folder: switched off
        {"XDG_PICTURES_DIR=\"$HOME\"\n", ""},
        {"XDG_PICTURES_DIR=\"relative/pics\"\n", ""},   // neither $HOME nor absolute
        {"XDG_PICTURES_DIR=$HOME/unquoted\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/unclosed\n", ""},
        {"XDG_PICTURES_DIRX=\"/x\"\n", ""},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"", ""},
    };
    // Paths compare element by element, so "/srv/pics/" and "/srv/pics" differ; the second case
    // therefore also proves that the trailing slash is dropped.
    for (const auto& c : cases) EXPECT_EQ(UserDirFromFile(c.text, "XDG_PICTURES_DIR", "/home/p"), fs::path(c.dir)) << c.text;
}

TEST_F(UserFilesTest, ScreenshotsGoToThePicturesFolderElseTheDataHome) {
    // SetUp does not save this variable, so it must be saved here before the unsetenv below for
    // TearDown to restore it.
    SaveEnv("XDG_PICTURES_DIR");
    ::setenv("HOME", dir_.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(ScreenshotDir(), dir_ / ".local/share/tarvoss/screenshots") << "no user-dirs.dirs";
    fs::create_directories(dir_ / ".config");
    // The unnamed stream is closed at the end of this statement, so the line is on disk before
    // ScreenshotDir looks for it.
    std::ofstream(dir_ / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
    EXPECT_EQ(ScreenshotDir(), dir_ / "Pictures/tarvoss");
    ::setenv("XDG_PICTURES_DIR", "/shots", 1);
    EXPECT_EQ(ScreenshotDir(), fs::path("/shots/tarvoss")) << "the variable comes first";
}

TEST_F(UserFilesTest, ANewFileNeverTakesTheNameOfOneThatIsThere) {
    std::filesystem::path a, b, c;
    std::string error;
    // Occupies number 3 in advance: the three writes get the plain name, then 2, then skip to 4.
    std::ofstream(dir_ / "shot-3.png") << "old";
    ASSERT_TRUE(WriteNewFile(dir_, "shot", ".png", "1", 1, a, error)) << error;
    ASSERT_TRUE(WriteNewFile(dir_, "shot", ".png", "2", 1, b, error)) << error;
    ASSERT_TRUE(WriteNewFile(dir_, "shot", ".png", "4", 1, c, error)) << error;
    EXPECT_EQ(a, dir_ / "shot.png");
    EXPECT_EQ(b, dir_ / "shot-2.png");
    EXPECT_EQ(c, dir_ / "shot-4.png");
    EXPECT_EQ(Contents(dir_ / "shot-3.png"), "old");
    EXPECT_EQ(Contents(c), "4");
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    EXPECT_EQ(files, 4) << "no temporary file is left";
}

TEST_F(UserFilesTest, AtomicWriteReplacesOnlyAtTheRename) {
    // The folder "sub" does not exist yet, so the first write has to create it.
    const fs::path target = dir_ / "sub" / "slot1.sav";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "old", 3, error)) << error;
    EXPECT_EQ(Contents(target), "old");

    // Interrupted before the rename: the old file is intact.
    const fs::path temp = WriteTempFile(target, "newer", 5, error);
    ASSERT_FALSE(temp.empty()) << error;
    EXPECT_EQ(Contents(target), "old");
    ASSERT_TRUE(CommitTempFile(temp, target, error)) << error;
    EXPECT_EQ(Contents(target), "newer");
    EXPECT_FALSE(fs::exists(temp));
}

// The classic attack on a fixed temporary name: links planted at every name a save once used
// are left as they are, their targets untouched, and the save is made all the same.
TEST_F(UserFilesTest, ALinkPlantedBesideTheTargetIsNeverFollowed) {
    const fs::path target = dir_ / "slot1.sav";
    std::ofstream(dir_ / "victim") << "precious";
    for (const char* planted : {"slot1.sav.tmp", "slot1.sav.XXXXXX"}) fs::create_symlink(dir_ / "victim", dir_ / planted);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(target, "saved", 5, error)) << error;
    EXPECT_EQ(Contents(target), "saved");
    EXPECT_EQ(Contents(dir_ / "victim"), "precious");
    EXPECT_TRUE(fs::is_symlink(dir_ / "slot1.sav.tmp"));
    // Checked before the permissions, because fs::status follows links and would otherwise
    // describe the file behind one.
    EXPECT_FALSE(fs::is_symlink(target));
    // The expected mode is 0644, wider than the 0600 that mkstemp gives a new file.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// Two games saving one slot over and over: every write is told the truth, and the slot always
// holds one of them whole.
TEST_F(UserFilesTest, TwoWritersOfOneFileLeaveOneWholeFile) {
    const fs::path target = dir_ / "slot2.sav";
    // Different letters and lengths make a mixed or cut-off file unequal to both texts.
    const std::string a(100000, 'a'), b(150000, 'b');
    std::atomic<int> failures{0};
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 40; ++i) {
            std::string error;
            if (!WriteFileAtomically(target, text.data(), text.size(), error)) ++failures;
        }
    };
    // Each thread gets its own copy of the text but shares the failure counter by reference, hence
    // the atomic and the joins before it is read.
    std::thread one(writer, a), two(writer, b);
    for (int i = 0; i < 40; ++i) {
        const std::string now = Contents(target);
        // Empty is accepted because no save may have landed yet. This has to be EXPECT: an ASSERT
        // would return with both threads unjoined, and destroying them would end the process.
        EXPECT_TRUE(now.empty() || now == a || now == b) << now.size();
    }
    one.join();
    two.join();
    EXPECT_EQ(failures.load(), 0);
    const std::string last = Contents(target);
    EXPECT_TRUE(last == a || last == b);
    // No temporary file is left behind.
    int files = 0;
    // rfind with position 0 tests for a prefix, so the slot itself counts as one and a leftover
    // named after it would make two.
    for (const auto& e : fs::directory_iterator(dir_)) files += e.path().filename().string().rfind("slot2.sav", 0) == 0;
    EXPECT_EQ(files, 1);
}

TEST_F(UserFilesTest, WriteIntoAFolderItCannotCreateFailsWithAReason) {
    // A regular file where the parent folder should be stops the write even for root, whom
    // permission bits would not stop.
    std::ofstream(dir_ / "file") << "x";
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(dir_ / "file" / "slot.sav", "a", 1, error));
    EXPECT_NE(error.find("file"), std::string::npos) << error;
}

TEST_F(UserFilesTest, ReadRefusesWhatIsNotASmallRegularFile) {
    std::ofstream(dir_ / "ok", std::ios::binary) << "hello";
    // Opening a pipe for reading normally blocks until a writer comes, so a careless read would
    // hang here instead of failing.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    fs::create_directories(dir_ / "folder");
    struct Case {
        const char* name;
        size_t limit;
        bool ok;
        const char* why;
    } cases[] = {
        {"ok", 5, true, ""},
        {"ok", 4, false, "too large"},
        {"missing", 100, false, "cannot open"},
        {"pipe", 100, false, "not a regular file"},
        {"folder", 100, false, "not a regular file"},
    };
    for (const Case& c : cases) {
        // Starts filled, so that a refused read must clear it and a successful one must replace
        // the bytes, not append to them.
        std::vector<uint8_t> out{1, 2, 3};
        std::string error;
        // The limit is inclusive: the five bytes of "hello" pass with a limit of 5 and are too
        // large for 4.
        EXPECT_EQ(ReadUserFile(dir_ / c.name, c.limit, out, error), c.ok) << c.name;
        if (c.ok) EXPECT_EQ(std::string(out.begin(), out.end()), "hello");
        else {
            EXPECT_TRUE(out.empty()) << c.name;
            EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
        }
    }
}

}  // namespace
}  // namespace tv::test::platform
