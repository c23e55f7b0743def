#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "platform/silent_media.h"
#include "support/testdata.h"

namespace tv::test::platform {
namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The game's own tracks carry the encoder's info frame, so the header walk answers for them; it
// must give exactly the decoder's length.
TEST(Mp3Length, HeadersGiveTheDecodedLengthOfTheGamesTracks) {
    const std::filesystem::path dir = std::filesystem::path(BuiltDataFolder()) / "mp3";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no built data folder";
    int tracks = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".mp3") continue;
        const auto bytes = ReadAll(e.path());
        ++tracks;
        const int64_t decoded = Mp3LengthMsDecoded(bytes);
        EXPECT_GT(decoded, 0) << e.path();
        EXPECT_EQ(Mp3LengthMs(bytes), decoded) << e.path();
    }
    EXPECT_GT(tracks, 0);
}

// Damaged and untagged streams: whatever the headers say, the answer is the decoder's.
TEST(Mp3Length, DamagedOrUntaggedStreamsGetTheDecodedLength) {
    const std::filesystem::path track = std::filesystem::path(BuiltDataFolder()) / "mp3" / "b1.mp3";
    std::vector<std::vector<uint8_t>> cases;
    cases.push_back(EncodeTestMp3(700));  // no info frame
    cases.push_back({});
    cases.push_back({'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F});  // a tag claiming a huge size
    if (std::filesystem::exists(track)) {
        const auto whole = ReadAll(track);
        cases.push_back({whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)});  // cut short
        auto longer = whole;
        longer.insert(longer.end(), 5000, 0xFF);  // junk after the last frame
        cases.push_back(longer);
        std::mt19937 rng(15);
        for (int i = 0; i < 24; ++i) {  // bytes overwritten at random, in the headers and beyond
            auto damaged = whole;
            const size_t span = i < 8 ? 2000 : damaged.size();
            for (int k = 0; k < 8; ++k) damaged[rng() % span] = uint8_t(rng());
            cases.push_back(damaged);
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Mp3LengthMs(cases[i]), Mp3LengthMsDecoded(cases[i])) << "case " << i;
}

}  // namespace
}  // namespace tv::test::platform
