// tarvoss-map: builds map sets from recipes, and summarises, draws and checks map sets.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>

#include "check.h"
#include "mapset.h"
#include "overview.h"
#include "probe.h"
#include "recipe.h"
#include "platform/disk_files.h"
#include "world/mission.h"

namespace {

// Turns each "X,Y" text into a pair, in input order. One text that does not yield two integers
// throws and drops the whole list, so a returned list has as many entries as the input.
std::vector<std::pair<int, int>> ParseViews(const std::vector<std::string>& texts) {
    std::vector<std::pair<int, int>> views;
    for (const std::string& t : texts) {
        int x = 0, y = 0;
        if (std::sscanf(t.c_str(), "%d,%d", &x, &y) != 2) throw std::runtime_error("a view is X,Y: " + t);
        views.push_back({x, y});
    }
    return views;
}

// Cuts a block of cells out of a rendered overview. The area counts cells from 1 with both corners
// included, and scale must be the pixels per cell that img was drawn with, since cell numbers
// become pixel offsets through it.
tv::RgbaImage Crop(const tv::RgbaImage& img, const std::string& area, int scale) {
    int x1, y1, x2, y2;
    if (std::sscanf(area.c_str(), "%d,%d,%d,%d", &x1, &y1, &x2, &y2) != 4 || x1 < 1 || y1 < 1 || x2 < x1 || y2 < y1)
        throw std::runtime_error("an area is X1,Y1,X2,Y2: " + area);
    // Only the far corner is clipped to the picture: at scale 4 a width of 400 pixels holds 100
    // cells, so an x2 of 120 becomes 100.
    x2 = std::min(x2, img.width / scale);
    y2 = std::min(y2, img.height / scale);
    // After clipping, a near corner beyond the far one means that the area starts past the right
    // or bottom edge.
    if (x1 > x2 || y1 > y2) throw std::runtime_error("the area lies outside the map: " + area);
    tv::RgbaImage out;
    // The +1 counts both end cells: x 3 to 5 at scale 4 gives 3 * 4 = 12 pixels.
    out.width = (x2 - x1 + 1) * scale;
    out.height = (y2 - y1 + 1) * scale;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    // Copies row by row, because a source row is longer than an output row unless the area spans
    // the full width. With x1 = 3 and scale 4, each copy starts 8 pixels, or 32 bytes, into the
    // source row.
    for (int y = 0; y < out.height; ++y)
        std::copy_n(&img.rgba[(size_t((y1 - 1) * scale + y) * img.width + size_t((x1 - 1) * scale)) * 4], size_t(out.width) * 4,
                    &out.rgba[size_t(y) * out.width * 4]);
    return out;
}

// Prints the problems to stderr and returns the exit code for main: 0 for an empty list, otherwise
// 1.
int Report(const std::string& what, const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::cerr << what << ": " << p << "\n";
    if (!problems.empty()) {
        // A count of 200 or more is shown as a lower bound, such as "200+".
        std::cerr << what << ": " << problems.size() << (problems.size() >= 200 ? "+" : "") << " problems\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"tarvoss-map: map sets of Tarvoss"};
    app.require_subcommand(1);

    // The subcommands share these variables, as with mapPath in four of them. This works because
    // exactly one subcommand is accepted per run.
    std::string recipePath, outDir = ".", pngPath, mapPath;
    // Zero stands for "not given" and lets defaultScale choose.
    int scale = 0;
    bool check = false, anyKinds = false;
    std::vector<std::string> viewTexts;
    std::string areaText;

    CLI::App* build = app.add_subcommand("build", "build the map set of a recipe");
    build->add_option("recipe", recipePath, "recipe (JSON)")->required();
    build->add_option("-o,--out", outDir, "folder for the map files");
    build->add_flag("--check", check, "check the map after building it");
    build->add_option("--png", pngPath, "also write the overview picture");
    build->add_option("--scale", scale, "pixels per cell of the picture");

    CLI::App* info = app.add_subcommand("info", "summary of a map set");
    info->add_option("map", mapPath, "terrain file of the set")->required();

    CLI::App* render = app.add_subcommand("render", "overview picture of a map set");
    render->add_option("map", mapPath, "terrain file of the set")->required();
    render->add_option("-o,--out", pngPath, "PNG file")->required();
    render->add_option("--scale", scale, "pixels per cell, 1 .. 16 (default: by map size)");
    render->add_option("--view", viewTexts, "outline the screen of view X,Y");
    render->add_option("--area", areaText, "draw only the cells X1,Y1,X2,Y2");
    std::string sketchView;
    render->add_option("--sketch", sketchView, "instead a rough sketch of the screen at view X,Y");

    CLI::App* checkCmd = app.add_subcommand("check", "check a map set");
    checkCmd->add_option("map", mapPath, "terrain file of the set")->required();
    checkCmd->add_flag("--any-kinds", anyKinds, "do not ask for a factory of every kind");

    int walkFactories = 4, walkBases = 2;
    CLI::App* walk = app.add_subcommand("walk", "walk from every base to its nearest goals as the robots move");
    walk->add_option("map", mapPath, "terrain file of the set")->required();
    walk->add_option("--factories", walkFactories, "nearest enemy factories per base");
    walk->add_option("--bases", walkBases, "nearest enemy bases per base");

    // On a usage error or a help request this macro returns from main with the exit code of CLI11,
    // so nothing below runs.
    CLI11_PARSE(app, argc, argv);

    // A mission map's .inf is read as the game reads it and its goals checked against the map.
    auto missionProblems = [](const std::string& map, const tv::Viewer& w) {
        std::vector<std::string> out;
        const std::filesystem::path p(map);
        // A bare file name has an empty parent path, which is replaced by the current folder.
        tv::DiskFiles files(p.has_parent_path() ? p.parent_path() : std::filesystem::path("."));
        const std::string name = p.filename().string();
        // The suffix is appended to the whole file name, extension included. A map without this
        // file has no mission and gives no problems.
        if (!files.Exists(name + ".inf")) return out;
        const std::vector<uint8_t> bytes = files.ReadAll(name + ".inf", tv::MaxInfoBytes);
        const std::string text(bytes.begin(), bytes.end());
        if (text.find("[mission]") == std::string::npos) return out;
        tv::MissionInfo m;
        std::string error;
        // CheckMission runs only on a mission that parsed, so at most one problem is added, with
        // the text of whichever step failed.
        if (!tv::ParseMission(text, m, error) || !tv::CheckMission(*w.game, m, error)) out.push_back("mission: " + error);
        return out;
    };

    // A given scale is capped at 16. Otherwise the longer side decides: 125 cells at 4 and 250
    // cells at 2 both come to 500 pixels, and larger maps get 1.
    auto defaultScale = [&](const tv::Viewer& w) {
        if (scale > 0) return std::min(scale, 16);
        int size = std::max(w.game->MapMaxX, w.game->MapMaxY);
        return size <= 125 ? 4 : size <= 250 ? 2 : 1;
    };
    try {
        // Handled before the load below, because build takes a recipe and leaves mapPath empty.
        if (*build) {
            tvmap::Recipe r = tvmap::LoadRecipe(recipePath);
            tv::WorldPtr w = tvmap::BuildMap(r, outDir);
            if (!pngPath.empty()) tv::WritePng(pngPath, tvmap::RenderOverview(*w, defaultScale(*w)));
            if (check) {
                // Reads the set back from disk, so that the check covers the stored files and not
                // the world in memory.
                tv::WorldPtr back = tvmap::LoadMapFromDisk(outDir + "/" + r.name);
                tvmap::CheckOptions opt;
                opt.requireAllKinds = r.requireAllKinds;
                std::vector<std::string> problems = tvmap::CheckMap(*back, opt);
                for (std::string& m : missionProblems(outDir + "/" + r.name, *back)) problems.push_back(m);
                return Report(r.name, problems);
            }
            return 0;
        }
        tv::WorldPtr w = tvmap::LoadMapFromDisk(mapPath);
        if (*info) {
            std::cout << mapPath << "\n" << tvmap::MapSummary(*w);
            return 0;
        }
        if (*render) {
            if (!sketchView.empty()) {
                // ParseViews either throws or returns one pair here, so front() is valid.
                auto v = ParseViews({sketchView}).front();
                tv::WritePng(pngPath, tvmap::RenderViewSketch(*w, v.first, v.second));
                return 0;
            }
            tv::RgbaImage img = tvmap::RenderOverview(*w, defaultScale(*w), ParseViews(viewTexts));
            // Crop must get the same scale as the rendering above; both calls compute it from the
            // same world and option.
            if (!areaText.empty()) img = Crop(img, areaText, defaultScale(*w));
            tv::WritePng(pngPath, img);
            return 0;
        }
        if (*walk) {
            std::vector<std::string> stuck = tvmap::WalkSurvey(*w, walkFactories, walkBases);
            for (const std::string& s : stuck) std::cout << s << "\n";
            std::cout << mapPath << ": " << stuck.size() << " walks do not arrive\n";
            return stuck.empty() ? 0 : 1;
        }
        if (*checkCmd) {
            tvmap::CheckOptions opt;
            opt.requireAllKinds = !anyKinds;
            std::vector<std::string> problems = tvmap::CheckMap(*w, opt);
            for (std::string& m : missionProblems(mapPath, *w)) problems.push_back(m);
            int rc = Report(mapPath, problems);
            if (rc == 0) std::cout << mapPath << ": ok\n";
            return rc;
        }
    } catch (const std::exception& e) {
        // Exit code 2 marks a run that broke off, distinct from 1 for a map with problems or walks
        // that do not arrive.
        std::cerr << "tarvoss-map: " << e.what() << "\n";
        return 2;
    }
    return 0;
}
