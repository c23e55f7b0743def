// A compiled gettext catalogue (.mo), read by the game itself: the C library's reader only
// answers for locales the system has installed, and a minimal system or a container has none.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class Catalogue {
public:
    // Replaces the catalogue with the one in `bytes`, checked entry by entry. A damaged one is
    // refused whole: the catalogue is left empty and `err` says what is wrong.
    bool Load(std::span<const uint8_t> bytes, std::string& err);
    void Clear();
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }
    // The translation of `msgid`, or an empty view when there is none.
    // A plural entry answers for its singular with its first form.
    std::string_view Find(std::string_view msgid) const;

    // The language code the catalogue was loaded for (empty for none).
    std::string language;

private:
    struct Entry {
        uint32_t id, idLen, str, strLen;  // offsets into text_
    };
    std::string_view Id(const Entry& e) const { return {text_.data() + e.id, e.idLen}; }
    std::string text_;
    std::vector<Entry> entries_;  // sorted by msgid
};

}  // namespace tv
