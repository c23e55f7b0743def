#include "app/app.h"

#include <algorithm>
#include <exception>
#include <future>
#include <optional>
#include <vector>

#include "audio/audio.h"
#include "formats/dxg.h"
#include "platform/platform.h"
#include "render/assets.h"
#include "sim/sim.h"
#include "ui/ui.h"
#include "world/mapfiles.h"
#include "world/texts.h"

namespace tv {

namespace {

struct UpgradeStart {
    int avail, credits, electronics, biochips, text;
};
constexpr UpgradeStart UpgradeStartValues[UpgradeRows] = {
    {1, 500, 1, 1, 1},     {1, 1000, 2, 1, 2},    {2, 3000, 4, 2, 5},    {2, 2000, 3, 1, 6},
    {1, 3000, 3, 2, 3},    {2, 10000, 20, 10, 7}, {1, 5000, 5, 5, 4},    {2, 12000, 5, 5, 8},
    {1, 25000, 8, 12, 9},  {2, 50000, 40, 30, 10}, {2, 3000, 2, 5, 11},  {2, 3500, 4, 3, 12},
    {1, 7500, 5, 20, 13},  {2, 15000, 20, 20, 14}, {1, 2500, 2, 1, 15},  {1, 7500, 10, 4, 16},
    {2, 7500, 4, 4, 17},   {2, 10000, 5, 5, 18},  {2, 13000, 5, 5, 19},  {1, 4000, 15, 20, 20},
};
constexpr int StartPrices[PartKinds] = {850, 450, 1200, 2000, 200, 500, 400, 1000, 2000, 5000, 400, 9000};
constexpr int StartStock[StockFields] = {300000, 300, 200, 1000, 1000, 500, 200, 300, 100, 90, 10, 500, 400};

// The image lists as the form numbers them; list 2 stays empty.
struct ListFile {
    int list;
    const char* file;
};
constexpr ListFile StartupLists[] = {
    {ListLand, "land.dxg"},     {ListFoot, "foot2.dxg"},        {ListGun, "GUN.dxg"},
    {ListWater, "woter.dxg"},   {ListObjects, "objesk.dxg"},    {ListIcons, "ico.dxg"},
    {ListShots, "fires1.dxg"},  {ListBooms, "boom1.dxg"},       {ListColours, "colors.dxg"},
    {ListAnimObjects, "anim_objesk.dxg"}, {ListFlags, "flag.dxg"}, {ListMenu, "menu.dxg"},
    {ListCars, "car.dxg"},
};

constexpr const char* WaveFile = "wavelist1.dxg";

// A list read and unpacked on a thread of its own; a failed read is kept apart from a failed
// unpacking, whose message names the file.
template <typename Items>
struct Unpacked {
    Items items;
    std::exception_ptr readError;
};

template <typename Items, typename Decode>
std::future<Unpacked<Items>> ReadAndUnpack(Files& files, const char* file, Decode decode) {
    return std::async(std::launch::async | std::launch::deferred, [&files, file, decode] {
        std::vector<uint8_t> bytes;
        try {
            bytes = files.ReadAll(file, MaxListBytes);
        } catch (...) {
            return Unpacked<Items>{{}, std::current_exception()};
        }
        return Unpacked<Items>{decode(bytes), nullptr};
    });
}

// Step 14, begun when start-up begins: every list is read and unpacked on its own thread while
// the earlier steps run. Nothing reaches the world before FinishStartupLists, which hands the
// lists over (or throws the first error) in the form's order, so a failing list, or a failing
// earlier step, leaves the same state and message as loading one list after another. Decoding is
// pure, so the lists come out the same whichever thread finishes first. Where no thread can be
// had, the library runs the work at the hand-over instead. Destroyed unfinished (an earlier step
// failed), the futures wait for their threads.
struct StartupListsUnderway {
    std::optional<std::future<Unpacked<std::vector<Sound>>>> waves;
    std::vector<std::future<Unpacked<ImageList>>> images;
};

StartupListsUnderway BeginStartupLists(Viewer& w) {
    StartupListsUnderway u;
    if (!w.assets) return u;
    Files& files = *w.platform->files;
    u.waves = ReadAndUnpack<std::vector<Sound>>(files, WaveFile, DecodeWaveList);
    for (const ListFile& lf : StartupLists) u.images.push_back(ReadAndUnpack<ImageList>(files, lf.file, DecodeImageList));
    return u;
}

void FinishStartupLists(Viewer& w, StartupListsUnderway& u) {
    if (!u.waves) {
        // The error of the first list, as loading them one by one gives it.
        LoadWaveList(w, WaveFile);
        for (const ListFile& lf : StartupLists) LoadImageList(w, lf.list, lf.file);
        return;
    }
    // Every started thread is waited for before anything is thrown.
    std::vector<std::exception_ptr> errors(u.images.size() + 1);
    Unpacked<std::vector<Sound>> sounds;
    std::vector<Unpacked<ImageList>> lists(u.images.size());
    try {
        sounds = u.waves->get();
    } catch (...) {
        errors[0] = std::current_exception();
    }
    for (size_t i = 0; i < u.images.size(); ++i) {
        try {
            lists[i] = u.images[i].get();
        } catch (...) {
            errors[i + 1] = std::current_exception();
        }
    }
    auto rethrow = [](const std::exception_ptr& unpacking, const std::exception_ptr& reading, const std::string& file) {
        if (reading) std::rethrow_exception(reading);
        if (!unpacking) return;
        try {
            std::rethrow_exception(unpacking);
        } catch (const GameError& g) {
            throw GameError(file + ": " + g.what());
        }
    };
    rethrow(errors[0], sounds.readError, WaveFile);
    w.platform->waves->Load(std::move(sounds.items));
    for (size_t i = 0; i < lists.size(); ++i) {
        rethrow(errors[i + 1], lists[i].readError, StartupLists[i].file);
        w.assets->lists[StartupLists[i].list] = std::move(lists[i].items);
        w.assets->files[StartupLists[i].list] = StartupLists[i].file;
    }
}

}  // namespace

bool StartLanguage(Viewer& w, Files& files, const std::string& lang, const std::string& locale, std::string& err) {
    std::string problem;
    const std::vector<std::string> offered = OfferedLanguages(files, &problem);
    if (!lang.empty() && std::find(offered.begin(), offered.end(), lang) == offered.end()) {
        err = "no language \"" + lang + "\" in the data folder; it offers:";
        for (const std::string& c : offered) err += " " + c;
        if (!problem.empty()) err += " (" + problem + ")";
        return false;
    }
    const std::string code = lang.empty() ? locale : lang;
    if (!SetLanguage(w, files, code.empty() ? std::string(SourceLanguage) : code, err))
        err += "; the texts stay Russian";
    if (!problem.empty()) err = err.empty() ? problem : problem + "; " + err;
    return true;
}

void ResetUpgradeTable(Viewer& w) {
    for (int r = 1; r <= UpgradeRows; ++r) {
        const UpgradeStart& s = UpgradeStartValues[r - 1];
        w.game->UpgradeTable[r][UpgAvail] = s.avail;
        w.game->UpgradeTable[r][UpgCredits] = s.credits;
        w.game->UpgradeTable[r][UpgElectronics] = s.electronics;
        w.game->UpgradeTable[r][UpgBiochips] = s.biochips;
        w.game->UpgradeTable[r][UpgText] = s.text;
    }
}

void ResetPartPrices(Viewer& w) {
    for (int s = 1; s <= SideCount; ++s)
        for (int k = 1; k <= PartKinds; ++k) w.game->PartPrice[s][k] = StartPrices[k - 1];
}

void ResetSideStock(Viewer& w) {
    for (int s = 1; s <= SideCount; ++s)
        for (int n = 1; n <= StockFields; ++n) w.game->SideStock[s][n] = StartStock[n - 1];
}

void InitSettings(Viewer& w) {
    w.MusicOn = 1;
    w.EffectsOn = 1;
    w.CarsOn = 1;
    w.AutosaveMode = AutosaveEvery::Day;
    w.VersionLabel = "1.0 demo";
}

void FormCreate(Viewer& w) {
    StartupListsUnderway lists = BeginStartupLists(w);
    InitSettings(w);
    // 1. Opening music
    PlayOpeningTrack(w);
    // 2.
    w.game->MapMaxX = 500;
    w.game->MapMaxY = 500;
    // 3. The map list: every "*.map" file of the working folder.
    ReadMapList(w);
    // 4. and 5.: the hidden system cursor and the window geometry belong to the platform layer.
    w.platform->display->SetTitle("Tarvoss");
    // 6. to 10.
    w.ViewX = 2;
    w.ViewY = 2;
    w.GameState = IntroScreen;
    w.PanelTable[BasePanel][PanelPos] = -900;
    w.PanelTable[OrdersPanel][PanelPos] = 840;
    w.PanelTable[ResearchPanel][PanelPos] = -600;
    w.PanelTable[HudBarPanel][PanelPos] = 800;
    w.PanelTable[UnitInfoPanel][PanelPos] = -200;
    w.PanelTable[RadarPanel][PanelPos] = 800;
    w.PanelTable[StatisticsPanel][PanelPos] = 800;
    w.SelectedIndex = 0;
    w.game->Weekday = 1;
    w.Difficulty = 1;
    w.StartUpgrades = 1;
    w.StartResources = 2;
    w.SkinChoice = 1;
    // Until a menu records where it was opened from, both go back to the map view.
    w.ResumeScreen = MapView;
    w.OptionsReturn = MapView;
    // 11. The demonstration map
    LoadMapSet(*w.game, *w.platform->files, "demo_map");
    // 12.
    for (int s = 1; s <= SideCount; ++s)
        for (int r = 1; r <= UpgradeRows; ++r) w.game->UpgradeFlags[s][r] = 1;
    // 13.
    w.ViewX = 89;
    w.ViewY = 59;
    w.FadeLevel = 255;
    // 14. The wave list, then the image lists
    FinishStartupLists(w, lists);
    // 15. to 17.
    ResetUpgradeTable(w);
    ResetPartPrices(w);
    ResetSideStock(w);
    // 18., 19.
    BlockObjectCells(*w.game);
    PlaceCars(w);
    // 20. The display mode
    w.platform->display->Initialise();
}

}  // namespace tv
