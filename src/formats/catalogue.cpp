/*
 * Reads a compiled message catalogue from memory into one string with a sorted index, and finds
 * translations by binary search. Load first checks the header, the tables and the strings while it
 * gathers views into the caller's bytes; the texts are copied only once everything has passed, so
 * a refusal leaves nothing behind and no view of the caller's bytes outlives the call. Find relies
 * on the order Load sorts into.
 */
#include "formats/catalogue.h"

#include <algorithm>

namespace tv {

namespace {

constexpr uint32_t Magic = 0x950412de;
constexpr size_t HeaderSize = 28;
// Far above any catalogue of the game's few hundred texts; a bigger file is not one of ours.
constexpr size_t MaxCatalogueBytes = 16u << 20;

// Builds the value byte by byte, so the host's own byte order does not matter. The caller must
// have checked that four bytes lie at `at`.
uint32_t Word(std::span<const uint8_t> b, size_t at, bool swapped) {
    uint32_t v = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    if (swapped) v = (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
    return v;
}

bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        uint32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        // n is the number of continuation bytes still to come. The range starts at c2 because c0
        // and c1 could only begin overlong forms.
        if (c >= 0xc2 && c <= 0xdf) { n = 1; cp = c & 0x1f; }
        else if (c >= 0xe0 && c <= 0xef) { n = 2; cp = c & 0x0f; }
        else if (c >= 0xf0 && c <= 0xf4) { n = 3; cp = c & 0x07; }
        else return false;
        // The lead byte and its n followers must all be there: a lone c3 at the end leaves 1 byte
        // with n = 1 and is refused.
        if (s.size() - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3f);
        }
        // Overlong forms, surrogates and code points past U+10FFFF
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += n + 1;
    }
    return true;
}

// The charset the header names ("charset=..." of its Content-Type line), empty when none.
std::string_view HeaderCharset(std::string_view header) {
    const size_t at = header.find("charset=");
    if (at == std::string_view::npos) return {};
    std::string_view rest = header.substr(at + 8);
    const size_t end = rest.find_first_of(" ;\n\r\t");
    // When no delimiter follows, end is npos and substr takes the whole rest.
    return rest.substr(0, end);
}

bool IsUtf8Name(std::string_view cs) {
    std::string lower;
    for (char ch : cs) lower.push_back(char(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch));
    return lower == "utf-8" || lower == "utf8";
}

}  // namespace

void Catalogue::Clear() {
    text_.clear();
    entries_.clear();
    language.clear();
}

// Clearing also empties `language`, so a caller has to set that after a successful load, not
// before.
bool Catalogue::Load(std::span<const uint8_t> b, std::string& err) {
    Clear();
    auto fail = [&](const std::string& why) {
        Clear();
        err = "damaged catalogue: " + why;
        return false;
    };
    if (b.size() > MaxCatalogueBytes) return fail("larger than " + std::to_string(MaxCatalogueBytes) + " bytes");
    if (b.size() < HeaderSize) return fail("shorter than its header");
    bool swapped = false;
    if (Word(b, 0, false) != Magic) {
        if (Word(b, 0, true) != Magic) return fail("not a .mo file (wrong magic number)");
        swapped = true;
    }
    const uint32_t revision = Word(b, 4, swapped);
    // The upper half is the major revision; 0 and 1 are accepted and the minor half is ignored.
    if ((revision >> 16) > 1) return fail("unknown revision " + std::to_string(revision >> 16));
    // Held in 64 bits so the table test cannot wrap: a count of 0x20000000 times 8 would be 0 in
    // 32 bits and pass. The test also bounds the later reserve by the file's size.
    const uint64_t count = Word(b, 8, swapped);
    const uint64_t ids = Word(b, 12, swapped), strs = Word(b, 16, swapped);
    if (ids + count * 8 > b.size() || strs + count * 8 > b.size())
        return fail("its string tables run past the end of the file");

    // One string of a table: its bytes and the NUL msgfmt writes after them must lie in the file.
    auto str = [&](uint64_t table, uint64_t k, std::string_view& out) {
        // Each table slot is 8 bytes, the length first and then the offset.
        const uint64_t len = Word(b, size_t(table + 8 * k), swapped);
        const uint64_t off = Word(b, size_t(table + 8 * k + 4), swapped);
        if (off + len >= b.size() || b[size_t(off + len)] != 0) return false;
        out = {reinterpret_cast<const char*>(b.data()) + off, size_t(len)};
        return true;
    };

    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    pairs.reserve(size_t(count));
    for (uint64_t k = 0; k < count; ++k) {
        std::string_view id, tr;
        if (!str(ids, k, id) || !str(strs, k, tr))
            return fail("entry " + std::to_string(k + 1) + " lies outside the file");
        // The empty msgid carries the catalogue's header. It is checked for its charset but not
        // stored, so Find does not return it as a text.
        if (id.empty()) {
            const std::string_view cs = HeaderCharset(tr);
            if (!cs.empty() && !IsUtf8Name(cs))
                return fail("written in " + std::string(cs) + "; the game reads UTF-8 catalogues");
            continue;
        }
        // Plural entries: the singular and the first form (the game counts nothing in words).
        id = id.substr(0, id.find('\0'));
        tr = tr.substr(0, tr.find('\0'));
        if (!ValidUtf8(id) || !ValidUtf8(tr)) return fail("entry " + std::to_string(k + 1) + " is not UTF-8");
        // An untranslated entry is left out, which makes Find answer for it just as for an unknown
        // msgid.
        if (tr.empty()) continue;
        pairs.emplace_back(id, tr);
    }
    // Sorting serves the binary search and also brings equal msgids together, so comparing
    // neighbours finds every duplicate.
    std::sort(pairs.begin(), pairs.end());
    for (size_t k = 1; k < pairs.size(); ++k)
        if (pairs[k].first == pairs[k - 1].first)
            return fail("the message \"" + std::string(pairs[k].first) + "\" is there twice");

    size_t total = 0;
    for (const auto& p : pairs) total += p.first.size() + p.second.size();
    text_.reserve(total);
    entries_.reserve(pairs.size());
    for (const auto& p : pairs) {
        // The translation's offset is known only after the msgid is appended. For a first pair
        // "ab" and "xyz", id is 0 and str becomes 2.
        Entry e{uint32_t(text_.size()), uint32_t(p.first.size()), 0, uint32_t(p.second.size())};
        text_.append(p.first);
        e.str = uint32_t(text_.size());
        text_.append(p.second);
        entries_.push_back(e);
    }
    return true;
}

std::string_view Catalogue::Find(std::string_view msgid) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), msgid,
                               [this](const Entry& e, std::string_view id) { return Id(e) < id; });
    // lower_bound gives the first entry not less than msgid, which may be a different one, hence
    // the comparison.
    if (it == entries_.end() || Id(*it) != msgid) return {};
    return {text_.data() + it->str, it->strLen};
}

}  // namespace tv
