#include "app/hash.h"

#include <xxhash.h>
#if defined(__x86_64__) || defined(__i386__)
// The library's run-time choice of the widest vectors the processor has (AVX2 here): the same
// hash at twice the speed of its baseline build's SSE2.
#include <xxh_x86dispatch.h>
#endif

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/fields.h"

namespace tv {

namespace {

// Feeds the fields as a save writes them (names, sizes and little-endian bytes), without
// building the body: the hash of a game is the hash of its saved form.
class HashWriter {
public:
    HashWriter() : state_(XXH3_createState()) {
        if (!state_) throw GameError("no memory for the game hash");
        XXH3_64bits_reset(state_.get());
    }
    void Fixed(const char* name, const void* p, size_t count, size_t elem) {
        Head(name, count * elem);
        if constexpr (std::endian::native == std::endian::little) {
            XXH3_64bits_update(state_.get(), p, count * elem);
        } else {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            uint8_t swapped[8];
            for (size_t i = 0; i < count; ++i) {
                for (size_t k = 0; k < elem; ++k) swapped[k] = b[i * elem + elem - 1 - k];
                XXH3_64bits_update(state_.get(), swapped, elem);
            }
        }
    }
    void Flags(const char* name, bool* p, size_t count) {
        Head(name, count);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t b = p[i] ? 1 : 0;
            XXH3_64bits_update(state_.get(), &b, 1);
        }
    }
    void Text(const char* name, std::string& s) {
        Head(name, s.size());
        XXH3_64bits_update(state_.get(), s.data(), s.size());
    }
    template <typename T>
    void Skip(T&) {}
    bool HasMission(const Game& g) const { return g.Mission != 0; }
    uint64_t Digest() const { return XXH3_64bits_digest(state_.get()); }

private:
    void Head(const char* name, size_t size) {
        uint8_t head[4];
        for (int i = 0; i < 4; ++i) head[i] = uint8_t(uint64_t(size) >> (8 * i));
        XXH3_64bits_update(state_.get(), name, std::strlen(name));
        XXH3_64bits_update(state_.get(), head, sizeof head);
    }
    struct Free {
        void operator()(XXH3_state_t* s) const { XXH3_freeState(s); }
    };
    std::unique_ptr<XXH3_state_t, Free> state_;
};

}  // namespace

uint64_t GameHash(const Game& g) {
    HashWriter h;
    // The writer only reads; the field lists are shared with the save's reader, hence not const.
    GameFields(h, const_cast<Game&>(g));
    return h.Digest();
}

std::string GameHashText(const Game& g) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(GameHash(g)));
    return text;
}

}  // namespace tv
