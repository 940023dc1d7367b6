/*
 * Names the kinds of save values and compares two values, testing floats by bit pattern and
 * everything else with the variant's own equality.
 */
#include "platform/save/save_value.h"

#include <bit>
#include <cstdint>

namespace eng {

std::string_view SaveValueTypeName(SaveValueType type) {
    switch (type) {
        case SaveValueType::Bool: return "bool";
        case SaveValueType::Int: return "int";
        case SaveValueType::Float: return "float";
        case SaveValueType::String: return "string";
        case SaveValueType::StringList: return "strings";
    }
    return "?";
}

bool SameSaveValue(const SaveValue& a, const SaveValue& b) {
    // Equal indices also mean that std::get<float>(b) below cannot throw.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace eng
