/*
 * Keeps reported texts in order and echoes each one unless quiet.
 */
#include "platform/headless/headless.h"

#include <cstdio>

namespace tv {

void StderrErrors::Report(const std::string& text) {
    reported.push_back(text);
    if (!quiet) std::fprintf(stderr, "error: %s\n", text.c_str());
}

}  // namespace tv
