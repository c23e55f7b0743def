// The committed playthrough in each language, with the texts of every screen written beside its
// screenshot: English shows no Russian, Russian chosen or by default draws the same bytes, and
// the language changes nothing of the game itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/png.h"
#include "render/text.h"
#include "world/texts.h"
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

// The maps of the data folder, by file name and by the name the slot screen shows (no ".map").
std::vector<std::string> MapNames(const std::string& data) {
    std::vector<std::string> maps;
    for (const auto& e : fs::directory_iterator(data)) {
        if (e.path().extension() != ".map") continue;
        maps.push_back(e.path().filename().string());
        maps.push_back(e.path().stem().string());
    }
    // The file names first: a bare name inside one would leave its ".map".
    std::sort(maps.begin(), maps.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return maps;
}

// Whether `t` has a Cyrillic letter once the map names are taken out of it.
bool RussianBesidesMapNames(std::string t, const std::vector<std::string>& maps) {
    for (const std::string& m : maps)
        for (size_t at; (at = t.find(m)) != std::string::npos;) t.erase(at, m.size());
    return HasCyrillic(t);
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
            script = EditLines(script, [](const std::string& line) { return WithTexts(line); });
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

TEST_F(Languages, EnglishShowsNothingRussianOnAnyScreenButTheNamesOfMapsNotShipped) {
    // The shipped maps have English names; another map is named by its file, the same in every
    // language (the data folder holds none today).
    std::vector<std::string> maps = MapNames(data_);
    ASSERT_FALSE(maps.empty());
    std::erase_if(maps, [](const std::string& m) {
        const std::string stem = m.size() > 4 && m.ends_with(".map") ? m.substr(0, m.size() - 4) : m;
        return std::find(std::begin(ShippedMapNames), std::end(ShippedMapNames), stem) != std::end(ShippedMapNames);
    });
    const std::vector<std::string> screens = Written(".texts");
    std::vector<std::string> shots = Written(".png");
    ASSERT_FALSE(shots.empty());
    for (std::string& s : shots) s.replace(s.size() - 4, 4, ".texts");
    ASSERT_EQ(screens, shots) << "a texts file beside every screenshot";
    for (const std::string& screen : screens) {
        const std::vector<std::string> texts = Lines(ReadFile(Folder("en") / screen));
        EXPECT_GE(texts.size(), 2u) << screen << ": no texts recorded";
        for (const std::string& t : texts) EXPECT_FALSE(RussianBesidesMapNames(t, maps)) << screen << ": \"" << t << "\"";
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

// The screens the playthrough does not reach, by the scripts of the committed screenshots: the
// about screen and the pause notice, the slot screens after a save and after a refused load, the
// duel won and lost. A file in slot 2 that is no save shows the reason the slot cannot be read.
TEST(LanguagesOtherScreens, EnglishShowsNothingRussianOnThePauseEndAboutAndSlotScreens) {
    const std::string data = test::BuiltDataFolder();
    const std::vector<std::string> maps = MapNames(data);
    test::TempFolder out("languages_screens");
    fs::create_directories(out.path() / "saves");
    std::ofstream(out.path() / "saves" / "slot2.sav") << "no save";
    const fs::path scripts = fs::path(TV_SOURCE_DIR) / "docs" / "screenshots" / "scripts";
    for (const char* name : {"about_pause.tvs", "saves.tvs", "victory.tvs", "defeat.tvs"}) {
        std::string script = ReadFile(scripts / name);
        ASSERT_FALSE(script.empty()) << name;
        const std::string dir = out.str() + "/";
        script = EditLines(script, [&](const std::string& line) {
            const std::string saves = "saves saves";
            if (line.compare(0, saves.size(), saves) == 0) return "saves " + dir + "saves" + line.substr(saves.size());
            return WithTexts(line, dir);
        });
        ASSERT_EQ(RunScriptText(script, name, data, out.path(), std::string(name) + ".log", "--lang en"), 0)
            << ReadFile(out.path() / (std::string(name) + ".log"));
    }
    struct Seen {
        const char* screen;
        const char* text;
    };
    constexpr Seen Expected[] = {
        {"about", "Keys:"},
        {"about", "Escape - game menu"},
        {"about", "<<<  back  <<<"},
        {"pause", "PAUSED"},
        {"pause", "press any key or click here to go on"},
        {"save_screen", "Save game"},
        {"save_screen", "Game saved in slot 1"},
        {"save_screen", "2. unreadable"},
        {"save_screen", "not a saved game"},
        {"save_screen", "3. empty"},
        {"load_screen", "Load game"},
        {"load_screen", "Not loaded: slot 4 is empty"},
        {"victory", "VICTORY"},
        {"victory", "<<<  main menu  <<<"},
        {"defeat", "DEFEAT"},
        {"defeat", "You have no bases, robots or towers left."},
    };
    for (const char* screen : {"about", "pause", "save_screen", "load_screen", "victory", "defeat"}) {
        const std::vector<std::string> texts = Lines(ReadFile(out.path() / (std::string(screen) + ".texts")));
        EXPECT_GE(texts.size(), 3u) << screen << ": no texts recorded";
        for (const std::string& t : texts) EXPECT_FALSE(RussianBesidesMapNames(t, maps)) << screen << ": \"" << t << "\"";
        for (const Seen& s : Expected) {
            if (std::string_view(s.screen) != screen) continue;
            EXPECT_NE(std::find(texts.begin(), texts.end(), s.text), texts.end()) << screen << ": " << s.text;
        }
    }
    // The slot of the saved game: its map by name, its day and time in English.
    const std::vector<std::string> saved = Lines(ReadFile(out.path() / "load_screen.texts"));
    auto englishDate = [](const std::string& t) {
        return t.rfind("day ", 0) == 0 && t.find("   saved ") != std::string::npos && t.find(" at ") != std::string::npos;
    };
    EXPECT_NE(std::find_if(saved.begin(), saved.end(), englishDate), saved.end());
}

}  // namespace
}  // namespace tv::test::scenarios
