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
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/component.h"

namespace YAML {
class Node;
class Emitter;
}  // namespace YAML

namespace eng {

class LoadContext;
using RemapTable = std::unordered_map<const Object*, Object*>;
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;
using MethodFn = std::function<void(Component*, const MethodArg&)>;
// Called with the kind ("prefab", "sprite", ...) and path of a resource a field names.
using ResourceVisit = std::function<void(const char* kind, const std::string& path)>;

struct TypeInfo {
    std::string name;  // as written in content files, e.g. "C_CharaStatus" or "TovrelEditer.C_MainSystemM"
    std::string sourceFile;  // the source file that registered it, as the compiler named it
    std::function<std::unique_ptr<Component>()> create;
    std::function<void(Component*, const YAML::Node&, LoadContext&)> load;
    std::function<void(const Component*, Component*)> copyFields;
    std::function<void(Component*, const RemapTable&)> remap;
    std::function<void(const Component*, YAML::Emitter&)> dump;
    // Every resource path in the component's fields, nested records and lists included.
    std::function<void(const Component*, const ResourceVisit&)> resources;
    std::vector<std::string> fieldNames;
    std::map<std::string, MethodFn> methods;
    // What each method takes: the index of its argument's kind in MethodArg (0: nothing).
    std::map<std::string, size_t> methodArgKinds;
    // Returns whether the given component is of this type or derived from it.
    std::function<bool(const Component*)> isInstance;
    // The hooks the type overrides (bits of eng::hooks); the others are never called.
    uint8_t frameHooks = hooks::kAllFrame;
    uint8_t contactHooks = hooks::kAllContacts;
    // Overrides one of the contact hooks: only such components are called with contacts.
    bool handlesContacts = true;

    const MethodFn* FindMethod(const std::string& m) const {
        auto it = methods.find(m);
        return it == methods.end() ? nullptr : &it->second;
    }
    // The MethodArg index a method expects, or nothing when there is no such method.
    std::optional<size_t> MethodArgKind(const std::string& m) const {
        auto it = methodArgKinds.find(m);
        if (it == methodArgKinds.end()) return std::nullopt;
        return it->second;
    }
};

class TypeRegistry {
public:
    template <class T>
    static const TypeInfo& Register(const char* cppName, const char* sourceFile = "");
    static const TypeInfo* Find(const std::string& name);
    static std::vector<const TypeInfo*> All();

private:
    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

// Converts "A::B" to "A.B", the name used in content files and in log lines.
std::string ContentTypeName(const char* cppName);

}  // namespace eng

#define PURRO_CONCAT_INNER(a, b) a##b
#define PURRO_CONCAT(a, b) PURRO_CONCAT_INNER(a, b)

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
        static const ::eng::TypeInfo& info = ::eng::TypeRegistry::Register<T>(NAME, __FILE__);              \
        return info;                                                                                        \
    }                                                                                                       \
    namespace {                                                                                             \
    [[maybe_unused]] const ::eng::TypeInfo& PURRO_CONCAT(purro_registered_, __COUNTER__) = T::StaticType(); \
    }

#include "platform/content/reflect_impl.h"
#include "platform/content/field_checks.h"
