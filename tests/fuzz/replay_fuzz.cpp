// libFuzzer target: any bytes given to the replay reader, once as a file and once as the events
// behind a right header (which random bytes would never reach), those played on a new game.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/replay.h"

namespace {

// The bytes gzip-packed, as a replay file is.
std::vector<uint8_t> Gzip(const std::vector<uint8_t>& in) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::vector<uint8_t> out(deflateBound(&z, uLong(in.size())) + 32);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

void PutString(std::vector<uint8_t>& o, const std::string& s) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(s.size() >> (8 * i)));
    o.insert(o.end(), s.begin(), s.end());
}

// A header of this format and version with an empty start, then the fuzzer's bytes.
std::vector<uint8_t> AfterHeader(const uint8_t* data, size_t size) {
    std::vector<uint8_t> f = {'T', 'V', 'R', 'E', 'P', 'L', 'A', 'Y'};
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(tv::ReplayFormatVersion >> (8 * i)));
    PutString(f, TV_VERSION);
    PutString(f, "");
    f.insert(f.end(), 17, 0);  // map hash, start time, how it started
    PutString(f, "");          // the start
    f.insert(f.end(), data, data + size);
    return Gzip(f);
}

void Play(const std::vector<uint8_t>& file) {
    tv::ReplayFile f;
    std::string error;
    if (!tv::ReadReplay(file, f, error)) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return;
    }
    static tv::GamePtr game = tv::NewGame();
    tv::ResetGame(*game);
    game->MapMaxX = game->MapMaxY = tv::MapSize;
    tv::ReplayPlayer player(f, *game);
    // A few events an input: the ticks of a whole game are the soak's, not the fuzzer's.
    for (int n = 0; n < 48 && player.Next(); ++n) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Play(std::vector<uint8_t>(data, data + size));
    Play(AfterHeader(data, size));
    return 0;
}
