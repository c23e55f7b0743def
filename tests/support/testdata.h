// A small, complete data folder for tests: fixture image lists with the real item counts and
// sizes (solid colours, tiny crop boxes), a wave list of 18 short sounds, short MP3 tracks and a
// demonstration map with a road network.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "formats/dxg.h"
#include "world/world.h"

namespace tv::test {

struct ListSpec {
    const char* file;
    int count, width, height;
};
extern const std::vector<ListSpec> FixtureLists;

// A fresh folder under the system temp folder, removed by the destructor.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// An image list of `count` items of the given size, item i a solid 2x2 block of colour i + 1 at
// the picture's top-left corner.
std::vector<Image> FixtureList(int count, int width, int height);
// An MP3 of `ms` milliseconds of a quiet tone.
std::vector<uint8_t> EncodeTestMp3(int ms);
void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes);
// The demonstration world written by MakeDataFolder: roads along x = 10 and y = 10, one base.
void FillDemoWorld(Viewer& w);
// Writes everything start-up reads into `folder`.
void MakeDataFolder(const std::filesystem::path& folder);
// A compiled catalogue as msgfmt writes it (header entry first, entries sorted, each string
// followed by a NUL, no hash table), in little- or big-endian words. `entries` are msgid, msgstr.
std::vector<uint8_t> MoFile(std::vector<std::pair<std::string, std::string>> entries, bool bigEndian = false,
                            const std::string& header = "Content-Type: text/plain; charset=UTF-8\n");

// The game's own data folder, made by a build with TV_BUILD_DATA on; a build without it is given
// that folder with -DTV_DATA_DIR.
std::string BuiltDataFolder();

}  // namespace tv::test
