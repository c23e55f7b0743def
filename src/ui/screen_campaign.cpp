// The campaign: its screen (the missions in order), a mission's briefing and its end screen, and
// the goal line of a mission in progress. What the shell does for them (the progress file, the
// briefing read from the map, the start) is asked for through PendingCampaign and PendingStart.
#include <string>

#include "render/render.h"
#include "sim/sim.h"
#include "ui/endings.h"
#include "ui/screens.h"
#include "ui/ui.h"
#include "world/mission.h"

namespace tv {

namespace {

// Mission n is kept in bit n, not n - 1: mission 3 is the value 8. A shift is defined only for k
// from 0 to 31.
constexpr uint32_t Bit(int k) { return uint32_t{1} << k; }
constexpr TextColour Grey{110, 110, 110};

constexpr int RowTop = 236, RowStep = 27;
// Codes have a meaning only on the screen that drew them, so StartCode and NextCode can share 1.
// The campaign screen uses the mission numbers themselves as codes, so they must stay below
// BackCode.
constexpr int BackCode = 100, StartCode = 1, NextCode = 1, AgainCode = 2;

bool Won(const Viewer& w, int n) { return (w.CampaignWon & Bit(n)) != 0; }
// The first mission and every one after a mission won are open.
bool Open(const Viewer& w, int n) { return n == 1 || Won(w, n - 1) || Won(w, n); }

// An item lit under the pointer as the menus' items: its shadow, then the text.
void PutItem(Viewer& w, int x, int y, int x2, std::string_view text, int points, int code, TextColour colour) {
    PutText(w, x, y, text, points, Black);
    // The area reaches 10 left of the text and ends before x2 and y + points + 10. A 16 point
    // mission row at y 236 takes 237 to 261, and the next row begins at 263, so neighbours never
    // both light.
    if (w.MouseX > x - 10 && w.MouseX < x2 && w.MouseY > y && w.MouseY < y + points + 10) {
        // Drawing is what finds the item: the click functions only read this code, so a screen
        // must be drawn before a click on it can work. The code has to fit in eight bits.
        w.HoverItem = uint8_t(code);
        colour = Lime;
    }
    PutText(w, x + 2, y + 1, text, points, colour);
}

void Heading(Viewer& w, std::string_view text, TextColour colour) {
    PutText(w, 170, 196, text, 24, Black);
    PutText(w, 172, 197, text, 24, colour);
}

// Indexed by side number; the word forms are those needed after "уничтожить" in GoalText.
constexpr const char* SideNames[SideCount + 1] = {
    "", N_("синих"), N_("красных"), N_("зелёных"), N_("жёлтых"), N_("фиолетовых"), N_("оранжевых"),
};

// The index is the part's kind and also its bit in BriefingParts, so the order must follow the
// Part constants.
constexpr const char* PartNames[PartKinds + 1] = {
    "",
    N_("железные ноги"),
    N_("андроидные ноги"),
    N_("гусеницы"),
    N_("антиграв"),
    N_("пулемёт"),
    N_("пушка"),
    N_("лазер"),
    N_("ядромёт"),
    N_("ракеты"),
    N_("А-бомба"),
    N_("электроника"),
    N_("биочип"),
};

// One goal in words into w.UiText; (x, y) the cell of what it names.
void GoalText(Viewer& w, const int32_t* goal, int x, int y) {
    // What this field means depends on the kind: a side to destroy or a number of robots to build.
    // The days to hold a base come from GoalB.
    const int a = goal[GoalA];
    switch (goal[GoalKind]) {
        case GoalTakeBase: TextFormat(w, Tr(w, "захватить базу (%1$d, %2$d)"), {x, y}); break;
        case GoalTakeFactory: TextFormat(w, Tr(w, "захватить завод (%1$d, %2$d)"), {x, y}); break;
        case GoalHoldBase: TextFormat(w, Tr(w, "удержать базу (%1$d, %2$d) %3$d дн."), {x, y, goal[GoalB]}); break;
        case GoalDestroySide:
            // A side outside 1 to SideCount uses entry 0 instead of reading past the table.
            TextFormat(w, Tr(w, "уничтожить %1$s"), {Tr(w, SideNames[a >= 1 && a <= SideCount ? a : 0])});
            break;
        case GoalBuildRobots: TextFormat(w, Tr(w, "построить роботов: %1$d"), {a}); break;
        case GoalKeepRobot: TextBegin(w, Tr(w, "сберечь робота-командира")); break;
        case GoalKeepBase: TextFormat(w, Tr(w, "не отдать базу (%1$d, %2$d)"), {x, y}); break;
        // An unknown kind starts an empty text, or the caller would show whatever UiText held
        // before.
        default: TextBegin(w); break;
    }
}

// Goals are read from index 1. The briefing passes the cells in at; the end screen passes null,
// and each cell is then looked up in the game. With marks off, no goal is shown as met.
void PutGoalList(Viewer& w, const int32_t (*goals)[GoalFields + 1], const int32_t (*at)[2], int top, bool marks) {
    int y = top;
    for (int k = 1; k <= GoalCount; ++k) {
        const int32_t* goal = goals[k];
        // An unused entry takes no row, so the goals shown close up.
        if (goal[GoalKind] == 0) continue;
        int cx = 0, cy = 0;
        if (at) cx = at[k][0], cy = at[k][1];
        else GoalCell(*w.game, goal, cx, cy);
        GoalText(w, goal, cx, cy);
        // Copied because the TextBegin below starts UiText over for the mark.
        const std::string line = w.UiText;
        // On the end screen: "+" met (a "keep" goal that held), "x" failed, "-" still open.
        const bool failed = marks && goal[GoalState] == GoalFailed;
        // A keep goal still open has not been lost, so it counts as held.
        const bool held = goal[GoalState] == GoalMet || (IsKeepGoal(goal[GoalKind]) && goal[GoalState] == GoalOpen);
        TextBegin(w, failed ? "x " : marks && held ? "+ " : "- ");
        TextAdd(w, line);
        PutText(w, 182, y, 10, failed ? Red : Black);
        y += 15;
    }
}

void OpenBriefing(Viewer& w, int n) {
    // PutBriefing finds its mission by this number, so it must be set before the screen is drawn.
    w.CampaignChosen = n;
    w.PendingCampaign = CampaignRequest::Brief;
    w.GameState = BriefingScreen;
}

void LeaveMission(Viewer& w, int state) {
    // The game is left by a command, like the orders of play; only the viewer's state is changed
    // directly.
    IssueCommand(w, {uint8_t(w.Side), CommandKind::LeaveGame});
    w.GameState = uint8_t(state);
}

}  // namespace

// ---- The campaign screen -----------------------------------------------------------------------

void OpenCampaign(Viewer& w) {
    w.GameState = CampaignScreen;
    w.PendingCampaign = CampaignRequest::Read;
}

void PutCampaignScreen(Viewer& w) {
    Heading(w, Tr(w, "КОМПАНИЯ"), MenuGreen(w));
    // Cleared before the items are drawn, so a pointer over none of them leaves no old code for
    // the click.
    w.HoverItem = 0;
    for (int n = 1; n <= CampaignMissions; ++n) {
        // The title is read at once, so FindMission must know every number up to CampaignMissions.
        const MissionEntry* e = FindMission(n);
        const int y = RowTop + (n - 1) * RowStep;
        TextFormat(w, Tr(w, "%1$d. %2$s"), {n, Tr(w, e->title)});
        // The branch for a closed mission starts UiText over, so the title needs its own copy.
        const std::string title = w.UiText;
        // A closed mission is plain text and not an item, so it never sets HoverItem.
        if (!Open(w, n)) {
            TextBegin(w, title);
            TextAdd(w, "  ");
            TextAdd(w, Tr(w, "(закрыта)"));
            PutText(w, 190, y, 16, Grey);
            continue;
        }
        // A won mission changes colour but keeps its code, so it can be played again.
        PutItem(w, 190, y, 630, title, 16, n, Won(w, n) ? Silver : MenuGreen(w));
        if (Won(w, n)) PutText(w, 170, y, "+", 16, Yellow);
    }
    if (!w.CampaignMessage.empty()) {
        TextBegin(w, w.CampaignMessage);
        PutText(w, 172, 452, 8, Red);
    }
    PutItem(w, 170, 472, 630, Tr(w, "<<<  назад  <<<"), 20, BackCode, MenuGreen(w));
}

void ClickCampaignScreen(Viewer& w) {
    const int code = w.HoverItem;
    if (code == BackCode) w.GameState = GameTypeMenu;
    else if (code >= 1 && code <= CampaignMissions && Open(w, code)) OpenBriefing(w, code);
}

// ---- The briefing ------------------------------------------------------------------------------

void PutBriefing(Viewer& w) {
    const MissionEntry* e = FindMission(w.CampaignChosen);
    // Cleared before the return below, so an unknown mission cannot leave a code for ClickBriefing
    // to act on.
    w.HoverItem = 0;
    if (!e) return;
    TextFormat(w, Tr(w, "Миссия %1$d. %2$s"), {w.CampaignChosen, Tr(w, e->title)});
    const std::string heading = w.UiText;
    Heading(w, heading, MenuGreen(w));
    // The story, a line a time as the text parts it.
    const std::string_view story = Tr(w, e->briefing);
    int y = 232;
    // Lines go at 232, 245 and so on to 297, so six fit above the goals and any further ones are
    // dropped. Setting at to end + 1 steps over the line break and, after the last line, past the
    // size, which ends the loop.
    for (size_t at = 0; at <= story.size() && y < 300;) {
        size_t end = story.find('\n', at);
        if (end == std::string_view::npos) end = story.size();
        PutText(w, 172, y, story.substr(at, end - at), 8, Black);
        y += 13;
        at = end + 1;
    }
    // With an error the goals, the parts, the picture and the start item all give way to the
    // message; only the way back remains.
    if (!w.BriefingError.empty()) {
        TextFormat(w, Tr(w, "Миссию нельзя начать: %1$s"), {w.BriefingError});
        PutText(w, 172, 320, 8, Red);
    } else {
        TextBegin(w, Tr(w, "Цели:"));
        PutShadowed(w, 170, 306, 2, 1, 14, Silver);
        PutGoalList(w, w.BriefingGoals, w.BriefingAt, 328, false);
        TextBegin(w, Tr(w, "Детали:"));
        PutShadowed(w, 170, 420, 2, 1, 14, Silver);
        // The chassis on one line, the weapons and the equipment on the next.
        for (int line = 0; line < 2; ++line) {
            TextBegin(w);
            // The first pass runs from PartMetalLegs to PartAntigrav, the second from
            // PartMachineGun to PartBiochip, so the kinds must stay in that order.
            for (int k = line == 0 ? PartMetalLegs : PartMachineGun; k <= (line == 0 ? PartAntigrav : PartBiochip); ++k) {
                if (!(w.BriefingParts & (int32_t(1) << k))) continue;
                // A comma goes in only once a part is already on the line.
                if (w.UiText.size() > 0) TextAdd(w, ", ");
                TextAdd(w, Tr(w, PartNames[k]));
            }
            PutText(w, 172, 440 + 13 * line, 8, Black);
        }
        DrawBriefingPicture(w, 520, 306);
        PutItem(w, 450, 472, 630, Tr(w, "В БОЙ  >>>"), 20, StartCode, MenuGreen(w));
    }
    PutItem(w, 170, 472, 400, Tr(w, "<<<  назад  <<<"), 20, BackCode, MenuGreen(w));
}

void ClickBriefing(Viewer& w) {
    if (w.HoverItem == BackCode) OpenCampaign(w);
    else if (w.HoverItem == StartCode && w.BriefingError.empty()) w.PendingStart = GameStart::Mission;
}

// ---- The end of a mission ----------------------------------------------------------------------

void PutMissionEnd(Viewer& w) {
    // Meeting the goals is not enough: side 1 must also still hold something, or the screen shows
    // a defeat.
    const bool won = MissionOutcome(*w.game) == GameOutcome::Won && SideHolds(*w.game, 1);
    const MissionEntry* e = FindMission(w.game->Mission);
    w.HoverItem = 0;
    TextFormat(w, won ? Tr(w, "ПОБЕДА: %1$s") : Tr(w, "ПОРАЖЕНИЕ: %1$s"), {e ? Tr(w, e->title) : ""});
    const std::string heading = w.UiText;
    Heading(w, heading, won ? MenuGreen(w) : Red);
    // Having nothing left is tested before the failed goal, so it is the reason given when both
    // are true.
    TextBegin(w, won ? Tr(w, "Все цели миссии достигнуты.")
                     : !SideHolds(*w.game, 1) ? Tr(w, "У вас не осталось ни баз, ни роботов, ни башен.")
                                             : Tr(w, "Провалена цель, которую нельзя было потерять."));
    PutText(w, 172, 234, 10, Black);
    TextFormat(w, Tr(w, "день: %1$d   роботов построено: %2$d   потеряно: %3$d"),
               {w.game->EndDay, w.game->RobotsBuilt, RobotsLost(*w.game)});
    PutText(w, 172, 254, 10, Black);
    TextBegin(w, Tr(w, "Цели:"));
    PutShadowed(w, 170, 280, 2, 1, 14, Silver);
    PutGoalList(w, w.game->Goals, nullptr, 302, true);
    const int n = w.game->Mission;
    // After the last mission there is no next one to offer. This item and the one below can share
    // a place because one needs a win and the other a defeat.
    if (won && n < CampaignMissions) PutItem(w, 300, 430, 630, Tr(w, "следующая миссия  >>>"), 20, NextCode, MenuGreen(w));
    if (!won) PutItem(w, 300, 430, 630, Tr(w, "ещё раз  >>>"), 20, AgainCode, MenuGreen(w));
    PutItem(w, 170, 472, 630, Tr(w, "<<<  к компании  <<<"), 20, BackCode, MenuGreen(w));
}

void ClickMissionEnd(Viewer& w) {
    // Read before LeaveMission gives up the game, as the next mission is worked out from it.
    const int n = w.game->Mission;
    if (w.HoverItem == BackCode) {
        LeaveMission(w, CampaignScreen);
        w.PendingCampaign = CampaignRequest::Read;
    } else if (w.HoverItem == NextCode || w.HoverItem == AgainCode) {
        const int next = w.HoverItem == NextCode ? n + 1 : n;
        // Checked before leaving, so an unknown number keeps the player on the end screen with the
        // game still there.
        if (!FindMission(next)) return;
        LeaveMission(w, BriefingScreen);
        OpenBriefing(w, next);
    }
}

void EscFromMissionEnd(Viewer& w) {
    // Does the same as the way back in ClickMissionEnd; the two should be changed together.
    LeaveMission(w, CampaignScreen);
    w.PendingCampaign = CampaignRequest::Read;
}

void MissionDecided(Viewer& w, bool won) {
    w.GameState = MissionEndScreen;
    w.CampaignChosen = w.game->Mission;
    // Only a win is reported; a defeat asks for nothing.
    if (won) w.PendingCampaign = CampaignRequest::Won;
}

// ---- The goal line -----------------------------------------------------------------------------

void PutGoalLine(Viewer& w, int x, int y, bool onPlate) {
    const Game& g = *w.game;
    if (g.Mission == 0) return;
    int met = 0, all = 0, first = 0;
    for (int k = 1; k <= GoalCount; ++k) {
        const int kind = g.Goals[k][GoalKind];
        // Keep goals are not counted, since there is nothing to reach: the line tells what to do
        // next.
        if (kind == 0 || IsKeepGoal(kind)) continue;
        ++all;
        if (g.Goals[k][GoalState] == GoalMet) ++met;
        else if (first == 0) first = k;
    }
    // With every counted goal met, or none to count, no line is drawn.
    if (first == 0) return;
    int cx = 0, cy = 0;
    GoalCell(g, g.Goals[first], cx, cy);
    GoalText(w, g.Goals[first], cx, cy);
    const std::string goal = w.UiText;
    // The number is the goals met plus one, not the place in the list. If goal 2 of three is met
    // and 1 and 3 are open, it reads 2/3 with the text of goal 1.
    TextFormat(w, Tr(w, "цель %1$d/%2$d: %3$s"), {met + 1, all, goal});
    if (onPlate) PutText(w, x, y, 8, Black);
    else PutShadowed(w, x, y, 1, 1, 8, Yellow);
}

void PutMapViewText(Viewer& w) { PutGoalLine(w, 8, 6, false); }

}  // namespace tv
