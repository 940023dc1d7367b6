#pragma once
// Reflected component types. Each component declares its editor fields once:
//
//   template <class V> void Fields(V& v) { PURRO_FIELD(m_MoveSpeed); ... }
//
// (PURRO_FIELD and the limits a field may carry: content/field_checks.h)
//
// and, optionally, the methods UI controls and delayed calls may name:
//
//   template <class V> static void Methods(V& v) { v("OnClickStart", &C_Title::OnClickStart); }
//
// That one declaration serves loading from YAML, cloning, validation and dumps.
#include "platform/core/concat.h"
#include "platform/core/type_info.h"

namespace eng {

// Builds the record of component type T from its Fields() (and Methods(), if any) and adds it
// to the registry. Used by PURRO_REGISTER_COMPONENT.
template <class T>
const TypeInfo& RegisterComponentType(const char* cppName, const char* sourceFile = "");

}  // namespace eng

// Inside the class body of every concrete component.
#define PURRO_COMPONENT(T)                      \
public:                                         \
    static const ::eng::TypeInfo& StaticType(); \
    const ::eng::TypeInfo& Type() const override { return StaticType(); }

// Once, in the component's .cpp file, at namespace scope (any namespace). Inside a
// namespace, give the qualified name with PURRO_REGISTER_COMPONENT_AS(T, "Ns::T").
#define PURRO_REGISTER_COMPONENT(T) PURRO_REGISTER_COMPONENT_AS(T, #T)
#define PURRO_REGISTER_COMPONENT_AS(T, NAME)                                                                \
    const ::eng::TypeInfo& T::StaticType() {                                                                \
        static const ::eng::TypeInfo& info = ::eng::RegisterComponentType<T>(NAME, __FILE__);               \
        return info;                                                                                        \
    }                                                                                                       \
    namespace {                                                                                             \
    [[maybe_unused]] const ::eng::TypeInfo& PURRO_CONCAT(purro_registered_, __COUNTER__) = T::StaticType(); \
    }

#include "platform/content/reflect_impl.h"
#include "platform/content/field_checks.h"
