/*
 * Settles on one folder by early return: a name given by the player ends the search before the
 * disk is touched, and the built-in candidates are gathered into one list and tested in order. The
 * lookup brings the environment value and the program path with it, so the choice reads neither
 * itself.
 */
#include "app/datafolder.h"

#include <filesystem>

namespace tv {

namespace fs = std::filesystem;

DataChoice FindDataFolder(const DataLookup& lookup) {
    DataChoice c;
    if (lookup.optionGiven) {
        c.folder = lookup.option;
        c.from = "--data";
        return c;
    }
    if (lookup.env && *lookup.env) {
        c.folder = lookup.env;
        c.from = "TARVOSS_DATA";
        return c;
    }
    std::error_code ec;
    std::vector<std::string> places;
    if (!lookup.exe.empty() && !lookup.installRelative.empty())
        places.push_back((fs::path(lookup.exe).parent_path() / lookup.installRelative).lexically_normal().string());
    // The count of installed entries, 0 or 1, lets the index alone tell which kind of folder
    // matched.
    size_t installed = places.size();
    for (const std::string& b : lookup.buildFolders)
        if (!b.empty()) places.push_back(b);
    for (size_t i = 0; i < places.size(); ++i) {
        if (fs::is_directory(places[i], ec)) {
            c.folder = places[i];
            c.from = i < installed ? "the installed share folder" : "the build's data folder";
            return c;
        }
        c.tried += (c.tried.empty() ? "" : ", ") + places[i];
    }
    return c;
}

std::string RunningProgram(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0 ? argv0 : "", ec);
    return exe.string();
}

}  // namespace tv
