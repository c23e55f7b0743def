// Unpacking a list to PNG files and packing them back must give the same list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "sheet.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder of its own for one test, removed afterwards.
struct Scratch {
    fs::path dir;
    // The process id in the name keeps two test runs at once out of each other's files. Within one
    // process the name alone tells folders apart, so two live Scratch objects need different
    // names.
    explicit Scratch(const std::string& name) : dir(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        // Leftovers of an earlier run with the same process id would otherwise be counted as
        // pictures of this test.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
    void Write(const fs::path& name, const std::string& text) const { std::ofstream(dir / name, std::ios::binary) << text; }
};

// Three items that differ in what can get lost: a keyed picture with a margin, one of nothing but
// key pixels, and one without transparency. Tests rely on their order and numbers.
std::vector<tv::Image> Sample() {
    std::vector<tv::Image> items;
    std::vector<uint16_t> a(30 * 20, 0xF81F);
    // Fills x 3 to 24 and y 5 to 11, which is the crop 3,5 22x7 expected further down. The values
    // run from 6296 to 49469, so none equals the key 0xF81F (63519) and punches a hole in the
    // block.
    for (int y = 5; y < 12; ++y)
        for (int x = 3; x < 25; ++x) a[size_t(y) * 30 + x] = uint16_t(x * 2047 + y * 31);
    items.push_back(tv::MakeImage("patch", 30, 20, a));
    items.push_back(tv::MakeImage("empty", 8, 8, std::vector<uint16_t>(64, 0xF81F)));
    std::vector<uint16_t> b(4 * 3, 0x0000);
    // Index 5 is x 1, y 1 in a row of 4.
    b[5] = 0xF800;
    items.push_back(tv::MakeImage("opaque", 4, 3, b, 0xF81F, false));
    return items;
}

// The steps build on one folder: first complete, then without list.json, then with a picture
// missing as well.
TEST(DxgTool, UnpackThenPackGivesTheSameBytes) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tv_dxg_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto items = Sample();
    tv::dxgtool::Unpack(items, dir.string());
    EXPECT_TRUE(fs::exists(dir / "0000.png"));
    EXPECT_TRUE(fs::exists(dir / "0002.png"));
    // Comparing the encoded lists covers everything the encoding holds in one go, not just the
    // pixels.
    EXPECT_EQ(tv::EncodeImageList(tv::dxgtool::Pack(dir.string())), tv::EncodeImageList(items));
    // Without the manifest the files alone still pack, in number order, as keyed pictures.
    fs::remove(dir / "list.json");
    // Names and the opaque flag of item 2 went with the list, so from here single fields are
    // compared instead of encoded bytes.
    auto bare = tv::dxgtool::Pack(dir.string());
    ASSERT_EQ(bare.size(), 3u);
    EXPECT_EQ(bare[0].pixels, items[0].pixels);
    // Item 1 is all key pixels, so its crop box is empty although the picture is 8 x 8.
    EXPECT_EQ(bare[1].cropW, 0);
    // A gap in the numbering is refused rather than shifting every later item.
    fs::remove(dir / "0001.png");
    // 0000.png and 0002.png are left, and there is no list to explain the missing number.
    EXPECT_THROW(tv::dxgtool::Pack(dir.string()), std::runtime_error);
    fs::remove_all(dir);
}

TEST(DxgTool, ListLinesStartWithNumberAndSize) {
    auto lines = tv::dxgtool::ListLines(Sample());
    ASSERT_EQ(lines.size(), 3u);
    // rfind with start 0 can match at the front only, so this tests how the line begins.
    EXPECT_EQ(lines[0].rfind("0  30x20  crop 3,5 22x7", 0), 0u) << lines[0];
    EXPECT_EQ(lines[2].rfind("2  4x3", 0), 0u) << lines[2];
}

TEST(DxgTool, ContactSheetScalesLargeItemsDown) {
    std::vector<tv::Image> big = {tv::MakeImage("big", 800, 600, std::vector<uint16_t>(800 * 600, 0x1234))};
    tv::dxgtool::SheetOptions opt;
    opt.maxCell = 200;
    tv::RgbaImage s = tv::dxgtool::ContactSheet(big, opt);
    // At full size the sheet would be at least 800 wide. The 20 pixels above maxCell leave room
    // for the ground and the number.
    EXPECT_LE(s.width, 220);
    EXPECT_LE(s.height, 220);
}

}  // namespace

