#pragma once
// The record of a component type: how to make, load, copy, remap and dump one, its field and
// method names and the hooks it overrides. The object model (cloning, invoking by name, the
// frame hooks) reads these records; content/reflect.h builds them from each type's Fields().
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

// Every component type by its content name. The records are built by the content layer's
// reflection (PURRO_REGISTER_COMPONENT, content/reflect.h), each once at start.
class TypeRegistry {
public:
    static const TypeInfo* Find(const std::string& name);
    static std::vector<const TypeInfo*> All();
    // Keeps the record; a second record of the same name is dropped and the first returned.
    static const TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

// Converts "A::B" to "A.B", the name used in content files and in log lines.
std::string ContentTypeName(const char* cppName);

}  // namespace eng
