/*
 * Drives the menus from the main menu to the start of a game, using real files in a temporary
 * folder and a music player that only counts requests. Drawing a frame finds the item under the
 * mouse and stores its code in HoverItem; a click then acts on that code, so draw and click must
 * come in this order. The tests check the edges of the items, the settings they write and the
 * texts and colours drawn. The later ones write map sets, start custom and quick games, and check
 * what is loaded, reset or kept, also when a start fails halfway.
 */
#include <memory>

#include "platform/disk_files.h"
#include "render/assets.h"
#include "render/canvas.h"
#include "render/ttf/ttf_text.h"
#include "support/testdata.h"
#include "ui/fixture.h"
#include "world/mapfiles.h"

namespace tv::test::ui {
namespace {

// Records what the menus and the game starts ask of the music.
class FakeMedia : public MediaPlayer {
public:
    void SetFileName(const std::string& n) override { name = n; }
    const std::string& FileName() const override { return name; }
    void Open() override { ++opens; }
    void Play() override { ++plays; }
    void Stop() override { ++stops; }
    // Stays true after the first Open, as Stop does not close the track.
    bool IsOpen() const override { return opens > 0; }
    // Compares totals: two plays and one stop still count as playing, so tests that ask for music
    // look at the counters instead.
    bool IsPlaying() const override { return plays > stops; }
    // Position 0 of length 1: the track never reaches its end, so nothing moves on to another one
    // by itself.
    int64_t Position() override { return 0; }
    int64_t Length() override { return 1; }
    std::string name;
    int opens = 0, plays = 0, stops = 0;
};

// Gives the world a platform whose files lie in a temporary folder and whose music is the fake.
// The world's pointer is set after the base set-up, which fills the start tables and attaches the
// text log.
class MenusTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        platform.files = &files;
        platform.media = &media;
        W().platform = &platform;
    }
    // Points the mouse, draws the frame (which finds the hovered item), then clicks.
    void Pick(int x, int y) {
        W().MouseX = x;
        W().MouseY = y;
        Draw();
        ClickAndStart(W());
    }
    // A map set in the folder whose every table carries `mark`.
    void WriteMap(const std::string& name, int mark, bool withInfo, int maxX = 120, int maxY = 130) {
        // The mark goes into the terrain, the robots, the bases and the factories, so a test can
        // tell for each table whether it came from the files. Of the two objects only the one at
        // (6, 6) has a mask, which shows what a start does with a missing one.
        WorldPtr m = NewWorld();
        m->game->MapLayers[Terrain][3][4] = mark;
        m->game->MapLayers[Object][5][5] = 7;  // an object on open ground
        m->game->MapLayers[Object][6][6] = 7;
        m->game->MapLayers[Mask][6][6] = 12;
        m->game->ROBOTS[2][3][Life] = mark;
        m->game->BaseTable[1][BldOwner] = 1;
        m->game->BaseTable[1][BldX] = mark;
        m->game->FactoryTable[2][BldX] = mark;
        m->game->MapMaxX = maxX;
        m->game->MapMaxY = maxY;
        // `withInfo` decides whether the file with the map's size is written; without it `maxX`
        // and `maxY` are not kept.
        WriteMapSet(*m->game, (folder.path() / name).string(), withInfo);
    }
    void WriteFoot(const std::string& name, int items) {
        // The number of pictures is how a test knows which file was loaded.
        WriteBytes(folder.path() / name, EncodeImageList(FixtureList(items, 8, 8)));
    }
    // Must stay before `files`: members are initialised in the order of their declaration, and
    // `files` takes its path from the folder.
    TempFolder folder{"ui_menus"};
    DiskFiles files{folder.path()};
    FakeMedia media;
    Platform platform;
};

// ---- Hover and the simple menus -----------------------------------------------------------------

TEST_F(MenusTest, MainMenuItemsLightStrictlyInsideTheirRectangles) {
    W().GameState = MainMenu;
    struct Case {
        int x, y, code;
    } cases[] = {{300, 210, 0}, {300, 211, 1}, {300, 249, 1}, {300, 250, 0}, {160, 230, 0}, {161, 230, 1},
                 {629, 230, 1}, {630, 230, 0}, {300, 280, 2}, {300, 330, 3}, {300, 380, 4}, {300, 430, 5},
                 {300, 480, 10}, {300, 505, 0}, {300, 532, 0}, {300, 533, 6}, {300, 571, 6}, {300, 572, 0}};
    for (const Case& c : cases) {
        // A value no item has, so a 0 afterwards proves that the frame wrote it and did not just
        // leave it.
        W().HoverItem = 77;
        W().MouseX = c.x;
        W().MouseY = c.y;
        Draw();
        EXPECT_EQ(W().HoverItem, c.code) << c.x << "," << c.y;
    }
    W().MouseX = 300;
    W().MouseY = 280;
    Draw();
    // Each text is drawn twice: a shadow, here at (170, 250), and the text itself 2 right of it
    // and 1 lower. Only the text takes the lit colour.
    EXPECT_EQ(At(172, 251)->text, ".Продолжить");
    EXPECT_TRUE(Same(At(172, 251)->colour, Lime));
    EXPECT_TRUE(Same(At(170, 250)->colour, Black));
    // An item that is not lit has its red part moved by AnimA: 20 gives red 100 over the green of
    // 128.
    W().game->AnimA = 20;
    Draw();
    EXPECT_TRUE(Same(At(172, 201)->colour, TextColour{100, 128, 0})) << "menu green pulses in red";
    EXPECT_EQ(At(172, 201)->points, 40);
    EXPECT_EQ(At(700, 580)->text, "Ver:1.0 demo");
    EXPECT_TRUE(Same(At(700, 580)->colour, Aqua));
}

