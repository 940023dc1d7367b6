#pragma once
// Typed values of the save-data store.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

// Order matches the alternatives of SaveValue.
enum class SaveValueType { Bool, Int, Float, String, StringList };

using SaveValue = std::variant<bool, int, float, std::string, std::vector<std::string>>;
using SaveValues = std::map<std::string, SaveValue, std::less<>>;

inline SaveValueType TypeOf(const SaveValue& v) { return static_cast<SaveValueType>(v.index()); }

// The kind's name in save files: "bool", "int", "float", "string", "strings".
std::string_view SaveValueTypeName(SaveValueType type);

// Same kind and same contents; floats compare by bits, so -0 differs from 0 and a NaN equals itself.
bool SameSaveValue(const SaveValue& a, const SaveValue& b);

}  // namespace eng
