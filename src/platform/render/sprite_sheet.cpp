/*
 * Turns a sprite sheet's YAML, or a single PNG, into a SpriteSheet, gathering problems in a
 * ContentErrors list along the way. Text goes through LoadYaml, then SheetReader::Read walks the
 * sprites and, for each, its image or its shapes; a shape is read as kind, geometry, then looks.
 * The small value readers report their own errors and return false, so a caller just decides how
 * much to drop: a field, a shape or a sprite. One reader serves a whole sheet and carries the
 * current sprite's name and the images loaded so far.
 */
#include "platform/render/sprite_sheet.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/content/field_checks.h"
#include "platform/content/reflect_impl.h"
#include "platform/content/yaml_limits.h"
#include "platform/render/sprite_image.h"

namespace eng::render {

namespace {

// A sprite's scale: below this it would cover the world, above it shrink to nothing.
constexpr float kMinPixelsPerUnit = 0.1f;
constexpr float kMaxPixelsPerUnit = 10000.f;

// yaml-cpp counts lines from 0 and gives -1 where there is no position; the result counts from 1,
// so a mark of 4 becomes 5, and 0 means no known line. IsDefined() is tested first because Mark()
// throws on the node a missing key returns.
int LineOf(const YAML::Node& n) { return n.IsDefined() && n.Mark().line >= 0 ? n.Mark().line + 1 : 0; }

// Words a node for the end of an "expected ..., got ..." message. The node must come from a key
// that exists: Type() throws on the one a missing key returns.
std::string Describe(const YAML::Node& n) {
    switch (n.Type()) {
        case YAML::NodeType::Scalar: return "'" + n.Scalar() + "'";
        case YAML::NodeType::Sequence: return "a list";
        case YAML::NodeType::Map: return "a mapping";
        case YAML::NodeType::Null: return "nothing";
        default: return "an undefined value";
    }
}

struct KindInfo {
    const char* name;
    ShapeKind kind;
};
// "line" and "polyline" share one kind, so later steps cannot tell them apart and messages call
// either one "a line".
constexpr KindInfo kKinds[] = {{"polygon", ShapeKind::Polygon},
                               {"circle", ShapeKind::Circle},
                               {"ring", ShapeKind::Ring},
                               {"line", ShapeKind::Line},
                               {"polyline", ShapeKind::Line}};

// The names CheckKeys accepts for each kind, built once on the first call. A field newly read by
// ReadPath, ReadRound or ReadLooks must be added here as well, or a shape using it is reported and
// dropped. A kind without an entry makes at() throw.
const std::set<std::string>& FieldsOf(ShapeKind kind) {
    static const std::map<ShapeKind, std::set<std::string>> fields = {
        {ShapeKind::Polygon, {"type", "points", "fill", "outline", "outlineWidth", "glow", "blend", "join"}},
        {ShapeKind::Circle,
         {"type", "center", "radius", "segments", "fill", "outline", "outlineWidth", "glow", "blend"}},
        {ShapeKind::Ring,
         {"type", "center", "inner", "outer", "segments", "fill", "outline", "outlineWidth", "glow",
          "blend"}},
        {ShapeKind::Line,
         {"type", "points", "width", "closed", "cap", "join", "color", "outline", "outlineWidth", "glow",
          "blend"}},
    };
    return fields.at(kind);
}

const char* KindName(ShapeKind k) {
    switch (k) {
        case ShapeKind::Polygon: return "polygon";
        case ShapeKind::Circle: return "circle";
        case ShapeKind::Ring: return "ring";
        case ShapeKind::Line: return "line";
    }
    return "?";
}

// Reads one sheet, collecting errors with the sprite and field they belong to.
class SheetReader {
public:
    SheetReader(const std::string& file, const std::string& imageDir, ContentErrors& errors)
        : file_(file), imageDir_(imageDir), errors_(errors) {}

    // Files the problem under the sprite named in sprite_. The fallback line counts only when the
    // node itself has no known line.
    void Error(const YAML::Node& at, const std::string& field, const std::string& message,
               int fallbackLine = 0) {
        int line = LineOf(at);
        errors_.push_back({file_, line ? line : fallbackLine, sprite_, "", field, message});
    }

