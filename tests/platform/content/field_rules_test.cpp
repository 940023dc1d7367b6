#include <gtest/gtest.h>

#include "platform/engine.h"

namespace {

class C_RuleProbe : public eng::Component {
    PURRO_COMPONENT(C_RuleProbe)
public:
    float m_Rate = 0.5f;
    int m_Count = 1;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Rate, eng::checks::Range(0.0f, 1.0f));
        PURRO_FIELD(m_Count);
    }
};
PURRO_REGISTER_COMPONENT(C_RuleProbe)

eng::ContentErrors Parse(const std::string& fields) {
    eng::ContentErrors errors;
    eng::Resources::ParseTemplate("name: X\ncomponents:\n  - type: C_RuleProbe\n" + fields, "probe.yaml",
                                  errors);
    return errors;
}

}  // namespace

// A rule on a field declaration refuses what is outside it, at the field's line, and only that.
TEST(FieldRules, RangeRefusesWhatIsOutside) {
    struct Case {
        const char* value;
        bool accepted;
    };
    const Case cases[] = {
        {"0", true},     {"0.5", true},   {"1", true},     {"1.0001", false},
        {"-0.1", false}, {".nan", false}, {".inf", false}, {"-.inf", false},
    };
    for (const auto& c : cases) {
        auto errors = Parse(std::string("    m_Count: 2\n    m_Rate: ") + c.value + "\n");
        if (c.accepted) {
            EXPECT_TRUE(errors.empty()) << c.value << ": " << errors[0].ToString();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << c.value;
        EXPECT_EQ(errors[0].line, 5) << errors[0].ToString();
        EXPECT_EQ(errors[0].field, "m_Rate");
        EXPECT_NE(errors[0].message.find("between 0 and 1"), std::string::npos) << errors[0].ToString();
    }
}

// A value that does not parse is reported once, as such; the rule does not run on it.
TEST(FieldRules, UnreadableValueIsNotCheckedAgain) {
    auto errors = Parse("    m_Rate: fast\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message.find("between"), std::string::npos) << errors[0].ToString();
}

// A field with a rule is still a field for every other visitor: it is cloned with its template.
TEST(FieldRules, CheckedFieldIsCloned) {
    eng::ContentErrors errors;
    auto t = eng::Resources::ParseTemplate(
        "name: X\ncomponents:\n  - type: C_RuleProbe\n    m_Rate: 0.25\n    m_Count: 7\n", "probe.yaml",
        errors);
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    auto* probe = t->root()->GetComponent<C_RuleProbe>();
    ASSERT_NE(probe, nullptr);
    C_RuleProbe copy;
    probe->Type().copyFields(probe, &copy);
    EXPECT_FLOAT_EQ(copy.m_Rate, 0.25f);
    EXPECT_EQ(copy.m_Count, 7);
}
