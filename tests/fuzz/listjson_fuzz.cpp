// libFuzzer target: any text as the list.json that `tarvoss-dxg pack` reads, over a folder with
// two item pictures, a sub-folder and a picture beside the folder that no list may reach.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "sheet.h"

namespace {

std::filesystem::path Folder() {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("tv_fuzz_listjson_" + std::to_string(::getpid()));
    fs::path dir = root / "items";
    fs::create_directories(dir / "sub");
    std::vector<tv::Image> items = {tv::MakeImage("a", 3, 2, {1, 2, 0xF81F, 4, 5, 6}),
                                    tv::MakeImage("b", 1, 1, {0xF81F})};
    tv::dxgtool::Unpack(items, dir.string());
    fs::remove(dir / "list.json");
    fs::copy_file(dir / "0000.png", root / "outside.png", fs::copy_options::overwrite_existing);
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = Folder().string();
    try {
        std::vector<tv::Image> items = tv::dxgtool::PackList(folder, std::string(reinterpret_cast<const char*>(data), size));
        tv::EncodeImageList(items);
    } catch (const std::exception&) {
    }
    return 0;
}