    SpriteSheet Read(const YAML::Node& root);

private:
    bool Number(const YAML::Node& n, const std::string& field, float& out);
    bool Integer(const YAML::Node& n, const std::string& field, int& out);
    bool Boolean(const YAML::Node& n, const std::string& field, bool& out);
    bool Point(const YAML::Node& n, const std::string& field, Vec2& out);
    bool Points(const YAML::Node& n, const std::string& field, std::vector<Vec2>& out);
    bool ColorValue(const YAML::Node& n, const std::string& field, Color& out);
    bool Word(const YAML::Node& n, const std::string& field, std::initializer_list<const char*> choices,
              int& index);
    bool Positive(const YAML::Node& n, const std::string& field, float& out, bool allowZero = false);
    bool PixelsPerUnit(const YAML::Node& n, const std::string& field, float ppu);
    bool CheckKeys(const YAML::Node& map, const std::string& prefix, const std::set<std::string>& allowed,
                   const std::string& what);

    std::optional<Sprite> ReadSprite(const YAML::Node& n, float defaultPpu);
    std::optional<Shape> ReadShape(const YAML::Node& n, const std::string& prefix);
    bool Need(const YAML::Node& n, const std::string& prefix, const char* key, const std::string& what);
    const KindInfo* ReadKind(const YAML::Node& n, const std::string& prefix);
    // The outline of a polygon or line, the size of a circle or ring; false when no shape can
    // be made. `ok` goes false on a field that is wrong but leaves the shape whole.
    bool ReadPath(const YAML::Node& n, const std::string& prefix, const std::string& what, Shape& s,
                  bool& ok);
    bool ReadRound(const YAML::Node& n, const std::string& prefix, const std::string& what, Shape& s);
    // Segments, colours, blending and glow.
    void ReadLooks(const YAML::Node& n, const std::string& prefix, const std::string& what, Shape& s,
                   bool& ok);
    bool ReadGlow(const YAML::Node& n, const std::string& prefix, const Shape& s, Glow& out);
    bool ReadImage(const YAML::Node& n, Sprite& sprite);

