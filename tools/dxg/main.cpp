// tarvoss-dxg: look into and change the game's image lists with ordinary picture tools.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "sheet.h"

namespace {

// Bigger than any list the game reads can be packed into.
constexpr uintmax_t MaxListFile = 600u << 20;

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw std::runtime_error(path + " is not a regular file");
    // When the size cannot be read, file_size sets ec and returns the largest uintmax_t, so such a
    // file is refused here too, before a byte is loaded.
    if (std::filesystem::file_size(path, ec) > MaxListFile) throw std::runtime_error(path + " is larger than 600 MB");
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"List, view, unpack and pack .dxg image lists"};
    app.require_subcommand(1);
    // Shared by the subcommands: require_subcommand(1) lets a run have exactly one, so only that
    // one fills them. FILE is the input of list, sheet and unpack but the output of pack.
    std::string file, out, folder;
    tv::dxgtool::SheetOptions opt;

    auto* list = app.add_subcommand("list", "One line per item: number, size, crop box, key, name");
    list->add_option("FILE", file, "Image list")->required();

    auto* sheet = app.add_subcommand("sheet", "Contact sheet PNG with item numbers");
    sheet->add_option("FILE", file, "Image list")->required();
    sheet->add_option("PNG", out, "Picture to write")->required();
    sheet->add_option("--columns", opt.columns, "Items per row");
    sheet->add_option("--max-cell", opt.maxCell, "Scale items down to fit this many pixels");
    sheet->add_option("--first", opt.first, "First item");
    // A zoom above 1 replaces the scale that --max-cell gives; the two are not multiplied.
    sheet->add_option("--zoom", opt.zoom, "Enlarge every item this many times");
    sheet->add_flag("--trim", opt.trim, "Show only the box that holds all the shown pixels");
    sheet->add_option("--count", opt.count, "Number of items");

    auto* unpack = app.add_subcommand("unpack", "Every item to NNNN.png plus list.json");
    unpack->add_option("FILE", file, "Image list")->required();
    unpack->add_option("FOLDER", folder, "Folder to write")->required();

    auto* pack = app.add_subcommand("pack", "A folder of NNNN.png (and list.json) back into a list");
    pack->add_option("FOLDER", folder, "Folder to read")->required();
    pack->add_option("FILE", file, "Image list to write")->required();

    // The macro returns from main itself after a parse error or --help, so the code below runs
    // only with the required arguments present.
    CLI11_PARSE(app, argc, argv);
    try {
        // pack is handled first because its FILE need not exist yet; the other three decode it.
        if (*pack) {
            // The list is built in full before the output is opened. Opening truncates, so a
            // folder that fails to pack leaves an existing file as it was.
            std::vector<uint8_t> bytes = tv::EncodeImageList(tv::dxgtool::Pack(folder));
            std::ofstream f(file, std::ios::binary);
            f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            // A failed open leaves the stream in its failed state and makes write do nothing, so
            // this one test reports it too.
            if (!f) throw std::runtime_error("cannot write " + file);
            return 0;
        }
        std::vector<tv::Image> items = tv::DecodeImageList(ReadFile(file));
        if (*list) {
            for (const std::string& l : tv::dxgtool::ListLines(items)) std::printf("%s\n", l.c_str());
        } else if (*sheet) {
            tv::WritePng(out, tv::dxgtool::ContactSheet(items, opt));
        } else if (*unpack) {
            tv::dxgtool::Unpack(items, folder);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvoss-dxg: %s\n", e.what());
        return 1;
    }
    return 0;
}
