/*
 * Tests the folder itself and then a fixed table of files below it, in table order, stopping at
 * the first failure. The answer is a sentence ready to print, or an empty string; no file is
 * opened, so the contents are not judged.
 */
#include "app/datacheck.h"

#include <filesystem>

namespace tv {

namespace {
struct Needed {
    const char* file;
    const char* target;
};
// The target goes into the message as the build target to run: without land.dxg the player is told
// to build data_pictures.
constexpr Needed NeededFiles[] = {
    {"mp3/a1.mp3", "data_sound"},      {"demo_map", "data_maps"},
    {"demo_map.rob", "data_maps"},     {"demo_map.baz", "data_maps"},
    {"demo_map.zaw", "data_maps"},     {"wavelist1.dxg", "data_sound"},
    {"land.dxg", "data_pictures"},
    {"foot2.dxg", "data_pictures"},    {"GUN.dxg", "data_pictures"},
    {"woter.dxg", "data_pictures"},    {"objesk.dxg", "data_pictures"},
    {"ico.dxg", "data_pictures"},      {"fires1.dxg", "data_pictures"},
    {"boom1.dxg", "data_pictures"},    {"colors.dxg", "data_pictures"},
    {"anim_objesk.dxg", "data_pictures"}, {"flag.dxg", "data_pictures"},
    {"menu.dxg", "data_pictures"},     {"car.dxg", "data_pictures"},
};
}  // namespace

std::string CheckDataFolder(const std::string& folder) {
    // With an error code the file tests do not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return "the data folder " + folder + " does not exist; make it with: bash scripts/build.sh";
    for (const Needed& n : NeededFiles)
        if (!std::filesystem::is_regular_file(std::filesystem::path(folder) / n.file, ec))
            return std::string("the data folder ") + folder + " has no " + n.file +
                   "; make it with: cmake --build build --target " + n.target + " (or bash scripts/build.sh)";
    return {};
}

}  // namespace tv
