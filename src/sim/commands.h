// What a player does to the game: a command is a small value (side, kind, arguments) that the
// game applies itself. The interface only reads the game and issues commands, so a game can be
// recorded, replayed or shared by replaying its commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/sim.h"
#include "world/world.h"

namespace tv {

enum class CommandKind : uint8_t {
    MountChassis = 1,     // a: chassis 1..4
    MountWeapon = 2,      // a: weapon 1..6
    InstallElectronics = 3,
    InstallBiochip = 4,
    ReleaseRobot = 5,     // a: base
    BuyResearch = 6,      // a: research row
    SetOrder = 7,         // a: robot slot, b: order row of the unit screen (0..7)
    Pause = 8,            // a: 1 stops the world, 0 lets it go on
    LeaveGame = 9,        // the game is over for its players: nothing more decides it
    SetSpeed = 10,        // a: the world's pace, SlowestSpeed..FastestSpeed (0 is 1x)
};
constexpr int CommandKindCount = 10;

struct Command {
    uint8_t side = 0;
    CommandKind kind = CommandKind::MountChassis;
    int32_t a = 0, b = 0;
    friend bool operator==(const Command&, const Command&) = default;
};

// What applying a command came to.
enum class CommandOutcome : uint8_t {
    Done,        // the game changed
    Refused,     // the rules do not allow it now (nothing changed)
    Unaffordable // a purchase the side's resources do not cover (nothing changed)
};

// Applies the command to the game at once, by the rules of the side it names.
CommandOutcome ApplyCommand(Game& g, const Command& c);

// Where a viewer's changes to the game pass on their way when the game is recorded: the log
// applies them itself, in order with everything else the game takes.
class GameLog {
public:
    virtual ~GameLog() = default;
    virtual CommandOutcome Apply(Game& g, const Command& c) = 0;
    virtual GameOutcome Decide(Game& g) = 0;
    virtual void Tick(Game& g) = 0;  // TickStep
};

// ---- The rules behind the commands --------------------------------------------------------------
CommandOutcome MountChassis(Game& g, int side, int chassis);
CommandOutcome MountWeapon(Game& g, int side, int weapon);
CommandOutcome InstallElectronics(Game& g, int side);
CommandOutcome InstallBiochip(Game& g, int side);
CommandOutcome ReleaseRobot(Game& g, int side, int base);
CommandOutcome BuyResearch(Game& g, int side, int row);
CommandOutcome SetOrder(Game& g, int side, int slot, int row);
CommandOutcome SetPaused(Game& g, int on);
// Only where one person plays: the others' timers would not follow.
CommandOutcome SetSpeed(Game& g, int speed);
// The cell before the base's gate holds something, or the base does not exist.
bool BaseEntranceOccupied(const Game& g, int base);

// ---- Encoding ------------------------------------------------------------------------------------
// A command as bytes: [version][kind][side][a][b], a and b as zigzag varints. A reader of another
// version refuses the bytes instead of guessing.
constexpr uint8_t CommandFormatVersion = 1;
constexpr size_t MaxCommandBytes = 3 + 2 * 5;
void EncodeCommand(const Command& c, std::vector<uint8_t>& out);
// Decodes one command at `p` (of `n` bytes); `used` gets its length. False, with a reason in
// `error`, for bytes that are not a whole command of this version with a known kind and side.
bool DecodeCommand(const uint8_t* p, size_t n, Command& c, size_t& used, std::string& error);

}  // namespace tv