TEST_F(MenusTest, AClickActsOnTheItemOfTheLastDrawnFrame) {
    W().GameState = MainMenu;
    W().MouseX = 300;
    W().MouseY = 230;
    Draw();
    // Click moves the mouse but draws nothing, so HoverItem is still 1, the item at y = 230, and
    // the game type menu opens instead of the program closing.
    Click(300, 480);  // moved onto ".Закончить" without a frame in between
    EXPECT_EQ(W().GameState, GameTypeMenu);
    EXPECT_FALSE(W().CloseRequested);
}

// Changing the screen does not clear HoverItem, and the codes have a meaning only within their own
// screen. The 4 that opened the options therefore means something else to the very next click.
TEST_F(MenusTest, AClickBeforeTheNextScreensFirstFrameUsesTheOldHoverItem) {
    W().GameState = MainMenu;
    Pick(300, 380);  // ".Опции", code 4
    ASSERT_EQ(W().GameState, OptionsMenu);
    HandleClick(W());  // no frame yet: code 4 is the effects "НЕТ" of the options
    EXPECT_EQ(W().EffectsOn, 0);
    EXPECT_EQ(W().GameState, OptionsMenu);
}

TEST_F(MenusTest, MainMenuActions) {
    W().GameState = MainMenu;
    Pick(300, 330);  // ".Сеть"
    EXPECT_EQ(W().GameState, NetMenu);
    Pick(300, 480);  // its back
    EXPECT_EQ(W().GameState, MainMenu);
    Pick(300, 430);  // ".Об........"
    EXPECT_EQ(W().GameState, AboutScreen);
    Pick(300, 300);  // any click goes back
    EXPECT_EQ(W().GameState, MainMenu);
    // Kept to show that opening the options leaves the choice alone; the way back is held in
    // OptionsReturn.
    const int32_t research = W().StartUpgrades;
    Pick(300, 380);
    EXPECT_EQ(W().GameState, OptionsMenu);
    EXPECT_EQ(W().OptionsReturn, MainMenu);
    EXPECT_EQ(W().StartUpgrades, research);  // the setup screen's choice is not the way back
    Pick(250, 480);  // back
    EXPECT_EQ(W().GameState, MainMenu);
    Pick(300, 480);
    // No game is running, so the program is asked to close without a question.
    EXPECT_TRUE(W().CloseRequested);
}

TEST_F(MenusTest, GameTypeMenu) {
    W().GameState = GameTypeMenu;
    Pick(300, 230);  // "Компания": the campaign screen
    EXPECT_EQ(W().GameState, CampaignScreen);
    W().GameState = GameTypeMenu;
    Pick(300, 280);
    EXPECT_EQ(W().GameState, MapList);
    W().GameState = GameTypeMenu;
    Pick(300, 480);
    EXPECT_EQ(W().GameState, MainMenu);
}

TEST_F(MenusTest, TheInGameMenuAndTheOptionsGoBackWhereTheyWereOpened) {
    // Each of the four screens a game can be paused in must be the one it returns to. The way
    // leads through the options and back first, so the options must not overwrite ResumeScreen.
    for (int paused = 1; paused <= 4; ++paused) {
        W().GameState = uint8_t(paused);
        // What Esc writes
        W().ResumeScreen = paused;
        W().GameState = GameMenu;
        W().OptionsReturn = GameMenu;
        // Any value that is not the default would do; it has to come through the pause and the
        // return unchanged.
        W().Difficulty = 3;
        Pick(300, 430);
        ASSERT_EQ(W().GameState, OptionsMenu);
        Pick(250, 480);
        ASSERT_EQ(W().GameState, GameMenu);
        Pick(300, 280);  // ".Рестарт" where no game was started: nothing to go back to
        ASSERT_EQ(W().GameState, GameMenu);
        Pick(300, 230);
        EXPECT_EQ(W().GameState, paused);
        EXPECT_EQ(W().Difficulty, 3);
    }
    W().GameState = GameMenu;
    Pick(300, 480);
    EXPECT_EQ(W().GameState, MainMenu);
}

TEST_F(MenusTest, OptionsToggleAndShowTheSettings) {
    W().GameState = OptionsMenu;
    W().StartUpgrades = MainMenu;
    struct Case {
        int x, y;
        // A pointer to member lets one loop set and read whichever switch the case is about.
        uint8_t Viewer::*flag;
        int value;
    } cases[] = {
        {190, 270, &Viewer::CarsOn, 1},    {199, 270, &Viewer::CarsOn, 1},   {260, 270, &Viewer::CarsOn, 0},
        {210, 215, &Viewer::MusicOn, 1},   {260, 215, &Viewer::MusicOn, 0},  {229, 245, &Viewer::EffectsOn, 1},
        {299, 245, &Viewer::EffectsOn, 0},
    };
    for (const Case& c : cases) {
        // The switch is first set to the opposite, so a click that did nothing would fail the
        // check.
        W().*c.flag = uint8_t(1 - c.value);
        Pick(c.x, c.y);
        EXPECT_EQ(W().*c.flag, c.value) << c.x << "," << c.y;
    }
    W().CarsOn = 1;
    // At x = 210 the same word for the music is hit but the one for the cars is not. Trying it
    // with the switch on and then off shows that the click changes it in neither direction.
    Pick(210, 270);  // the cars "ДА" rectangle ends at 200
    EXPECT_EQ(W().CarsOn, 1);
    EXPECT_EQ(W().HoverItem, 0);
    W().CarsOn = 0;
    Pick(210, 270);
    EXPECT_EQ(W().CarsOn, 0);

    W().MusicOn = 1;
    W().EffectsOn = 0;
    // The mouse is moved away from the items, so the colours show the settings and not the hover.
    W().MouseX = W().MouseY = 0;
    Draw();
    // Yellow lies under the answer in force, black under the other: the music is on, so its yes is
    // yellow, and the effects are off, so their no is.
    EXPECT_TRUE(Same(At(180, 200)->colour, Yellow));
    EXPECT_TRUE(Same(At(250, 200)->colour, Black));
    EXPECT_TRUE(Same(At(180, 230)->colour, Black));
    EXPECT_TRUE(Same(At(250, 230)->colour, Yellow));
    EXPECT_TRUE(Same(At(352, 231)->colour, Silver));
    EXPECT_EQ(At(352, 261)->text, "Машинки");
    EXPECT_EQ(At(182, 201)->points, 20);
}

