#pragma once
// Floor geometry from an ASCII grid:
//
//   - type: TileMap
//     tileSize: 1
//     origin: [0, 0]              # local position of the grid's bottom-left corner
//     legend:
//       - { char: "#", kind: Solid, color: "#2de2e6" }
//       - { char: "=", kind: OneWay }
//       - { char: "*", kind: Decoration, sprite: "Sprites/Tiles:Lamp" }
//     rows:
//       - "......=====....."
//       - "################"
//
// The first row is the top one. Built in: '#' Solid, '=' OneWay, '.' and ' ' Empty; legend
// entries add characters or redefine these. Solid tiles become boxes, merged into one per
// horizontal run and then across rows where runs line up; one-way tiles likewise, solid only
// against what comes from above. Decoration tiles have no collider. The collider is one
// Collider2D (tag and layer of its object), so contacts are reported once per touching
// object, whichever boxes it touches.
#include <array>
#include <string>
#include <vector>

#include "platform/physics/collider2d.h"

namespace eng {
enum class TileKind { Empty, Solid, OneWay, Decoration };
}  // namespace eng

PURRO_ENUM(eng::TileKind, Empty, Solid, OneWay, Decoration)

namespace eng {

struct TileLegendEntry {
    std::string character;  // exactly one ASCII character
    TileKind kind = TileKind::Solid;
    SpriteRef sprite;  // optional; drawn by the renderer
    Color color = Color::White();

    template <class V>
    void Fields(V& v) {
        physics_detail::CheckedField(v, "char", character, CheckChar);
        PURRO_FIELD(kind);
        PURRO_FIELD(sprite);
        PURRO_FIELD(color);
    }
    static void CheckChar(const std::string& c, const YAML::Node& n, LoadContext& ctx);
};

// A merged rectangle of tiles, in grid cells (row 0 is the top row).
struct TileBox {
    int column = 0;
    int row = 0;
    int columns = 0;
    int rows = 0;
    TileKind kind = TileKind::Solid;
    bool operator==(const TileBox&) const = default;
};

// A cell's rectangle in the object's local space.
struct TileRect {
    Vector2 min;
    Vector2 max;
};

class TileMap final : public Collider2D {
    PURRO_COMPONENT(TileMap)
public:
    template <class V>
    void Fields(V& v) {
        ColliderFields(v);
        physics_detail::CheckedField(v, "tileSize", tileSize_, checks::Range(0.01f, 100.0f));
        v("origin", origin_);
        // The legend comes first so that the rows are checked against it while loading.
        physics_detail::CheckedField(v, "legend", legend_,
                                     [](const std::vector<TileLegendEntry>& l, const YAML::Node& n,
                                        LoadContext& ctx) { CheckLegend(l, n, ctx); });
        physics_detail::CheckedField(v, "rows", rows_,
                                     [this](const std::vector<std::string>& r, const YAML::Node& n,
                                            LoadContext& ctx) { CheckRows(r, n, ctx); });
    }

    float tileSize() const { return tileSize_; }
    void SetTileSize(float size);
    Vector2 origin() const { return origin_; }
    void SetOrigin(Vector2 origin);
    const std::vector<std::string>& rows() const { return rows_; }
    void SetRows(std::vector<std::string> rows);
    const std::vector<TileLegendEntry>& legend() const { return legend_; }
    void SetLegend(std::vector<TileLegendEntry> legend);

    int rowCount() const { return static_cast<int>(rows_.size()); }
    int columnCount() const;  // the longest row; shorter rows are empty past their end
    char CharAt(int column, int row) const;
    TileKind KindAt(int column, int row) const;
    // The legend entry of the cell (sprite, colour); null for built-in or empty cells.
    const TileLegendEntry* EntryAt(int column, int row) const;
    TileRect CellRect(int column, int row) const;
    // The cell under a point in the object's local space; false outside the grid.
    bool CellAt(Vector2 localPoint, int& column, int& row) const;

    // The merged boxes the collider is made of, solid ones first.
    const std::vector<TileBox>& boxes() const;

    void BuildLocalShapes(std::vector<physics_detail::LocalShape>& out) const override;

private:
    struct Lookup {
        TileKind kind = TileKind::Empty;
        int entry = -1;  // index into legend_, -1 for built-in meanings
        bool known = false;
    };
    static void CheckLegend(const std::vector<TileLegendEntry>& legend, const YAML::Node& n,
                            LoadContext& ctx);
    void CheckRows(const std::vector<std::string>& rows, const YAML::Node& n, LoadContext& ctx) const;
    void Refresh() const;
    void Changed();

    float tileSize_ = 1;
    Vector2 origin_{};
    std::vector<TileLegendEntry> legend_;
    std::vector<std::string> rows_;

    mutable bool fresh_ = false;
    mutable std::array<Lookup, 256> table_{};
    mutable std::vector<TileBox> boxes_;
    mutable int columns_ = 0;
};

}  // namespace eng
