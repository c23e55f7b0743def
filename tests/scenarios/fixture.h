// Runs of the whole game through its own command line, on the committed scripts of this folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace tv::test::scenarios {

// Runs tests/scenarios/<name> headless on `dataFolder`, with @OUT@ standing for `outFolder`, which
// also takes the script and, when `log` names a file, the game's output. Returns the exit status.
inline int RunCommittedScript(const std::string& name, const std::string& dataFolder,
                              const std::filesystem::path& outFolder, const std::string& log = "") {
    std::ifstream in(std::string(TV_SOURCE_DIR) + "/tests/scenarios/" + name);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = std::regex_replace(text, std::regex("@OUT@"), outFolder.string());
    const std::string script = (outFolder / name).string();
    std::ofstream(script) << text;
    std::string cmd = std::string(TV_GAME_EXE) + " --headless --data '" + dataFolder + "' --script '" + script + "'";
    if (!log.empty()) cmd += " > '" + (outFolder / log).string() + "' 2>&1";
    return std::system(cmd.c_str());
}

}  // namespace tv::test::scenarios