    // These refer to the caller's objects, so the reader must not outlive the arguments of its
    // constructor.
    const std::string& file_;
    const std::string& imageDir_;
    ContentErrors& errors_;
    std::string sprite_;  // objectPath of the errors being reported
    // Keyed by path relative to the sheet. Sprites cut from one file share one SpriteImage, and
    // with it one id, so the painter can use one texture for them.
    std::map<std::string, std::shared_ptr<const SpriteImage>> images_;
};

// `out` is written only on success. A conversion that throws falls out of the try and ends in the
// same message as a list or mapping; a number that parses but is refused by ContentNumberProblem
// returns at once with that more exact message.
bool SheetReader::Number(const YAML::Node& n, const std::string& field, float& out) {
    if (n.IsScalar()) {
        try {
            // Read wide, so that 1e39 is out of range rather than an infinite float.
            const double x = n.as<double>();
            if (std::string problem = ContentNumberProblem(x, n.Scalar()); !problem.empty()) {
                Error(n, field, problem);
                return false;
            }
            out = static_cast<float>(x);
            return true;
        } catch (const YAML::Exception&) {
        }
    }
    Error(n, field, "expected a number, got " + Describe(n));
    return false;
}

bool SheetReader::PixelsPerUnit(const YAML::Node& n, const std::string& field, float ppu) {
    if (ppu >= kMinPixelsPerUnit && ppu <= kMaxPixelsPerUnit) return true;
    Error(n, field,
          "gives " + checks::FormatLimit(ppu) + " pixels per unit; from " +
              checks::FormatLimit(kMinPixelsPerUnit) + " to " + checks::FormatLimit(kMaxPixelsPerUnit) +
              " are drawn");
    return false;
}

// The conversion must use up the whole scalar, so 3.5 is an error here rather than being cut to 3.
bool SheetReader::Integer(const YAML::Node& n, const std::string& field, int& out) {
    if (n.IsScalar()) {
        try {
            out = n.as<int>();
            return true;
        } catch (const YAML::Exception&) {
        }
    }
    Error(n, field, "expected a whole number, got " + Describe(n));
    return false;
}

// yaml-cpp decides what counts as a boolean, so yes/no and on/off pass as well as true/false.
bool SheetReader::Boolean(const YAML::Node& n, const std::string& field, bool& out) {
    if (n.IsScalar()) {
        try {
            out = n.as<bool>();
            return true;
        } catch (const YAML::Exception&) {
        }
    }
    Error(n, field, "expected true or false, got " + Describe(n));
    return false;
}

// When the sign check fails, `out` already holds the refused number. A caller that carries on
// after false has to put its own default back, as Read and ReadSprite do for pixels per unit.
bool SheetReader::Positive(const YAML::Node& n, const std::string& field, float& out, bool allowZero) {
    if (!Number(n, field, out)) return false;
    if (out > 0 || (allowZero && out == 0)) return true;
    Error(n, field,
          std::string("must be ") + (allowZero ? "0 or more" : "more than 0") + ", got " + n.Scalar());
    return false;
}

// The second coordinate is not looked at when the first is bad, so a point yields one error at a
// time. By then out.x may have been set.
bool SheetReader::Point(const YAML::Node& n, const std::string& field, Vec2& out) {
    if (!n.IsSequence() || n.size() != 2) {
        Error(n, field, "expected a point [x, y], got " + Describe(n));
        return false;
    }
    return Number(n[0], field, out.x) && Number(n[1], field, out.y);
}

// Stops at the first bad point: dropping it and going on would quietly change the outline. `out`
// then holds just the points before it, so callers must not use it after false.
bool SheetReader::Points(const YAML::Node& n, const std::string& field, std::vector<Vec2>& out) {
    if (!n.IsSequence()) {
        Error(n, field, "expected a list of points [[x, y], ...], got " + Describe(n));
        return false;
    }
    out.clear();
    for (const auto& p : n) {
        Vec2 v;
        if (!Point(p, field, v)) return false;
        out.push_back(v);
    }
    return true;
}

// A scalar is taken as hex text and a list as components; neither form falls back to the other.
// `out` changes only on success, which lets ReadLooks reuse one variable for several colours.
bool SheetReader::ColorValue(const YAML::Node& n, const std::string& field, Color& out) {
    const char* hint = " (write \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] from 0 to 1)";
    if (n.IsScalar()) {
        if (auto c = ParseHexColor(n.Scalar())) {
            out = *c;
            return true;
        }
        Error(n, field, "bad colour '" + n.Scalar() + "'" + hint);
        return false;
    }
    if (n.IsSequence() && (n.size() == 3 || n.size() == 4)) {
        // Alpha starts at 1, so a list of three components is opaque: [1, 0.5, 0] becomes (1, 0.5,
        // 0, 1).
        float v[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < n.size(); ++i) {
            bool ok = false;
            if (n[i].IsScalar()) {
                try {
                    v[i] = n[i].as<float>();
                    // Written as two comparisons that must hold, so a not-a-number component fails
                    // as well.
                    ok = v[i] >= 0 && v[i] <= 1;
                } catch (const YAML::Exception&) {
                }
            }
            if (!ok) {
                Error(n[i], field, "bad colour component " + Describe(n[i]) + hint);
                return false;
            }
        }
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    Error(n, field, "bad colour " + Describe(n) + hint);
    return false;
}

// Gives the position of the matching word, which callers cast straight to an enum. Each list of
// choices must therefore follow the order of its enumerators: in {"butt", "round", "square"} the
// word "square" gives 2. `index` is left alone on failure.
bool SheetReader::Word(const YAML::Node& n, const std::string& field,
                       std::initializer_list<const char*> choices, int& index) {
    std::string list;
    int i = 0;
    for (const char* c : choices) {
        if (n.IsScalar() && n.Scalar() == c) {
            index = i;
            return true;
        }
        list += (i++ ? ", " : "") + std::string(c);
    }
    Error(n, field, "expected one of " + list + ", got " + Describe(n));
    return false;
}

// Goes through the whole mapping, so one pass names each unknown field. The caller decides what a
// false costs: a shape or a glow is dropped, while a sprite or a sheet is still read.
bool SheetReader::CheckKeys(const YAML::Node& map, const std::string& prefix,
                            const std::set<std::string>& allowed, const std::string& what) {
    bool ok = true;
    for (const auto& kv : map) {
        // A key that is itself a list or mapping has no text; "?" is in no allowed set, so it is
        // reported like any unknown field.
        std::string key = kv.first.IsScalar() ? kv.first.Scalar() : "?";
        if (!allowed.count(key)) {
            std::string known;
            for (const auto& a : allowed) known += (known.empty() ? "" : ", ") + a;
            Error(kv.first, prefix + key,
                  "unknown field '" + key + "' for " + what + " (known: " + known + ")");
            ok = false;
        }
    }
    return ok;
}

// Needs `s` with its outline and fill already read, since a glow without a colour borrows the
// outline's, or else the fill's. Radius is required and above 0; strength may be 0 to 4 and keeps
// Glow's default when absent. Any error discards the whole glow.
bool SheetReader::ReadGlow(const YAML::Node& n, const std::string& prefix, const Shape& s, Glow& out) {
    std::string field = prefix + "glow";
    if (!n.IsMap()) {
        Error(n, field, "expected a mapping {color, radius, strength}, got " + Describe(n));
        return false;
    }
    if (!CheckKeys(n, field + ".", {"color", "radius", "strength"}, "a glow")) return false;
    if (n["color"]) {
        if (!ColorValue(n["color"], field + ".color", out.color)) return false;
    } else if (s.outline) {
        out.color = *s.outline;
    } else if (s.fill) {
        out.color = *s.fill;
    } else {
        Error(n, field + ".color", "missing color (the shape has no outline or fill to take it from)");
        return false;
    }
    if (!n["radius"]) {
        Error(n, field + ".radius", "missing radius");
        return false;
    }
    if (!Positive(n["radius"], field + ".radius", out.radius)) return false;
    if (n["strength"]) {
        if (!Positive(n["strength"], field + ".strength", out.strength, true)) return false;
        if (out.strength > 4) {
            Error(n["strength"], field + ".strength", "must be 4 or less, got " + n["strength"].Scalar());
            return false;
        }
    }
    return true;
}

// Tells a missing field from a wrong one: callers test this first and let && skip the value
// reader, so an absent field gets one message, placed at the enclosing mapping.
bool SheetReader::Need(const YAML::Node& n, const std::string& prefix, const char* key,
                       const std::string& what) {
    if (n[key]) return true;
    Error(n, prefix + key, std::string("missing ") + key + " for " + what);
    return false;
}

// Returns an entry of kKinds, which lives as long as the program, or null once the error is filed.
const KindInfo* SheetReader::ReadKind(const YAML::Node& n, const std::string& prefix) {
    if (!n.IsMap()) {
        // The prefix ends in a dot for joining field names; dropping it makes "shapes[2]." name
        // the shape itself, "shapes[2]".
        Error(n, prefix.substr(0, prefix.size() - 1), "expected a shape mapping, got " + Describe(n));
        return nullptr;
    }
    YAML::Node type = n["type"];
    if (!type) {
        Error(n, prefix + "type", "missing type (polygon, circle, ring or line)");
        return nullptr;
    }
    const KindInfo* kind = nullptr;
    for (const auto& k : kKinds)
        if (type.IsScalar() && type.Scalar() == k.name) kind = &k;
    if (!kind)
        Error(type, prefix + "type",
              "unknown shape kind " + Describe(type) + " (polygon, circle, ring, line)");
    return kind;
}

// Returning false means the geometry is unusable and ends the shape. Clearing `ok` also loses the
// shape in the end, but lets the remaining fields be checked first.
bool SheetReader::ReadPath(const YAML::Node& n, const std::string& prefix, const std::string& what, Shape& s,
                           bool& ok) {
    size_t least = s.kind == ShapeKind::Polygon ? 3 : 2;
    if (!Need(n, prefix, "points", what) || !Points(n["points"], prefix + "points", s.points)) return false;
    // Repeated points are left out for the checks alone; s.points keeps the list as written. Three
    // corners of which two coincide count as 2 and are refused for a polygon.
    std::vector<Vec2> distinct = WithoutRepeats(s.points, s.kind == ShapeKind::Polygon);
    if (distinct.size() < least) {
        Error(n["points"], prefix + "points",
              what + " needs at least " + std::to_string(least) + " distinct points, got " +
                  std::to_string(distinct.size()));
        return false;
    }
    if (s.kind == ShapeKind::Polygon && !IsSimplePolygon(distinct)) {
        Error(n["points"], prefix + "points", "the polygon's edges cross or fold onto each other");
        return false;
    }
    if (s.kind == ShapeKind::Line) {
        if (!Need(n, prefix, "width", what) || !Positive(n["width"], prefix + "width", s.width)) return false;
        if (auto c = n["closed"]; c && !Boolean(c, prefix + "closed", s.closed)) ok = false;
        int cap = 0;
        if (auto c = n["cap"]; c) {
            if (Word(c, prefix + "cap", {"butt", "round", "square"}, cap)) s.cap = static_cast<LineCap>(cap);
            else ok = false;
        }
        // This has to wait until `closed` is read. Two distinct points pass the general minimum
        // for a line, but closing them would only run back over the same segment.
        if (s.closed && distinct.size() < 3) {
            Error(n["points"], prefix + "points", "a closed line needs at least 3 distinct points");
            return false;
        }
    }
    // Shared by polygons and lines; without the field the shape keeps the default join.
    int join = 0;
    if (auto j = n["join"]; j) {
        if (Word(j, prefix + "join", {"miter", "bevel", "round"}, join)) s.join = static_cast<LineJoin>(join);
        else ok = false;
    }
    return true;
}

// Takes no `ok`, unlike ReadPath: each error here leaves a circle or ring without a usable size.
// The centre is optional and keeps the shape's default.
bool SheetReader::ReadRound(const YAML::Node& n, const std::string& prefix, const std::string& what,
                            Shape& s) {
    if (auto c = n["center"]; c && !Point(c, prefix + "center", s.center)) return false;
    if (s.kind == ShapeKind::Circle)
        return Need(n, prefix, "radius", what) && Positive(n["radius"], prefix + "radius", s.radius);
    if (!Need(n, prefix, "inner", what) || !Need(n, prefix, "outer", what)) return false;
    if (!Positive(n["inner"], prefix + "inner", s.inner, true) ||
        !Positive(n["outer"], prefix + "outer", s.outer))
        return false;
    // inner may be 0, which makes a full disc, but a ring needs some thickness: inner 5 with outer
    // 5 is refused, since nothing would lie between them.
    if (s.outer <= s.inner) {
        Error(n["outer"], prefix + "outer", "must be more than inner (" + n["inner"].Scalar() + ")");
        return false;
    }
    return true;
}

// The order matters: outline comes before outlineWidth, which needs it, and both body colour and
// outline come before glow, which may borrow from them. A failure clears `ok` and reading goes on.
void SheetReader::ReadLooks(const YAML::Node& n, const std::string& prefix, const std::string& what, Shape& s,
                            bool& ok) {
    if (auto seg = n["segments"]; seg) {
        if (!Integer(seg, prefix + "segments", s.segments)) {
            // An absent field leaves 0, which lets the tessellator pick by radius; a written 0 is
            // refused like other numbers below 3.
            ok = false;
        } else if (s.segments < 3 || s.segments > 256) {
            Error(seg, prefix + "segments", "must be from 3 to 256, got " + seg.Scalar());
            ok = false;
        }
    }
    Color c;
    const char* bodyKey = s.kind == ShapeKind::Line ? "color" : "fill";
    if (auto f = n[bodyKey]; f) {
        if (ColorValue(f, prefix + bodyKey, c)) s.fill = c;
        else ok = false;
    }
    if (auto o = n["outline"]; o) {
        if (ColorValue(o, prefix + "outline", c)) {
            s.outline = c;
            // An outline is 2 sprite pixels wide unless outlineWidth, read next, replaces this.
            s.outlineWidth = 2;
        } else {
            ok = false;
        }
    }
    if (auto w = n["outlineWidth"]; w) {
        // With `ok` already false the missing outline may just be a colour that failed to parse,
        // so this message is held back and the width is checked by itself.
        if (!s.outline && ok) {
            Error(w, prefix + "outlineWidth", "outlineWidth without an outline colour");
            ok = false;
        } else if (!Positive(w, prefix + "outlineWidth", s.outlineWidth)) {
            ok = false;
        }
    }
    int blend = 0;
    if (auto b = n["blend"]; b) {
        if (Word(b, prefix + "blend", {"normal", "add"}, blend)) s.blend = static_cast<Blend>(blend);
        else ok = false;
    }
    if (auto g = n["glow"]; g) {
        Glow glow;
        if (ReadGlow(g, prefix, s, glow)) s.glow = glow;
        else ok = false;
    }
    // Asked only while nothing has failed, since a fill that was given but misspelt would
    // otherwise also be reported as absent.
    if (ok && !s.fill && !s.outline && !s.glow) {
        Error(n, prefix + bodyKey, what + " that draws nothing: give it " + bodyKey + ", outline or glow");
        ok = false;
    }
}

// A broken kind or geometry leaves no shape and stops at its first error; the fields of its
// look are each checked, so one pass names every broken one.
std::optional<Shape> SheetReader::ReadShape(const YAML::Node& n, const std::string& prefix) {
    const KindInfo* kind = ReadKind(n, prefix);
    if (!kind) return std::nullopt;
    Shape s;
    s.kind = kind->kind;
    const std::string what = std::string("a ") + KindName(s.kind);
    // An unknown field costs the shape, but the geometry and looks are still read so that their
    // errors come out in the same pass.
    bool ok = CheckKeys(n, prefix, FieldsOf(s.kind), what);
    const bool path = s.kind == ShapeKind::Polygon || s.kind == ShapeKind::Line;
    if (!(path ? ReadPath(n, prefix, what, s, ok) : ReadRound(n, prefix, what, s))) return std::nullopt;
    ReadLooks(n, prefix, what, s, ok);
    if (!ok) return std::nullopt;
    return s;
}

// Sets the image, its source rectangle and a pivot at the centre. ReadSprite reads `pivot` after
// this call, so a value in the sheet wins.
bool SheetReader::ReadImage(const YAML::Node& n, Sprite& sprite) {
    YAML::Node img = n["image"];
    if (!img.IsScalar() || img.Scalar().empty()) {
        Error(img, "image", "expected an image file name, got " + Describe(img));
        return false;
    }
    std::filesystem::path rel(img.Scalar());
    // Joining an absolute path to the sheet's folder would discard the folder, and ".." could
    // climb out of it. Any ".." component is refused, so "a/../b.png" fails too, though it would
    // end up inside.
    bool escapes =
        rel.is_absolute() || std::any_of(rel.begin(), rel.end(), [](const auto& p) { return p == ".."; });
    if (escapes) {
        Error(img, "image",
              "image paths are relative to the sheet's folder and stay inside it: '" + img.Scalar() + "'");
        return false;
    }
    if (imageDir_.empty()) {
        Error(img, "image", "this sheet cannot refer to image files");
        return false;
    }
    // Looking up a new path adds an empty entry, which is filled below or erased again.
    auto& cached = images_[rel.generic_string()];
    if (!cached) {
        std::string why;
        cached = LoadSpriteImage((std::filesystem::path(imageDir_) / rel).string(), why);
        if (!cached) {
            // `cached` refers into the entry erased here and must not be used afterwards. With no
            // entry kept, another sprite naming the file tries again and reports the failure under
            // its own name.
            images_.erase(rel.generic_string());
            Error(img, "image", "cannot load image '" + img.Scalar() + "': " + why);
            return false;
        }
    }
    sprite.image = cached;
    int w = cached->surface->w, h = cached->surface->h;
    sprite.rect = {0, 0, w, h};
    if (YAML::Node r = n["rect"]) {
        int v[4];
        if (!r.IsSequence() || r.size() != 4) {
            Error(r, "rect", "expected [x, y, width, height] in image pixels, got " + Describe(r));
            return false;
        }
        for (int i = 0; i < 4; ++i)
            if (!Integer(r[i], "rect", v[i])) return false;
        if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || v[0] + v[2] > w || v[1] + v[3] > h) {
            Error(r, "rect",
                  "rectangle lies outside the " + std::to_string(w) + "x" + std::to_string(h) + " image");
            return false;
        }
        sprite.rect = {v[0], v[1], v[2], v[3]};
    }
    // Half the cut rectangle, not half the image: a 64 x 32 cut has its pivot at (32, 16) wherever
    // it lies in the file.
    sprite.pivot = {sprite.rect.w * 0.5f, sprite.rect.h * 0.5f};
    return true;
}

// Returns nothing when the sprite has no usable name, image or shape list. Smaller errors are
// reported and the sprite is kept with what could be read, so a sheet with one bad shape still
// shows the rest.
std::optional<Sprite> SheetReader::ReadSprite(const YAML::Node& n, float defaultPpu) {
    // Cleared first, so that an error found before the name is known is not blamed on the previous
    // sprite.
    sprite_.clear();
    if (!n.IsMap()) {
        Error(n, "sprites", "expected a sprite mapping, got " + Describe(n));
        return std::nullopt;
    }
    Sprite sprite;
    YAML::Node name = n["name"];
    if (!name || !name.IsScalar() || name.Scalar().empty()) {
        Error(name ? name : n, "name", "missing sprite name", LineOf(n));
        return std::nullopt;
    }
    sprite.name = sprite_ = name.Scalar();
    bool isImage = static_cast<bool>(n["image"]);
    bool ok =
        CheckKeys(n, "",
                  isImage ? std::set<std::string>{"name", "image", "rect", "pivot", "pixelsPerUnit", "size"}
                          : std::set<std::string>{"name", "shapes", "pivot", "pixelsPerUnit", "size"},
                  isImage ? "an image sprite" : "a vector sprite");
    if (isImage) {
        if (!ReadImage(n, sprite)) return std::nullopt;
    } else {
        YAML::Node shapes = n["shapes"];
        if (!shapes) {
            Error(n, "shapes", "missing shapes (or image)");
            return std::nullopt;
        }
        if (!shapes.IsSequence()) {
            Error(shapes, "shapes", "expected a list of shapes, got " + Describe(shapes));
            return std::nullopt;
        }
        for (size_t i = 0; i < shapes.size(); ++i) {
            // The index goes into the prefix, so an error names its place in full, such as
            // "shapes[2].glow.radius".
            auto s = ReadShape(shapes[i], "shapes[" + std::to_string(i) + "].");
            if (s) sprite.shapes.push_back(std::move(*s));
            else ok = false;
        }
    }
    if (auto p = n["pivot"]; p && !Point(p, "pivot", sprite.pivot)) ok = false;
    sprite.pixelsPerUnit = defaultPpu;
    if (n["pixelsPerUnit"] && n["size"]) {
        Error(n["size"], "size", "give pixelsPerUnit or size, not both");
        ok = false;
    } else if (auto ppu = n["pixelsPerUnit"]; ppu) {
        if (!Positive(ppu, "pixelsPerUnit", sprite.pixelsPerUnit) ||
            !PixelsPerUnit(ppu, "pixelsPerUnit", sprite.pixelsPerUnit)) {
            // Positive may have stored the refused number, so the sheet's scale is put back.
            sprite.pixelsPerUnit = defaultPpu;
            ok = false;
        }
    } else if (auto size = n["size"]; size) {
        float worldSize = 0;
        Rect2 b = isImage ? Rect2{{0, 0}, {float(sprite.rect.w), float(sprite.rect.h)}}
                          : ShapeBounds(sprite.shapes);
        // `size` is the length in world units of the longer side, which is why shapes and image
        // are read before it. Shapes spanning 200 x 100 pixels with size 4 give 200 / 4 = 50
        // pixels per unit, so the sprite is 4 units wide and 2 high. Outline and glow do not count
        // towards the extent.
        float extent = b.Empty() ? 0 : std::max(b.max.x - b.min.x, b.max.y - b.min.y);
        if (Positive(size, "size", worldSize)) {
            // Positive has ruled out a worldSize of 0 before this division. If the scale is out of
            // range, or there is no extent, the sheet's default stays; the missing extent goes
            // unmentioned when an earlier error may explain it.
            if (extent > 0 && PixelsPerUnit(size, "size", extent / worldSize))
                sprite.pixelsPerUnit = extent / worldSize;
            else if (extent <= 0 && ok) Error(size, "size", "the sprite has no extent to size");
        } else {
            ok = false;
        }
    }
    (void)ok;  // a sprite with some broken shapes still loads with the rest
    return sprite;
}

// Problems with the header are filed while sprite_ is still empty, so they belong to the sheet as
// a whole. Without a list of sprites the result is an empty sheet that still carries its file
// name.
SpriteSheet SheetReader::Read(const YAML::Node& root) {
    SpriteSheet sheet;
    sheet.file = file_;
    if (!root.IsMap()) {
        Error(root, "", "expected a mapping with a 'sprites' list, got " + Describe(root), 1);
        return sheet;
    }
    CheckKeys(root, "", {"sprites", "pixelsPerUnit"}, "a sprite sheet");
    float ppu = 100;
    // The sheet's scale is the default for sprites that give neither pixelsPerUnit nor size. A
    // refused value may already be in `ppu`, so it is set back to 100.
    if (auto p = root["pixelsPerUnit"];
        p && (!Positive(p, "pixelsPerUnit", ppu) || !PixelsPerUnit(p, "pixelsPerUnit", ppu)))
        ppu = 100;
    YAML::Node sprites = root["sprites"];
    if (!sprites) {
        Error(root, "sprites", "missing 'sprites' list", 1);
        return sheet;
    }
    if (!sprites.IsSequence()) {
        Error(sprites, "sprites", "expected a list of sprites, got " + Describe(sprites));
        return sheet;
    }
    std::set<std::string> seen;
    for (const auto& n : sprites) {
        auto s = ReadSprite(n, ppu);
        if (!s) continue;
        // The first sprite of a name wins and later ones are dropped, which keeps names unique for
        // Find. A sprite that ReadSprite rejected has not claimed its name.
        if (!seen.insert(s->name).second) {
            Error(n["name"], "name", "duplicate sprite name '" + s->name + "'");
            continue;
        }
        sheet.sprites.push_back(std::move(*s));
    }
    return sheet;
}

}  // namespace

// Names match exactly, case included. The pointer leads into the sheet's own vector, so it holds
// only while the sheet lives and its list is not changed.
const Sprite* SpriteSheet::Find(std::string_view name) const {
    for (const Sprite& s : sprites)
        if (s.name == name) return &s;
    return nullptr;
}

// Text that does not load as YAML gives an empty sheet and one error; text that does gives
// whatever sprites could be read. An empty `imageDir` makes ReadImage refuse image sprites, as
// there is no folder to look in.
SpriteSheet ParseSpriteSheet(std::string_view yaml, const std::string& file, const std::string& imageDir,
                             ContentErrors& errors) {
    YAML::Node root;
    try {
        root = LoadYaml(std::string(yaml));
    } catch (const YAML::ParserException& e) {
        errors.push_back({file, YamlLoadErrorLine(e), "", "", "", YamlLoadErrorMessage(e)});
        return SpriteSheet{file, {}};
    } catch (const YAML::Exception& e) {
        errors.push_back({file, 0, "", "", "", std::string("YAML: ") + e.what()});
        return SpriteSheet{file, {}};
    }
    SheetReader reader(file, imageDir, errors);
    return reader.Read(root);
}

// The folder holding the sheet is passed on as the base for its image paths. `file` is merely the
// name shown in errors, and need not be a path that opens.
SpriteSheet LoadSpriteSheetFile(const std::string& path, const std::string& file, ContentErrors& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back({file, 0, "", "", "", "cannot open the sprite sheet"});
        return SpriteSheet{file, {}};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseSpriteSheet(text.str(), file, std::filesystem::path(path).parent_path().string(), errors);
}

// Makes a sheet of one sprite that covers the whole PNG, with its pivot at the centre. The scale
// stays at Sprite's default of 100, so an image 200 pixels wide is 2 world units wide. If loading
// fails, the sheet has no sprites and the error carries the sprite's name.
SpriteSheet LoadImageSheetFile(const std::string& path, const std::string& file,
                               const std::string& spriteName, ContentErrors& errors) {
    SpriteSheet sheet{file, {}};
    std::string why;
    auto image = LoadSpriteImage(path, why);
    if (!image) {
        errors.push_back({file, 0, spriteName, "", "", "cannot load image: " + why});
        return sheet;
    }
    Sprite s;
    s.name = spriteName;
    s.image = image;
    s.rect = {0, 0, image->surface->w, image->surface->h};
    s.pivot = {s.rect.w * 0.5f, s.rect.h * 0.5f};
    sheet.sprites.push_back(std::move(s));
    return sheet;
}

}  // namespace eng::render
