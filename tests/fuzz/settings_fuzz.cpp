// libFuzzer target: any bytes as the settings file's text; what a good read writes must read back
// to the same text.
#include <cstdint>
#include <string>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tv::Settings s;
    std::string error;
    if (!tv::ParseSettings(text, s, error)) {
        if (error.empty()) __builtin_trap();  // a refusal always says where
        // What was kept of a damaged text must be whole settings all the same.
        if (text.find('\0') != std::string::npos) return 0;
    }
    const std::string written = tv::FormatSettings(s);
    tv::Settings again;
    if (!tv::ParseSettings(written, again, error) || tv::FormatSettings(again) != written) __builtin_trap();
    return 0;
}
