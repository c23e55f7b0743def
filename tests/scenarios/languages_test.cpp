// The committed playthrough in each language, with the texts of every screen written beside its
// screenshot: English shows no Russian, Russian chosen or by default draws the same bytes, and
// the language changes nothing of the game itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "formats/png.h"
#include "render/text.h"
#include "scenarios/fixture.h"
#include "support/testdata.h"

namespace tv::test::scenarios {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

bool HasCyrillic(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const uint32_t cp = NextCodePoint(s, i);
        if (cp >= 0x400 && cp <= 0x52f) return true;
    }
    return false;
}

class Languages : public ::testing::Test {
protected:
    struct Run {
        const char* folder;
        const char* args;
    };
    static constexpr Run Runs[] = {{"default", ""}, {"ru", "--lang ru"}, {"en", "--lang en"}};

    static void SetUpTestSuite() {
        data_ = test::BuiltDataFolder();
        out_ = new test::TempFolder("languages");
        for (const Run& r : Runs) {
            const fs::path dir = out_->path() / r.folder;
            fs::create_directories(dir);
            // The texts of each screen, written right after its screenshot.
            std::string script = CommittedScript("playthrough.tvs", dir);
            script = std::regex_replace(script, std::regex("(^|\n)screenshot ([^\n]*)\\.png"), "$1screenshot $2.png\ntexts $2.texts");
            rc_.push_back(RunScriptText(script, "playthrough.tvs", data_, dir, "log.txt", r.args));
        }
    }
    static void TearDownTestSuite() {
        delete out_;
        out_ = nullptr;
    }
    void SetUp() override {
        for (size_t k = 0; k < rc_.size(); ++k)
            ASSERT_EQ(rc_[k], 0) << Runs[k].folder << ": " << ReadFile(out_->path() / Runs[k].folder / "log.txt");
    }
    static fs::path Folder(const char* run) { return out_->path() / run; }
    // The files of one kind a run wrote, by name.
    static std::vector<std::string> Written(const char* ext) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Folder("default")))
            if (e.path().extension() == ext) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static inline std::string data_;
    static inline test::TempFolder* out_ = nullptr;
    static inline std::vector<int> rc_;
};

TEST_F(Languages, EnglishShowsNothingRussianOnAnyScreenButTheMapNames) {
    // Map names are file names: the same in every language.
    std::vector<std::string> maps;
    for (const auto& e : fs::directory_iterator(data_))
        if (e.path().extension() == ".map") maps.push_back(e.path().filename().string());
    ASSERT_FALSE(maps.empty());
    const std::vector<std::string> screens = Written(".texts");
    std::vector<std::string> shots = Written(".png");
    ASSERT_FALSE(shots.empty());
    for (std::string& s : shots) s.replace(s.size() - 4, 4, ".texts");
    ASSERT_EQ(screens, shots) << "a texts file beside every screenshot";
    for (const std::string& screen : screens) {
        const std::vector<std::string> texts = Lines(ReadFile(Folder("en") / screen));
        EXPECT_GE(texts.size(), 2u) << screen << ": no texts recorded";
        for (std::string t : texts) {
            for (const std::string& m : maps)
                for (size_t at; (at = t.find(m)) != std::string::npos;) t.erase(at, m.size());
            EXPECT_FALSE(HasCyrillic(t)) << screen << ": \"" << t << "\"";
        }
    }
    // And the English is there (one text of each kind of screen).
    struct Seen {
        const char* screen;
        const char* text;
    };
    for (const Seen& s : {Seen{"main_menu.texts", ".Conquer the world"}, Seen{"options_menu.texts", "Language: English"},
                          Seen{"new_game_setup.texts", "starting resources"}, Seen{"base_screen.texts", "Release"},
                          Seen{"base_screen.texts", "Bases:2"}, Seen{"unit_screen.texts", "Capture factories"},
                          Seen{"research_marked.texts", "Launch a satellite"}, Seen{"map_view.texts", "Monday"}}) {
        const std::vector<std::string> texts = Lines(ReadFile(Folder("en") / s.screen));
        EXPECT_NE(std::find(texts.begin(), texts.end(), s.text), texts.end()) << s.screen << ": " << s.text;
    }
}

TEST_F(Languages, RussianChosenOrByDefaultDrawsTheSameTextsAndPictures) {
    for (const char* ext : {".texts", ".png"}) {
        for (const std::string& name : Written(ext)) {
            const std::string a = ReadFile(Folder("default") / name), b = ReadFile(Folder("ru") / name);
            EXPECT_FALSE(a.empty()) << name;
            EXPECT_TRUE(a == b) << name << " differs between the default and --lang ru";
        }
    }
    const std::vector<std::string> menu = Lines(ReadFile(Folder("default") / "main_menu.texts"));
    EXPECT_NE(std::find(menu.begin(), menu.end(), ".Захватить мир"), menu.end());
}

TEST_F(Languages, TheLanguageChangesNothingOfTheGame) {
    const std::vector<std::string> dumps = Written(".json");
    ASSERT_GE(dumps.size(), 20u);
    for (const std::string& name : dumps) {
        const std::string ru = ReadFile(Folder("default") / name), en = ReadFile(Folder("en") / name);
        EXPECT_FALSE(ru.empty()) << name;
        EXPECT_TRUE(ru == en) << name << " differs between Russian and English";
    }
}

}  // namespace
}  // namespace tv::test::scenarios
