/*
 * Parses a template whose component has two declared fields and checks what the parser makes of
 * the keys under it: values that do not fit, keys that are not declared, and the enabled key.
 */
#include <gtest/gtest.h>

#include "platform/engine.h"

namespace {

class C_LineProbe : public eng::Component {
    PURRO_COMPONENT(C_LineProbe)
public:
    float m_Speed = 1;
    eng::Vector2 m_Offset;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Speed);
        PURRO_FIELD(m_Offset);
    }
};
PURRO_REGISTER_COMPONENT(C_LineProbe)

}  // namespace

// Problems in component fields name the line they are on.
TEST(TemplateFieldLines, FieldErrorsNameTheirLine) {
    eng::ContentErrors errors;
    eng::Resources::ParseTemplate(
        "name: X\n"
        "components:\n"
        "  - type: C_LineProbe\n"
        "    enabled: false\n"
        "    m_Speed: fast\n"
        "    m_Offset: [1, 2]\n"
        "    m_Sped: 2\n",
        "probe.yaml", errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 5) << errors[0].ToString();
    EXPECT_EQ(errors[0].field, "m_Speed");
    EXPECT_EQ(errors[1].line, 7) << errors[1].ToString();
    EXPECT_NE(errors[1].message.find("unknown field 'm_Sped'"), std::string::npos);
}

TEST(TemplateFieldLines, EnabledIsNotAField) {
    eng::ContentErrors errors;
    auto t = eng::Resources::ParseTemplate(
        "name: X\ncomponents:\n  - type: C_LineProbe\n    enabled: false\n    m_Speed: 3\n", "probe.yaml",
        errors);
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    auto* c = t->root()->GetComponent<C_LineProbe>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->enabled());
    // The field starts at 1, so 3 can only have come from the template.
    EXPECT_FLOAT_EQ(c->m_Speed, 3);
}
