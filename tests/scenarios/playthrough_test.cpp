// The committed playthrough on the real data folder, checked dump by dump.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "scenarios/fixture.h"
#include "support/testdata.h"
#include "world/world.h"

namespace tv::test::scenarios {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Checks one scripted run of the game through the state it dumped on the way. The script runs once
// for the whole suite, its exit status and output folder are kept in static members, and each test
// then only reads the JSON dumps and screenshots left there. The dumps are numbered in script
// order, so a test compares an earlier one with a later one to see what the steps between them
// changed. Because the tests share one run and change none of its files, they don't depend on each
// other's order.
class Playthrough : public ::testing::Test {
protected:
    // Nothing is asserted here: the exit status is only stored, and SetUp checks it before each
    // test. The folder has to exist before the run, since the script, the log and the dumps all go
    // into it.
    static void SetUpTestSuite() {
        data_ = test::BuiltDataFolder();
        out_ = new test::TempFolder("playthrough");
        rc_ = RunCommittedScript("playthrough.tvs", data_, out_->path(), "log.txt");
    }
    static void TearDownTestSuite() {
        delete out_;
        out_ = nullptr;
    }
    // A fatal failure here makes googletest skip the test body, so no test goes on to read dumps
    // of a run that failed. The data folder is checked first because its absence explains a failed
    // run better than the log does.
    void SetUp() override {
        ASSERT_TRUE(fs::exists(fs::path(data_) / "menu.dxg"))
            << "no data folder at " << data_ << " (a build with TV_BUILD_DATA=ON writes it)";
        ASSERT_EQ(rc_, 0) << Log();
    }

