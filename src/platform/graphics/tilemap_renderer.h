#pragma once
// Draws the TileMap on its object: solid tiles as neon blocks (a dark body with faint cell
// seams, a bright rim and a glow along the edges that face open space), one-way platforms as
// thin glowing lines, decorations as their sprite (or a small light), and any tile with a
// sprite in the legend as that sprite, its pivot on the cell's centre.
//
//   - type: TileMap
//     rows: ["....==....", "##########"]
//   - type: TilemapRenderer
//     solidColor: "#2de2e6"
//     oneWayColor: "#ff5cf0"
//
// A legend entry's colour replaces the renderer's colour for its tiles, unless it is plain
// white (the legend's default).
#include <string>
#include <vector>

#include "platform/physics/tile_map.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_texture_cache.h"
#include "platform/graphics/renderer.h"

namespace eng {

class TilemapRenderer final : public Renderer {
    PURRO_COMPONENT(TilemapRenderer)
public:
    template <class V>
    void Fields(V& v) {
        using namespace render_detail;
        v("solidColor", solidColor_);
        v("oneWayColor", oneWayColor_);
        v("decorationColor", decorationColor_);
        CheckedField(v, "bodyShade", bodyShade_, NotNegative("bodyShade"));
        CheckedField(v, "rimWidth", rimWidth_, NotNegative("rimWidth"));
        CheckedField(v, "glowWidth", glowWidth_, NotNegative("glowWidth"));
        CheckedField(v, "glowStrength", glowStrength_, NotNegative("glowStrength"));
        v("cellSeams", cellSeams_);
        RendererFields(v);
    }

    Color solidColor() const { return solidColor_; }
    void SetSolidColor(Color c) { solidColor_ = c; }
    Color oneWayColor() const { return oneWayColor_; }
    void SetOneWayColor(Color c) { oneWayColor_ = c; }
    float glowWidth() const { return glowWidth_; }
    void SetGlowWidth(float w) { glowWidth_ = w > 0 ? w : 0; }

    // The tile map drawn: the one on this object.
    TileMap* tileMap() const;
    // The geometry in the object's local space, rebuilt when the map or the look changed.
    const render::Mesh& Geometry();

    bool GetWorldBounds(Vector2& min, Vector2& max) const override;
    void Draw(RenderContext& ctx) override;

private:
    struct Look {
        std::vector<std::string> rows;
        std::vector<TileLegendEntry> legend;
        float tileSize = 0;
        Vector2 origin;
        Color solid, oneWay, decoration;
        float shade = 0, rim = 0, glowWidth = 0, glowStrength = 0;
        bool seams = false;
    };
    Look Current(const TileMap& map) const;
    void Build(const TileMap& map);
    Color ColorOf(const TileMap& map, int column, int row, TileKind kind) const;
    // The steps of Build, in drawing order.
    struct Cells;
    struct Edge;
    void AddBodies(render::MeshBuilder& b, const Cells& cells) const;
    std::vector<Edge> OpenEdges(const Cells& cells) const;
    void AddGlow(render::MeshBuilder& b, const Cells& cells, const std::vector<Edge>& edges) const;
    void AddRims(render::MeshBuilder& b, const Cells& cells, const std::vector<Edge>& edges) const;
    void AddOneWays(render::MeshBuilder& b, const Cells& cells) const;
    void AddLamps(render::MeshBuilder& b, const Cells& cells) const;
    void CollectStamps(const Cells& cells);

    Color solidColor_{0.18f, 0.89f, 0.9f, 1};
    Color oneWayColor_{1, 0.36f, 0.94f, 1};
    Color decorationColor_{1, 0.88f, 0.42f, 1};
    float bodyShade_ = 0.16f;
    float rimWidth_ = 0.09f;
    float glowWidth_ = 0.45f;
    float glowStrength_ = 0.6f;
    bool cellSeams_ = true;

    render::Mesh mesh_;
    render::ContentStamp meshStamp_;  // renewed with every rebuild: the pictures of the old mesh are stale
    Look built_;
    bool hasMesh_ = false;
    struct Stamp {
        const render::Sprite* sprite;
        Vector2 at;  // cell centre, local
    };
    std::vector<Stamp> stamps_;
};

}  // namespace eng
