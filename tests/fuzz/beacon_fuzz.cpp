// libFuzzer target: any bytes as a datagram heard on the local network's beacon port. A beacon
// the decoder takes must encode to the same bytes; one it refuses is simply not listed.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "net/discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<tv::net::Announcement> a = tv::net::DecodeAnnouncement(std::span(data, size));
    if (!a) return 0;
    const std::vector<uint8_t> bytes = tv::net::EncodeAnnouncement(*a);
    if (bytes != std::vector<uint8_t>(data, data + size)) std::abort();
    return 0;
}
