// The working folder as the game reads it. On its own so that the world, which loads map files
// through it, needs nothing else of the seam.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/basics.h"

namespace tv {

// Errors throw GameError: "File not found", "Read beyond end of file" or the system's own text.
struct Files {
    virtual ~Files() = default;
    virtual std::vector<uint8_t> ReadAll(const std::string& name) = 0;
    // Exactly `size` bytes from the start of the file.
    virtual std::vector<uint8_t> ReadBlock(const std::string& name, size_t size) = 0;
    virtual bool Exists(const std::string& name) = 0;
    // File names matching a mask such as "*.map", case-insensitive, sorted.
    virtual std::vector<std::string> List(const std::string& mask) = 0;
};

}  // namespace tv