// The scrolling speed's item names the speed and goes round the four; the keys item opens the
// keys screen, whose back returns to the options.
TEST_F(MenusTest, TheScrollingSpeedGoesRoundAndTheKeysItemOpensTheKeysScreen) {
    W().GameState = OptionsMenu;
    W().ScrollSpeed = DefaultScrollSpeed;
    W().MouseX = W().MouseY = 0;
    Draw();
    EXPECT_EQ(At(172, 361)->text, "Прокрутка: обычная");
    for (const char* next : {"Прокрутка: быстрая", "Прокрутка: очень быстрая", "Прокрутка: медленная", "Прокрутка: обычная"}) {
        Pick(300, 372);
        // Moved off the item before drawing, so the text is read as it stands when nothing is
        // hovered. Four picks go once round and end at the default speed.
        W().MouseX = W().MouseY = 0;
        Draw();
        EXPECT_EQ(At(172, 361)->text, next);
    }
    EXPECT_EQ(W().ScrollSpeed, DefaultScrollSpeed);
    Pick(300, 397);
    EXPECT_EQ(W().GameState, KeysScreen);
    W().MouseX = 250;
    W().MouseY = 485;
    Draw();
    // The same steps as Pick, but with HandleClick alone, since going back starts no game.
    HandleClick(W());
    EXPECT_EQ(W().GameState, OptionsMenu);
}

TEST_F(MenusTest, TheAutosaveItemGoesRoundItsChoicesAndTheColoursItemToggles) {
    W().GameState = OptionsMenu;
    W().AutosaveMode = AutosaveEvery::Day;
    const struct {
        AutosaveEvery after;
        const char* shown;
    } round[] = {{AutosaveEvery::Week, "Автосохранение: каждую неделю"},
                 {AutosaveEvery::Off, "Автосохранение: нет"},
                 {AutosaveEvery::Day, "Автосохранение: каждый день"}};
    for (const auto& r : round) {
        // Starting from Day the item goes to Week, Off and Day again; the mouse stays on it, so
        // the text is checked at the shadow's place.
        Pick(300, 420);
        EXPECT_EQ(W().AutosaveMode, r.after);
        Draw();
        EXPECT_EQ(At(170, 410)->text, r.shown);
    }
    Pick(300, 436);
    EXPECT_EQ(W().SideColours, 1);
    Draw();
    EXPECT_EQ(At(170, 435)->text, "Цвета сторон: различимые");
    Pick(300, 459);
    EXPECT_EQ(W().SideColours, 0);
    Pick(300, 462);  // below the colours' line: the back item's
    EXPECT_EQ(W().SideColours, 0);
}

TEST_F(MenusTest, QuittingARunningGameAsksFirstAndNoGoesBack) {
    // Autosaves go into the temporary folder, where the end of the test looks for one.
    W().SaveFolder = folder.str();
    const struct {
        int from;
        bool running;
        int after;  // the screen after ".Закончить"
    } cases[] = {{GameMenu, true, QuitQuestion}, {GameMenu, false, MainMenu}, {MainMenu, true, QuitQuestion}};
    // The question depends on GameRunning, not on the screen: the main menu asks as well when a
    // game is still running behind it, and the game menu does not when none is.
    for (const auto& c : cases) {
        W().GameState = uint8_t(c.from);
        W().GameRunning = c.running;
        W().CloseRequested = false;
        Pick(300, 480);
        EXPECT_EQ(W().GameState, c.after) << c.from;
        EXPECT_FALSE(W().CloseRequested) << c.from;
        if (c.after != QuitQuestion) continue;
        Draw();
        EXPECT_EQ(At(172, 201)->text, "Закончить игру?");
        Pick(300, 430);  // ".Нет"
        EXPECT_EQ(W().GameState, c.from);
        EXPECT_TRUE(W().GameRunning);
    }
    // ".Да": the game is left for the main menu, kept in an autosave on its way out.
    W().GameState = GameMenu;
    // Autosaving is switched on before the game is left, because leaving by yes has to write
    // auto1.sav.
    W().AutosaveMode = AutosaveEvery::Day;
    Pick(300, 480);
    Pick(300, 380);
    EXPECT_EQ(W().GameState, MainMenu);
    EXPECT_FALSE(W().GameRunning);
    EXPECT_FALSE(W().CloseRequested);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "auto1.sav"));
    // Now nothing runs: ".Закончить" of the main menu closes at once.
    Pick(300, 480);
    EXPECT_TRUE(W().CloseRequested);
}

