// A tile map drawn from pictures of squares of it against the map drawn as its mesh: at a
// scale of the picture set and between two of them (a stretched square), while the camera
// zooms, on the first frame (squares not made yet are drawn as the mesh, clipped to them) and
// after the map changes.
#include <gtest/gtest.h>

#include "platform/graphics/render_components_util.h"
#include "platform/physics/physics.h"
#include "platform/render/painter.h"
#include "platform/render/render_test_util.h"

using namespace eng;
using render_components_test::RenderWorld;
namespace r = eng::render;

namespace {

// Wider and taller than the frame, with blocks, one-way lines and lamps over several squares.
std::vector<std::string> Rows(char lamp) {
    std::vector<std::string> rows;
    for (int r = 0; r < 14; ++r) {
        std::string row;
        for (int c = 0; c < 40; ++c) {
            const bool wall = r == 13 || c == 0 || ((c / 5 + r) % 4 == 0 && r % 3 == 1);
            row += wall ? '#' : (r % 4 == 2 && c % 7 == 3) ? '=' : (r % 5 == 3 && c % 6 == 1) ? lamp : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

class TilemapPictures : public RenderWorld {
protected:
    void SetUp() override {
        RenderWorld::SetUp();
        GameObject* go = world().CreateGameObject("Floor");
        map = go->AddComponent<TileMap>();
        map->SetOrigin({-12, -9});
        std::vector<TileLegendEntry> legend(3);
        const std::pair<const char*, TileKind> kinds[] = {
            {"#", TileKind::Solid}, {"=", TileKind::OneWay}, {"*", TileKind::Decoration}};
        for (size_t i = 0; i < legend.size(); ++i) {
            legend[i].character = kinds[i].first;
            legend[i].kind = kinds[i].second;
        }
        map->SetLegend(legend);
        map->SetRows(Rows('*'));
        go->AddComponent<TilemapRenderer>();
    }
    r::PixelImage Frame(bool pictures) {
        renderSystem()->DrawFrame();  // the device exists from here
        renderSystem()->painter()->SetPictures(pictures);
        return Draw();
    }
    void ExpectSame(const r::PixelImage& direct, const r::PixelImage& cached) {
        const int drawn =
            render_test::CountPixels(direct, [](int, int, SDL_Color c) { return c.r + c.g + c.b > 12; });
        ASSERT_GT(drawn, 50000);
        EXPECT_LT(render_test::MeanDifference(direct, cached), 1.0);
        EXPECT_LT(render_test::DifferingBeyondAPixel(direct, cached, 32), drawn / 100);
    }
    const r::MeshTextureStats& Parts() { return renderSystem()->painter()->PartCache().Stats(); }
    TileMap* map = nullptr;
};

}  // namespace

TEST_F(TilemapPictures, LookLikeTheMeshAtAndBetweenScalesOfTheSet) {
    // 64 pixels a unit is a scale of the set (squares copied texel for texel); 72 lies between two.
    for (float pixelsPerUnit : {64.f, 72.f, 50.f}) {
        SCOPED_TRACE(pixelsPerUnit);
        camera_->SetOrthographicSize(360 / pixelsPerUnit);
        const r::PixelImage first = Frame(true);  // some squares made, the rest drawn as the mesh
        const r::PixelImage direct = Frame(false);
        ExpectSame(direct, first);
        for (int i = 0; i < 8; ++i) Frame(true);
        const size_t bakes = Parts().bakes;
        const r::PixelImage cached = Frame(true);
        EXPECT_EQ(Parts().bakes, bakes) << "every square on screen made already";
        EXPECT_GT(renderSystem()->painter()->Stats().pictures, 0);
        ExpectSame(direct, cached);
    }
}

TEST_F(TilemapPictures, AZoomFindsTheSquaresItMadeAndAChangedMapIsRedrawn) {
    for (int i = 0; i < 40; ++i) {
        camera_->SetOrthographicSize(5.0f + 0.01f * static_cast<float>(i % 10));
        Frame(true);
    }
    const size_t bakes = Parts().bakes;
    for (int i = 0; i < 10; ++i) {
        camera_->SetOrthographicSize(5.0f + 0.01f * static_cast<float>(i));
        Frame(true);
    }
    EXPECT_EQ(Parts().bakes, bakes) << "a zoom back and forth makes no new squares";
    EXPECT_LE(Parts().bytes, renderSystem()->painter()->PartCache().Limits().maxBytes);

    map->SetRows(Rows('.'));  // the lamps go out
    for (int i = 0; i < 8; ++i) Frame(true);
    const r::PixelImage cached = Frame(true);
    const r::PixelImage direct = Frame(false);
    ExpectSame(direct, cached);
}
