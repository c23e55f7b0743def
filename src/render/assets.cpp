#include "render/assets.h"

#include "platform/platform.h"

namespace tv {

void LoadImageList(Viewer& w, int n, const std::string& file) {
    if (!w.assets || n < 1 || n > ImageListCount) throw GameError("File not found");
    std::vector<uint8_t> bytes = w.platform->files->ReadAll(file, MaxListBytes);
    try {
        w.assets->lists[n] = DecodeImageList(bytes);
        w.assets->files[n] = file;
    } catch (const GameError& e) {
        throw GameError(file + ": " + e.what());
    }
}

}  // namespace tv
