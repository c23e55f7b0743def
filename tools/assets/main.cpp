// tarvoss-assets: writes every image list of the game into the data folder.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app_icon.h"
#include "lists.h"

int main(int argc, char** argv) {
    CLI::App app{"Builds the game's image lists (.dxg) into a folder"};
    std::string out = "data";
    std::vector<std::string> only;
    // hardware_concurrency may return 0 when the count is unknown, so the default is held between
    // 1 and 8: 0 gives 1, 16 gives 8.
    int threads = std::min(8, std::max(1, int(std::thread::hardware_concurrency())));
    app.add_option("-o,--out", out, "Folder to write into")->required();
    app.add_option("-j,--jobs", threads, "Threads over independent items");
    app.add_option("--only", only, "Build only these lists (file names; \"icons\" for the program's icons)");
    // Returns from main by itself on --help or a bad option.
    CLI11_PARSE(app, argc, argv);
    // The clamp above covers only the default; -j can still bring in zero or a negative number.
    if (threads < 1) threads = 1;
    auto t0 = std::chrono::steady_clock::now();
    for (const art::ListSpec& l : art::AllLists()) {
        // Names must match in full, extension included. "icons" equals no list name, so --only
        // icons passes over every list here.
        if (!only.empty() && std::find(only.begin(), only.end(), l.file) == only.end()) continue;
        auto t1 = std::chrono::steady_clock::now();
        // The bytes are complete before the output file is opened, so a build that throws leaves
        // that list's earlier file untouched. Lists already written stay.
        std::vector<uint8_t> bytes;
        size_t count = 0;
        try {
            art::Items items = l.build(threads);
            count = items.size();
            bytes = tv::EncodeImageList(items);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tarvoss-assets: %s: %s\n", l.file, e.what());
            return 1;
        }
        std::string path = out + "/" + l.file;
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f) {
            std::fprintf(stderr, "tarvoss-assets: cannot write %s\n", path.c_str());
            return 1;
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        std::printf("[assets] %-16s %4zu items %8zu bytes %6.2f s\n", l.file, count, bytes.size(), s);
        // Shows each line at once even when stdout is a pipe, as a list can take seconds.
        std::fflush(stdout);
    }
    if (only.empty() || std::find(only.begin(), only.end(), "icons") != only.end()) {
        try {
            std::filesystem::create_directories(out + "/icons");
            std::vector<tv::RgbaImage> icons = art::BuildAppIcons();
            // Image i is named after size i, so BuildAppIcons and AppIconSizes must keep the same
            // order.
            for (size_t i = 0; i < icons.size(); ++i)
                tv::WritePng(out + "/icons/tarvoss-" + std::to_string(art::AppIconSizes()[i]) + ".png", icons[i]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tarvoss-assets: icons: %s\n", e.what());
            return 1;
        }
        std::printf("[assets] icons            %4zu sizes\n", art::AppIconSizes().size());
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("[assets] done in %.2f s on %d threads\n", s, threads);
    return 0;
}
