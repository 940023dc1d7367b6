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

// The mean difference of the channels over the frame, in 8-bit levels.
inline double MeanDifference(const r::PixelImage& a, const r::PixelImage& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / (double(a.width) * a.height * 3);
}
// Pixels of `a` with no pixel within one pixel of them in `b` closer than `by` levels, and
// the other way round: what differs beyond an edge landing a pixel over.
inline int DifferingBeyondAPixel(const r::PixelImage& a, const r::PixelImage& b, int by) {
    auto oneWay = [by](const r::PixelImage& p, const r::PixelImage& q) {
        return CountPixels(p, [&](int x, int y, SDL_Color c) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int qx = x + dx, qy = y + dy;
                    if (qx >= 0 && qy >= 0 && qx < q.width && qy < q.height && Near(c, q.At(qx, qy), by))
                        return false;
                }
            return true;
        });
    };
    return oneWay(a, b) + oneWay(b, a);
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

// Drawing in pixels: a camera at the origin, one unit a pixel.
inline const r::View2D kPixels = r::View2D::Camera({0, 0}, 1);

}  // namespace render_test
