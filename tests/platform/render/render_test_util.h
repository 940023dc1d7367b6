#pragma once
// Shared by the render tests: a headless 1280x720 target and pixel helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/temp_dir.h"
#include "platform/render/painter.h"
#include "platform/render/render_device.h"

namespace render_test {

namespace r = eng::render;

inline bool Near(SDL_Color a, SDL_Color b, int tol = 2) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline int CountPixels(const r::PixelImage& img, const std::function<bool(int, int, SDL_Color)>& pred) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (pred(x, y, img.At(x, y))) ++n;
    return n;
}

class HeadlessTarget : public ::testing::Test {
protected:
    void SetUp() override {
        device = r::RenderDevice::CreateHeadless();
        ASSERT_TRUE(device);
        painter = std::make_unique<r::Painter>(device->Renderer());
    }
    r::PixelImage Frame() { return device->ReadPixels(); }

    std::unique_ptr<r::RenderDevice> device;
    std::unique_ptr<r::Painter> painter;
};

}  // namespace render_test
