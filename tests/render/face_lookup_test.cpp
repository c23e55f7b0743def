/*
 * Checks which font file TextRenderer::FindFace settles on when the data folder and the system
 * folder hold different sets of faces. Each case builds both folders under a temporary root,
 * points TARVOSS_FONT_DIR at the system one through FontDirOverride, and compares the returned
 * path with the expected one, an empty string meaning that no face was found.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "render/ttf/ttf_text.h"
#include "support/testdata.h"

namespace tv::test::render {
namespace {

namespace fs = std::filesystem;

// TARVOSS_FONT_DIR for one test, put back as it was.
class FontDirOverride {
public:
    explicit FontDirOverride(const std::string& dir) {
        // The value is copied because setenv may invalidate the pointer that getenv returned. An
        // unset variable leaves was_ empty, which the destructor keeps apart from a variable set
        // to an empty string.
        if (const char* was = std::getenv("TARVOSS_FONT_DIR")) was_ = was;
        setenv("TARVOSS_FONT_DIR", dir.c_str(), 1);
    }
    ~FontDirOverride() {
        if (was_) setenv("TARVOSS_FONT_DIR", was_->c_str(), 1);
        else unsetenv("TARVOSS_FONT_DIR");
    }

private:
    std::optional<std::string> was_;
};

// Which faces the data folder's fonts/ and the system's folder hold, and where the lookup must
// end: the data folder's copy before the system's, the condensed cut before the wide one wherever
// either is.
TEST(FaceLookup, TheDataFoldersCopyFirstTheCondensedCutBeforeTheWide) {
    const struct {
        const char* name;
        std::vector<const char*> data, system;
        bool bold;
        const char* expect;  // "data/FILE", "system/FILE" or "" (none)
    } cases[] = {
        {"both hold it: the data folder's", {"DejaVuSansCondensed.ttf"}, {"DejaVuSansCondensed.ttf"}, false,
         "data/DejaVuSansCondensed.ttf"},
        {"only the system holds it", {}, {"DejaVuSansCondensed.ttf", "DejaVuSans.ttf"}, false,
         "system/DejaVuSansCondensed.ttf"},
        {"the system's condensed before the data folder's wide", {"DejaVuSans.ttf"}, {"DejaVuSansCondensed.ttf"}, false,
         "system/DejaVuSansCondensed.ttf"},
        {"the wide cut when no condensed is anywhere", {}, {"DejaVuSans.ttf"}, false, "system/DejaVuSans.ttf"},
        {"bold from the data folder", {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf"},
         {"DejaVuSansCondensed-Bold.ttf"}, true, "data/DejaVuSansCondensed-Bold.ttf"},
        {"the regular face is no bold one", {"DejaVuSansCondensed.ttf"}, {}, true, ""},
        {"an empty system folder and no copy", {}, {}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder root("face-lookup");
        const fs::path data = root.path() / "data", system = root.path() / "system";
        fs::create_directories(data / "fonts");
        fs::create_directories(system);
        // One byte is no loadable font, so these files can be found only by their names.
        for (const char* f : c.data) std::ofstream(data / "fonts" / f) << "x";
        for (const char* f : c.system) std::ofstream(system / f) << "x";
        // This must stand before the FindFace call, and being declared inside the loop it is
        // undone after each case.
        FontDirOverride fonts(system.string());
        // The pointer arithmetic drops the prefix, 5 characters for data/ and 7 for system/. Only
        // the data side has a fonts folder in between.
        const std::string want = c.expect[0] == 0 ? ""
                                 : std::string(c.expect).rfind("data/", 0) == 0
                                     ? (data / "fonts" / (c.expect + 5)).string()
                                     : (system / (c.expect + 7)).string();
        EXPECT_EQ(TextRenderer::FindFace(data.string(), c.bold), want);
    }
}

}  // namespace
}  // namespace tv::test::render