// The speed item goes through 1x, 2x, 3x, 0.5x and back, each a command, and shows the speed.
TEST_F(MenusTest, TheSpeedItemCyclesTheSpeedsAndShowsIt) {
    W().GameState = OptionsMenu;
    // Speed holds a code and not the factor: 0 is 1x, 1 is 2x, 2 is 3x and -1 is 0.5x. Four clicks
    // from 0 lead back to 0.
    for (int expected : {1, 2, -1, 0}) {
        Pick(300, 345);
        EXPECT_EQ(W().game->Speed, expected);
    }
    Pick(300, 361);  // below the item's rectangle (335, 360)
    EXPECT_EQ(W().game->Speed, 0);
    Pick(300, 345);
    W().MouseX = W().MouseY = 0;
    Draw();
    EXPECT_EQ(At(172, 336)->text, "Скорость игры: 2x");
    EXPECT_TRUE(Same(At(170, 335)->colour, Black));
    EXPECT_EQ(At(172, 336)->points, 20);
    // A game several people play keeps the timers' pace.
    W().game->Speed = 0;
    // Bits 1 and 2 are set, which makes two sides played by people. The same click that changed
    // the speed above must now leave it at 0.
    W().game->PeopleSides = 0x06;
    Pick(300, 345);
    EXPECT_EQ(W().game->Speed, 0);
}

