/*
 * Reads a mission from the [mission] section of a map's .inf, checks it against the map and puts
 * it into the game; it also holds the campaign's list of missions. ReadMission fetches the text
 * and ParseMission runs it through OnValue key by key, gathering the result in a Parse.
 * CheckMission looks up owners and lives, so the map's tables must be loaded before it, and
 * ApplyMission does no checks of its own, so it belongs after both. MissionText goes the other way
 * and writes a mission as text that the parser reads.
 */
#include "world/mission.h"

#include <ini.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "world/texts.h"

namespace tv {

namespace {

// One row per goal kind, used in both directions: ReadGoal finds it by name, GoalKindName by kind.
// A new kind also needs a case in CheckMission, which refuses kinds it does not list, and one in
// GoalCell if it has a place on the map.
struct GoalForm {
    const char* name;
    int kind;
    // At most 2, since ReadGoal has room for two numbers.
    int args;  // numbers after the name
};
constexpr GoalForm GoalForms[] = {
    {"take_base", GoalTakeBase, 1},         {"take_factory", GoalTakeFactory, 1},
    {"hold_base", GoalHoldBase, 2},         {"destroy_side", GoalDestroySide, 1},
    {"build_robots", GoalBuildRobots, 1},   {"keep_robot", GoalKeepRobot, 1},
    {"keep_base", GoalKeepBase, 1},
};

// Applied by CheckMission; the parser itself lets numbers up to 1000000 through.
constexpr long MaxHoldDays = 10000;

// The whole text must be one decimal number within lo .. hi, blanks around it allowed. With the
// range 1 .. 5, "5 " gives 5, while "6", "5x" and an empty text fail and leave `out` as it was.
bool Number(std::string_view text, long lo, long hi, long& out) {
    std::string t(text);
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    if (end == t.c_str()) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// "1,5, 9": bits of the numbers lo .. hi; an empty list allows nothing.
bool BitList(const std::string& text, long lo, long hi, int32_t& out) {
    out = 0;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        long v;
        // An empty item, as in "1,,5", is no number and fails the whole list.
        if (!Number(item, lo, hi, v)) return false;
        // Bit k stands for number k and bit 0 stays clear: "1,5, 9" gives 2 + 32 + 512 = 546. A
        // number listed twice sets the same bit again. The upper bound passed in must stay below
        // 31 for the bit to fit.
        out |= int32_t(1) << v;
    }
    return true;
}

// What OnValue gathers during one parse. It is kept apart from the caller's MissionInfo, so a
// mission refused halfway leaves that untouched.
struct Parse {
    MissionInfo m;
    bool seen = false;
    bool goalSeen[GoalCount + 1] = {};
    std::string error;
};

// Fills goal[1] with the kind and goal[2], goal[3] with the numbers: "hold_base 3 5" gives
// GoalHoldBase, 3, 5. A form with one number leaves goal[3] as it was. Whether the base or slot
// exists is for CheckMission, which knows the map.
bool ReadGoal(const std::string& value, int32_t (&goal)[4]) {
    std::stringstream in(value);
    std::string name;
    in >> name;
    for (const GoalForm& f : GoalForms) {
        if (name != f.name) continue;
        goal[1] = f.kind;
        for (int k = 0; k < 2; ++k) {
            std::string word;
            if (k < f.args) {
                long v;
                if (!(in >> word) || !Number(word, 0, 1000000, v)) return false;
                goal[2 + k] = int32_t(v);
            }
        }
        std::string rest;
        // A word left over fails the goal, so "take_base 2 7" is refused rather than read as base
        // 2.
        return !(in >> rest);
    }
    return false;
}

// Returns 1 even after an error, so the parser runs on to the end; the error itself makes the
// later keys pass unread.
int OnValue(void* user, const char* section, const char* name, const char* value) {
    auto* p = static_cast<Parse*>(user);
    std::string sec = section, key = name;
    for (auto& c : sec) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Once an error is set the rest is skipped, so the message names the first bad key.
    if (sec != "mission" || !p->error.empty()) return 1;
    p->seen = true;
    long v = 0;
    auto bad = [&] { p->error = "bad value of " + key + ": " + value; };
    // Tests for the prefix: "goal2" leaves "2" as the number, and a bare "goal" leaves an empty
    // text, which Number refuses.
    if (key.rfind("goal", 0) == 0) {
        long n;
        // The order matters: goalSeen[n] is read after Number has put n within 1 .. GoalCount. A
        // goal number given twice is an error, whereas another key given twice takes its last
        // value.
        if (!Number(key.substr(4), 1, GoalCount, n) || p->goalSeen[n]) {
            p->error = "bad goal key " + key;
        } else if (!ReadGoal(value, p->m.goals[n])) {
            bad();
        } else {
            p->goalSeen[n] = true;
        }
    } else if (key == "parts") {
        if (!BitList(value, 1, PartKinds, p->m.parts)) bad();
    } else if (key == "research") {
        if (!BitList(value, 1, UpgradeRows, p->m.research)) bad();
    } else if (key == "resources") {
        if (Number(value, 1, 4, v)) p->m.resources = int(v); else bad();
    } else if (key == "upgrades") {
        if (Number(value, 1, 5, v)) p->m.upgrades = int(v); else bad();
    } else if (key == "strength") {
        if (Number(value, 1, 4, v)) p->m.strength = int(v); else bad();
    } else if (key == "credits") {
        if (Number(value, 0, 1000000, v)) p->m.credits = int32_t(v); else bad();
    } else {
        // Unlike the [map] section, an unknown key is an error here, so a misspelt key does not go
        // unnoticed.
        p->error = "unknown mission key " + key;
    }
    return 1;
}

// The reverse of BitList: 546 becomes "1,5,9", and no bits give an empty text, which BitList reads
// as 0 again.
std::string List(int32_t bits, int hi) {
    std::string out;
    for (int k = 1; k <= hi; ++k)
        if (bits & (int32_t(1) << k)) out += (out.empty() ? "" : ",") + std::to_string(k);
    return out;
}

}  // namespace

// Null for a kind without a row; the caller must test for it.
const char* GoalKindName(int kind) {
    for (const GoalForm& f : GoalForms)
        if (f.kind == kind) return f.name;
    return nullptr;
}

bool ParseMission(const std::string& iniText, MissionInfo& out, std::string& error) {
    Parse p;
    // OnValue does not report failure through its result, so a nonzero value here means the text
    // itself is malformed. A message from OnValue is more exact and is kept.
    if (ini_parse_string(iniText.c_str(), OnValue, &p) != 0 && p.error.empty()) p.error = "the .inf does not parse";
    if (p.error.empty() && !p.seen) p.error = "no [mission] section";
    // Goals are numbered from 1 without a gap, so that the screens list them as the map says.
    int count = 0;
    while (count < GoalCount && p.goalSeen[count + 1]) ++count;
    // With goal1 and goal3 given, the count stops at 1 and goal3 is reported as following a gap.
    for (int k = count + 1; k <= GoalCount && p.error.empty(); ++k)
        if (p.goalSeen[k]) p.error = "goal" + std::to_string(k) + " follows a gap";
    if (p.error.empty() && count == 0) p.error = "a mission without goals";
    if (!p.error.empty()) {
        error = p.error;
        return false;
    }
    p.m.goalCount = count;
    // `out` is written on success alone, and `error` on failure alone.
    out = p.m;
    return true;
}

bool ReadMission(Files& f, const std::string& map, MissionInfo& out, std::string& error) {
    const std::string info = map + ".inf";
    try {
        if (!f.Exists(info)) {
            error = "no " + info;
            return false;
        }
        const std::vector<uint8_t> bytes = f.ReadAll(info, MaxInfoBytes);
        return ParseMission(std::string(bytes.begin(), bytes.end()), out, error);
    } catch (const GameError& e) {
        // A read that throws is turned into the same false and message as a bad mission, so the
        // caller has one way of failing to handle for GameError.
        error = e.what();
        return false;
    }
}

std::string MissionText(const MissionInfo& m) {
    std::string s = "[mission]\n";
    for (int k = 1; k <= m.goalCount; ++k) {
        const char* name = GoalKindName(m.goals[k][1]);
        s += "goal" + std::to_string(k) + "=" + (name ? name : "?") + " " + std::to_string(m.goals[k][2]);
        // The second number goes out for GoalHoldBase alone, because ReadGoal refuses a surplus
        // word after the other kinds.
        if (m.goals[k][1] == GoalHoldBase) s += " " + std::to_string(m.goals[k][3]);
        s += "\n";
    }
    // AllowAll is expressed by leaving the key out. A mask of 0 is different: it writes an empty
    // list, which allows nothing.
    if (m.parts != AllowAll) s += "parts=" + List(m.parts, PartKinds) + "\n";
    if (m.research != AllowAll) s += "research=" + List(m.research, UpgradeRows) + "\n";
    s += "resources=" + std::to_string(m.resources) + "\nupgrades=" + std::to_string(m.upgrades) +
         "\nstrength=" + std::to_string(m.strength) + "\n";
    // Negative credits are left out, as OnValue accepts 0 .. 1000000 and would refuse them on
    // reading back.
    if (m.credits >= 0) s += "credits=" + std::to_string(m.credits) + "\n";
    return s;
}

// Stops at the first goal that cannot stand on this map and names it in `error`. It reads the
// tables as they are at the call, so it is meant for the map's starting state, before play changes
// owners and lives.
bool CheckMission(const Game& g, const MissionInfo& m, std::string& error) {
    bool winnable = false;
    for (int k = 1; k <= m.goalCount; ++k) {
        const int kind = m.goals[k][1], a = m.goals[k][2], b = m.goals[k][3];
        const std::string at = "goal" + std::to_string(k) + ": ";
        switch (kind) {
            case GoalTakeBase:
            case GoalHoldBase:
            case GoalKeepBase:
                // The range is tested before the number indexes the table, and an owner of 0 marks
                // a row without a base.
                if (a < 1 || a > BaseCount || g.BaseTable[a][BldOwner] == 0) {
                    error = at + "no base " + std::to_string(a);
                    return false;
                }
                if (kind == GoalHoldBase && (b < 1 || b > MaxHoldDays)) {
                    error = at + "days out of range";
                    return false;
                }
                if (kind == GoalKeepBase && g.BaseTable[a][BldOwner] != 1) {
                    error = at + "base " + std::to_string(a) + " is not side 1's";
                    return false;
                }
                break;
            case GoalTakeFactory:
                if (a < 1 || a > FactoryCount || g.FactoryTable[a][BldOwner] == 0) {
                    error = at + "no factory " + std::to_string(a);
                    return false;
                }
                break;
            case GoalDestroySide: {
                bool holds = false;
                // Side 1 cannot be the target, and the bounds also keep the ROBOTS index inside
                // the table. One base or one living unit in any slot is enough; factories do not
                // count.
                if (a >= 2 && a <= SideCount) {
                    for (int n = 1; n <= BaseCount; ++n) holds = holds || g.BaseTable[n][BldOwner] == a;
                    for (int n = 1; n <= SlotCount; ++n) holds = holds || g.ROBOTS[a][n][Life] > 0;
                }
                if (!holds) {
                    error = at + "side " + std::to_string(a) + " holds nothing to destroy";
                    return false;
                }
                break;
            }
            case GoalBuildRobots:
                if (a < 1 || a > RobotSlots) {
                    error = at + "robots out of range";
                    return false;
                }
                break;
            case GoalKeepRobot:
                // The robot must be alive at the start, or the goal would be lost before the first
                // move.
                if (a < 1 || a > RobotSlots || g.ROBOTS[1][a][Life] <= 0) {
                    error = at + "side 1 has no robot in slot " + std::to_string(a);
                    return false;
                }
                break;
            default: error = at + "no such goal"; return false;
        }
        // Keeping a robot or a base does not win by itself: keep_robot with keep_base is refused
        // below, while keep_robot with take_base passes.
        winnable = winnable || (kind != GoalKeepRobot && kind != GoalKeepBase);
    }
    if (!winnable) {
        error = "no goal that wins the mission";
        return false;
    }
    return true;
}

// Copies the goals and the two masks; resources, upgrades, strength and credits are not applied
// here.
void ApplyMission(Game& g, const MissionInfo& m, int number) {
    g.Mission = number;
    // Clears the whole table first, so a mission with two goals does not inherit the third of the
    // one before.
    for (int k = 0; k <= GoalCount; ++k)
        for (int f = 0; f <= GoalFields; ++f) g.Goals[k][f] = 0;
    for (int k = 1; k <= m.goalCount && k <= GoalCount; ++k) {
        g.Goals[k][GoalKind] = m.goals[k][1];
        g.Goals[k][GoalA] = m.goals[k][2];
        g.Goals[k][GoalB] = m.goals[k][3];
        // Starts at -1, which sets it apart from the 0 of the cleared rows.
        g.Goals[k][GoalSince] = -1;
    }
    g.MissionParts = m.parts;
    g.MissionResearch = m.research;
}

// `goal` is a row of Game::Goals, not of MissionInfo::goals. The cell is read afresh from the
// tables, so for GoalKeepRobot it follows the robot as it moves.
void GoalCell(const Game& g, const int32_t* goal, int& x, int& y) {
    const int a = goal[GoalA];
    // Stays (0, 0), which lies off the map, for a goal without a place, such as GoalDestroySide,
    // or a number out of range.
    x = y = 0;
    switch (goal[GoalKind]) {
        case GoalTakeBase:
        case GoalHoldBase:
        case GoalKeepBase:
            if (a >= 1 && a <= BaseCount) x = g.BaseTable[a][BldX], y = g.BaseTable[a][BldY];
            break;
        case GoalTakeFactory:
            if (a >= 1 && a <= FactoryCount) x = g.FactoryTable[a][BldX], y = g.FactoryTable[a][BldY];
            break;
        case GoalKeepRobot:
            if (a >= 1 && a <= RobotSlots) x = g.ROBOTS[1][a][X], y = g.ROBOTS[1][a][Y];
            break;
        default: break;
    }
}

// ---- The campaign -------------------------------------------------------------------------------

namespace {
// The position in the list is the mission's number, so inserting or moving an entry renumbers
// those after it. N_ just marks the texts for translation; a constant table cannot hold translated
// ones.
constexpr MissionEntry Missions[CampaignMissions] = {
    {"mission01.mis", N_("Первый завод"),
     N_("Война машин дошла до долины Кессы.\n"
        "У нас одна база и горстка роботов на железных ногах.\n"
        "Рядом стоит завод пулемётов, его не держит никто, но красные близко.\n"
        "Займите завод: робот, вставший у его ворот, берёт его. Командир должен уцелеть.")},
    {"mission02.mis", N_("Сборочный цех"),
     N_("Завод наш, теперь нужны руки. Соберите на базе трёх новых роботов:\n"
        "шасси и оружие берутся со склада, каждая деталь стоит кредитов.\n"
        "Красные разведчики бродят рядом; командир должен уцелеть.")},
    {"mission03.mis", N_("Чужая база"),
     N_("За рекой лежит база красных, откуда они шлют налётчиков.\n"
        "Переправьтесь бродом и захватите её: робот, вставший у ворот, берёт базу.\n"
        "Своя база и командир должны устоять.")},
    {"mission04.mis", N_("Лаборатория"),
     N_("Красные окопались за башнями. Лаборатория базы открыта:\n"
        "дальность огня и ремонт башен дадут перевес.\n"
        "Уничтожьте красных до последнего робота и последней башни.")},
    {"mission05.mis", N_("Высота"),
     N_("Перевал держит ничья база на высоте. Кто владеет ею, тот видит всю долину.\n"
        "Возьмите базу и удержите её три дня против налётов красных.")},
    {"mission06.mis", N_("Два фронта"),
     N_("Зелёные вступили в войну на стороне красных. Враги идут с двух сторон.\n"
        "Разбейте зелёных, пока красные не собрали силы, и сохраните главную базу.")},
    {"mission07.mis", N_("Заводы равнины"),
     N_("На большой равнине за рекой стоят заводы гусениц, лазеров и электроники.\n"
        "Красные и зелёные тоже хотят их. Захватите три завода и базу у брода.")},
    {"mission08.mis", N_("Последняя война"),
     N_("Красные, зелёные и жёлтые объединились. Это последняя битва долины.\n"
        "Захватите базы всех трёх сторон и сохраните свою главную базу.")},
};
}  // namespace

// Missions count from 1, so mission 1 is Missions[0]; a number outside the campaign gives null,
// which the caller must test for.
const MissionEntry* FindMission(int n) { return n >= 1 && n <= CampaignMissions ? &Missions[n - 1] : nullptr; }

}  // namespace tv
