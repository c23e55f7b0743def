// Where the game's data folder is: the place named on the command line, then TARVOSS_DATA, then
// the installed share folder next to the program's prefix, then the build's own data folder.
// Found once at start; from then on every file is read from it as from the working folder.
#pragma once

#include <string>
#include <vector>

namespace tv {

struct DataLookup {
    bool optionGiven = false;     // --data DIR was on the command line
    std::string option;           // its DIR
    const char* env = nullptr;    // the value of TARVOSS_DATA, or null when unset
    std::string exe;              // the running program's path (resolved)
    std::string installRelative;  // the share folder relative to the program's folder
    std::vector<std::string> buildFolders;  // the build's data folders, in order
};

struct DataChoice {
    std::string folder;   // empty when no candidate exists
    std::string from;     // which rule chose it, for messages
    std::string tried;    // every place looked at, when none was found
};

// A folder named by the player (--data or TARVOSS_DATA) is taken as given, so that a wrong name
// is reported by the data check instead of silently replaced; the two built-in places are taken
// only when they exist.
DataChoice FindDataFolder(const DataLookup& lookup);

// The path of the running program, or `argv0` made absolute when the system does not say.
std::string RunningProgram(const char* argv0);

}  // namespace tv
