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
// Bounds for ReadAll by the kind of file: far above anything the game ships, far below what
// would exhaust memory.
constexpr size_t MaxListBytes = size_t{256} << 20;   // image and wave lists
constexpr size_t MaxTrackBytes = size_t{128} << 20;  // music tracks
constexpr size_t MaxInfoBytes = size_t{1} << 20;     // map information (.inf), the list of languages
constexpr size_t MaxCatalogueBytes = size_t{16} << 20;  // a compiled message catalogue (.mo)

// ReadAll is called from several threads at once: start-up reads its lists on threads.
struct Files {
    virtual ~Files() = default;
    // The whole of a regular file of at most `limit` bytes; a larger one, a pipe or a device is
    // refused with the file's name.
    virtual std::vector<uint8_t> ReadAll(const std::string& name, size_t limit) = 0;
    // Exactly `size` bytes from the start of the file.
    virtual std::vector<uint8_t> ReadBlock(const std::string& name, size_t size) = 0;
    virtual bool Exists(const std::string& name) = 0;
    // File names matching a mask such as "*.map", case-insensitive, sorted.
    virtual std::vector<std::string> List(const std::string& mask) = 0;
};

}  // namespace tv
