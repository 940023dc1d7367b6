/*
 * Turns rows of characters into tile kinds and merges equal tiles into boxes, which become the
 * collider's polygons. Setters store new data and mark the cache stale through Changed; the next
 * query that needs the table, width or boxes rebuilds them together in Refresh. Const queries can
 * therefore write the cache, so a first query must not run on two threads at once. Row 0 is the
 * top row while y grows upwards, so conversions between cells and local space flip the row.
 */
#include "platform/physics/tile_map.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace eng {

using physics_detail::LocalShape;

PURRO_REGISTER_COMPONENT(TileMap)

namespace {

// `known` separates a character declared as empty from one nobody declared, since both have the
// kind Empty. `entry` is the legend index, or -1 without a legend entry.
struct Meaning {
    TileKind kind;
    bool known;
    int entry;
};

// The built-in characters, then the legend's (which may redefine them).
std::array<Meaning, 256> MakeTable(const std::vector<TileLegendEntry>& legend) {
    std::array<Meaning, 256> t;
    t.fill({TileKind::Empty, false, -1});
    // The cast matters because plain char may be signed, and a byte above 127 would then give a
    // negative index.
    t[static_cast<unsigned char>('.')] = {TileKind::Empty, true, -1};
    t[static_cast<unsigned char>(' ')] = {TileKind::Empty, true, -1};
    t[static_cast<unsigned char>('#')] = {TileKind::Solid, true, -1};
    t[static_cast<unsigned char>('=')] = {TileKind::OneWay, true, -1};
    // Later entries overwrite earlier ones. A legend whose first entry makes '#' a Decoration
    // turns that slot into {Decoration, true, 0}.
    for (size_t i = 0; i < legend.size(); ++i)
        if (legend[i].character.size() == 1)
            t[static_cast<unsigned char>(legend[i].character[0])] = {legend[i].kind, true,
                                                                     static_cast<int>(i)};
    return t;
}

std::string Quoted(char c) {
    // Other bytes are shown by number, so a message stays readable when a row holds part of a
    // multi-byte character.
    if (c >= 32 && c < 127) return std::string("'") + c + "'";
    return "byte " + std::to_string(static_cast<unsigned char>(c));
}

}  // namespace

void TileLegendEntry::CheckChar(const std::string& c, const YAML::Node& n, LoadContext& ctx) {
    // The size counts bytes, so an accented letter in UTF-8 fails here. An empty string fails the
    // first test, before c[0] is compared.
    if (c.size() != 1 || c[0] < 32 || c[0] > 126)
        ctx.Error(n, "a legend character must be exactly one ASCII character, got \"" + c + "\"");
}

void TileMap::CheckLegend(const std::vector<TileLegendEntry>& legend, const YAML::Node& n, LoadContext& ctx) {
    // Each entry is compared with those before it, so the later duplicate is the one reported:
    // three equal entries give two errors. Empty characters are left to CheckChar.
    for (size_t i = 0; i < legend.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (legend[i].character == legend[j].character && !legend[i].character.empty()) {
                ctx.Error(n.IsSequence() && i < n.size() ? n[i] : n,
                          "the character \"" + legend[i].character + "\" is in the legend twice");
                break;
            }
}

void TileMap::CheckRows(const std::vector<std::string>& rows, const YAML::Node& n, LoadContext& ctx) const {
    // Uses a table of its own, so checking during loading does not mark the cache fresh.
    auto table = MakeTable(legend_);
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string& row = rows[r];
        for (size_t c = 0; c < row.size(); ++c)
            if (!table[static_cast<unsigned char>(row[c])].known) {
                ctx.Error(n.IsSequence() && r < n.size() ? n[r] : n,
                          "unknown tile character " + Quoted(row[c]) + " in row " + std::to_string(r + 1) +
                              ", column " + std::to_string(c + 1) + " (add it to the legend)");
                break;  // one report per row is enough to find it
            }
    }
}

