// Before start-up: is the data folder there and complete? Names the first missing file and the
// command that makes it, so a missing asset is a clear message, never a crash.
#pragma once

#include <string>

namespace tv {

// Empty when every file start-up and the menus need is present.
std::string CheckDataFolder(const std::string& folder);

}  // namespace tv
