// Saves holding the values at the edges of what the game produces, and values of any kind in the
// fields the range table leaves open, are loaded and played on the real data folder; the
// sanitizer build turns any overflow or stray read they lead to into a failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "app/fields.h"
#include "app/reflect.h"
#include "app/runner.h"
#include "app/saves.h"
#include "support/testdata.h"

namespace tv::test::scenarios {
namespace {

// Every cell of a table that a range line covers.
void ForCells(const TableInfo& t, int column, const std::function<void(void*)>& f) {
    const size_t n = size_t(t.alloc[0]) * size_t(t.alloc[1]) * size_t(t.alloc[2]);
    const size_t last = size_t(t.alloc[t.dims - 1]), elem = t.type == VarType::U8 ? 1 : 4;
    for (size_t i = 0; i < n; ++i)
        if (column == 0 || i % last == size_t(column)) f(static_cast<uint8_t*>(t.base) + i * elem);
}

class SaveValues : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = test::BuiltDataFolder();
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(data_) / "menu.dxg")) << data_;
    }
    int Run(ScenarioRunner& r, const std::string& script) {
        std::ostringstream out, err;
        r.platform().errors.quiet = true;
        const int status = r.RunScript(script, out, err);
        err_ = err.str();
        return status;
    }
    // The default world started, `spoil` applied, saved, loaded by another program and played
    // on for a few seconds, through every screen a player reaches with a key.
    void SaveLoadAndPlay(const std::function<void(Viewer&)>& spoil, const std::string& what) {
        ScenarioRunner saver(data_);
        ASSERT_TRUE(saver.Start());
        ASSERT_EQ(Run(saver, "saves " + saves_.str() + "\nms 300\nset GameState 5\nmouse 350 285\nframes 3\nclick\nms 2000\n"), 0) << err_;
        spoil(saver.world());
        ASSERT_EQ(Run(saver, "save 1\n"), 0) << what << ": " << err_;
        ScenarioRunner loader(data_);
        ASSERT_TRUE(loader.Start());
        ASSERT_EQ(Run(loader, "saves " + saves_.str() + "\nload 1\n"), 0) << what << ": " << err_;
        EXPECT_TRUE(loader.platform().errors.reported.empty()) << what << ": " << loader.platform().errors.reported[0];
        EXPECT_EQ(Run(loader, "ms 3000\nkey Escape down\nkey Escape up\nms 500\nkey Escape down\nkey Escape up\nms 500\n"), 0)
            << what << ": " << err_;
    }
    std::string data_, err_;
    test::TempFolder saves_{"save-values"};
};

// Each field of the range table at the low end of its range, then at the high end, on the map
// and on the end screen (whose tallies are at their ends then).
TEST_F(SaveValues, EveryRangedFieldAtTheEdgesOfItsRangePlays) {
    for (const int pass : {0, 1, 2}) {
        const bool high = pass > 0;
        SaveLoadAndPlay(
            [high, pass](Viewer& w) {
                if (pass == 2) w.GameState = VictoryScreen;
                for (const SavedRange& r : SavedRanges) {
                    const int64_t v = high ? r.hi : r.lo;
                    for (const auto& vars : {ScalarVariables(w), OwnVariables(w)})
                        for (const VarInfo& var : vars)
                            if (r.field == std::string_view(var.name)) WriteVar(var, v);
                    for (const TableInfo& t : Tables(w))
                        if (r.field == std::string_view(t.name)) ForCells(t, r.index, [&](void* p) { WriteCell(t.type, p, v); });
                }
                w.game->ShotRowsUsedBelow = int32_t(high ? ShotRows : 0);
            },
            pass == 2 ? "high ends, the end screen" : high ? "high ends" : "low ends");
    }
}

// The fields the range table leaves open take any value of their type: both ends of it.
TEST_F(SaveValues, OpenFieldsAtTheEndsOfTheirTypePlay) {
    for (const bool high : {false, true}) {
        SaveLoadAndPlay(
            [high](Viewer& w) {
                auto end = [high](VarType t) -> int64_t {
                    switch (t) {
                        case VarType::U8: return high ? 255 : 0;
                        case VarType::U32: return high ? int64_t(UINT32_MAX) : 0;
                        default: return high ? INT32_MAX : INT32_MIN;
                    }
                };
                for (const auto& vars : {ScalarVariables(w), OwnVariables(w)})
                    for (const VarInfo& v : vars) {
                        const std::string_view n = v.name;
                        if (v.type == VarType::Str || RangeOf(n, 0) || n == "GameState" || n == "GameSides" ||
                            n == "ResumeScreen" || n == "OptionsReturn")
                            continue;
                        WriteVar(v, end(v.type));
                    }
                for (const TableInfo& t : Tables(w)) {
                    // The map's own tables are a map file's values; the map tests play those.
                    const std::string_view n = t.name;
                    if (n == "MapLayers" || n == "ROBOTS" || n == "BaseTable" || n == "FactoryTable" || n == "AssemblySlots")
                        continue;
                    for (int c = 1; c <= t.hi[t.dims - 1]; ++c)
                        if (!RangeOf(n, c)) ForCells(t, c, [&](void* p) { WriteCell(t.type, p, end(t.type)); });
                }
            },
            high ? "the high ends of the types" : "the low ends of the types");
    }
}

}  // namespace
}  // namespace tv::test::scenarios
