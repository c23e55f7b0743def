/*
 * Checks that picture and sound lists survive encoding and decoding, and that damaged files end in
 * a GameError. Sample supplies the pictures for the round trip and also the good file that the
 * damage tests alter byte by byte. The header fields are patched by position: kind at 8, count at
 * 12, unpacked size at 16, packed size at 20 and checksum at 24, with the packed data from 28.
 */
#include <gtest/gtest.h>

#include "formats/dxg.h"

namespace tv::test::formats {
namespace {

std::vector<Image> Sample() {
    std::vector<uint16_t> full(30 * 20, 0xF81F);
    // The block covers x 10 to 12 and y 5 to 8. Its values run from 510 to 812 and all differ, so
    // a shifted or swapped pixel shows up in the comparison.
    for (int y = 5; y < 9; ++y)
        for (int x = 10; x < 13; ++x) full[size_t(y) * 30 + x] = uint16_t(y * 100 + x);
    std::vector<Image> items = {MakeImage("ёж", 30, 20, full), MakeImage("empty", 8, 8, std::vector<uint16_t>(64, 0xF81F)),
                                MakeImage("solid", 2, 2, {1, 2, 3, 0xF81F}, 0xF81F, false)};
    return items;
}

TEST(Dxg, PicturesRoundTripCropped) {
    auto items = Sample();
    EXPECT_EQ(items[0].cropX, 10);
    EXPECT_EQ(items[0].cropY, 5);
    EXPECT_EQ(items[0].cropW, 3);
    EXPECT_EQ(items[0].cropH, 4);
    // A picture with nothing but the 0xF81F ground crops to no width at all, and must still come
    // back at its full 8 by 8 size.
    EXPECT_EQ(items[1].cropW, 0);
    EXPECT_EQ(items[2].cropW, 2);
    auto back = DecodeImageList(EncodeImageList(items));
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].name, items[i].name);
        EXPECT_EQ(back[i].width, items[i].width);
        EXPECT_EQ(back[i].transparent, items[i].transparent);
        // Compares the pictures at full size, so the ground cut away by the crop has to be
        // restored as well.
        EXPECT_EQ(FullPixels(back[i]), FullPixels(items[i]));
    }
}

TEST(Dxg, SoundsRoundTrip) {
    Sound s;
    s.name = "Explosion 03.wav";
    s.rate = 44100;
    s.channels = 2;
    // Both ends of the 16-bit range are included to catch a lost sign or a clipped value.
    s.samples = {-32768, 32767, 0, 5};
    auto back = DecodeWaveList(EncodeWaveList({s, Sound{}}));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].name, s.name);
    EXPECT_EQ(back[0].channels, 2);
    EXPECT_EQ(back[0].samples, s.samples);
    EXPECT_TRUE(back[1].samples.empty());
}

TEST(Dxg, DamagedFilesAreRejectedWithAReason) {
    auto good = EncodeImageList(Sample());
    ASSERT_GT(good.size(), 40u);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not an image list"});
    auto magic = good;
    magic[0] = 'X';
    cases.push_back({"magic", magic, "not an image list"});
    auto cut = good;
    cut.pop_back();
    cases.push_back({"truncated", cut, "wrong length"});
    auto flipped = good;
    // The file keeps its length, so the length check passes and the damage in the packed data must
    // be found later.
    flipped.at(good.size() - 3) = uint8_t(flipped.at(good.size() - 3) ^ 0x55);
    cases.push_back({"flipped", flipped, "damaged image list"});
    auto count = good;
    count[12] = 9;  // more items than the payload holds
    cases.push_back({"count", count, "damaged image list"});
    cases.push_back({"sounds", EncodeWaveList({Sound{}}), "holds sounds"});
    // A short file claiming a huge unpacked size or item count is refused before anything is
    // allocated for it (the sanitizer build would notice an allocation of hundreds of megabytes).
    auto claimsRaw = EncodeImageList({});
    // 37 bytes are the 28-byte header and 9 bytes of data. The packed size is set to those 9
    // below, so the lengths agree and the claimed 512 MiB is what gets the file refused.
    claimsRaw.resize(37, 0);
    for (int k = 0; k < 4; ++k) claimsRaw[16 + k] = uint8_t((512u << 20) >> (8 * k));
    for (int k = 0; k < 4; ++k) claimsRaw[20 + k] = uint8_t(uint32_t(claimsRaw.size() - 28) >> (8 * k));
    cases.push_back({"huge size", claimsRaw, "sizes out of range"});
    auto claimsCount = good;
    // 900000 is refused as out of range, while the count of 9 above is plausible and fails only
    // against the contents.
    for (int k = 0; k < 4; ++k) claimsCount[12 + k] = uint8_t(uint32_t(900000) >> (8 * k));
    cases.push_back({"huge count", claimsCount, "sizes out of range"});
    for (const Case& c : cases) {
        try {
            DecodeImageList(c.bytes);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const GameError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
    EXPECT_THROW(DecodeWaveList(good), GameError);
}

TEST(Dxg, RandomCorruptionNeverCrashes) {
    auto good = EncodeImageList(Sample());
    uint32_t seed = 1;
    for (int i = 0; i < 2000; ++i) {
        auto b = good;
        seed = seed * 1103515245u + 12345u;
        // The XOR value lies between 1 and 255, so the chosen byte really changes in each round.
        b[seed % b.size()] ^= uint8_t(1 + (seed >> 24) % 255);
        // The new length equals the index of the byte just changed, so that byte is dropped and
        // every third round tests a plain cut, possibly down to nothing.
        if (i % 3 == 0) b.resize(seed % b.size());
        try {
            // Decoding may succeed or throw GameError. Any other exception escapes the handler and
            // fails the test.
            DecodeImageList(b);
        } catch (const GameError&) {
        }
    }
}

}  // namespace
}  // namespace tv::test::formats