    static std::string Log() {
        std::ifstream f(out_->path() / "log.txt");
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    // A missing dump is reported together with the game's log, and an empty object is returned
    // because parsing an unreadable stream would throw. EXPECT is used since googletest's ASSERT
    // macros can't stand in a function that returns a value.
    static json Dump(const std::string& name) {
        std::ifstream f(out_->path() / (name + ".json"));
        EXPECT_TRUE(f.good()) << name << "\n" << Log();
        if (!f.good()) return json::object();
        return json::parse(f);
    }
    // Looks at the size alone, not at the picture. A missing file makes file_size throw instead of
    // giving false.
    static bool Screenshot(const std::string& name) { return fs::file_size(out_->path() / (name + ".png")) > 1000; }

    // Dump tables hold index k at element k - 1.
    static int Stock(const json& d, int kind) { return d["SideStock"][0][StockOf(kind) - 1]; }
    static int CreditsOf(const json& d) { return d["SideStock"][0][Credits - 1]; }
    // Part kinds count from 1 and index the price row directly, while Stock goes through StockOf
    // first. Kind 3 reads element 2, which is 1200 in the row checked below.
    static int Price(const json& d, int kind) { return d["PartPrice"][0][kind - 1]; }
    static int Opened(const json& d, int panel) { return d["PanelTable"][panel - 1][PanelOpen - 1]; }
    // Gives the field array of the unit in that slot, or a null value when the slot is not in the
    // dump. Callers use is_null() to tell a free slot from a taken one.
    static json Unit(const json& d, int side, int slot) {
        for (const json& u : d["Units"])
            if (u["side"] == side && u["slot"] == slot) return u["fields"];
        return json();
    }
    static int Field(const json& fields, int f) { return fields[f - 1]; }
    // The hovered cell is stored relative to the view's corner, so the map cell is the sum of
    // both. With the view at 0, an offset of 8 is cell 8.
    static int HoverX(const json& d) { return int(d["ViewX"]) + int(d["HoverCellDX"]); }
    static int HoverY(const json& d) { return int(d["ViewY"]) + int(d["HoverCellDY"]); }
    // Minutes counted from day 0: day 1 at 01:30 gives 1440 + 60 + 30 = 1530. Only differences
    // between two dumps are used.
    static long ClockMinutes(const json& d) {
        return long(d["DayCount"]) * 1440 + long(d["Hour"]) * 60 + long(d["Minute"]);
    }

    static inline std::string data_;
    static inline test::TempFolder* out_ = nullptr;
    // Non-zero until the run has returned, so SetUp can't take a run that never happened for a
    // good one.
    static inline int rc_ = -1;
};

TEST_F(Playthrough, MenusLeadThroughTheirItemsToTheQuickStart) {
    json main = Dump("01_main_menu");
    EXPECT_EQ(main["GameState"], MainMenu);
    EXPECT_EQ(main["HoverItem"], 1);  // ".Захватить мир" lit under the pointer
    json type = Dump("02_game_type");
    EXPECT_EQ(type["GameState"], GameTypeMenu);
    EXPECT_EQ(type["HoverItem"], 2);
    json list = Dump("03_map_list");
    EXPECT_EQ(list["GameState"], MapList);
    EXPECT_EQ(list["HoverItem"], 2);
    json setup = Dump("04_setup");
    EXPECT_EQ(setup["GameState"], NewGameSetup);
    EXPECT_EQ(setup["HoverItem"], 23);  // "много"
    // Which map was picked is left open: the name must only end in .map and be a file of the data
    // folder.
    const std::string map = setup["MapName"];
    EXPECT_TRUE(map.ends_with(".map") && fs::exists(fs::path(data_) / map)) << map;
    json options = Dump("05_options");
    EXPECT_EQ(options["GameState"], OptionsMenu);
    // A visit to the options leaves the setup screen's research choice as it was.
    EXPECT_EQ(options["StartUpgrades"], setup["StartUpgrades"]);
    EXPECT_EQ(options["HoverItem"], 3);

    json start = Dump("06_quick_start");
    EXPECT_EQ(start["GameState"], MapView);
    EXPECT_EQ(start["ViewX"], 2);
    EXPECT_EQ(start["ViewY"], 2);
    EXPECT_EQ(start["SelectedIndex"], 0);
    EXPECT_EQ(start["Weekday"], 1);
    EXPECT_EQ(Opened(start, HudBarPanel), 1);
    // No side starts with research done. The research test relies on this when it expects row 9 to
    // be the only flag set after the purchase.
    for (const json& side : start["UpgradeFlags"])
        for (const json& flag : side) EXPECT_EQ(flag, 0);
    // The default world gives side 1 its first base at (8, 8); the script points there.
    EXPECT_EQ(start["BaseTable"][0][BldOwner - 1], 1);
    EXPECT_EQ(start["BaseTable"][0][BldX - 1], 8);
    EXPECT_EQ(start["BaseTable"][0][BldY - 1], 8);
    for (const char* shot : {"main_menu", "game_type_menu", "map_list", "new_game_setup", "options_menu"})
        EXPECT_TRUE(Screenshot(shot)) << shot;
}

TEST_F(Playthrough, TheBaseOpensAndTheAssemblyPaysExactPrices) {
    json view = Dump("07_map_view");
    EXPECT_EQ(view["ViewX"], 0);
    EXPECT_EQ(view["ViewY"], 0);
    EXPECT_EQ(HoverX(view), 8);
    EXPECT_EQ(HoverY(view), 8);

    json base = Dump("08_base");
    EXPECT_EQ(base["GameState"], BaseScreen);
    EXPECT_EQ(base["SelectedIndex"], 1);
    EXPECT_EQ(Opened(base, BasePanel), 1);
    EXPECT_EQ(Opened(base, HudBarPanel), 0);
    EXPECT_EQ(base["PanelTable"][BasePanel - 1][PanelPos - 1], 0);  // slid fully in
    const json noParts = json::array({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(base["AssemblySlots"], noParts);
    // The price row start-up fills.
    EXPECT_EQ(base["PartPrice"][0], json::array({850, 450, 1200, 2000, 200, 500, 400, 1000, 2000, 5000, 400, 9000}));

    json legs = Dump("09_chassis1");
    EXPECT_EQ(legs["AssemblySlots"][0], 1);
    EXPECT_EQ(CreditsOf(legs), CreditsOf(base) - Price(base, 1));
    EXPECT_EQ(Stock(legs, 1), Stock(base, 1) - 1);

    json tracks = Dump("10_chassis3");
    EXPECT_EQ(tracks["AssemblySlots"][0], 3);
    // Changing the chassis gives back the full price of the mounted one before the new one is
    // charged: 850 returned and 1200 taken, so against the base dump only the 1200 is gone. The
    // part itself returns to stock as well.
    EXPECT_EQ(CreditsOf(tracks), CreditsOf(legs) + Price(base, 1) - Price(base, 3));
    EXPECT_EQ(Stock(tracks, 1), Stock(base, 1));
    EXPECT_EQ(Stock(tracks, 3), Stock(base, 3) - 1);

    json done = Dump("11_assembled");
    EXPECT_EQ(done["GameState"], BaseScreen);
    EXPECT_EQ(done["AssemblySlots"], json::array({3, 1, 2, 5, 1, 1}));
    // The kinds behind assembly slots 2 to 6. A gun's kind is its number in the slot plus 4, as
    // the chassis kinds come first: guns 1, 2 and 5 are kinds 5, 6 and 9.
    const int bought[] = {5, 6, 9, PartElectronics, PartBiochip};
    int cost = 0;
    for (int kind : bought) {
        cost += Price(base, kind);
        EXPECT_EQ(Stock(done, kind), Stock(tracks, kind) - 1) << "kind " << kind;
    }
    // The sum in literal prices, 12100, keeps the check from resting only on the price row the
    // game itself dumped.
    EXPECT_EQ(cost, 200 + 500 + 2000 + 400 + 9000);
    EXPECT_EQ(CreditsOf(done), CreditsOf(tracks) - cost);
    for (int kind : {2, 4, 7, 8, 10}) EXPECT_EQ(Stock(done, kind), Stock(base, kind)) << "kind " << kind;
    EXPECT_TRUE(Screenshot("base_screen"));
}

TEST_F(Playthrough, TheReleasedRobotTakesTheLowestFreeSlotAndItsOrder) {
    json done = Dump("11_assembled");
    // The expected slot is worked out from the dump before the release. If all robot slots were
    // taken, the loop would end at RobotSlots + 1 and the assertion below would stop the test.
    int slot = 1;
    while (slot <= RobotSlots && !Unit(done, 1, slot).is_null()) ++slot;
    ASSERT_LE(slot, RobotSlots);

    json out = Dump("12_released");
    EXPECT_EQ(out["GameState"], MapView);
    EXPECT_EQ(out["AssemblySlots"], json::array({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Opened(out, BasePanel), 0);
    EXPECT_EQ(Opened(out, HudBarPanel), 1);
    EXPECT_EQ(out["SideStock"], done["SideStock"]);  // everything was paid while mounting
    json r = Unit(out, 1, slot);
    ASSERT_FALSE(r.is_null()) << "no robot in slot " << slot;
    EXPECT_EQ(Field(r, Life), 100);
    EXPECT_EQ(Field(r, MaxLife), 100);
    // These six fields repeat the assembly slots 3, 1, 2, 5, 1, 1 in their order.
    EXPECT_EQ(Field(r, Foot), 3);
    EXPECT_EQ(Field(r, Gun1), 1);
    EXPECT_EQ(Field(r, Gun2), 2);
    EXPECT_EQ(Field(r, Gun3), 5);
    EXPECT_EQ(Field(r, Equip1), 1);
    EXPECT_EQ(Field(r, Equip2), 1);
    EXPECT_EQ(Field(r, Order), 0);
    EXPECT_EQ(Field(r, Speed), 20);
    EXPECT_EQ(Field(r, TargetX), 7);
    EXPECT_EQ(Field(r, TargetY), 13);

    json walked = Dump("13_walked");
    r = Unit(walked, 1, slot);
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(Field(r, X), 7);
    EXPECT_EQ(Field(r, Y), 13);
    json hover = Dump("14_hover_robot");
    EXPECT_EQ(HoverX(hover), 7);
    EXPECT_EQ(HoverY(hover), 13);

    json unit = Dump("15_unit");
    EXPECT_EQ(unit["GameState"], UnitScreen);
    // SelectedIndex holds the unit's slot on this screen, but the base's number on the base screen
    // and 0 on the map.
    EXPECT_EQ(unit["SelectedIndex"], slot);
    EXPECT_EQ(Opened(unit, OrdersPanel), 1);
    EXPECT_EQ(Opened(unit, UnitInfoPanel), 1);

    json ordered = Dump("16_order");
    EXPECT_EQ(ordered["GameState"], UnitScreen);
    EXPECT_EQ(Field(Unit(ordered, 1, slot), Order), 4);  // "Захватить заводы"
    EXPECT_TRUE(Screenshot("unit_screen"));

    json left = Dump("17_left_unit");
    EXPECT_EQ(left["GameState"], MapView);
    EXPECT_EQ(left["SelectedIndex"], 0);
    EXPECT_EQ(Opened(left, OrdersPanel), 0);
    EXPECT_EQ(Opened(left, UnitInfoPanel), 0);
    EXPECT_EQ(Field(Unit(left, 1, slot), Order), 4);
}

TEST_F(Playthrough, ResearchBuysTheSatelliteAndUnlocksItsRows) {
    json base = Dump("19_base_again");
    EXPECT_EQ(base["GameState"], BaseScreen);
    EXPECT_EQ(base["SelectedIndex"], 1);

    json before = Dump("20_research");
    EXPECT_EQ(before["GameState"], ResearchScreen);
    EXPECT_EQ(Opened(before, ResearchPanel), 1);
    EXPECT_EQ(Opened(before, BasePanel), 0);
    // Row 9 as it stood before the purchase: element 0 is its state, 1 to 3 are the prices in
    // credits, electronics and biochips, and 5 is the upgrade it buys. The later checks subtract
    // these prices.
    const json row9 = before["UpgradeTable"][8];
    ASSERT_EQ(row9[0], 1);  // buyable
    EXPECT_EQ(row9[5], 9);  // the satellite

    json after = Dump("21_bought");
    EXPECT_EQ(after["SelectedUpgrade"], 9);
    EXPECT_EQ(CreditsOf(after), CreditsOf(before) - int(row9[1]));
    EXPECT_EQ(Stock(after, PartElectronics), Stock(before, PartElectronics) - int(row9[2]));
    EXPECT_EQ(Stock(after, PartBiochip), Stock(before, PartBiochip) - int(row9[3]));
    for (int row = 1; row <= UpgradeRows; ++row)
        EXPECT_EQ(after["UpgradeFlags"][0][row - 1], row == 9 ? 1 : 0) << "row " << row;
    EXPECT_EQ(after["UpgradeTable"][8][0], 0);
    // A row's state goes from 2 (locked) to 1 (buyable) once the satellite is bought, and the
    // bought row itself goes to 0.
    for (int row : {10, 11, 12}) {
        EXPECT_EQ(before["UpgradeTable"][row - 1][0], 2) << "row " << row;
        EXPECT_EQ(after["UpgradeTable"][row - 1][0], 1) << "row " << row;
    }
    EXPECT_TRUE(Screenshot("research_screen"));

    json back = Dump("22_base_back");
    EXPECT_EQ(back["GameState"], BaseScreen);
    EXPECT_EQ(back["SelectedIndex"], 1);
    EXPECT_EQ(back["UpgradeFlags"], after["UpgradeFlags"]);
}

TEST_F(Playthrough, RadarAndStatisticsReturnToTheSameBase) {
    json radar = Dump("23_radar");
    EXPECT_EQ(radar["GameState"], RadarScreen);
    EXPECT_EQ(Opened(radar, RadarPanel), 1);
    json fromRadar = Dump("24_base_from_radar");
    EXPECT_EQ(fromRadar["GameState"], BaseScreen);
    EXPECT_EQ(fromRadar["SelectedIndex"], 1);
    EXPECT_EQ(Opened(fromRadar, RadarPanel), 0);

    json stats = Dump("25_statistics");
    EXPECT_EQ(stats["GameState"], StatisticsScreen);
    EXPECT_EQ(Opened(stats, StatisticsPanel), 1);
    int robots = 0, towers = 0;
    // Robots and towers of a side share one slot numbering: slots up to RobotSlots are robots,
    // higher ones towers. The conditional picks the counter that is incremented.
    for (const json& u : stats["Units"])
        if (u["side"] == 1) (int(u["slot"]) <= RobotSlots ? robots : towers) += 1;
    // The counters come from the tick before the dump's frame ended; nobody of side 1 died in it.
    EXPECT_EQ(stats["SideCounts"][0][0], robots);
    EXPECT_EQ(stats["SideCounts"][0][14], towers);
    json fromStats = Dump("26_base_from_stats");
    EXPECT_EQ(fromStats["GameState"], BaseScreen);
    EXPECT_EQ(fromStats["SelectedIndex"], 1);
    EXPECT_TRUE(Screenshot("radar_screen") && Screenshot("statistics_screen"));
}

TEST_F(Playthrough, TheInGameMenuKeepsTheChosenDifficultyAndResumesTheBaseScreen) {
    json start = Dump("06_quick_start");
    json paused = Dump("27_paused");
    EXPECT_EQ(paused["GameState"], GameMenu);
    // Compared with the quick start both while the menu is open and after resuming, so neither
    // step may reset the choice.
    EXPECT_EQ(paused["Difficulty"], start["Difficulty"]);
    EXPECT_EQ(paused["StartUpgrades"], start["StartUpgrades"]);
    EXPECT_EQ(paused["HoverItem"], 1);
    json resumed = Dump("28_resumed");
    EXPECT_EQ(resumed["GameState"], BaseScreen);
    EXPECT_EQ(resumed["SelectedIndex"], 1);
    EXPECT_EQ(resumed["Difficulty"], start["Difficulty"]);
    EXPECT_EQ(Opened(resumed, BasePanel), 1);
    EXPECT_TRUE(Screenshot("game_menu"));
}

TEST_F(Playthrough, TheClockRunsTwoMinutesPerTenMillisecondsThroughTheGame) {
    json start = Dump("06_quick_start");
    for (const char* name : {"08_base", "13_walked", "16_order", "21_bought", "25_statistics", "28_resumed"}) {
        json d = Dump(name);
        // The division comes first, so an unfinished step of 10 ms counts for nothing: 1234 ms
        // gives 123 * 2 = 246 minutes. A game day of 1440 minutes takes 7200 ms.
        const long elapsed = long(d["TimeMs"]) - long(start["TimeMs"]);
        EXPECT_EQ(ClockMinutes(d) - ClockMinutes(start), elapsed / 10 * 2) << name;
        // The quick start put the week at Monday.
        const int days = int(d["DayCount"]) - int(start["DayCount"]);
        // Weekdays run from 1 to 7: six days after the start is 7, and seven days after is 1
        // again.
        EXPECT_EQ(d["Weekday"], 1 + days % 7) << name;
        // Steps of two minutes keep the minute even, also across the hour, because 60 is even.
        EXPECT_EQ(int(d["Minute"]) % 2, 0) << name;
    }
}

}  // namespace
}  // namespace tv::test::scenarios
