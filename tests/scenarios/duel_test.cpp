// A small two-side war run through the scenario runner from a custom-game start: production at
// the bases, walking and turning, fighting, a factory capture and the income of a week, all read
// back from the runner's dumps.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/runner.h"
#include "support/testdata.h"
#include "world/mapfiles.h"

namespace tv::test::scenarios {
namespace {

using nlohmann::json;

// Map cells, kept by name for the assertions.
constexpr int MapSide = 40;
struct Building {
    int owner, x, y, product;
};
// Base 1 of side 2 in the west, base 2 of side 3 in the east.
constexpr Building Bases[] = {{2, 10, 20, 0}, {3, 30, 20, 0}};
// Each side has a factory of its own; side 4, which has no base and no robots, holds a third one
// close to side 2, so side 2's first robots capture it unopposed while side 3's march west.
constexpr Building Factories[] = {{2, 14, 26, PartMetalLegs}, {3, 26, 26, PartMachineGun}, {4, 9, 12, PartTracks}};
constexpr int WeeklyPartsOf[PartKinds + 1] = {0, 3, 4, 2, 1, 4, 3, 3, 2, 1, 1, 2, 1};

void WriteDuelMap(const std::filesystem::path& folder) {
    auto w = NewWorld();
    w->game->MapMaxX = w->game->MapMaxY = MapSide;
    for (int x = 1; x <= MapSize; ++x)
        for (int y = 1; y <= MapSize; ++y) w->game->MapLayers[Terrain][x][y] = 1;
    // A pond with a tree beside it: something to walk round and an object cell to block.
    for (int x = 18; x <= 21; ++x)
        for (int y = 14; y <= 16; ++y) w->game->MapLayers[Mask][x][y] = 11;
    w->game->MapLayers[Object][22][15] = 3;
    int k = 0;
    for (const Building& b : Bases) {
        ++k;
        w->game->BaseTable[k][BldOwner] = b.owner;
        w->game->BaseTable[k][BldX] = b.x;
        w->game->BaseTable[k][BldY] = b.y;
        w->game->MapLayers[Occupant][b.x][b.y] = BaseCode + k;
    }
    k = 0;
    for (const Building& f : Factories) {
        ++k;
        w->game->FactoryTable[k][BldOwner] = f.owner;
        w->game->FactoryTable[k][BldX] = f.x;
        w->game->FactoryTable[k][BldY] = f.y;
        w->game->FactoryTable[k][FactProduct] = f.product;
        w->game->MapLayers[Occupant][f.x][f.y] = FactoryCode + k;
    }
    WriteMapSet(*w->game, (folder / "duel_test.map").string(), true);
}

struct UnitRow {
    int side, slot;
    const json* f;
    int operator[](int field) const { return (*f)[field - 1].get<int>(); }
};

std::vector<UnitRow> UnitsOf(const json& d, int side) {
    std::vector<UnitRow> v;
    for (const json& u : d["Units"])
        if (u["side"] == side) v.push_back({side, u["slot"].get<int>(), &u["fields"]});
    return v;
}

int Stock(const json& d, int side, int field) { return d["SideStock"][side - 1][field - 1].get<int>(); }
int FactoryField(const json& d, int k, int field) { return d["FactoryTable"][k - 1][field - 1].get<int>(); }

class DuelScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new test::TempFolder("duel-scenario");
        test::MakeDataFolder(data_->path());
        WriteDuelMap(data_->path());
    }
    static void TearDownTestSuite() {
        delete data_;
        data_ = nullptr;
    }

    void Run(ScenarioRunner& r, const std::string& script) {
        std::ostringstream out, err;
        ASSERT_EQ(r.RunScript(script, out, err), 0) << err.str();
    }
    json Dump(ScenarioRunner& r) { return json::parse(r.DumpJson()); }
    // Advances virtual time to `t` ms with the timers and frames running.
    json At(ScenarioRunner& r, long long t) {
        const long long now = static_cast<long long>(r.platform().clock.NowMs());
        if (t > now) Run(r, "ms " + std::to_string(t - now) + "\n");
        return Dump(r);
    }
    int OccupantAt(ScenarioRunner& r, int x, int y) {
        return json::parse(r.CellsJson(x, y, x, y))["layers"][Occupant][0][0].get<int>();
    }

    static test::TempFolder* data_;
};
test::TempFolder* DuelScenario::data_ = nullptr;

