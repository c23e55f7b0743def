#include "mapset.h"

#include <filesystem>

#include "generate.h"
#include "platform/disk_files.h"
#include "world/mapfiles.h"

namespace tvmap {

tv::WorldPtr LoadMapFromDisk(const std::string& path) {
    std::filesystem::path p(path);
    std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    tv::DiskFiles files(folder);
    tv::WorldPtr w = tv::NewWorld();
    w->game->MapMaxX = w->game->MapMaxY = tv::MapSize;
    std::string name = p.filename().string();
    tv::LoadMapSet(*w->game, files, name);
    tv::LoadMapInfo(*w->game, files, name);
    return w;
}

tv::WorldPtr BuildMap(const Recipe& r, const std::string& folder) {
    tv::WorldPtr w = tv::NewWorld();
    GenerateMap(r, *w);
    std::filesystem::create_directories(folder);
    tv::WriteMapSet(*w->game, (std::filesystem::path(folder) / r.name).string(), r.info);
    return w;
}

}  // namespace tvmap
