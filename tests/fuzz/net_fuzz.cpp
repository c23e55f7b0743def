// libFuzzer target: any bytes as a received network message. A message the decoder takes must
// encode to bytes that it takes again as the same message.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::net::Message m;
    std::string why;
    if (!tv::net::Decode(data, size, m, why)) return 0;
    const std::vector<uint8_t> bytes = tv::net::Encode(m);
    tv::net::Message back;
    if (!tv::net::Decode(bytes.data(), bytes.size(), back, why) || tv::net::Encode(back) != bytes) std::abort();
    return 0;
}
