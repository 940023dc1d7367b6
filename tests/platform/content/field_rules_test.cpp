#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

class C_RuleProbe : public eng::Component {
    PURRO_COMPONENT(C_RuleProbe)
public:
    float m_Rate = 0.5f;
    int m_Count = 1;
    float m_Free = 0;
    eng::Vector2 m_Offset;
    eng::Color m_Tint;
    std::vector<float> m_Times;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Rate, eng::checks::Range(0.0f, 1.0f));
        PURRO_FIELD(m_Count);
        PURRO_FIELD(m_Free);
        PURRO_FIELD(m_Offset);
        PURRO_FIELD(m_Tint);
        PURRO_FIELD(m_Times);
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
        const char* message = "between 0 and 1";
    };
    // What is not a finite number is refused by the rule every number meets, before the field's.
    const Case cases[] = {
        {"0", true},
        {"0.5", true},
        {"1", true},
        {"1.0001", false},
        {"-0.1", false},
        {".nan", false, "expected a finite number"},
        {".inf", false, "expected a finite number"},
        {"-.inf", false, "expected a finite number"},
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
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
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

// Every number of content meets one rule, whatever field or record it fills and whether or not
// the field declares limits: finite, and small enough that sums and products of a few stay
// finite floats and inside int.
TEST(FieldRules, EveryNumberIsFiniteAndBounded) {
    struct Case {
        const char* name;  // what it is
        const char* yaml;  // under the component, or (top) the object
        const char* message;
        bool top = false;
    } cases[] = {
        {"FloatNaN", "    m_Free: .nan\n", "expected a finite number, got '.nan'"},
        {"FloatInfinite", "    m_Free: -.Inf\n", "expected a finite number"},
        {"FloatTooLarge", "    m_Free: 3e38\n", "number out of range: 3e38"},
        {"FloatJustTooLarge", "    m_Free: 1000001\n", "number out of range"},
        {"IntTooLarge", "    m_Count: 2147483647\n",
         "integer out of range: 2147483647 (from -1000000000 to 1000000000)"},
        {"IntMin", "    m_Count: -2147483648\n", "integer out of range"},
        {"VectorNaN", "    m_Offset: [0, .nan]\n", "expected a finite number"},
        {"VectorByKeyInfinite", "    m_Offset: {x: .inf}\n", "expected a finite number"},
        {"ColourNaN", "    m_Tint: [1, .nan, 1, 1]\n", "expected a finite number"},
        {"ListItemInfinite", "    m_Times: [1, 2, .inf]\n", "expected a finite number"},
        {"PositionNaN", "position: [.nan, 0]\n", "expected a finite number", true},
        {"RotationNaN", "rotation: .nan\n", "expected a finite number", true},
        {"ScaleInfinite", "scale: .inf\n", "expected a finite number", true},
        {"ScaleVectorTooLarge", "scale: [1, 1e7]\n", "number out of range", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::ContentErrors errors;
        const std::string text =
            c.top ? std::string("name: X\n") + c.yaml + "components:\n  - type: C_RuleProbe\n"
                  : std::string("name: X\ncomponents:\n  - type: C_RuleProbe\n") + c.yaml;
        EXPECT_EQ(eng::Resources::ParseTemplate(text, "probe.yaml", errors), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].line, c.top ? 2 : 4) << errors[0].ToString();
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
    }
    // At the bounds, numbers load.
    eng::ContentErrors errors;
    EXPECT_NE(eng::Resources::ParseTemplate(
                  "name: X\nscale: [1e6, -1e6]\ncomponents:\n  - type: C_RuleProbe\n"
                  "    m_Free: -1000000\n    m_Count: -1000000000\n    m_Times: [1e-30]\n",
                  "probe.yaml", errors),
              nullptr);
    EXPECT_TRUE(errors.empty()) << errors[0].ToString();
}

// The view's sizes divide what is drawn: a camera and its follow take only sizes it can show.
TEST(FieldRules, CameraSizesKeepToWhatTheViewCanShow) {
    struct Case {
        const char* component;
        const char* field;  // "key: value"
        bool loads;
    };
    const Case cases[] = {
        {"Camera", "orthographicSize: 0", false},       {"Camera", "orthographicSize: -5", false},
        {"Camera", "orthographicSize: 0.0009", false},  {"Camera", "orthographicSize: 10001", false},
        {"Camera", "orthographicSize: 0.001", true},    {"Camera", "orthographicSize: 10000", true},
        {"CameraFollow", "minSize: 0", false},          {"CameraFollow", "maxSize: -1", false},
        {"CameraFollow", "maxSize: 20000", false},      {"CameraFollow", "maxSize: 11", true},
        {"CameraFollow", "minZoomFactor: -0.5", false}, {"CameraFollow", "maxZoomFactor: 1001", false},
        {"CameraFollow", "minZoomFactor: 0", true},     {"CameraFollow", "followSmoothness: -0.1", false},
        {"CameraFollow", "sizeSmoothness: 0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + " " + c.field);
        eng::ContentErrors errors;
        const std::string text =
            std::string("name: X\ncomponents:\n  - type: ") + c.component + "\n    " + c.field + "\n";
        const bool loaded = eng::Resources::ParseTemplate(text, "probe.yaml", errors) != nullptr;
        EXPECT_EQ(loaded, c.loads);
        if (c.loads) {
            EXPECT_TRUE(errors.empty()) << errors[0].ToString();
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].line, 4) << errors[0].ToString();
        }
    }
}
