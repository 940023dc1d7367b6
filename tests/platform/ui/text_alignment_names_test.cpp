// Labels on canvases and text meshes in the world each read their own alignment names.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/graphics/text_mesh.h"
#include "platform/ui/rich_text.h"

// One template holds both component types under the same `alignment` key, so each value must be
// looked up in the name set of the component that owns it. Parse errors are reported before the
// null check, so a bad name shows its message.
TEST(TextAlignmentNames, CanvasLabelsAndTextMeshesReadTheirOwnNames) {
    eng::ContentErrors errors;
    auto t = eng::Resources::ParseTemplate(
        "name: A\ncomponents:\n  - type: RichText\n    alignment: BottomRight\nchildren:\n  - name: B\n"
        "    components:\n      - type: TextMesh\n        alignment: Right\n  - name: C\n    components:\n"
        "      - type: RichText\n        alignment: Center\n",
        "labels.yaml", errors);
    for (auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->root()->GetComponent<eng::RichText>()->alignment, eng::TextAnchor::BottomRight);
    EXPECT_EQ(t->root()->transform()->Find("B")->gameObject()->GetComponent<eng::TextMesh>()->alignment(),
              eng::TextAlignment::Right);
    // `Center` follows a TextMesh in the document and must still be read as a TextAnchor.
    EXPECT_EQ(t->root()->transform()->Find("C")->gameObject()->GetComponent<eng::RichText>()->alignment,
              eng::TextAnchor::Center);
}