// What the error report was asked to show.
struct RecordedErrors : ErrorReport {
    void Report(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

TEST_F(MenusTest, TheLanguageItemGoesThroughTheOfferedLanguagesAndTheScreenFollows) {
    RecordedErrors errors;
    platform.errors = &errors;
    std::filesystem::create_directories(folder.path() / "locale/en/LC_MESSAGES");
    std::filesystem::create_directories(folder.path() / "locale/de/LC_MESSAGES");
    WriteBytes(folder.path() / CataloguePath("en"),
               MoFile({{"Музыка", "Music"}, {"Язык: русский", "Language: English"}, {"ДА", "YES"}}));
    WriteBytes(folder.path() / CataloguePath("de"), {0xde, 0x12, 0x04, 0x95, 0, 0});  // cut short
    // The offered languages and their order come from this list: en, then de, with the built-in
    // Russian before them.
    WriteBytes(folder.path() / "locale/LINGUAS", {'e', 'n', ' ', 'd', 'e', '\n'});
    W().GameState = OptionsMenu;
    W().StartUpgrades = MainMenu;

    struct Hover {
        int y, code;
    };
    // The item answers from 301 to 329; its edges at 300 and 330 do not belong to it.
    for (const Hover& h : {Hover{300, 0}, Hover{301, 7}, Hover{329, 7}, Hover{330, 0}}) {
        W().MouseX = 300;
        W().MouseY = h.y;
        Draw();
        EXPECT_EQ(W().HoverItem, h.code) << h.y;
    }
    EXPECT_EQ(At(170, 300)->text, "Язык: русский");
    EXPECT_EQ(At(172, 301)->points, 20);

    Pick(300, 315);
    EXPECT_EQ(LanguageCode(W()), "en");
    W().MouseX = W().MouseY = 0;
    Draw();
    EXPECT_EQ(At(172, 301)->text, "Language: English");
    EXPECT_EQ(At(352, 201)->text, "Music");
    EXPECT_EQ(At(182, 201)->text, "YES");
    EXPECT_EQ(At(352, 231)->text, "Эффекты") << "a message the catalogue lacks is drawn as written";
    EXPECT_EQ(W().GameState, OptionsMenu);

    // The damaged catalogue: refused with a message, the texts back in Russian.
    Pick(300, 315);
    EXPECT_EQ(LanguageCode(W()), "ru");
    // The round goes on from en to de, whose file cannot be read. It is reported once and the
    // language falls back to Russian instead of staying English.
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("damaged catalogue"), std::string::npos) << errors.texts[0];
    Draw();
    EXPECT_EQ(At(352, 201)->text, "Музыка");
    // The next step from Russian is en again, and the damaged file causes no second report.
    Pick(300, 315);
    EXPECT_EQ(LanguageCode(W()), "en");
    EXPECT_EQ(errors.texts.size(), 1u);
}

TEST_F(MenusTest, MusicYesPlaysAndNoStops) {
    W().GameState = OptionsMenu;
    Pick(200, 215);
    EXPECT_EQ(media.plays, 1);
    Pick(200, 215);
    EXPECT_EQ(media.plays, 2) << "asked to play again while playing";
    Pick(270, 215);
    EXPECT_EQ(media.stops, 1);
    EXPECT_EQ(W().MusicOn, 0);
    // Switching the music on and off plays or stops the track there is; picking a new one belongs
    // to the start of a game.
    EXPECT_EQ(media.opens, 0) << "no new track";
}

// ---- Map list -----------------------------------------------------------------------------------

TEST_F(MenusTest, MapListShowsTheMapFilesAndPicksOne) {
    // The contents do not matter, as the list goes by names. "D.MAP" counts despite its capitals
    // and "c.txt" does not, which leaves three.
    for (const char* n : {"b.map", "a.map", "c.txt", "D.MAP"}) WriteBytes(folder.path() / n, {1});
    W().GameState = MapList;
    W().game->AnimA = 3;
    W().game->AnimB = 4;
    W().MouseX = 300;
    W().MouseY = 216;  // second entry
    Draw();
    // Codes count from 1 and the list from 0, so code 2 picks MapFiles[1]. The names are compared
    // with MapFiles itself, so the test does not rely on the folder's order.
    EXPECT_EQ(W().HoverItem, 2);
    ASSERT_EQ(W().MapFiles.size(), 3u);
    EXPECT_EQ(At(170, 200)->text, W().MapFiles[0]);
    EXPECT_TRUE(Same(At(172, 201)->colour, Green)) << "entry 0: 32768 + 0";
    EXPECT_TRUE(Same(At(172, 216)->colour, Lime));
    // The entry's index times AnimA + AnimB is added to the green: for index 2 this is 2 * (3 + 4)
    // = 14, which in a BGR value falls in the red part.
    EXPECT_TRUE(Same(At(172, 231)->colour, FromBgr(32768 + 7 * 2)));
    EXPECT_EQ(At(172, 201)->points, 14);
    HandleClick(W());
    EXPECT_EQ(W().GameState, NewGameSetup);
    EXPECT_EQ(W().MapName, W().MapFiles[1]);

    W().GameState = MapList;
    // Entries are 15 high, and the lines between them belong to neither neighbour. The last two
    // values are the edges of the back item.
    for (int y : {200, 215, 230, 245, 481, 500}) {
        W().MouseY = y;
        Draw();
        EXPECT_EQ(W().HoverItem, 0) << y;
    }
    Pick(300, 490);
    EXPECT_EQ(W().GameState, GameTypeMenu);
}

TEST_F(MenusTest, AnEmptyMapListShowsOnlyTheBackItem) {
    W().GameState = MapList;
    W().MouseX = 300;
    W().MouseY = 205;
    Draw();
    EXPECT_EQ(W().HoverItem, 0);
    EXPECT_FALSE(Has(170, 200));
    EXPECT_EQ(At(172, 481)->text, "<<<  назад  <<<");
    EXPECT_TRUE(Same(At(172, 481)->colour, Green));
    W().HoverItem = 1;  // a stale code that names no entry
    // Code 1 would mean MapFiles[0], but the list is empty. The click has to check the code
    // against the list and stay where it is.
    HandleClick(W());
    EXPECT_EQ(W().GameState, MapList);
    Pick(300, 490);
    EXPECT_EQ(W().GameState, GameTypeMenu);
}

// ---- New game setup -----------------------------------------------------------------------------

TEST_F(MenusTest, SetupChoicesSetTheirCells) {
    W().GameState = NewGameSetup;
    struct Case {
        int x, y;
        // A pointer to a member of ViewerState, as all four choices are 32-bit cells there; one
        // loop can then cover them.
        int32_t ViewerState::*cell;
        int value;
    } cases[] = {
        {200, 265, &Viewer::StartResources, 1}, {300, 265, &Viewer::StartResources, 2},
        {405, 265, &Viewer::StartResources, 3}, {637, 265, &Viewer::StartResources, 4},
        {300, 307, &Viewer::StartUpgrades, 1},  {300, 320, &Viewer::StartUpgrades, 2},
        {300, 340, &Viewer::StartUpgrades, 3},  {300, 350, &Viewer::StartUpgrades, 4},
        {300, 370, &Viewer::StartUpgrades, 5},  {300, 400, &Viewer::Difficulty, 1},
        {300, 420, &Viewer::Difficulty, 2},     {300, 430, &Viewer::Difficulty, 3},
        {300, 450, &Viewer::Difficulty, 4},     {300, 470, &Viewer::SkinChoice, 1},
        {500, 470, &Viewer::SkinChoice, 2},
    };
    for (const Case& c : cases) {
        // 99 is no choice, so the value found afterwards must have been written by the click.
        W().*c.cell = 99;
        Pick(c.x, c.y);
        EXPECT_EQ(W().*c.cell, c.value) << c.x << "," << c.y;
        EXPECT_EQ(W().GameState, NewGameSetup);
    }
    // Points in the gaps or on the edges: between the first two resources, on the upper edge of
    // the resources and of the research, and between the two skins.
    for (auto [x, y] : {std::pair{287, 265}, std::pair{300, 255}, std::pair{300, 300}, std::pair{380, 470}}) {
        W().MouseX = x;
        W().MouseY = y;
        Draw();
        EXPECT_EQ(W().HoverItem, 0) << x << "," << y;
    }
    Pick(300, 490);
    EXPECT_EQ(W().GameState, MapList);
}

TEST_F(MenusTest, SetupAfterAPauseShowsTheReturnStatesAsChoices) {
    // Paused in the base screen, then ".Закончить": the cells hold 2 and 12.
    W().GameState = NewGameSetup;
    // The cell holds 2 here, which is also the second difficulty, so its line at 410 is marked
    // yellow. The 12 in StartUpgrades matches none of the five research lines, and they all stay
    // black.
    W().Difficulty = BaseScreen;
    W().StartUpgrades = GameMenu;
    W().StartResources = 4;
    W().SkinChoice = 2;
    W().MapName = "a.map";
    W().MouseX = W().MouseY = 0;
    Draw();
    EXPECT_EQ(At(170, 210)->text, "Карта:a.map");
    EXPECT_TRUE(Same(At(172, 211)->colour, Silver));
    EXPECT_TRUE(Same(At(170, 410)->colour, Yellow));
    for (int y : {395, 425, 440}) EXPECT_TRUE(Same(At(170, y)->colour, Black)) << y;
    for (int y : {300, 315, 330, 345, 360}) EXPECT_TRUE(Same(At(170, y)->colour, Black)) << y;
    EXPECT_TRUE(Same(At(521, 255)->colour, Yellow));
    EXPECT_TRUE(Same(At(404, 460)->colour, Yellow));
    EXPECT_TRUE(Same(At(170, 480)->colour, Black));
    EXPECT_TRUE(Same(At(480, 480)->colour, Black));
    EXPECT_TRUE(Same(At(172, 411)->colour, Green));
    EXPECT_EQ(At(172, 411)->text, "посложней (у противников ресурсов в 2_е  больше)");

    // After the options from the main menu the upgrades cell holds 5: "всё".
    W().StartUpgrades = 5;
    Draw();
    EXPECT_TRUE(Same(At(170, 360)->colour, Yellow));
}

// ---- Custom game start --------------------------------------------------------------------------

TEST_F(MenusTest, CustomStartLoadsTheMapAndResetsTheGame) {
    WriteMap("a.map", 33, true);
    W().GameState = NewGameSetup;
    W().MapName = "a.map";
    W().StartUpgrades = 1;
    // From here the world is filled with leftovers of an earlier game. Some of them the start must
    // reset; the part price, the assembly slot and SelectedUpgrade it must leave alone.
    W().game->UpgradeTable[1][UpgAvail] = 0;
    W().game->UpgradeFlags[1][ResearchSight1] = 1;
    W().game->PartPrice[1][1] = 1;
    W().game->AssemblySlots[1][AsmChassis] = 2;
    W().SelectedUpgrade = 9;
    W().SelectedIndex = 4;
    W().game->DayCount = 40;
    W().game->Hour = 5;
    W().game->Weekday = 6;
    W().ViewX = W().ViewY = 300;
    Pick(500, 490);
    EXPECT_EQ(W().GameState, MapView);
    EXPECT_EQ(W().game->MapLayers[Terrain][3][4], 33);
    EXPECT_EQ(W().game->ROBOTS[2][3][Life], 33);
    EXPECT_EQ(W().game->BaseTable[1][BldX], 33);
    EXPECT_EQ(W().game->FactoryTable[2][BldX], 33);
    EXPECT_EQ(W().game->MapMaxX, 120);
    EXPECT_EQ(W().game->MapMaxY, 130);
    // The object at (5, 5) came without a mask and is given 11; the one at (6, 6) keeps the 12 it
    // had in the file.
    EXPECT_EQ(W().game->MapLayers[Mask][5][5], 11);
    EXPECT_EQ(W().game->MapLayers[Mask][6][6], 12);
    EXPECT_EQ(W().game->UpgradeTable[1][UpgAvail], 1);
    EXPECT_EQ(W().game->UpgradeFlags[1][ResearchSight1], 0);
    EXPECT_EQ(W().ViewX, 2);
    EXPECT_EQ(W().ViewY, 2);
    EXPECT_EQ(W().SelectedIndex, 0);
    EXPECT_EQ(W().game->Weekday, 1);
    EXPECT_EQ(W().game->DayCount, 0);
    EXPECT_EQ(W().game->Hour, 0);
    EXPECT_EQ(W().PanelTable[HudBarPanel][PanelOpen], 1);
    // Not reset
    EXPECT_EQ(W().game->PartPrice[1][1], 1);
    EXPECT_EQ(W().game->AssemblySlots[1][AsmChassis], 2);
    EXPECT_EQ(W().SelectedUpgrade, 9);
    // A new random track, music on or off
    EXPECT_EQ(media.opens, 1);
    EXPECT_EQ(media.plays, 1);
    // Exactly one character stands between "mp3/b" and ".mp3"; it varies with the random choice,
    // so only the rest is checked.
    EXPECT_EQ(media.name.substr(0, 5), "mp3/b");
    EXPECT_EQ(media.name.substr(6), ".mp3");
}

TEST_F(MenusTest, CustomStartWithoutInfoIsTheWholeStorageWhateverRanBefore) {
    WriteMap("x.map", 1, false);
    W().MapName = "x.map";
    // The size of an earlier game. With no info file it must not remain, and the size becomes the
    // full MapSize.
    W().game->MapMaxX = 200;
    W().game->MapMaxY = 210;
    W().MusicOn = 0;
    StartCustomGame(W());
    EXPECT_EQ(W().game->MapMaxX, MapSize);
    EXPECT_EQ(W().game->MapMaxY, MapSize);
    EXPECT_EQ(media.plays, 1);
}

TEST_F(MenusTest, StartingResourcesAndDifficultyTables) {
    WriteMap("a.map", 1, true);
    // The row is the resources choice and the column the stock's field. Both count from 1, so row
    // 0 and column 0 are unused.
    const int32_t base[5][StockFields + 1] = {
        {},
        {0, 2000, 1, 3, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0},
        {0, 3000, 2, 3, 1, 0, 4, 3, 2, 1, 0, 0, 5, 5},
        {0, 20000, 15, 20, 10, 5, 20, 15, 15, 10, 5, 5, 15, 15},
        {0, 1000000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000},
    };
    for (int res = 1; res <= 4; ++res) {
        for (int diff = 1; diff <= 4; ++diff) {
            W().MapName = "a.map";
            W().GameState = NewGameSetup;
            W().StartResources = res;
            W().Difficulty = diff;
            // Choice 1 gives no research, so the flags found below come from the difficulty alone.
            W().StartUpgrades = 1;
            StartCustomGame(W());
            for (int f = 1; f <= StockFields; ++f) {
                const int32_t v = base[res][f];
                // Side 1 gets the plain amount and the others more with the difficulty. A base of
                // 2000 becomes 4005 at 2 and 4010 at 3, an empty field becomes 5 or 10, and at 4
                // every field is 1000000.
                const int32_t ai = diff == 1 ? v : diff == 2 ? 2 * v + 5 : diff == 3 ? 2 * v + 10 : 1000000;
                EXPECT_EQ(W().game->SideStock[1][f], v) << res << diff << " field " << f;
                for (int s = 2; s <= SideCount; ++s) EXPECT_EQ(W().game->SideStock[s][f], ai) << res << diff << " side " << s;
            }
            for (int r = 1; r <= UpgradeRows; ++r) {
                // At difficulty 3 the other sides begin with rows 9 to 12 and 15 to 18, at 4 with
                // every row. Side 1 gets none from the difficulty.
                const bool given = diff == 4 || (diff == 3 && ((r >= 9 && r <= 12) || (r >= 15 && r <= 18)));
                EXPECT_EQ(W().game->UpgradeFlags[1][r], 0) << r;
                for (int s = 2; s <= SideCount; ++s) EXPECT_EQ(W().game->UpgradeFlags[s][r], given) << diff << " row " << r;
            }
            for (int r = 1; r <= UpgradeRows; ++r) EXPECT_NE(W().game->UpgradeTable[r][UpgAvail], 0) << "difficulty leaves the table";
        }
    }
}

TEST_F(MenusTest, StartingResearchTable) {
    WriteMap("a.map", 1, true);
    struct Case {
        int value;
        // Two ranges of rows, both ends included; 0 to -1 is an empty one. Choice 3 needs both:
        // rows 1 to 4 and 9 to 16. The 12 is a value that names no choice and gives nothing.
        int from1, to1, from2, to2;
    } cases[] = {{1, 0, -1, 0, -1}, {2, 1, 4, 0, -1}, {3, 1, 4, 9, 16}, {4, 1, 16, 0, -1}, {5, 1, 20, 0, -1},
                 {12, 0, -1, 0, -1}};
    for (const Case& c : cases) {
        W().MapName = "a.map";
        W().StartUpgrades = c.value;
        W().Difficulty = 1;
        // All flags are set beforehand, so the start has to clear the rows that are not given as
        // well as set the others.
        for (int s = 1; s <= SideCount; ++s)
            for (int r = 1; r <= UpgradeRows; ++r) W().game->UpgradeFlags[s][r] = 1;
        StartCustomGame(W());
        int32_t fresh[UpgradeRows + 1];
        {
            // A second world supplies the table as a plain reset leaves it, to compare with the
            // rows that are not given.
            WorldPtr t = NewWorld();
            ResetUpgradeTable(*t);
            for (int r = 1; r <= UpgradeRows; ++r) fresh[r] = t->game->UpgradeTable[r][UpgAvail];
        }
        for (int r = 1; r <= UpgradeRows; ++r) {
            const bool given = (r >= c.from1 && r <= c.to1) || (r >= c.from2 && r <= c.to2);
            for (int s = 1; s <= SideCount; ++s) EXPECT_EQ(W().game->UpgradeFlags[s][r], given) << c.value << " row " << r;
            // Research that is given is no longer on offer: its row becomes 0, the other rows keep
            // their reset value. The flags above are the same for all sides.
            EXPECT_EQ(W().game->UpgradeTable[r][UpgAvail], given ? 0 : fresh[r]) << c.value << " row " << r;
        }
    }
}

TEST_F(MenusTest, AFailedCustomStartStaysOnTheSetupScreen) {
    WriteMap("a.map", 44, true);
    // The set lacks its bases file, so loading breaks off in the middle: terrain and robots are
    // already replaced, while bases, factories and the map's size are not.
    std::filesystem::remove(folder.path() / "a.map.baz");
    W().GameState = NewGameSetup;
    W().MapName = "a.map";
    W().StartResources = 1;
    W().game->UpgradeTable[1][UpgAvail] = 0;
    W().game->UpgradeFlags[3][ResearchSight4] = 1;
    W().game->BaseTable[1][BldX] = 9;
    W().MouseX = 500;
    W().MouseY = 490;
    Draw();
    EXPECT_THROW(ClickAndStart(W()), GameError);
    EXPECT_EQ(W().GameState, NewGameSetup);
    EXPECT_EQ(W().game->MapLayers[Terrain][3][4], 44) << "loaded before the failure";
    EXPECT_EQ(W().game->ROBOTS[2][3][Life], 44);
    EXPECT_EQ(W().game->BaseTable[1][BldX], 9);
    EXPECT_EQ(W().game->MapMaxX, 500) << "the info file comes after";
    EXPECT_EQ(W().game->UpgradeTable[1][UpgAvail], 0);
    EXPECT_EQ(W().game->UpgradeFlags[3][ResearchSight4], 1);
    // Still the amount from the fixture's start tables; resources choice 1 would have given 2000.
    // Stocks are thus dealt out only after the whole map is loaded.
    EXPECT_EQ(W().game->SideStock[1][Credits], 300000);
    EXPECT_EQ(media.opens, 0);
}

TEST_F(MenusTest, CustomStartReloadsTheChassisPicturesBySkin) {
    auto assets = std::make_unique<Assets>();
    W().assets = assets.get();
    WriteMap("a.map", 1, true);
    WriteFoot("foot1.dxg", 3);
    WriteFoot("foot2.dxg", 5);
    // Skin 1 loads the first file with 3 pictures and skin 2 the second with 5. The 7, which is no
    // choice of the screen, gets the second as well.
    for (auto [skin, count] : {std::pair{1, 3u}, std::pair{2, 5u}, std::pair{7, 5u}}) {
        W().MapName = "a.map";
        W().SkinChoice = skin;
        StartCustomGame(W());
        EXPECT_EQ(assets->lists[ListFoot].size(), count) << skin;
    }
    // With the pictures gone the start throws before it changes the screen or the view, so both
    // keep their old values.
    std::filesystem::remove(folder.path() / "foot1.dxg");
    W().SkinChoice = 1;
    W().GameState = NewGameSetup;
    W().ViewX = 50;
    EXPECT_THROW(StartCustomGame(W()), GameError);
    EXPECT_EQ(W().GameState, NewGameSetup);
    EXPECT_EQ(W().ViewX, 50);
    // The assets belong to this test and are destroyed before the fixture's world, so the world
    // must not keep their address.
    W().assets = nullptr;
}

// ---- Quick start --------------------------------------------------------------------------------

TEST_F(MenusTest, QuickStartKeepsStocksAndTableAndTakesItsMapsSize) {
    // The quick start offers no choice of map and loads the one with this name. Its 90 by 90
    // differs from the 200 set below, so the size can be seen to come from the file.
    WriteMap("мир 6ти завоевателей.map", 55, true, 90, 90);
    W().GameState = MainMenu;
    W().game->MapMaxX = 200;
    W().game->MapMaxY = 200;
    W().game->SideStock[2][Credits] = 12345;
    // A custom start would put this row back on offer; the quick one leaves it at 0 and clears
    // only the flags.
    W().game->UpgradeTable[1][UpgAvail] = 0;
    for (int s = 1; s <= SideCount; ++s)
        for (int r = 1; r <= UpgradeRows; ++r) W().game->UpgradeFlags[s][r] = 1;
    W().SelectedIndex = 3;
    W().game->Weekday = 4;
    Pick(300, 280);
    EXPECT_EQ(W().GameState, MapView);
    EXPECT_EQ(W().game->MapLayers[Terrain][3][4], 55);
    EXPECT_EQ(W().game->FactoryTable[2][BldX], 55);
    EXPECT_EQ(W().game->MapLayers[Mask][5][5], 11);
    EXPECT_EQ(W().game->MapMaxX, 90) << "its .inf";
    EXPECT_EQ(W().game->MapMaxY, 90);
    EXPECT_EQ(W().game->SideStock[2][Credits], 12345);
    EXPECT_EQ(W().game->UpgradeTable[1][UpgAvail], 0);
    for (int s = 1; s <= SideCount; ++s)
        for (int r = 1; r <= UpgradeRows; ++r) EXPECT_EQ(W().game->UpgradeFlags[s][r], 0);
    EXPECT_EQ(W().ViewX, 2);
    EXPECT_EQ(W().SelectedIndex, 0);
    EXPECT_EQ(W().game->Weekday, 1);
    EXPECT_EQ(W().PanelTable[HudBarPanel][PanelOpen], 1);
    EXPECT_EQ(media.opens, 0) << "no music track";
}

TEST_F(MenusTest, AFailedQuickStartHasAlreadySwitchedToTheMap) {
    W().GameState = MainMenu;
    for (int s = 1; s <= SideCount; ++s) W().game->UpgradeFlags[s][ResearchSight1] = 1;
    W().MouseX = 300;
    W().MouseY = 280;
    // No map was written, so the load will fail. Drawing stays outside the expected exception,
    // which then can come only from the click.
    Draw();
    EXPECT_THROW(ClickAndStart(W()), GameError);
    // Unlike the custom start, this one changes the screen and the view before it loads, and a
    // failure does not put them back.
    EXPECT_EQ(W().GameState, MapView);
    EXPECT_EQ(W().ViewX, 2);
    EXPECT_EQ(W().game->UpgradeFlags[1][ResearchSight1], 1) << "steps after the load are not done";
}

}  // namespace
}  // namespace tv::test::ui

