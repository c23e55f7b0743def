// Unpacking a list to PNG files and packing them back must give the same list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "sheet.h"

namespace {

std::vector<tv::Image> Sample() {
    std::vector<tv::Image> items;
    std::vector<uint16_t> a(30 * 20, 0xF81F);
    for (int y = 5; y < 12; ++y)
        for (int x = 3; x < 25; ++x) a[size_t(y) * 30 + x] = uint16_t(x * 2047 + y * 31);
    items.push_back(tv::MakeImage("patch", 30, 20, a));
    items.push_back(tv::MakeImage("empty", 8, 8, std::vector<uint16_t>(64, 0xF81F)));
    std::vector<uint16_t> b(4 * 3, 0x0000);
    b[5] = 0xF800;
    items.push_back(tv::MakeImage("opaque", 4, 3, b, 0xF81F, false));
    return items;
}

TEST(DxgTool, UnpackThenPackGivesTheSameBytes) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("tv_dxg_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto items = Sample();
    tv::dxgtool::Unpack(items, dir.string());
    EXPECT_TRUE(fs::exists(dir / "0000.png"));
    EXPECT_TRUE(fs::exists(dir / "0002.png"));
    EXPECT_EQ(tv::EncodeImageList(tv::dxgtool::Pack(dir.string())), tv::EncodeImageList(items));
    // Without the manifest the files alone still pack, in number order, as keyed pictures.
    fs::remove(dir / "list.json");
    auto bare = tv::dxgtool::Pack(dir.string());
    ASSERT_EQ(bare.size(), 3u);
    EXPECT_EQ(bare[0].pixels, items[0].pixels);
    EXPECT_EQ(bare[1].cropW, 0);
    // A gap in the numbering is refused rather than shifting every later item.
    fs::remove(dir / "0001.png");
    EXPECT_THROW(tv::dxgtool::Pack(dir.string()), std::runtime_error);
    fs::remove_all(dir);
}

TEST(DxgTool, ListLinesStartWithNumberAndSize) {
    auto lines = tv::dxgtool::ListLines(Sample());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("0  30x20  crop 3,5 22x7", 0), 0u) << lines[0];
    EXPECT_EQ(lines[2].rfind("2  4x3", 0), 0u) << lines[2];
}

TEST(DxgTool, ContactSheetScalesLargeItemsDown) {
    std::vector<tv::Image> big = {tv::MakeImage("big", 800, 600, std::vector<uint16_t>(800 * 600, 0x1234))};
    tv::dxgtool::SheetOptions opt;
    opt.maxCell = 200;
    tv::RgbaImage s = tv::dxgtool::ContactSheet(big, opt);
    EXPECT_LE(s.width, 220);
    EXPECT_LE(s.height, 220);
}

}  // namespace
