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

// Keys the game reads (the input component's key assignments)
enum Key : int {
    KeyEsc = 0, KeyTab, Key1, Key2, Key3, KeyF2, KeyEnter, KeyX,
    KeyUp, KeyDown, KeyLeft, KeyRight, KeyK, KeyJ, KeyH, KeyL,
    KeyP, KeyPause, KeySlower, KeyFaster,
    KeyCount
};

// One decoded sound of the wave list.
struct Sound {
    std::string name;
    int rate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
};

}  // namespace tv