namespace tv::test::ui {
namespace {

// The text pass paints into the back buffer when it has a face and a canvas.
TEST_F(MenusTest, TheLitItemIsPaintedInLime) {
    auto assets = std::make_unique<Assets>();
    const std::string face = TextRenderer::FindFace("", false);
    ASSERT_FALSE(face.empty()) << "no DejaVu face (scripts/setup.sh installs fonts-dejavu-core)";
    std::string err;
    ASSERT_TRUE(OpenTextFace(*assets, face, TextRenderer::FindFace("", true), err)) << err;
    Canvas canvas;
    W().assets = assets.get();
    W().canvas = &canvas;
    W().HudLog = nullptr;
    W().GameState = MainMenu;
    W().MouseX = 300;
    W().MouseY = 280;
    PutHudText(W());
    EXPECT_EQ(W().HoverItem, 2);
    int lime = 0, green = 0;
    // Rows 250 to 299 hold the lit second item, rows 200 to 249 the first one, which is not lit.
    // Pixels lie row by row, ScreenW to a row. The plain green matches only while AnimA is 0,
    // since it would add red.
    for (int y = 250; y < 300; ++y)
        for (int x = 170; x < 630; ++x) lime += canvas.Pixels()[y * ScreenW + x] == Rgb565(0, 255, 0);
    for (int y = 200; y < 250; ++y)
        for (int x = 170; x < 630; ++x) green += canvas.Pixels()[y * ScreenW + x] == Rgb565(0, 128, 0);
    // A lower bound and not an exact count, as the number of painted pixels depends on the face
    // that was found.
    EXPECT_GT(lime, 100);
    EXPECT_GT(green, 100);
    // Both pointers lead to locals of this test, so they are cleared before those go away.
    W().assets = nullptr;
    W().canvas = nullptr;
}

}  // namespace
}  // namespace tv::test::ui
