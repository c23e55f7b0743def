/*
 * Tests the reader of compiled gettext message files, using images that MoFile builds in memory. A
 * good file must answer for its own messages in either byte order. Damaged copies, each with one
 * fault patched in at a known offset, must be refused with a message naming the cause and must
 * leave the catalogue empty. The last test cuts and scrambles the file to exercise the bounds
 * checks.
 */
#include <gtest/gtest.h>

#include <random>

#include "formats/catalogue.h"
#include "support/testdata.h"

namespace tv::test::formats {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

const Entries Sample = {
    {"Радар", "Radar"},
    {"день:%1$d", "day:%1$d"},
    {"робот\0роботы", std::string("robot\0robots", 13)},
    {"Выход", ""},  // untranslated: msgfmt leaves these out, a hand-made file may not
};

TEST(Catalogue, ReadsBothByteOrdersAndAnswersForItsMessagesOnly) {
    for (bool big : {false, true}) {
        Catalogue c;
        std::string err;
        ASSERT_TRUE(c.Load(MoFile(Sample, big), err)) << err;
        EXPECT_EQ(c.Find("Радар"), "Radar");
        EXPECT_EQ(c.Find("день:%1$d"), "day:%1$d");
        // A plural entry answers for its singular with the first form.
        EXPECT_EQ(c.Find("робот"), "robot");
        EXPECT_TRUE(c.Find("Выход").empty());
        EXPECT_TRUE(c.Find("").empty()) << "the header is no message";
        // A shortened id and one with a trailing space must both miss: lookup compares the whole
        // id, not a prefix.
        EXPECT_TRUE(c.Find("Рада").empty());
        EXPECT_TRUE(c.Find("Радар ").empty());
        // Sample has four entries, but neither the one with an empty translation nor the header is
        // counted.
        EXPECT_EQ(c.Size(), 3u);
    }
}

// Writes the 32-bit word v at `at` in little-endian order.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
}
// Reads back what Put writes, lowest byte first, so it fits only the little-endian image.
uint32_t Get(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(Catalogue, RefusesADamagedFileWholeAndSaysWhy) {
    const std::vector<uint8_t> good = MoFile(Sample);
    // In this format the word at 8 is the message count, and those at 12 and 16 are the offsets of
    // the id and translation tables. A table entry is 8 bytes, length then offset, so ids + 8 is
    // the length of entry 1 and ids + 12 its offset.
    const uint32_t ids = Get(good, 12), strs = Get(good, 16);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    std::vector<Case> cases;
    // Every change starts from a fresh copy of the good file, so a case carries only its own
    // damage.
    auto mutate = [&](const char* what, const char* says, auto change) {
        std::vector<uint8_t> b = good;
        change(b);
        cases.push_back({what, std::move(b), says});
    };
    cases.push_back({"shorter than its header", std::vector<uint8_t>(good.begin(), good.begin() + 20), "header"});
    mutate("wrong magic", "magic", [](auto& b) { b[0] ^= 0xff; });
    // The major revision sits in the upper 16 bits of the word.
    mutate("revision 2", "revision", [](auto& b) { Put(b, 4, 2u << 16); });
    mutate("count past the tables", "past the end", [](auto& b) { Put(b, 8, 0x10000000); });
    // Only 4 bytes remain after this offset, less than a single table entry.
    mutate("table offset past the end", "past the end", [&](auto& b) { Put(b, 16, uint32_t(b.size()) - 4); });
    mutate("string past the end", "outside", [&](auto& b) { Put(b, ids + 8 + 4, uint32_t(b.size()) + 100); });
    // A length this close to 2^32 would wrap to a small number if an offset of 256 or more were
    // added in 32 bits, and so could pass a careless end check.
    mutate("string length past the end", "outside", [&](auto& b) { Put(b, strs + 8, 0xffffff00u); });
    // The stored length leaves out the closing NUL, so off + len is exactly the byte where it
    // stands.
    mutate("no NUL after a string", "outside", [&](auto& b) {
        const uint32_t len = Get(b, ids + 8), off = Get(b, ids + 12);
        b[off + len] = 'x';
    });
    // Entry 2 is "Радар" (the entries are sorted, the header first).
    mutate("translation not UTF-8", "UTF-8", [&](auto& b) { b[Get(b, strs + 8 * 2 + 4)] = 0xff; });
    cases.push_back({"the same message twice", MoFile({{"Радар", "Radar"}, {"Радар", "Radar!"}}), "twice"});
    cases.push_back({"another charset", MoFile(Sample, false, "Content-Type: text/plain; charset=KOI8-R\n"), "KOI8-R"});
    // All zeros is also a wrong magic, so expecting "larger" fixes the order: size is checked
    // first.
    cases.push_back({"far too large", std::vector<uint8_t>(17u << 20, 0), "larger"});

    for (const Case& k : cases) {
        Catalogue c;
        std::string err;
        // The good file is loaded first so that there are texts and a language for the refused
        // load to clear.
        ASSERT_TRUE(c.Load(good, err)) << err;
        c.language = "en";
        EXPECT_FALSE(c.Load(k.bytes, err)) << k.what;
        EXPECT_NE(err.find("damaged catalogue"), std::string::npos) << k.what << ": " << err;
        EXPECT_NE(err.find(k.says), std::string::npos) << k.what << ": " << err;
        EXPECT_TRUE(c.Empty()) << k.what << ": the old texts must not survive a refused load";
        EXPECT_TRUE(c.language.empty()) << k.what;
        EXPECT_TRUE(c.Find("Радар").empty()) << k.what;
    }
}

// Every cut and many random changes of a good file: a clean answer each time (the sanitizer build
// catches a read past the bytes).
TEST(Catalogue, CutsAndRandomChangesNeverReadPastTheFile) {
    const std::vector<uint8_t> good = MoFile(Sample);
    // n stops one short of the full size, so every cut lacks at least one byte and must be
    // refused.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        Catalogue c;
        std::string err;
        EXPECT_FALSE(c.Load(cut, err)) << "cut at " << n;
    }
    // The fixed seed gives the same 3000 files on each run, so a failure can be repeated.
    std::mt19937 rng(14);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b = good;
        for (int k = 0, changes = 1 + int(rng() % 4); k < changes; ++k) b[rng() % b.size()] = uint8_t(rng());
        Catalogue c;
        std::string err;
        // A changed byte may land in plain text and leave the file valid, so both results are
        // allowed. Accepted files are searched too, because a lookup also reads the stored
        // strings.
        if (c.Load(b, err)) {
            for (const auto& [id, tr] : Sample) (void)c.Find(id);
        } else {
            EXPECT_FALSE(err.empty());
        }
    }
}

}  // namespace
}  // namespace tv::test::formats
