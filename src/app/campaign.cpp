// The campaign's progress file and the briefing read from a mission's map, for the campaign
// screens (which only leave their requests in Viewer::PendingCampaign).
#include <ini.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "app/app.h"
#include "platform/platform.h"
#include "platform/user_files.h"
#include "render/render.h"
#include "world/mapfiles.h"
#include "world/mission.h"
#include "world/texts.h"

namespace tv {

namespace {

// Upper bound on what ReadProgress takes from disk; a read that fails takes the same way out as a
// text that does not parse: no missions won, a message and a report.
constexpr size_t MaxCampaignBytes = 64 * 1024;

// Collects what OnValue finds during one parse. Bit n of won stands for mission n, so bit 0 stays
// clear; seen tells an empty list from a missing key.
struct Progress {
    uint32_t won = 0;
    bool seen = false;
    std::string error;
};

// Called by the ini parser for each name and value. It returns 1 even on bad input, so the parser
// goes on, but the first error stays and later calls change nothing.
int OnValue(void* user, const char* section, const char* name, const char* value) {
    auto* p = static_cast<Progress*>(user);
    if (!p->error.empty()) return 1;
    if (std::string_view(section) != "campaign") {
        p->error = "unknown section [" + std::string(section) + "]";
        return 1;
    }
    if (std::string_view(name) != "won") {
        p->error = "unknown key " + std::string(name);
        return 1;
    }
    // Set before the list is read, because "won=" with nothing after it is valid: it is what
    // CampaignText writes when no mission is won.
    p->seen = true;
    std::stringstream in(value);
    std::string item;
    while (std::getline(in, item, ',')) {
        // Finds the digits between optional spaces: " 3 " gives at 1, end 2, rest 3, which is the
        // item's length, so it passes. "3x" stops at rest 1 of 2 and is refused, as is the empty
        // item in "1,,2".
        size_t at = 0;
        while (at < item.size() && item[at] == ' ') ++at;
        size_t end = at;
        while (end < item.size() && item[end] >= '0' && item[end] <= '9') ++end;
        size_t rest = end;
        while (rest < item.size() && item[rest] == ' ') ++rest;
        // At most two digits: the missions are 1 .. 8, and no run of digits can overflow.
        if (end == at || end - at > 2 || rest != item.size()) {
            p->error = "bad mission number \"" + item + "\"";
            return 1;
        }
        const int n = std::stoi(item.substr(at, end - at));
        if (n < 1 || n > CampaignMissions) {
            p->error = "no mission " + std::to_string(n);
            return 1;
        }
        // Or-ing makes a repeated number harmless, and several won lines add up.
        p->won |= uint32_t{1} << n;
    }
    return 1;
}

// An empty path means there is no folder to keep progress in. ReadProgress takes that as nothing
// played yet, KeepProgress as a failed save.
std::filesystem::path CampaignPath(const Viewer& w) {
    const std::filesystem::path folder = w.CampaignFolder.empty() ? UserDataDir() : std::filesystem::path(w.CampaignFolder);
    return folder.empty() ? folder : folder / "campaign.ini";
}

void ReadProgress(Viewer& w) {
    w.CampaignWon = 0;
    w.CampaignMessage.clear();
    const std::filesystem::path path = CampaignPath(w);
    // With an error code exists does not throw; a path that cannot be examined counts as no
    // progress file.
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return;  // no campaign played yet
    std::vector<uint8_t> bytes;
    std::string error;
    uint32_t won = 0;
    if (!ReadUserFile(path, MaxCampaignBytes, bytes, error) ||
        !ParseCampaign(std::string(bytes.begin(), bytes.end()), won, error)) {
        FormatText(w.CampaignMessage, Tr(w, "Файл прогресса испорчен (%1$s): компания начата сначала."), {error});
        w.platform->errors->Report(path.string() + ": " + error);
        return;
    }
    w.CampaignWon = won;
}

// The win is set in memory before the write, so it still counts in this run when saving fails. The
// whole file is rewritten from CampaignWon, so earlier wins last only if they are already in it.
void KeepProgress(Viewer& w) {
    const int n = w.CampaignChosen;
    if (n < 1 || n > CampaignMissions) return;
    w.CampaignWon |= uint32_t{1} << n;
    const std::filesystem::path path = CampaignPath(w);
    std::string error;
    std::error_code ec;
    if (!path.empty()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::string text = CampaignText(w.CampaignWon);
    if (path.empty() || !WriteFileAtomically(path, text.data(), text.size(), error)) {
        if (path.empty()) error = "no home folder";
        w.CampaignMessage.clear();
        FormatText(w.CampaignMessage, Tr(w, "Прогресс не сохранён: %1$s"), {error});
        w.platform->errors->Report(path.string() + ": " + error);
    }
}

// The briefing is read from the mission's own files into a game of its own, so that the running
// game behind the menus stays as it is.
void ReadBriefing(Viewer& w) {
    // The old briefing is cleared first, so that a failure below leaves an error without the
    // previous mission's picture or goals.
    w.BriefingError.clear();
    w.BriefingPicture.clear();
    w.BriefingPictureW = w.BriefingPictureH = 0;
    for (auto& row : w.BriefingGoals)
        for (int32_t& f : row) f = 0;
    const MissionEntry* e = FindMission(w.CampaignChosen);
    if (!e) {
        w.BriefingError = "no such mission";
        return;
    }
    MissionInfo m;
    std::string error;
    GamePtr g = NewGame();
    try {
        if (ReadMission(*w.platform->files, e->map, m, error)) {
            LoadMapSet(*g, *w.platform->files, e->map);
            g->MapMaxX = g->MapMaxY = MapSize;
            LoadMapInfo(*g, *w.platform->files, e->map);
            if (!CheckMission(*g, m, error)) error = std::string(e->map) + ": " + error;
            else error.clear();
        } else {
            error = std::string(e->map) + ": " + error;
        }
    } catch (const GameError& x) {
        error = x.what();
    }
    // A non-empty error is the only sign of failure here, whether it came from a refused read, a
    // failed check or a GameError; that is why the success branch clears it.
    if (!error.empty()) {
        w.BriefingError = error;
        w.platform->errors->Report(error);
        return;
    }
    // Puts the mission into the private game first, since the goals and their cells below are read
    // from there and not from m.
    ApplyMission(*g, m, w.CampaignChosen);
    for (int k = 1; k <= GoalCount; ++k) {
        for (int f = 1; f <= GoalFields; ++f) w.BriefingGoals[k][f] = g->Goals[k][f];
        int x = 0, y = 0;
        GoalCell(*g, g->Goals[k], x, y);
        w.BriefingAt[k][0] = x;
        w.BriefingAt[k][1] = y;
    }
    w.BriefingParts = m.parts;
    MakeMapPicture(*g, w.BriefingPicture, w.BriefingPictureW, w.BriefingPictureH);
}

}  // namespace

// won is filled only on success and is 0 otherwise. OnValue's own error goes before the parser's
// line number, as it says more.
bool ParseCampaign(const std::string& text, uint32_t& won, std::string& error) {
    Progress p;
    won = 0;
    const int line = ini_parse_string(text.c_str(), OnValue, &p);
    if (p.error.empty() && line != 0) p.error = "line " + std::to_string(line) + " does not parse";
    // The parser gets a C string and stops at the first zero byte, so whatever follows would be
    // dropped unnoticed without this test.
    if (p.error.empty() && text.find('\0') != std::string::npos) p.error = "a zero byte";
    if (p.error.empty() && !p.seen) p.error = "no [campaign] won=";
    if (!p.error.empty()) {
        error = p.error;
        return false;
    }
    won = p.won;
    return true;
}

// The inverse of ParseCampaign: won = 10 has bits 1 and 3 set and gives "won=1,3".
std::string CampaignText(uint32_t won) {
    std::string list;
    for (int n = 1; n <= CampaignMissions; ++n)
        if (won & (uint32_t{1} << n)) list += (list.empty() ? "" : ",") + std::to_string(n);
    return "[campaign]\nwon=" + list + "\n";
}

void RunCampaignRequest(Viewer& w) {
    const CampaignRequest r = w.PendingCampaign;
    // Cleared before the work, so a request runs once even if its handler throws.
    w.PendingCampaign = CampaignRequest::None;
    switch (r) {
        case CampaignRequest::None: break;
        case CampaignRequest::Read: ReadProgress(w); break;
        case CampaignRequest::Brief: ReadBriefing(w); break;
        case CampaignRequest::Won: KeepProgress(w); break;
    }
}

}  // namespace tv
