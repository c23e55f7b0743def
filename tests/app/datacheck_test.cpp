#include "app/datacheck.h"

#include <gtest/gtest.h>

#include "support/testdata.h"

namespace tv::test::app {
namespace {

// Start-up reads foot2.dxg only; foot1.dxg is a game start's, which reports it when it is missing.
TEST(DataCheck, AsksForWhatStartUpReadsAndNothingElse) {
    TempFolder data("datacheck");
    MakeDataFolder(data.path());
    EXPECT_EQ(CheckDataFolder(data.str()), "");
    std::filesystem::remove(data.path() / "foot1.dxg");
    EXPECT_EQ(CheckDataFolder(data.str()), "");
    std::filesystem::remove(data.path() / "foot2.dxg");
    EXPECT_NE(CheckDataFolder(data.str()).find("has no foot2.dxg"), std::string::npos);
}

}  // namespace
}  // namespace tv::test::app
