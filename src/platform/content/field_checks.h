#pragma once
// Field declarations and their load-time checks. In a Fields() declaration,
//
//   PURRO_FIELD(m_MoveSpeed);                              // v("m_MoveSpeed", m_MoveSpeed)
//   PURRO_FIELD(m_Rate, checks::Range(0.0f, 1.0f));        // the same, checked while loading
//   checks::CheckedField(v, "radius", radius_, checks::Positive("the radius"));
//
// A field is visited under its member's name; a YAML key that differs from the member (the
// engine's `radius` for `radius_`) is written out with CheckedField or v("key", member).
// The optional rule is any callable (const T&, const YAML::Node&, LoadContext&) that reports
// through ctx.Error: Positive, NotNegative and Range below, or one of the field's own. Every
// visitor sees the field; only the loader runs the rule, after the value has been read, so
// one declaration holds both the field and its limits, for `purro check` and the game's loads.
#include <string>
#include <type_traits>

#include "platform/content/reflect.h"

namespace eng::checks {

// A limit as a message shows it: 0.5, 10, -3.
std::string FormatLimit(double x);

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

// The one entry point of PURRO_FIELD: with no rule the field is only visited.
template <class V, class T>
void Field(V& v, const char* name, T& value) {
    v(name, value);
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

// Inside [lo, hi]; NaN is outside every range.
template <class T>
auto Range(T lo, T hi) {
    return [lo, hi](const auto& x, const YAML::Node& n, LoadContext& ctx) {
        if (!(x >= lo && x <= hi))
            ctx.Error(n, "must be between " + FormatLimit(static_cast<double>(lo)) + " and " +
                             FormatLimit(static_cast<double>(hi)));
    };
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

template <class V, class T, class F>
void Field(V& v, const char* name, T& value, F&& rule) {
    CheckedField(v, name, value, std::forward<F>(rule));
}

}  // namespace eng::checks

// Visits `member` of a Fields(V& v) declaration under its own name, with an optional rule.
#define PURRO_FIELD(member, ...) ::eng::checks::Field(v, #member, member __VA_OPT__(, ) __VA_ARGS__)
