// Runs of the whole game through its own command line, on the committed scripts of this folder.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace tv::test::scenarios {

// A file's bytes (empty when it cannot be read), for comparing what two runs wrote.
inline std::string Bytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// `text` with every `from` replaced by `to`. (Not std::regex: GCC 12 warns inside its headers at -O1.)
inline std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// `text` with each line replaced by what `edit` makes of it (without its line end).
template <class Edit>
std::string EditLines(const std::string& text, Edit edit) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        out += edit(text.substr(at, end - at));
        if (end < text.size()) out += '\n';
        at = end + 1;
    }
    return out;
}

// `line` as a script line `screenshot DIRNAME.png` followed by `texts DIRNAME.texts` where it is a
// screenshot of NAME.png; else unchanged.
inline std::string WithTexts(const std::string& line, const std::string& dir = "") {
    const std::string cmd = "screenshot ";
    const size_t png = line.rfind(".png");
    if (line.compare(0, cmd.size(), cmd) != 0 || png == std::string::npos || png < cmd.size()) return line;
    const std::string name = dir + line.substr(cmd.size(), png - cmd.size());
    return cmd + name + ".png\ntexts " + name + ".texts" + line.substr(png + 4);
}

// The text of tests/scenarios/<name> with @OUT@ standing for `outFolder`.
inline std::string CommittedScript(const std::string& name, const std::filesystem::path& outFolder) {
    std::ifstream in(std::string(TV_SOURCE_DIR) + "/tests/scenarios/" + name);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReplaceAll(std::move(text), "@OUT@", outFolder.string());
}

// Runs the script `text` headless on `dataFolder` with the further options `args`; the script is
// written to `outFolder` as `name`, and so is the game's output when `log` names a file.
inline int RunScriptText(const std::string& text, const std::string& name, const std::string& dataFolder,
                         const std::filesystem::path& outFolder, const std::string& log = "",
                         const std::string& args = "") {
    const std::string script = (outFolder / name).string();
    std::ofstream(script) << text;
    std::string cmd = std::string(TV_GAME_EXE) + " --headless --data '" + dataFolder + "' --script '" + script + "'";
    if (!args.empty()) cmd += " " + args;
    if (!log.empty()) cmd += " > '" + (outFolder / log).string() + "' 2>&1";
    return std::system(cmd.c_str());
}

// Runs tests/scenarios/<name> headless on `dataFolder`, with @OUT@ standing for `outFolder`, which
// also takes the script and, when `log` names a file, the game's output. Returns the exit status.
inline int RunCommittedScript(const std::string& name, const std::string& dataFolder,
                              const std::filesystem::path& outFolder, const std::string& log = "") {
    return RunScriptText(CommittedScript(name, outFolder), name, dataFolder, outFolder, log);
}

}  // namespace tv::test::scenarios
