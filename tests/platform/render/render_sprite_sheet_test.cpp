/*
 * These tests pin down how sprite sheets load: YAML text becomes sprites and shapes, PNG files
 * become image sprites, and bad input becomes content errors naming file, line, object and field.
 * The first group parses strings in memory, so an expected line number is counted in the string
 * itself. The SpriteFiles group writes real files below a temporary Resources/Sprites folder, then
 * reads them through the loading functions or through a SpriteLibrary. Most error tests check for
 * a piece of the message, so wording around that piece can change freely. The last test runs
 * against the real assets instead of made-up ones.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/render/pixel_image.h"
#include "platform/render/png_file.h"
#include "platform/render/sprite_library.h"
#include "platform/render/sprite_sheet.h"
#include "platform/render/render_test_util.h"

namespace r = eng::render;
using testing_support::TempDir;

namespace {

// Parses the text without writing a sheet to disk; the path given here is the label that errors
// must repeat, as the parameterised test below checks.
r::SpriteSheet Parse(const std::string& yaml, eng::ContentErrors& errors) {
    return r::ParseSpriteSheet(yaml, "Resources/Sprites/Test.yaml", "", errors);
}

// One sprite goes through the shape kinds and the ways to write a colour, and a second sprite
// covers `size`, which replaces the sheet's pixelsPerUnit for that sprite.
TEST(SpriteSheet, ReadsEveryShapeKindAndColourForm) {
    eng::ContentErrors errors;
    r::SpriteSheet sheet = Parse(R"(
pixelsPerUnit: 50
sprites:
  - name: Blob
    pivot: [0, -10]
    shapes:
      - type: polygon
        points: [[0, 0], [10, 0], [10, 10]]
        fill: "#FF8000"
        outline: "#00ff0080"
      - type: circle
        center: [1, 2]
        radius: 5
        segments: 20
        fill: [0, 0.5, 1, 1]
        glow: { radius: 6, strength: 0.5 }
      - type: ring
        inner: 3
        outer: 4
        outline: [1, 1, 1]
        outlineWidth: 1.5
      - type: polyline
        points: [[0, 0], [5, 5], [10, 0]]
        width: 2
        closed: false
        cap: round
        join: bevel
        color: "#ffffff"
        blend: add
  - name: Sized
    size: 2
    shapes:
      - type: circle
        radius: 25
        fill: "#ffffff"
)",
                                 errors);
    // The streamed text is evaluated only when the assertion fails, so errors[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    ASSERT_EQ(sheet.sprites.size(), 2u);
    const r::Sprite& blob = *sheet.Find("Blob");
    EXPECT_EQ(blob.pivot, (r::Vec2{0, -10}));
    EXPECT_FLOAT_EQ(blob.pixelsPerUnit, 50);  // the sheet's default
    ASSERT_EQ(blob.shapes.size(), 4u);
    const r::Shape& poly = blob.shapes[0];
    EXPECT_EQ(poly.kind, r::ShapeKind::Polygon);
    // Green is the middle pair of "#FF8000", so it comes back as the byte 0x80.
    EXPECT_EQ(poly.fill->ToSDL().g, 0x80);
    // Eight hex digits carry alpha in the last pair: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(poly.outline->a, 128 / 255.0f, 1e-4);
    EXPECT_FLOAT_EQ(poly.outlineWidth, 2);  // default width once an outline is given
    const r::Shape& circle = blob.shapes[1];
    EXPECT_EQ(circle.center, (r::Vec2{1, 2}));
    EXPECT_EQ(circle.segments, 20);
    ASSERT_TRUE(circle.glow);
    EXPECT_EQ(circle.glow->color, *circle.fill);  // glow takes the body colour when it names none
    EXPECT_FLOAT_EQ(circle.glow->strength, 0.5f);
    // The ring's outline was written with three components, so comparing equal to White also
    // checks the alpha given to a colour that leaves it out.
    EXPECT_EQ(blob.shapes[2].outline, r::Color::White());
    const r::Shape& line = blob.shapes[3];
    // The sheet said `polyline`; it gives the same Line kind that the error cases below write as
    // `line`.
    EXPECT_EQ(line.kind, r::ShapeKind::Line);
    EXPECT_EQ(line.cap, r::LineCap::Round);
    EXPECT_EQ(line.join, r::LineJoin::Bevel);
    EXPECT_EQ(line.blend, r::Blend::Add);
    // A line has no separate fill key in the sheet: its `color` ends up in the fill member.
    EXPECT_TRUE(line.fill);
    // size 2 for a 50-pixel-wide circle: 25 pixels per unit.
    EXPECT_FLOAT_EQ(sheet.Find("Sized")->pixelsPerUnit, 25);
}

// One broken sprite body and the single error it has to produce. The body must hold exactly one
// mistake, because the test demands exactly one error.
struct ErrorCase {
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters and digits.
    const char* name;
    std::string yaml;  // the text after "sprites:\n  - name: S\n"
    int line;
    std::string field;
    // A piece of the expected message, not all of it.
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase. With it, a failing parameter prints as its short name.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class SpriteSheetErrors : public ::testing::TestWithParam<ErrorCase> {};

// Each case is put behind the same two-line prefix, which is why the sprite is called S in every
// expected error.
TEST_P(SpriteSheetErrors, NameFileLineSpriteAndField) {
    const ErrorCase& c = GetParam();
    eng::ContentErrors errors;
    r::SpriteSheet sheet = Parse("sprites:\n  - name: S\n" + c.yaml, errors);
    // If the count is wrong and the list is not empty, it holds at least two errors, so errors[1]
    // exists and shows the unexpected extra one.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[1].ToString());
    const eng::ContentError& e = errors[0];
    EXPECT_EQ(e.file, "Resources/Sprites/Test.yaml");
    EXPECT_EQ(e.line, c.line) << e.ToString();
    EXPECT_EQ(e.objectPath, "S");
    EXPECT_EQ(e.field, c.field) << e.ToString();
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.ToString();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpriteSheetErrors,
    ::testing::Values(
        ErrorCase{"UnknownShapeKind", "    shapes:\n      - type: star\n        fill: \"#ffffff\"\n", 4,
                  "shapes[0].type", "unknown shape kind 'star'"},
        ErrorCase{"MissingType", "    shapes:\n      - radius: 3\n", 4, "shapes[0].type", "missing type"},
        ErrorCase{"UnknownField",
                  "    shapes:\n      - type: circle\n        radus: 3\n        radius: 3\n        fill: "
                  "\"#ffffff\"\n",
                  5, "shapes[0].radus", "unknown field 'radus'"},
        ErrorCase{"FieldOfAnotherKind",
                  "    shapes:\n      - type: polygon\n        points: [[0,0],[1,0],[0,1]]\n        radius: "
                  "3\n        fill: \"#ffffff\"\n",
                  6, "shapes[0].radius", "unknown field 'radius' for a polygon"},
        ErrorCase{"UnknownSpriteField", "    colour: red\n    shapes: []\n", 3, "colour",
                  "unknown field 'colour'"},
        ErrorCase{"NumberExpected",
                  "    shapes:\n      - type: circle\n        radius: big\n        fill: \"#ffffff\"\n", 5,
                  "shapes[0].radius", "expected a number, got 'big'"},
        ErrorCase{"PointExpected",
                  "    shapes:\n      - type: circle\n        center: 3\n        radius: 2\n        fill: "
                  "\"#ffffff\"\n",
                  5, "shapes[0].center", "expected a point"},
        ErrorCase{"PointsNotAList",
                  "    shapes:\n      - type: polygon\n        points: {a: 1}\n        fill: \"#ffffff\"\n",
                  5, "shapes[0].points", "expected a list of points"},
        ErrorCase{"MissingPoints", "    shapes:\n      - type: polygon\n        fill: \"#ffffff\"\n", 4,
                  "shapes[0].points", "missing points"},
        ErrorCase{"TooFewPoints",
                  "    shapes:\n      - type: polygon\n        points: [[0,0],[1,1],[1,1]]\n        fill: "
                  "\"#ffffff\"\n",
                  5, "shapes[0].points", "at least 3 distinct points"},
        ErrorCase{"CrossingPolygon",
                  "    shapes:\n      - type: polygon\n        points: [[0,0],[10,10],[10,0],[0,10]]\n       "
                  " fill: \"#ffffff\"\n",
                  5, "shapes[0].points", "cross"},
        ErrorCase{"BadHexColour",
                  "    shapes:\n      - type: circle\n        radius: 2\n        fill: \"#12345\"\n", 6,
                  "shapes[0].fill", "bad colour '#12345'"},
        ErrorCase{"BadHexDigits",
                  "    shapes:\n      - type: circle\n        radius: 2\n        fill: \"#GG0000\"\n", 6,
                  "shapes[0].fill", "bad colour"},
        ErrorCase{"ColourOutOfRange",
                  "    shapes:\n      - type: circle\n        radius: 2\n        outline: [1, 2, 0, 1]\n", 6,
                  "shapes[0].outline", "bad colour component '2'"},
        ErrorCase{"ColourWrongLength",
                  "    shapes:\n      - type: circle\n        radius: 2\n        fill: [1, 0]\n", 6,
                  "shapes[0].fill", "bad colour"},
        ErrorCase{"RingInsideOut",
                  "    shapes:\n      - type: ring\n        inner: 5\n        outer: 4\n        fill: "
                  "\"#ffffff\"\n",
                  6, "shapes[0].outer", "more than inner"},
        ErrorCase{"NegativeRadius",
                  "    shapes:\n      - type: circle\n        radius: -1\n        fill: \"#ffffff\"\n", 5,
                  "shapes[0].radius", "more than 0"},
        ErrorCase{
            "LineWithoutWidth",
            "    shapes:\n      - type: line\n        points: [[0,0],[1,0]]\n        color: \"#ffffff\"\n", 4,
            "shapes[0].width", "missing width"},
        ErrorCase{"BadCap",
                  "    shapes:\n      - type: line\n        points: [[0,0],[1,0]]\n        width: 1\n        "
                  "cap: pointy\n        color: \"#ffffff\"\n",
                  7, "shapes[0].cap", "expected one of butt, round, square"},
        ErrorCase{"GlowWithoutRadius",
                  "    shapes:\n      - type: circle\n        radius: 2\n        fill: \"#ffffff\"\n        "
                  "glow: {strength: 1}\n",
                  7, "shapes[0].glow.radius", "missing radius"},
        ErrorCase{"GlowUnknownField",
                  "    shapes:\n      - type: circle\n        radius: 2\n        fill: \"#ffffff\"\n        "
                  "glow: {radius: 1, size: 2}\n",
                  7, "shapes[0].glow.size", "unknown field 'size'"},
        ErrorCase{"DrawsNothing", "    shapes:\n      - type: circle\n        radius: 2\n", 4,
                  "shapes[0].fill", "draws nothing"},
        ErrorCase{"BadSegments",
                  "    shapes:\n      - type: circle\n        radius: 2\n        segments: 2\n        fill: "
                  "\"#ffffff\"\n",
                  6, "shapes[0].segments", "from 3 to 256"},
        ErrorCase{"ShapesNotAList", "    shapes: 3\n", 3, "shapes", "expected a list of shapes"},
        ErrorCase{"NoShapesNorImage", "    pivot: [0, 0]\n", 2, "shapes", "missing shapes"},
        ErrorCase{"ImageInANonImageSheet", "    image: a.png\n", 3, "image", "cannot refer to image files"},
        ErrorCase{"SizeAndPixelsPerUnit", "    size: 1\n    pixelsPerUnit: 10\n    shapes: []\n", 3, "size",
                  "not both"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Covers mistakes outside any single shape: bad syntax, a wrong root, a missing or misshapen
// sprite list, and sprite names.
TEST(SpriteSheet, SheetLevelProblems) {
    struct Case {
        std::string yaml;
        int line;
        std::string objectPath, field, message;
    };
    const Case cases[] = {
        {"sprites: [\n  {name: a\n", 3, "", "", "YAML syntax"},
        {"pixelsPerUnit: 100\n", 1, "", "sprites", "missing 'sprites'"},
        {"sprites: {a: 1}\n", 1, "", "sprites", "expected a list of sprites"},
        {"sprites: []\nextra: 1\n", 2, "", "extra", "unknown field 'extra' for a sprite sheet"},
        {"- 1\n- 2\n", 1, "", "", "expected a mapping"},
        {"sprites:\n  - shapes: []\n", 2, "", "name", "missing sprite name"},
        {"sprites:\n  - {name: a, shapes: []}\n  - {name: a, shapes: []}\n", 3, "a", "name",
         "duplicate sprite name 'a'"},
    };
    for (const Case& c : cases) {
        eng::ContentErrors errors;
        Parse(c.yaml, errors);
        // Guards the errors[0] reads below. A fatal assertion leaves the whole test, so later
        // cases do not run after a wrong count.
        ASSERT_EQ(errors.size(), 1u) << c.yaml;
        EXPECT_EQ(errors[0].line, c.line) << c.yaml << errors[0].ToString();
        EXPECT_EQ(errors[0].objectPath, c.objectPath) << c.yaml;
        EXPECT_EQ(errors[0].field, c.field) << c.yaml;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
    }
}

// Loading carries on past a bad shape: the shape is dropped, while its neighbours and the next
// sprite are kept.
TEST(SpriteSheet, ABrokenShapeIsReportedAndTheRestStillLoads) {
    eng::ContentErrors errors;
    r::SpriteSheet sheet = Parse(R"(
sprites:
  - name: A
    shapes:
      - {type: circle, radius: 2, fill: "#ffffff"}
      - {type: blob}
      - {type: circle, radius: 3, fill: "oops"}
      - {type: circle, radius: 4, fill: "#ffffff"}
  - name: B
    shapes:
      - {type: circle, radius: 1, fill: "#ffffff"}
)",
                                 errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 6);
    EXPECT_EQ(errors[1].line, 7);
    ASSERT_EQ(sheet.sprites.size(), 2u);
    EXPECT_EQ(sheet.sprites[0].shapes.size(), 2u);
    // Radius 4 was fourth in the sheet and is now at index 1: the survivors close up and keep
    // their order.
    EXPECT_FLOAT_EQ(sheet.sprites[0].shapes[1].radius, 4);
}

// A temporary assets folder holding a PNG with a known layout: left half red, right half blue.
class SpriteFiles : public ::testing::Test {
protected:
    // Builds the PNG the tests cut up. A fatal failure in here makes GoogleTest skip the test
    // body, so no test runs without the image.
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "Resources/Sprites/Icons");
        r::PixelImage img;
        img.width = 8;
        img.height = 4;
        // Pixels go in row by row, four bytes each, giving 8 * 4 * 4 = 128 bytes. In each row x =
        // 3 is the last red pixel (255, 0, 0, 255) and x = 4 the first blue one (0, 0, 255, 255).
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                img.rgba.insert(img.rgba.end(), {Uint8(x < 4 ? 255 : 0), 0, Uint8(x < 4 ? 0 : 255), 255});
        std::string why;
        ASSERT_TRUE(r::SavePng(img, (dir.path() / "Resources/Sprites/Icons/Coin.png").string(), why)) << why;
    }
    // Replaces a file that is already there. The stream is a temporary, so it is flushed and
    // closed when the statement ends and the text can be read at once. It does not make folders:
    // the parent must exist first.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir.path() / rel) << text; }

    // GoogleTest builds a new fixture object for each test, so this member is constructed anew
    // each time.
    TempDir dir{"sprite_files"};
};

// Sheets are named relative to Resources and without an extension, and the sprite takes the file's
// base name.
TEST_F(SpriteFiles, APngIsASheetOfOneSprite) {
    r::SpriteLibrary lib(dir.path().string());
    const r::Sprite* byName = lib.GetSprite("Sprites/Icons/Coin", "Coin");
    ASSERT_TRUE(byName);
    // A sheet with one sprite needs no sprite name, and "sheet:sprite" in one string is the same
    // lookup. Equal pointers show that the library hands back one stored sprite rather than
    // loading again.
    EXPECT_EQ(lib.GetSprite("Sprites/Icons/Coin"), byName);
    EXPECT_EQ(lib.GetSprite("Sprites/Icons/Coin:Coin"), byName);
    ASSERT_TRUE(byName->IsImage());
    EXPECT_EQ(byName->rect.w, 8);
    EXPECT_EQ(byName->rect.h, 4);
    // With no pivot given, an image sprite turns about the middle of its rectangle: (8 / 2, 4 /
    // 2).
    EXPECT_EQ(byName->pivot, (r::Vec2{4, 2}));
    EXPECT_TRUE(lib.Errors().empty());
}

// Two entries share one PNG and differ in their rectangle, one for the red half and one for the
// blue.
TEST_F(SpriteFiles, SheetEntriesCutRectanglesFromOneImage) {
    Write("Resources/Sprites/Items.yaml", R"(
sprites:
  - {name: Red, image: Icons/Coin.png, rect: [0, 0, 4, 4]}
  - {name: Blue, image: Icons/Coin.png, rect: [4, 0, 4, 4], pivot: [0, 0], size: 0.5}
)");
    r::SpriteLibrary lib(dir.path().string());
    const r::Sprite* red = lib.GetSprite("Sprites/Items", "Red");
    const r::Sprite* blue = lib.GetSprite("Sprites/Items", "Blue");
    ASSERT_TRUE(red && blue);
    EXPECT_EQ(red->image, blue->image);  // loaded once
    EXPECT_EQ(blue->rect.x, 4);
    EXPECT_EQ(blue->pivot, (r::Vec2{0, 0}));
    // `size` is the width in units, measured on the cut rectangle and not the whole image: 4
    // pixels / 0.5 units = 8.
    EXPECT_FLOAT_EQ(blue->pixelsPerUnit, 8);
    EXPECT_TRUE(lib.Errors().empty());
}

TEST_F(SpriteFiles, ImageProblemsAreContentErrors) {
    // `entry` is written as the sheet's only sprite, and `message` is a piece of the error it must
    // give. The second rectangle starts at x = 4 and is 8 wide, so it would end at 12 in an image
    // 8 wide. Secret.png is never created, so "stay inside" shows that the path itself was
    // refused, not that a load failed.
    struct Case {
        const char* entry;
        const char* message;
    } cases[] = {
        {"{name: A, image: Icons/Missing.png}", "cannot load image 'Icons/Missing.png'"},
        {"{name: A, image: Icons/Coin.png, rect: [4, 0, 8, 4]}", "outside the 8x4 image"},
        {"{name: A, image: Icons/Coin.png, rect: [0, 0, 4]}", "expected [x, y, width, height]"},
        {"{name: A, image: ../Secret.png}", "stay inside"},
        {"{name: A, image: Icons/Coin.png, shapes: []}", "unknown field 'shapes' for an image sprite"},
    };
    for (const Case& c : cases) {
        Write("Resources/Sprites/Bad.yaml", std::string("sprites:\n  - ") + c.entry + "\n");
        eng::ContentErrors errors;
        r::LoadSpriteSheetFile((dir.path() / "Resources/Sprites/Bad.yaml").string(),
                               "Resources/Sprites/Bad.yaml", errors);
        ASSERT_EQ(errors.size(), 1u) << c.entry;
        EXPECT_EQ(errors[0].line, 2);
        EXPECT_EQ(errors[0].objectPath, "A");
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
    }
}

// A PNG file of a signature, a header chunk declaring `width` x `height` and an end chunk: no
// pixels at all, as small as a file that asks for gigabytes can be.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The CRC-32 that PNG uses, one bit at a time with the reflected polynomial. `0u - (c & 1u)`
    // is all ones when the low bit is set and zero otherwise, so the polynomial is mixed in
    // without a branch. The bytes are read as unsigned char because a negative char, such as 0x89
    // where char is signed, would spread ones into the upper bits.
    auto crc = [](const std::string& bytes) {
        std::uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    // PNG stores integers with the high byte first: 8193 is 0x2001 and becomes 00 00 20 01.
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // The length counts the data alone, while the checksum covers the type and the data. Mixing
    // the two up would make the chunk invalid for a reason the tests do not intend.
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(std::uint32_t(data.size())) + type + data + be32(crc(type + data));
    };
    // Thirteen bytes: width, height, bit depth 8, colour type 6 (RGBA), then compression, filter
    // and interlace, all zero.
    const std::string header = be32(width) + be32(height) + std::string{8, 6, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IEND", "");
}

// The files carry no pixel data, so the size messages can come only from the declared width and
// height. At four bytes a pixel, 60000 x 60000 would take 14.4 GB.
TEST_F(SpriteFiles, ImagesAreRefusedByTheirHeaderWhenTooLargeOrNotPng) {
    // 8193 is one past the limit on either side, and 0x80000000 is one past the largest side PNG
    // allows. The GIF text contains zero bytes, so its length of 14 is passed explicitly; without
    // it the string would end at the first zero. Cutting at 12 keeps the 8-byte signature and the
    // 4-byte chunk length, so the file stops before the chunk type.
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"HugeSquare", PngHeaderOnly(60000, 60000), "60000 x 60000 pixels; images up to 8192 x 8192"},
        {"OnePixelTooWide", PngHeaderOnly(8193, 1), "8193 x 1 pixels"},
        {"OnePixelTooHigh", PngHeaderOnly(2, 8193), "2 x 8193 pixels"},
        {"SizeAboveTheFormat", PngHeaderOnly(0x80000000u, 1), "damaged PNG header"},
        {"ZeroWidth", PngHeaderOnly(0, 4), "damaged PNG header"},
        {"GifNamedPng", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), "not a PNG file"},
        {"CutInTheHeader", PngHeaderOnly(4, 4).substr(0, 12), "cut short"},
        {"Empty", "", "not a PNG file"},
    };
    for (const Case& c : cases) {
        // Adds the case name to failures in this pass, since the file name is the same for all of
        // them.
        SCOPED_TRACE(c.name);
        const auto png = dir.path() / "Resources/Sprites/Icons/Big.png";
        testing_support::WriteText(png, c.bytes);
        eng::ContentErrors errors;
        r::LoadImageSheetFile(png.string(), "Resources/Sprites/Icons/Big.png", "Big", errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "Resources/Sprites/Icons/Big.png");
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();

        // A sheet's image entry says the same at its line.
        Write("Resources/Sprites/Bad.yaml", "sprites:\n  - {name: A, image: Icons/Big.png}\n");
        // The list is reused, and the loader adds to it; without clearing, the count of one below
        // would include the error from the direct load.
        errors.clear();
        r::LoadSpriteSheetFile((dir.path() / "Resources/Sprites/Bad.yaml").string(),
                               "Resources/Sprites/Bad.yaml", errors);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].line, 2);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
    }
    // At the bound's edge an image loads.
    r::PixelImage edge;
    // Exactly the limit, which must still be accepted. A single row keeps the buffer at four bytes
    // times the width.
    edge.width = r::kMaxImageSide;
    edge.height = 1;
    edge.rgba.assign(size_t(edge.width) * 4, 255);
    std::string why;
    const auto path = (dir.path() / "Resources/Sprites/Icons/Edge.png").string();
    ASSERT_TRUE(r::SavePng(edge, path, why)) << why;
    EXPECT_EQ(r::LoadPng(path, why).width, r::kMaxImageSide) << why;
}

// Failed lookups return null and log, and asking again for the same missing thing adds neither a
// log line nor an error.
TEST_F(SpriteFiles, MissingSheetsAndSpritesAreReportedOnceAndGiveNothing) {
    Write("Resources/Sprites/One.yaml",
          "sprites:\n  - {name: A, shapes: [{type: circle, radius: 1, fill: \"#ffffff\"}]}\n"
          "  - {name: B, shapes: [{type: circle, radius: 1, fill: \"#ffffff\"}]}\n");
    r::SpriteLibrary lib(dir.path().string());
    // Must be in place before the first lookup, because a repeated failure is not logged a second
    // time.
    eng::LogCapture log;
    EXPECT_FALSE(lib.GetSprite("Sprites/Nope", "A"));
    EXPECT_FALSE(lib.GetSprite("Sprites/Nope", "A"));
    EXPECT_EQ(log.Count("Resources/Sprites/Nope.yaml"), 1u);
    EXPECT_FALSE(lib.GetSprite("Sprites/One", "C"));
    // The combined spelling reaches the same missing sprite as the line above, so the two share
    // one log line.
    EXPECT_FALSE(lib.GetSprite("Sprites/One:C"));
    EXPECT_EQ(log.Count("no sprite named 'C'"), 1u);
    EXPECT_FALSE(lib.GetSprite("Sprites/One", ""));  // two sprites: a name is needed
    EXPECT_TRUE(log.Contains("holds 2 sprites"));
    EXPECT_FALSE(lib.GetSprite("../Sprites/One", "A"));
    EXPECT_TRUE(log.Contains("inside Resources/"));
    // Earlier failures on this sheet do not stop its good sprites from being found.
    EXPECT_TRUE(lib.GetSprite("Sprites/One", "B"));
    // Six lookups failed but two were repeats, leaving the missing sheet, the missing sprite C,
    // the lookup without a name and the path outside Resources.
    EXPECT_EQ(lib.Errors().size(), 4u);
}

// CheckAll is called with no lookup before it, so it has to find the sheets by itself, subfolders
// included.
TEST_F(SpriteFiles, CheckAllReportsEveryBrokenSheet) {
    Write("Resources/Sprites/Good.yaml",
          "sprites:\n  - {name: A, shapes: [{type: circle, radius: 1, fill: \"#ffffff\"}]}\n");
    // Three-digit colours are not accepted, so "#fff" is this sheet's one mistake.
    Write("Resources/Sprites/Bad.yaml",
          "sprites:\n  - {name: A, shapes: [{type: circle, radius: 1, fill: \"#fff\"}]}\n");
    // Needed before the next Write, which cannot create the folder.
    std::filesystem::create_directories(dir.path() / "Resources/Sprites/Deep");
    Write("Resources/Sprites/Deep/Worse.yaml", "sprites: [\n");
    r::SpriteLibrary lib(dir.path().string());
    eng::LogCapture log;
    eng::ContentErrors errors = lib.CheckAll();
    // Good.yaml and the fixture's Coin.png add nothing. The indexes below also fix the order:
    // Bad.yaml comes before Deep/Worse.yaml.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].file, "Resources/Sprites/Bad.yaml");
    EXPECT_EQ(errors[0].field, "shapes[0].fill");
    EXPECT_EQ(errors[1].file, "Resources/Sprites/Deep/Worse.yaml");
}

// Fails when an edit to the real sheets breaks one of them, or when a sprite listed here is
// renamed or removed from Sprites/Sandbox.
TEST(SpriteAssets, TheShippedSheetsAreValid) {
    r::SpriteLibrary lib(PURRO_SOURCE_ASSETS);
    eng::ContentErrors errors = lib.CheckAll();
    // ADD_FAILURE does not stop the test, so one run lists all the broken entries.
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    for (const char* name : {"Player", "Crate", "Orb", "Gate"}) {
        const r::Sprite* s = lib.GetSprite("Sprites/Sandbox", name);
        // Stops before the dereference below if the sprite was not found.
        ASSERT_TRUE(s) << name;
        // A sprite can load without errors and still have nothing to draw, as an empty shapes list
        // does, so the built geometry is checked too.
        EXPECT_FALSE(s->Geometry().Empty()) << name;
    }
}

}  // namespace
