/*
 * Checks the player's settings at three levels: as text, as a file and in a running game.
 * ParseSettings and FormatSettings must be inverses, and a bad line costs only its own setting,
 * which falls back to its default while an error names it. LoadSettings and SaveSettings add the
 * file, where damage turns into a warning and not a failure. SettingsKeeper joins the file to a
 * world: Apply puts the run's settings into it, then Observe and ObserveWindow look for changes
 * and write them. The keeper holds the stored settings apart from the run's, so command line
 * choices stay out of the file.
 */
#include "app/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "support/testdata.h"

namespace tv::test::app {
namespace {

namespace fs = std::filesystem;

TEST(Settings, EverySettingComesBackFromItsText) {
    Settings s;
    s.music = false;
    s.effects = false;
    s.cars = false;
    s.skin = 2;
    s.autosave = AutosaveEvery::Week;
    s.distinctColours = true;
    s.fullscreen = false;
    s.scale = 3;
    s.scaleMode = ScaleMode::Integer;
    s.grab = true;
    s.language = "en";
    // A negative place is a good value, as on a screen to the left of the main one; only a far one
    // such as -999999999 is refused below.
    s.windowX = -20;
    s.windowY = 40;
    s.windowW = 1000;
    s.windowH = 750;
    s.netName = "Вася Пупкин";
    s.netAddress = "fe80::1%eth0";
    s.hostPort = 5000;
    s.joinPort = 65535;
    Settings back;
    std::string error;
    ASSERT_TRUE(ParseSettings(FormatSettings(s), back, error)) << error;
    EXPECT_EQ(back, s);
    // back still holds everything set above, so equality with the defaults also shows that parsing
    // starts afresh and does not merge into what it is given.
    ASSERT_TRUE(ParseSettings(FormatSettings(Settings{}), back, error)) << error;
    EXPECT_EQ(back, Settings{});
}

TEST(Settings, APartialFileKeepsTheDefaultsAndSkipsWhatItDoesNotKnow) {
    Settings s;
    std::string error;
    // In [game] a skin of 3 is refused already, so a clean result with skin = 9 shows that the
    // whole [other] section is passed over, as is the unknown key.
    ASSERT_TRUE(ParseSettings("; by hand\n[game]\nmusic=0\nfuture_key = 7\n[other]\nskin = 9\n", s, error)) << error;
    Settings want;
    want.music = false;
    EXPECT_EQ(s, want);
    // Half a place is no place.
    ASSERT_TRUE(ParseSettings("[game]\nwindow_x = 10\nwindow_w = 900\n", s, error)) << error;
    // x came without y and the width without the height. Each value is good by itself, so the
    // parse succeeds and only the incomplete pairs are dropped.
    EXPECT_FALSE(s.windowX.has_value());
    EXPECT_FALSE(s.windowW.has_value());
}

// The example the players' documentation shows, comments and all.
TEST(Settings, TheDocumentedExampleReads) {
    std::ifstream f(std::string(TV_SOURCE_DIR) + "/docs/SETTINGS.md");
    const std::string doc((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The opening fence with its newline is seven characters long, so b + 7 is where the example
    // starts. Searching for the closing fence from b itself would find the opening one again. The
    // search is harmless when b is npos, as the sum wraps round to 6 and the assertion on b then
    // stops the test.
    const size_t b = doc.find("```ini\n"), e = doc.find("```", b + 7);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(e, std::string::npos);
    Settings s;
    std::string error;
    ASSERT_TRUE(ParseSettings(doc.substr(b + 7, e - b - 7), s, error)) << error;
    EXPECT_EQ(s.scaleMode, ScaleMode::Smooth);
    EXPECT_EQ(s.windowW, 1000);
    EXPECT_EQ(s.windowH, 750);
    EXPECT_EQ(s.windowX, 120);
}

// Several cases sit just past a limit: skin 3 where 2 is read above, port 65536 where 65535 is. A
// scale of 99999999999 does not fit 32 bits, a lone \xd0 is the first byte of a two-byte UTF-8
// character with the second missing, and the last name is 34 characters long.
TEST(Settings, ABadValueIsNamedAndTakesItsDefaultTheOthersKept) {
    struct Case {
        const char* text;
        // A part of the message: the line's number where no key and value could be made out,
        // otherwise the key, in most cases with the refused value.
        const char* says;
    } cases[] = {
        {"[game\nmusic = 1\n", "line 1"},
        {"[game]\nmusic\n", "line 2"},
        {"[game]\nmusic = 2\n", "music = 2"},
        {"[game]\neffects = yes\n", "effects = yes"},
        {"[game]\nskin = 3\n", "skin = 3"},
        {"[game]\nautosave = hourly\n", "autosave = hourly"},
        {"[game]\nside_colours = 1\n", "side_colours = 1"},
        {"[game]\nscale = 0\n", "scale = 0"},
        {"[game]\nscale = 99999999999\n", "scale"},
        {"[game]\nscale = 2x\n", "scale = 2x"},
        {"[game]\nscale_mode = blurry\n", "scale_mode"},
        {"[game]\nlanguage = ../../etc\n", "language"},
        {"[game]\nwindow_w = 10\n", "window_w"},
        {"[game]\nwindow_x = -999999999\n", "window_x"},
        {"[game]\nhost_port = 0\n", "host_port"},
        {"[game]\njoin_port = 65536\n", "join_port"},
        {"[game]\nnet_address = a/b\n", "net_address"},
        {"[game]\nnet_name = \x01x\n", "net_name"},
        {"[game]\nnet_name = \xd0\n", "net_name"},
        {"[game]\nnet_name = 0123456789012345678901234567890123\n", "net_name"},
    };
    // The added text opens [game] again because the first case breaks its own section header;
    // without that, grab would stand in no section.
    for (const Case& c : cases) {
        // Every case with one good value beside the bad one: the good one stays.
        const std::string text = std::string(c.text) + "[game]\ngrab = 1\n";
        Settings s;
        std::string error;
        EXPECT_FALSE(ParseSettings(text, s, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
        EXPECT_TRUE(s.grab) << c.text;
        Settings defaults;
        defaults.grab = true;
        EXPECT_EQ(s, defaults) << "the bad value is not its default: " << c.text;
    }
    Settings s;
    std::string error;
    using namespace std::string_literals;
    // The s suffix keeps the zero byte inside the string. A plain literal would end there and hand
    // over "music = 0", which is a good line.
    EXPECT_FALSE(ParseSettings("[game]\nmusic = 0\0\n"s, s, error));
}

// The keys by SDL's names for the keys of the keyboard, each game key read on its own.
TEST(Settings, KeyBindingsAreReadBindingByBinding) {
    // The lookup's result is dereferenced at once, so the name must be one it knows.
    auto sc = [](const char* name) { return int16_t(FindKeyboardKey(name)->scancode); };
    const KeyBindings& d = DefaultKeyBindings();
    // The comma both separates two keys and is a key: "," alone is one key, and ",,F12" is the
    // comma key followed by F12. A semicolon in a key's place is likewise a key and not the start
    // of a comment. Letter case and spaces round a name do not matter. An unknown name, three
    // keys, one key twice or an empty value is refused, and both places of the game key then keep
    // their defaults.
    struct Case {
        const char* line;
        bool good;
        Key key;
        int16_t first, second;  // the game key's keys after the line
    } cases[] = {
        {"key_scroll_up = W", true, KeyUp, sc("W"), 0},
        {"key_scroll_up = w,Keypad 8", true, KeyUp, sc("W"), sc("Keypad 8")},
        {"key_scroll_up =  Up , Keypad 8 ", true, KeyUp, sc("Up"), sc("Keypad 8")},
        {"key_screenshot = ,", true, KeyScreenshot, sc(","), 0},
        {"key_screenshot = ,,F12", true, KeyScreenshot, sc(","), sc("F12")},
        {"key_screenshot = F12,;", true, KeyScreenshot, sc("F12"), sc(";")},
        {"key_screenshot =;", true, KeyScreenshot, sc(";"), 0},
        {"key_screenshot =;,F12", true, KeyScreenshot, sc(";"), sc("F12")},
        {"key_pause = Hyper", false, KeyPause, d.keys[KeyPause][0], d.keys[KeyPause][1]},
        {"key_pause = P,Pause,Space", false, KeyPause, d.keys[KeyPause][0], d.keys[KeyPause][1]},
        {"key_pause = P,P", false, KeyPause, d.keys[KeyPause][0], d.keys[KeyPause][1]},
        {"key_pause =", false, KeyPause, d.keys[KeyPause][0], d.keys[KeyPause][1]},
        {"key_future_thing = Q", true, KeyPause, d.keys[KeyPause][0], d.keys[KeyPause][1]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Beside a good line of another game key, which stays whatever this one does.
        const std::string text = std::string("[game]\nkey_help = H\n") + c.line + "\n";
        Settings s;
        std::string error;
        EXPECT_EQ(ParseSettings(text, s, error), c.good) << error;
        if (!c.good) {
            EXPECT_NE(error.find(c.line), std::string::npos) << error;
        }
        EXPECT_EQ(s.keys.keys[c.key][0], c.first);
        // Zero stands for no key: a line with one key empties the second place and does not leave
        // the default there.
        EXPECT_EQ(s.keys.keys[c.key][1], c.second);
        EXPECT_EQ(s.keys.keys[KeyHelp][0], sc("H"));
        // What was read comes back from the text written.
        Settings back;
        ASSERT_TRUE(ParseSettings(FormatSettings(s), back, error)) << FormatSettings(s) << error;
        EXPECT_EQ(back, s);
    }
}

TEST(Settings, AKeyBoundByThePlayerLeavesItsDefaultAndTwoLinesOnOneKeyAreAMistake) {
    auto sc = [](const char* name) { return int16_t(FindKeyboardKey(name)->scancode); };
    Settings s;
    std::string error;
    // B is the next base's by default: the pause takes it, the next base is left with none.
    ASSERT_TRUE(ParseSettings("[game]\nkey_pause = B\n", s, error)) << error;
    EXPECT_EQ(s.keys.keys[KeyPause][0], sc("B"));
    EXPECT_EQ(s.keys.keys[KeyNextBase][0], 0);
    EXPECT_EQ(FormatSettings(s).find("key_next_base"), std::string::npos) << "only what the player chose is written";
    // What counts is the last line of each game key, whatever came before it: the file written
    // then reads back to the same keys.
    ASSERT_TRUE(ParseSettings("[game]\nkey_pause = B\nkey_pause = Space\nkey_screenshot = none\n", s, error)) << error;
    // The first pause line alone would have taken B. The second replaces it with Space, so B is
    // free again and the next base keeps its default; defaults must therefore give way only after
    // the last line is read.
    EXPECT_EQ(s.keys.keys[KeyNextBase][0], sc("B"));
    EXPECT_EQ(s.keys.keys[KeyScreenshot][0], 0);
    Settings back;
    ASSERT_TRUE(ParseSettings(FormatSettings(s), back, error)) << FormatSettings(s) << error;
    EXPECT_EQ(back, s);
    // A key the player emptied has to be written as none, or the next reading would bring its
    // default back. The next base emptied by key_pause = B needs no line, since reading the
    // pause's line empties it again.
    EXPECT_NE(FormatSettings(s).find("key_screenshot = none\n"), std::string::npos);
    // Two lines of the player on one key: the later is refused, the earlier stays.
    EXPECT_FALSE(ParseSettings("[game]\nkey_pause = B\nkey_help = B\n", s, error));
    EXPECT_NE(error.find("key_help = B"), std::string::npos) << error;
    EXPECT_EQ(s.keys.keys[KeyPause][0], sc("B"));
    EXPECT_EQ(s.keys.keys[KeyHelp][0], DefaultKeyBindings().keys[KeyHelp][0]);
    // The scrolling speed, and nothing of the keys when the player chose none.
    ASSERT_TRUE(ParseSettings("[game]\nscroll_speed = 4\n", s, error)) << error;
    EXPECT_EQ(s.scrollSpeed, 4);
    EXPECT_FALSE(ParseSettings("[game]\nscroll_speed = 5\n", s, error));
    // s held 4 from the parse before, so a refused speed ends as no choice at all and not as the
    // earlier one.
    EXPECT_FALSE(s.scrollSpeed.has_value());
    EXPECT_EQ(FormatSettings(Settings{}).find("key_"), std::string::npos);
    EXPECT_EQ(FormatSettings(Settings{}).find("scroll_speed"), std::string::npos);
}

// The path lies in a subfolder that is not made here. A test that never calls Write starts with no
// file, and a save has to make the folder itself.
class SettingsFileTest : public ::testing::Test {
protected:
    SettingsFileTest() : dir_("settings"), file_(dir_.path() / "tarvoss" / "settings.ini") {}
    void Write(const std::string& text) {
        fs::create_directories(file_.parent_path());
        // The stream is a temporary, so it is flushed and closed by the end of this statement and
        // the file can be read straight after. Opening it also empties the file, which lets one
        // test write several texts in turn.
        std::ofstream(file_, std::ios::binary) << text;
    }
    // Declared before file_, whose initialiser reads its path; members are built in the order of
    // their declaration.
    TempFolder dir_;
    fs::path file_;
};

TEST_F(SettingsFileTest, TheFileLivesInTheConfigFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied before setenv, which may invalidate the pointer getenv returned. After
    // that, old is only compared with null.
    const std::string keep = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", dir_.str().c_str(), 1);
    // An EXPECT and not an ASSERT: a failure must still reach the lines that put the variable
    // back, or later tests in this process would see the temporary folder.
    EXPECT_EQ(SettingsFile(), file_);
    if (old) ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SettingsFileTest, NoFileIsTheDefaultsWithoutAWord) {
    std::string warning;
    EXPECT_EQ(LoadSettings(file_, warning), Settings{});
    EXPECT_EQ(warning, "");
}

TEST_F(SettingsFileTest, ADamagedFileIsReportedAndWhatIsGoodKept) {
    // What is left of the damaged files: music = 0 is read, and the refused skin or language stays
    // at its default. The oversized file gives nothing but defaults.
    Settings quiet;
    quiet.music = false;
    struct Case {
        std::string text;
        const char* says;
        Settings read;
    } cases[] = {
        {"[game]\nmusic = 0\nskin = 7\n", "skin = 7", quiet},
        {"[game]\nmusic = 0\ngarbage without an equals sign\n", "line 3", quiet},
        // A long comment is a comment, not a setting.
        {"[game]\n; " + std::string(300, 'x') + " music = 1\nmusic = 0\n", "", quiet},
        {"[game]\nmusic = 0\nlanguage = " + std::string(300, 'e') + "\n", "line 3 is too long", quiet},
        {std::string(70000, 'x'), "too large", Settings{}},
    };
    for (const Case& c : cases) {
        Write(c.text);
        std::string warning;
        EXPECT_EQ(LoadSettings(file_, warning), c.read) << c.says;
        // An empty says means that no warning may be given at all. Any other warning must also
        // tell the player that a default is used.
        if (*c.says) {
            EXPECT_NE(warning.find(c.says), std::string::npos) << warning;
            EXPECT_NE(warning.find("default"), std::string::npos) << warning;
        } else {
            EXPECT_EQ(warning, "");
        }
    }
    // The last case's file has to go first, since a folder cannot be made where a file stands.
    fs::remove(file_);
    fs::create_directory(file_);  // a folder in the file's place
    std::string warning;
    EXPECT_EQ(LoadSettings(file_, warning), Settings{});
    EXPECT_NE(warning.find("not a regular file"), std::string::npos) << warning;
}

TEST_F(SettingsFileTest, SavedSettingsReadBack) {
    Settings s;
    s.effects = false;
    s.scaleMode = ScaleMode::Sharp;
    std::string error, warning;
    // The folder of file_ does not exist yet, so this also shows that saving makes it.
    ASSERT_TRUE(SaveSettings(file_, s, error)) << error;
    EXPECT_EQ(LoadSettings(file_, warning), s);
    EXPECT_EQ(warning, "");
    EXPECT_FALSE(fs::exists(file_.string() + ".tmp"));
}

// A world on the headless devices, with the opening track playing as start-up leaves it.
struct PlayingWorld {
    // The members' order matters: data gives hp its path, and w, which points at hp.platform, is
    // declared last and so destroyed first. The folder is filled here before the track is opened
    // from it.
    PlayingWorld() : hp(data.str()) {
        MakeDataFolder(data.path());
        w->platform = &hp.platform;
        hp.media.SetFileName("mp3\\a1.mp3");
        hp.media.Open();
        hp.media.Play();
        // Music and effects on and skin 1 differ from what the first test below applies, so its
        // checks cannot pass by an Apply that does nothing.
        w->MusicOn = w->EffectsOn = w->SkinChoice = 1;
    }
    TempFolder data{"settings-world"};
    HeadlessPlatform hp;
    WorldPtr w = NewWorld();
};

TEST_F(SettingsFileTest, ACommandLineChoiceIsForThisRunOnly) {
    Settings stored;
    stored.skin = 2;
    Settings run = stored;
    run.music = run.effects = false;  // --mute
    SettingsKeeper keeper(file_, stored, run);
    PlayingWorld pw;
    keeper.Apply(*pw.w);
    EXPECT_EQ(pw.w->MusicOn, 0);
    EXPECT_EQ(pw.w->EffectsOn, 0);
    EXPECT_EQ(pw.w->SkinChoice, 2);
    EXPECT_FALSE(pw.hp.media.IsPlaying()) << "music off, yet the opening track plays on";
    // The world is muted while the stored settings are not. That difference comes from the command
    // line and not from the player, so looking twice and flushing must write nothing.
    keeper.Observe(*pw.w);
    keeper.Observe(*pw.w);
    keeper.Flush();
    EXPECT_EQ(keeper.writes(), 0);
    EXPECT_FALSE(fs::exists(file_)) << "nothing was changed in the game";

    // The player turns the effects on: that, and only that, goes into the file.
    pw.w->EffectsOn = 1;
    keeper.Observe(*pw.w);
    EXPECT_FALSE(fs::exists(file_)) << "effects were on in the file already: nothing new";
    pw.w->SkinChoice = 1;
    keeper.Observe(*pw.w);
    std::string warning;
    Settings want = stored;
    want.skin = 1;
    // want still has the music on, as stored has: the write made for the skin must not carry the
    // run's mute into the file.
    EXPECT_EQ(LoadSettings(file_, warning), want);
    EXPECT_EQ(warning, "");
    EXPECT_FALSE(keeper.run().music) << "this run stays muted";
    EXPECT_EQ(keeper.writes(), 1);
}

// The options' autosave and colours, changed in the game, reach the file; the rest stays as stored.
TEST_F(SettingsFileTest, TheAutosaveAndTheColoursChosenInTheOptionsAreKept) {
    Settings stored;
    stored.music = false;
    SettingsKeeper keeper(file_, stored, stored);
    PlayingWorld pw;
    keeper.Apply(*pw.w);
    // Apply brought these defaults into the world. The values set below differ from them, which is
    // what gives Observe something to write.
    EXPECT_EQ(pw.w->AutosaveMode, AutosaveEvery::Day);
    EXPECT_EQ(pw.w->SideColours, 0);
    keeper.Observe(*pw.w);
    EXPECT_FALSE(fs::exists(file_));
    pw.w->AutosaveMode = AutosaveEvery::Off;
    pw.w->SideColours = 1;
    keeper.Observe(*pw.w);
    std::string warning;
    Settings want = stored;
    want.autosave = AutosaveEvery::Off;
    want.distinctColours = true;
    EXPECT_EQ(LoadSettings(file_, warning), want);
    EXPECT_EQ(warning, "");
}

// Music off: start-up's opening track is opened but never heard; the options screen starts it.
TEST_F(SettingsFileTest, MusicOffKeepsTheOpeningTrackSilentFromTheStart) {
    TempFolder data("settings-quiet");
    MakeDataFolder(data.path());
    HeadlessPlatform hp(data.str());
    OpenWithoutPlaying quiet(hp.media);
    // The calls go through the MediaPlayer interface, as from a caller that does not know the
    // player is wrapped.
    MediaPlayer& m = quiet;
    m.SetFileName("mp3\\a1.mp3");
    m.Open();
    m.Play();
    EXPECT_TRUE(hp.media.IsOpen());
    EXPECT_FALSE(hp.media.IsPlaying());
    EXPECT_EQ(m.Position(), 0);
    // Playing the wrapped player directly starts the track, and the wrapper then reports it as
    // playing: it holds back only a Play made through itself and passes on the real state.
    hp.media.Play();
    EXPECT_TRUE(m.IsPlaying());
    // Not open: the player's own error, as without it.
    HeadlessPlatform other(data.str());
    OpenWithoutPlaying closed(other.media);
    EXPECT_THROW(closed.Play(), GameError);
}

TEST_F(SettingsFileTest, AChangedSettingIsWrittenAtOnce) {
    SettingsKeeper keeper(file_, Settings{}, Settings{});
    PlayingWorld pw;
    keeper.Apply(*pw.w);
    EXPECT_TRUE(pw.hp.media.IsPlaying());
    keeper.Observe(*pw.w);
    pw.w->MusicOn = 0;
    keeper.Observe(*pw.w);
    std::string warning;
    EXPECT_FALSE(LoadSettings(file_, warning).music);
    // The options menu's language item: remembered, and Russian once chosen overrides the locale.
    EXPECT_EQ(LoadSettings(file_, warning).language, "") << "no language chosen yet: the locale decides";
    std::string err;
    ASSERT_TRUE(pw.w->Language.Load(MoFile({{"Музыка", "Music"}}), err)) << err;
    pw.w->Language.language = "en";
    keeper.Observe(*pw.w);
    EXPECT_EQ(LoadSettings(file_, warning).language, "en");
    EXPECT_EQ(keeper.run().language, "en");
    // With the catalogue gone the game is in Russian. That is stored as "ru", because an empty
    // language means none was chosen.
    pw.w->Language.Clear();
    keeper.Observe(*pw.w);
    EXPECT_EQ(LoadSettings(file_, warning).language, "ru");
    // One write for each look that found a change: music off, then "en", then "ru".
    EXPECT_EQ(keeper.writes(), 3);
    // The options menu's cars: off is remembered, and the next run starts with them off.
    pw.w->CarsOn = 0;
    keeper.Observe(*pw.w);
    const Settings stored = LoadSettings(file_, warning);
    EXPECT_FALSE(stored.cars);
    EXPECT_EQ(keeper.writes(), 4);
    PlayingWorld next;
    SettingsKeeper(file_, stored, stored).Apply(*next.w);
    EXPECT_EQ(next.w->CarsOn, 0);
}

// What the player hosted or joined with last is there again in the next run's forms.
TEST_F(SettingsFileTest, TheNetworkNameAddressAndPortsAreRemembered) {
    SettingsKeeper keeper(file_, Settings{}, Settings{});
    PlayingWorld pw;
    keeper.Apply(*pw.w);
    keeper.Observe(*pw.w);
    EXPECT_EQ(keeper.writes(), 0);
    pw.w->NetForm.name = "Вася";  // typing alone is not yet using it
    keeper.Observe(*pw.w);
    EXPECT_EQ(keeper.writes(), 0);
    // The values are the name, the address, the port to host on and the port to join. The keeper
    // follows used and not the fields being typed into.
    pw.w->NetForm.used = {"Вася", "10.0.0.5", 0, 5001};
    keeper.Observe(*pw.w);
    EXPECT_EQ(keeper.writes(), 1);
    std::string warning;
    const Settings stored = LoadSettings(file_, warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(stored.netName, "Вася");
    EXPECT_EQ(stored.netAddress, "10.0.0.5");
    EXPECT_EQ(stored.joinPort, 5001);
    // A line host_port = 0 would be refused when read, and the warning above is empty, so an
    // unused port is left out of the file and comes back as 0.
    EXPECT_EQ(stored.hostPort, 0);
    PlayingWorld next;
    SettingsKeeper(file_, stored, stored).Apply(*next.w);
    EXPECT_EQ(next.w->NetForm.used, pw.w->NetForm.used);
}

TEST_F(SettingsFileTest, KeysBoundOnTheKeysScreenAndTheScrollingSpeedAreWrittenAloneOfTheDefaults) {
    SettingsKeeper keeper(file_, Settings{}, Settings{});
    PlayingWorld pw;
    keeper.Apply(*pw.w);
    keeper.Observe(*pw.w);
    EXPECT_EQ(keeper.writes(), 0);
    // Only the first place changes. The second keeps its default, Keypad 8, and the line written
    // holds both.
    pw.w->Keys.keys[KeyUp][0] = int16_t(FindKeyboardKey("W")->scancode);
    // Both changes fall between two looks, so they share one write.
    pw.w->ScrollSpeed = 3;
    keeper.Observe(*pw.w);
    EXPECT_EQ(keeper.writes(), 1);
    std::ifstream f(file_);
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("key_scroll_up = W,Keypad 8\n"), std::string::npos) << text;
    EXPECT_NE(text.find("scroll_speed = 3\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("key_scroll_down"), std::string::npos) << "a key the player never bound: " << text;
    std::string warning;
    PlayingWorld next;
    SettingsKeeper(file_, LoadSettings(file_, warning), LoadSettings(file_, warning)).Apply(*next.w);
    EXPECT_EQ(next.w->Keys, pw.w->Keys);
    EXPECT_EQ(next.w->ScrollSpeed, 3);
}

TEST_F(SettingsFileTest, TheWindowIsWrittenOnceItHasSettled) {
    Settings stored;
    stored.fullscreen = false;
    Settings run = stored;
    run.scale = 2;  // --window=2: not for the file
    SettingsKeeper keeper(file_, stored, run);
    WindowPlace p{false, 100, 100, 1600, 1200};
    keeper.ObserveWindow(p, 0);
    // Dragged across the screen: many places, one write when it stops.
    for (int i = 1; i <= 50; ++i) {
        // The last step is i = 50, at time 1000, with x = 100 + 250 = 350. The looks are 20 apart
        // and each finds a new place, so the wait starts over each time.
        p.x = 100 + i * 5;
        keeper.ObserveWindow(p, uint64_t(i) * 20);
    }
    EXPECT_EQ(keeper.writes(), 0);
    // The same place is seen 1000 after the last move, which is long enough to count as settled.
    keeper.ObserveWindow(p, 1000 + 1000);
    EXPECT_EQ(keeper.writes(), 1);
    std::string warning;
    Settings s = LoadSettings(file_, warning);
    EXPECT_EQ(s.windowX, 350);
    EXPECT_EQ(s.windowY, 100);
    EXPECT_FALSE(s.windowW.has_value()) << "the size came from the command line";
    EXPECT_FALSE(s.fullscreen);
    // The run's scale of 2 must not reach the file, just as the window size that came with it does
    // not.
    EXPECT_EQ(s.scale, 1);

    // Alt+Enter, and a resize by the player: both kept; the last one waits for the end.
    p.fullscreen = true;
    // This look only notices the change and starts the wait; the one at 4100 writes it.
    keeper.ObserveWindow(p, 3000);
    keeper.ObserveWindow(p, 4100);
    EXPECT_TRUE(LoadSettings(file_, warning).fullscreen);
    p.fullscreen = false;
    p.w = 1000;
    p.h = 700;
    keeper.ObserveWindow(p, 5000);
    // No look follows the resize at 5000, so the wait would never end and Flush has to write it.
    // That makes three writes: the drag, fullscreen and this one.
    keeper.Flush();
    s = LoadSettings(file_, warning);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.windowW, 1000);
    EXPECT_EQ(s.windowH, 700);
    EXPECT_EQ(keeper.writes(), 3);
}

TEST_F(SettingsFileTest, AFileThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    fs::create_directories(file_.parent_path());
    fs::create_directory(file_);  // the rename cannot replace a folder
    SettingsKeeper keeper(file_, Settings{}, Settings{});
    // Change edits the settings and tries to write them without waiting for a look. The failure is
    // kept in error() and not thrown, and the edit stays in force for the run.
    keeper.Change([](Settings& s) { s.grab = true; });
    EXPECT_NE(keeper.error(), "");
    EXPECT_TRUE(keeper.run().grab);
}

}  // namespace
}  // namespace tv::test::app