namespace {

TEST(DxgTool, EmptyItemsShowOnTheSheetAndSurviveUnpackAndPack) {
    std::vector<tv::Image> items = Sample();
    // Put in the middle so that the later items move up: "empty" becomes item 2 and "opaque" item
    // 3.
    items.insert(items.begin() + 1, tv::MakeImage("none", 0, 0, {}));
    // One side of 0 is enough to make an item empty, and the 7 must still come back from the list.
    items.push_back(tv::MakeImage("line", 0, 7, {}));
    tv::RgbaImage sheet = tv::dxgtool::ContactSheet(items, {});
    EXPECT_GT(sheet.width, 0);
    tv::dxgtool::SheetOptions trim;
    trim.trim = true;
    trim.zoom = 3;
    EXPECT_GT(tv::dxgtool::ContactSheet(items, trim).height, 0);

    Scratch s("tv_dxg_empty");
    tv::dxgtool::Unpack(items, s.dir.string());
    // The number stays unused. Here the gap is no error, because list.json accounts for item 1.
    EXPECT_FALSE(fs::exists(s.dir / "0001.png"));
    EXPECT_EQ(tv::EncodeImageList(tv::dxgtool::Pack(s.dir.string())), tv::EncodeImageList(items));
}

TEST(DxgTool, PackRefusesListsThatNameOtherFilesOrCutValues) {
    Scratch s("tv_dxg_hostile");
    tv::dxgtool::Unpack(Sample(), s.dir.string());
    fs::create_directories(s.dir / "sub");
    fs::copy_file(s.dir / "0000.png", s.dir / "sub" / "inner.png");
    // The file outside must exist, or a case could be refused merely because nothing is there to
    // open.
    fs::copy_file(s.dir / "0000.png", s.dir.parent_path() / ("tv_dxg_outside_" + std::to_string(::getpid()) + ".png"),
                  fs::copy_options::overwrite_existing);
    // The link has a plain name, so the name rule lets it pass and the check of where it leads has
    // to catch it.
    fs::create_symlink(s.dir.parent_path() / ("tv_dxg_outside_" + std::to_string(::getpid()) + ".png"), s.dir / "link.png");
    const std::string outside = "../tv_dxg_outside_" + std::to_string(::getpid()) + ".png";
    const std::string longName(70000, 'n');
    // Each case pairs a list with a piece of the reason expected in the exception's text.
    struct Case {
        std::string list, why;
    } cases[] = {
        {R"([{"file": ")" + outside + R"("}])", "plain file name"},
        {R"([{"file": ")" + (s.dir / "0000.png").string() + R"("}])", "plain file name"},
        {R"([{"file": "sub/inner.png"}])", "plain file name"},
        {R"([{"file": "..\\0000.png"}])", "plain file name"},
        {R"([{"file": "link.png"}])", "out of the folder"},
        {R"([{"file": "sub"}])", "not a regular file"},
        {R"([{"file": "0000.png", "key": 65536}])", "\"key\""},
        {R"([{"file": "0000.png", "key": -1}])", "\"key\""},
        {R"([{"file": "0000.png", "key": 1.5}])", "\"key\""},
        {R"([{"file": "0000.png", "transparent": 1}])", "true or false"},
        {R"([{"file": "0000.png", "name": ")" + longName + R"("}])", "65535"},
        {R"([{"width": 0, "height": 5000}])", "\"height\""},
        {R"([{"width": 3, "height": 3}])", "only an empty picture"},
        {R"([{"file": "0000.png", "width": 0, "height": 0}])", "either"},
        {R"({"file": "0000.png"})", "not a list"},
        {R"([{"file": "0000.png"}, 7])", "item 1: not an object"},
    };
    for (const Case& c : cases) {
        try {
            tv::dxgtool::PackList(s.dir.string(), c.list);
            // Reached when nothing was thrown. The cut to 80 characters keeps the 70000-letter
            // name out of the output.
            ADD_FAILURE() << "packed " << c.list.substr(0, 80);
        } catch (const std::runtime_error& e) {
            // Checking the reason keeps a case from passing because some other rule refused it.
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
    // This file lies beside the scratch folder, so the destructor of Scratch does not remove it.
    fs::remove(s.dir.parent_path() / ("tv_dxg_outside_" + std::to_string(::getpid()) + ".png"));
    // The same list with fitting values packs.
    EXPECT_EQ(tv::dxgtool::PackList(s.dir.string(), R"([{"file": "0000.png", "key": 65535, "name": "a"}])").size(), 1u);
}

TEST(DxgTool, WritersRefuseWhatTheReadersWouldRefuse) {
    EXPECT_THROW(tv::EncodeImageList({tv::MakeImage(std::string(65536, 'x'), 1, 1, {0})}), tv::GameError);
    tv::Image wide = tv::MakeImage("wide", 1, 1, {0});
    // Set after MakeImage so that the encoder is the one to meet the bad width.
    wide.width = 5000;
    EXPECT_THROW(tv::EncodeImageList({wide}), tv::GameError);
    tv::Sound slow{"slow", 10, 1, {0, 0}};
    EXPECT_THROW(tv::EncodeWaveList({slow}), tv::GameError);
    // 65535 letters is the longest name that fits; the 65536 above is one too many.
    EXPECT_EQ(tv::DecodeImageList(tv::EncodeImageList({tv::MakeImage(std::string(65535, 'x'), 1, 1, {0})}))[0].name.size(), 65535u);
}

TEST(DxgTool, SheetsBeyondAPictureToolsSizeAreRefused) {
    std::vector<tv::Image> many(3000, tv::MakeImage("dot", 40, 40, std::vector<uint16_t>(1600, 1)));
    tv::dxgtool::SheetOptions opt;
    // One column of 3000 items, each 40 high, needs at least 120000 pixels of height.
    opt.columns = 1;
    EXPECT_THROW(tv::dxgtool::ContactSheet(many, opt), std::runtime_error);
    opt.columns = 0;
    opt.zoom = 1000000;
    EXPECT_THROW(tv::dxgtool::ContactSheet(many, opt), std::runtime_error);
    opt = {};
    opt.first = 5;
    // first + count would overflow an int, so the range has to be cut to the 2995 items left after
    // the first five.
    opt.count = 2147483647;  // to the end, not past it
    EXPECT_GT(tv::dxgtool::ContactSheet(many, opt).width, 0);
}

}  // namespace