TEST_F(DuelScenario, BasesBuildRobotsThatWalkFightCaptureAFactoryAndAWeekPaysIncome) {
    ScenarioRunner r(data_->str());
    r.platform().errors.quiet = true;
    ASSERT_TRUE(r.Start());
    Run(r,
        "set MapName duel_test.map\n"
        "set StartResources 4\n"
        "set StartUpgrades 1\n"
        "set Difficulty 1\n"
        "call StartCustomGame\n");
    json start = Dump(r);
    ASSERT_EQ(start["GameState"], MapView);
    ASSERT_EQ(start["MapMaxX"], MapSide);
    ASSERT_EQ(start["TimeMs"], 0);
    EXPECT_TRUE(start["Units"].empty());
    EXPECT_EQ(Stock(start, 2, Credits), 1000000);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(FactoryField(start, k, BldOwner), Factories[k - 1].owner);

    // Production: the 4 s timer is due at every multiple of 4000 ms. Just before it, the entrance
    // and the stocks tell whether a robot is due; at it, the robot stands at the entrance.
    std::vector<json> dumps;  // every 500 ms, and the moments around the timer
    std::map<int, int> produced;
    for (int round = 1; round <= 6; ++round) {
        const long long due = 4000LL * round;
        for (long long t = due - 3500; t < due - 20; t += 500) dumps.push_back(At(r, t));
        if (round == 4) Run(r, "set SideStock 3 1 100\n");  // side 3 can no longer pay
        const int gateX = Bases[0].x - 1, gateY = Bases[0].y;
        const std::string gate = std::to_string(gateX) + " " + std::to_string(gateY);
        if (round == 5) {  // a reservation held on side 2's entrance for this round only
            ASSERT_EQ(OccupantAt(r, gateX, gateY), 0);
            Run(r, "set MapLayers 1 " + gate + " " + std::to_string(Reserved) + "\n");
        }
        json before = At(r, due - 20);
        std::map<int, bool> expectRobot;
        for (int k = 1; k <= 2; ++k) {
            const Building& b = Bases[k - 1];
            const int s = b.owner;
            bool chassis = false, gun = false;
            for (int kind : {PartAntigrav, PartTracks, PartAndroidLegs, PartMetalLegs})
                chassis |= Stock(before, s, StockOf(kind)) > 0 && before["PartPrice"][s - 1][kind - 1] <= Stock(before, s, Credits);
            for (int kind : {PartRockets, PartNuke, PartLaser, PartCannon, PartMachineGun})
                gun |= Stock(before, s, StockOf(kind)) > 0;
            // One frame and the timer lie between the two dumps; the entrance is checked when the
            // timer runs, before that instant's frame.
            expectRobot[s] = OccupantAt(r, b.x - 1, b.y) == 0 && chassis && gun;
        }
        json after = At(r, due);
        if (round == 5) {
            ASSERT_EQ(OccupantAt(r, gateX, gateY), Reserved);
            Run(r, "set MapLayers 1 " + gate + " 0\n");
        }
        ASSERT_EQ(after["SlowTicks"], round);
        for (int k = 1; k <= 2; ++k) {
            const Building& b = Bases[k - 1];
            const int s = b.owner;
            const size_t n0 = UnitsOf(before, s).size(), n1 = UnitsOf(after, s).size();
            int atGate = 0;
            for (const UnitRow& u : UnitsOf(after, s))
                if (u[X] == b.x - 1 && u[Y] == b.y && u[HomeX] == b.x - 1 && u[HomeY] == b.y && u[MaxLife] == 100)
                    ++atGate;
            SCOPED_TRACE("round " + std::to_string(round) + " side " + std::to_string(s));
            if (expectRobot[s]) {
                EXPECT_EQ(n1, n0 + 1);
                EXPECT_EQ(atGate, 1);
                EXPECT_LT(Stock(after, s, Credits), Stock(before, s, Credits));
                ++produced[s];
            } else {
                EXPECT_EQ(n1, n0);
                EXPECT_EQ(Stock(after, s, Credits), Stock(before, s, Credits));
            }
        }
        dumps.push_back(before);
        dumps.push_back(after);
    }
    // Every round built a robot on each side, except side 3's after its money ran out and side
    // 2's while its entrance was taken.
    EXPECT_EQ(produced[2], 5);
    EXPECT_EQ(produced[3], 3);
    Run(r, "set SideStock 3 1 1000000\n");

    // The war runs on to just before the week's turn. A week is 7 days of 720 clock ticks of 10 ms.
    json last = dumps.back();
    const int callsLeft = (60 - last["Minute"].get<int>()) / 2 + (23 - last["Hour"].get<int>()) * 30 +
                          (7 - last["Weekday"].get<int>()) * 720;
    const long long turn = last["TimeMs"].get<long long>() + 10LL * callsLeft;
    ASSERT_EQ(turn, 50400);
    ASSERT_NE(turn % 4000, 0) << "the production timer would spend stock at the turn";
    for (long long t = last["TimeMs"].get<long long>() + 500; t < turn - 10; t += 500) dumps.push_back(At(r, t));
    json weekEnd = At(r, turn - 10);
    ASSERT_EQ(weekEnd["Weekday"], 7);
    ASSERT_EQ(weekEnd["Hour"], 23);
    ASSERT_EQ(weekEnd["Minute"], 58);
    dumps.push_back(weekEnd);
    json weekStart = At(r, turn);
    ASSERT_EQ(weekStart["Weekday"], 1);
    EXPECT_EQ(weekStart["Ticks"].get<int>(), turn / 20);

    // The tick's counters: buildings as held at its end, robots as alive when it visited them
    // (some may have fallen later in the same tick).
    for (const json& d : dumps)
        for (int s : {2, 3, 4}) {
            SCOPED_TRACE("at " + std::to_string(d["TimeMs"].get<long long>()) + " ms, side " + std::to_string(s));
            const json& counts = d["SideCounts"][s - 1];
            int bases = 0;
            for (const json& b : d["BaseTable"]) bases += b[BldOwner - 1] == s;
            EXPECT_EQ(counts[CountBases - 1], bases);
            for (int kind = 1; kind <= PartKinds; ++kind) {
                int held = 0;
                for (const json& f : d["FactoryTable"]) held += f[BldOwner - 1] == s && f[FactProduct - 1] == kind;
                EXPECT_EQ(counts[CountFactories(kind) - 1], held) << "kind " << kind;
            }
            EXPECT_GE(counts[CountRobots - 1].get<size_t>(), UnitsOf(d, s).size());
        }

    // Walking and turning: a robot of each side left its entrance and turned on the way.
    for (int s : {2, 3}) {
        std::set<std::pair<int, int>> cells;
        std::set<int> headings;
        for (const json& d : dumps)
            for (const UnitRow& u : UnitsOf(d, s))
                if (u.slot == 1) {
                    cells.insert({u[X], u[Y]});
                    headings.insert(u[R]);
                }
        EXPECT_GE(cells.size(), 5u) << "side " << s;
        EXPECT_GE(headings.size(), 2u) << "side " << s;
    }

    // Fighting: shots in flight, explosions, damage and units destroyed.
    int withShots = 0, withExplosions = 0, damaged = 0, destroyed = 0;
    for (size_t i = 0; i < dumps.size(); ++i) {
        const json& d = dumps[i];
        withShots += !d["Shots"].empty();
        withExplosions += !d["Explosions"].empty();
        for (int s : {2, 3})
            for (const UnitRow& u : UnitsOf(d, s)) damaged += u[Life] < u[MaxLife];
        if (i + 1 < dumps.size()) {
            std::set<std::pair<int, int>> next;
            for (const json& u : dumps[i + 1]["Units"]) next.insert({u["side"].get<int>(), u["slot"].get<int>()});
            for (const json& u : d["Units"]) destroyed += !next.count({u["side"].get<int>(), u["slot"].get<int>()});
        }
    }
    EXPECT_GT(withShots, 0);
    EXPECT_GT(withExplosions, 0);
    EXPECT_GT(damaged, 0);
    EXPECT_GT(destroyed, 0);
    for (const json& d : dumps)
        for (const json& s : d["Shots"]) {
            const int side = s["fields"][ShotSide - 1].get<int>();
            EXPECT_TRUE(side == 2 || side == 3) << s;
        }

    // The capture: side 4's factory fills its progress under a side-2 robot, then turns to side 2
    // with the progress back at 0.
    int progressSeen = 0;
    long long capturedAt = -1;
    for (const json& d : dumps) {
        const int owner = FactoryField(d, 3, BldOwner);
        if (owner == 4 && FactoryField(d, 3, FactCapture) > 0) progressSeen = std::max(progressSeen, FactoryField(d, 3, FactCapture));
        if (owner == 2 && capturedAt < 0) {
            capturedAt = d["TimeMs"].get<long long>();
            EXPECT_EQ(FactoryField(d, 3, FactCapture), 0);
        }
    }
    EXPECT_GT(progressSeen, 0);
    EXPECT_LE(progressSeen, 200);
    EXPECT_GT(capturedAt, 0) << "side 4's factory was never taken";
    EXPECT_EQ(FactoryField(weekStart, 3, BldOwner), 2);

    // The week's income, by the buildings each side holds at the turn and the research it has then
    // (the turn gives the computer sides a random research row before paying).
    for (int s = 1; s <= SideCount; ++s) {
        SCOPED_TRACE("side " + std::to_string(s));
        std::vector<int64_t> expect(StockFields + 1, 0);
        const int flag19 = weekStart["UpgradeFlags"][s - 1][18].get<int>();
        const int flag20 = weekStart["UpgradeFlags"][s - 1][19].get<int>();
        for (int k = 1; k <= FactoryCount; ++k) {
            if (FactoryField(weekStart, k, BldOwner) != s) continue;
            expect[Credits] += 75;
            expect[StockOf(FactoryField(weekStart, k, FactProduct))] += WeeklyPartsOf[FactoryField(weekStart, k, FactProduct)] + 2 * flag19;
        }
        for (int k = 1; k <= BaseCount; ++k) {
            if (weekStart["BaseTable"][k - 1][BldOwner - 1].get<int>() != s) continue;
            expect[Credits] += 2500 * (1 + flag20);
            expect[StockOf(PartAndroidLegs)] += 2;
            expect[StockOf(PartMachineGun)] += 2;
        }
        for (int f = 1; f <= StockFields; ++f)
            EXPECT_EQ(Stock(weekStart, s, f) - Stock(weekEnd, s, f), expect[f]) << "stock field " << f;
    }
    EXPECT_GE(Stock(weekStart, 2, Credits) - Stock(weekEnd, 2, Credits), 2500 + 2 * 75);
}

}  // namespace
}  // namespace tv::test::scenarios
