#pragma once
// Load-time checks of single fields. In a Fields() declaration,
//
//   checks::CheckedField(v, "radius", radius_, checks::Positive("the radius"));
//
// visits the field like v("radius", radius_) for every visitor; while loading from YAML it
// also runs the check, which reports a content error at the field's line.
#include <string>
#include <type_traits>

#include "platform/content/reflect.h"

namespace eng::checks {

template <class T, class F>
struct Checked {
    T& value;
    F check;  // void(const T&, const YAML::Node&, LoadContext&)
};

// Found by argument-dependent lookup from the loader's visitor.
template <class T, class F>
void ReadValue(const YAML::Node& n, Checked<T, F>& c, LoadContext& ctx) {
    size_t before = ctx.errors().size();
    // Unqualified, so that readers declared after this header are found for the field's type.
    using ::eng::ReadValue;
    ReadValue(n, c.value, ctx);
    if (ctx.errors().size() == before) c.check(static_cast<const T&>(c.value), n, ctx);
}

template <class V, class T, class F>
void CheckedField(V& v, const char* name, T& value, F&& check) {
    if constexpr (std::is_same_v<V, LoadVisitor>) {
        Checked<T, std::decay_t<F>> c{value, std::forward<F>(check)};
        v(name, c);
    } else {
        v(name, value);
    }
}

inline auto Positive(const char* what) {
    return [what](const auto& x, const YAML::Node& n, LoadContext& ctx) {
        if (!(x > 0)) ctx.Error(n, std::string(what) + " must be greater than 0");
    };
}

inline auto NotNegative(const char* what) {
    return [what](const auto& x, const YAML::Node& n, LoadContext& ctx) {
        if (!(x >= 0)) ctx.Error(n, std::string(what) + " must not be negative");
    };
}

}  // namespace eng::checks
