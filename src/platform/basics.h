// The few names every layer shares: the screen size, the keys the game reads, the error type,
// and one decoded sound. Kept apart from the seam so that the world can use them without it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv {

constexpr int ScreenW = 800;
constexpr int ScreenH = 600;

// An error of a file or device: ends the running sequence; the error report shows its text.
struct GameError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The game's keys: what a key does, whichever keys of the keyboard the player binds to it
// (platform/keyboard.h). The numbers are bits of a held set; new ones go before KeyCount.
enum Key : int {
    KeyEsc = 0,  // the in-game menu, and back
    KeyTab, Key1, Key2, Key3,  // the developer views
    KeyUp, KeyDown, KeyLeft, KeyRight,  // the view scrolls as at that edge of the screen
    KeyPause,
    KeyNextBase, KeyNextRobot,  // the view jumps to the player's next base, next robot
    KeyHelp,        // the keys in force, over any screen
    KeyScreenshot,  // a picture of the screen into the player's pictures
    KeySlower, KeyFaster,  // the world slower, faster
    KeyCount
};

// Each game key has up to two keys of the keyboard (the arrows and the keypad's 8, 2, 4, 6), by
// scancode (platform/keyboard.h, where the names are); 0 for an empty place.
constexpr int KeysPerAction = 2;
struct KeyBindings {
    int16_t keys[KeyCount][KeysPerAction];
    bool operator==(const KeyBindings&) const = default;
};
// The keys the game has always read, and B, R, F1 and F12 for the new ones.
const KeyBindings& DefaultKeyBindings();

// One decoded sound of the wave list.
struct Sound {
    std::string name;
    int rate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
};

}  // namespace tv
