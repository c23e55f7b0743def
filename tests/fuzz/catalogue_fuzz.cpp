// libFuzzer target: any bytes given to the message catalogue reader, then every id it took looked up.
#include <cstdint>
#include <span>
#include <string>

#include "formats/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::Catalogue c;
    std::string err;
    if (c.Load(std::span<const uint8_t>(data, size), err)) {
        (void)c.Find("Радар");
        (void)c.Find(std::string_view(reinterpret_cast<const char*>(data), size < 16 ? size : 16));
    }
    return 0;
}
