// The system's DejaVu face for the tests that draw or measure real text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "render/ttf/ttf_text.h"

namespace tv::test {

inline ::testing::AssertionResult OpenDefaultFace(TextRenderer& text) {
    const std::string face = TextRenderer::FindFace("", false);
    if (face.empty()) return ::testing::AssertionFailure() << "no DejaVu face (scripts/setup.sh installs fonts-dejavu-core)";
    std::string err;
    if (!text.Open(face, TextRenderer::FindFace("", true), err)) return ::testing::AssertionFailure() << err;
    return ::testing::AssertionSuccess();
}

}  // namespace tv::test