void TileMap::Refresh() const {
    if (fresh_) return;
    // Set before the work because KindAt, used below, calls Refresh again and would otherwise
    // recurse without end. For the same reason table_ and columns_ must be filled before the
    // merging starts.
    fresh_ = true;
    auto meanings = MakeTable(legend_);
    for (size_t i = 0; i < meanings.size(); ++i)
        table_[i] = {meanings[i].kind, meanings[i].entry, meanings[i].known};
    columns_ = 0;
    for (auto& r : rows_) columns_ = std::max(columns_, static_cast<int>(r.size()));
    for (size_t r = 0; r < rows_.size(); ++r)
        for (size_t c = 0; c < rows_[r].size(); ++c)
            if (!table_[static_cast<unsigned char>(rows_[r][c])].known) {
                std::string path = gameObject() ? gameObject()->name() : std::string("?");
                Log::Error("TileMap on '" + path + "': unknown tile character " + Quoted(rows_[r][c]) +
                           " in row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1) +
                           "; it is left empty");
            }

    // Runs of equal tiles in each row, merged with the identical run of the row below.
    boxes_.clear();
    const int rowsN = rowCount();
    // This order puts solid boxes first in boxes_. Empty and Decoration tiles never produce a box.
    for (TileKind kind : {TileKind::Solid, TileKind::OneWay}) {
        // `open` holds boxes that reach the previous row, `next` those that reach the current one,
        // and `done` those that can grow no further.
        std::vector<TileBox> open, next, done;
        for (int r = 0; r < rowsN; ++r) {
            next.clear();
            int c = 0;
            while (c < columns_) {
                if (KindAt(c, r) != kind) {
                    ++c;
                    continue;
                }
                int start = c;
                while (c < columns_ && KindAt(c, r) == kind) ++c;
                // A run extends a box only if start and width both match. For rows "##.", "##."
                // and "###", the first two give {0, 0, 2, 2}, while the wider third run starts a
                // new box {0, 2, 3, 1}.
                auto same = std::find_if(open.begin(), open.end(), [&](const TileBox& b) {
                    return b.column == start && b.columns == c - start;
                });
                if (same != open.end()) {
                    TileBox b = *same;
                    b.rows += 1;
                    next.push_back(b);
                    // Removing the continued box leaves in `open` just those that ended in the row
                    // above, which are then moved to `done`.
                    open.erase(same);
                } else {
                    next.push_back({start, r, c - start, 1, kind});
                }
            }
            done.insert(done.end(), open.begin(), open.end());
            open.swap(next);
        }
        // Boxes that reach the bottom row have no later row to close them.
        done.insert(done.end(), open.begin(), open.end());
        // Boxes were collected in the order they ended; sorting by top-left cell gives a stable
        // order from top to bottom. Two boxes of one kind cannot share that cell, so there are no
        // ties.
        std::sort(done.begin(), done.end(), [](const TileBox& a, const TileBox& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        boxes_.insert(boxes_.end(), done.begin(), done.end());
    }
}

void TileMap::Changed() {
    // Cleared before the notification, so a shape build that follows from it reads the new data.
    fresh_ = false;
    MarkShapeChanged();
}

void TileMap::SetTileSize(float size) {
    // Written as a negation so that NaN is refused too; CellAt divides by this value.
    if (!(size > 0)) {
        Log::Error("TileMap on '" + gameObject()->name() + "': tileSize must be greater than 0; keeping " +
                   std::to_string(tileSize_));
        return;
    }
    tileSize_ = size;
    Changed();
}

void TileMap::SetOrigin(Vector2 origin) {
    origin_ = origin;
    Changed();
}

void TileMap::SetRows(std::vector<std::string> rows) {
    rows_ = std::move(rows);
    Changed();
}

void TileMap::SetLegend(std::vector<TileLegendEntry> legend) {
    legend_ = std::move(legend);
    Changed();
}

int TileMap::columnCount() const {
    Refresh();
    return columns_;
}

char TileMap::CharAt(int column, int row) const {
    // Cells outside the grid read as a space, so KindAt and EntryAt need no range checks of their
    // own.
    if (row < 0 || row >= rowCount() || column < 0) return ' ';
    const std::string& r = rows_[static_cast<size_t>(row)];
    return column < static_cast<int>(r.size()) ? r[static_cast<size_t>(column)] : ' ';
}

TileKind TileMap::KindAt(int column, int row) const {
    Refresh();
    return table_[static_cast<unsigned char>(CharAt(column, row))].kind;
}

const TileLegendEntry* TileMap::EntryAt(int column, int row) const {
    Refresh();
    int e = table_[static_cast<unsigned char>(CharAt(column, row))].entry;
    // Points into legend_, so the result must not be kept across SetLegend.
    return e >= 0 ? &legend_[static_cast<size_t>(e)] : nullptr;
}

TileRect TileMap::CellRect(int column, int row) const {
    float s = tileSize_;
    // With 3 rows and tile size 2 at origin (0, 0), column 1 of row 0 has its min at (2, 4) and
    // its max at (4, 6).
    Vector2 min{origin_.x + static_cast<float>(column) * s,
                origin_.y + static_cast<float>(rowCount() - 1 - row) * s};
    return {min, min + Vector2(s, s)};
}

bool TileMap::CellAt(Vector2 localPoint, int& column, int& row) const {
    Refresh();
    float s = tileSize_;
    // floor, unlike a plain cast, sends -0.5 to -1, so a point just left of or below the grid is
    // not taken for cell 0.
    int c = static_cast<int>(std::floor((localPoint.x - origin_.x) / s));
    int k = static_cast<int>(std::floor((localPoint.y - origin_.y) / s));
    // Flips the row counted from the bottom: with 3 rows of size 2, the point (3, 5) gives k = 2
    // and so row 0.
    int r = rowCount() - 1 - k;
    // On failure, column and row keep the caller's values.
    if (c < 0 || c >= columns_ || r < 0 || r >= rowCount()) return false;
    column = c;
    row = r;
    return true;
}

const std::vector<TileBox>& TileMap::boxes() const {
    Refresh();
    return boxes_;
}

void TileMap::BuildLocalShapes(std::vector<LocalShape>& out) const {
    Refresh();
    const float s = tileSize_;
    const Vector2 o = origin_ + offset();
    const int rowsN = rowCount();
    for (const TileBox& b : boxes_) {
        float x0 = o.x + static_cast<float>(b.column) * s;
        float x1 = x0 + static_cast<float>(b.columns) * s;
        // Counts the rows below the box: in a 3-row grid of size 1, a box covering rows 0 and 1
        // spans y from 1 to 3.
        float y0 = o.y + static_cast<float>(rowsN - b.row - b.rows) * s;
        float y1 = y0 + static_cast<float>(b.rows) * s;
        LocalShape shape;
        shape.kind = LocalShape::Polygon;
        shape.oneWay = b.kind == TileKind::OneWay;
        // Corners run counter-clockwise from the bottom left.
        shape.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        // Shapes are appended; whatever `out` already holds is kept.
        out.push_back(std::move(shape));
    }
}

}  // namespace eng
