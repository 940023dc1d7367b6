/*
 * Keeps the component type records in one map keyed by content name, filled by Add and read by
 * Find and All. Nothing here removes a record, so the pointers and references handed out stay
 * valid while the map lives.
 */
#include "platform/core/type_info.h"

namespace eng {

namespace {
// Built on first use, so a registration that runs during static initialization finds the map
// ready.
std::map<std::string, std::unique_ptr<TypeInfo>>& Types() {
    static std::map<std::string, std::unique_ptr<TypeInfo>> types;
    return types;
}
}  // namespace

std::string ContentTypeName(const char* cppName) {
    std::string s(cppName);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            out += '.';
            ++i;
        } else if (s[i] != ' ') {
            out += s[i];
        }
    }
    // Engine-layer types are written without their namespace.
    if (out.rfind("eng.", 0) == 0) out = out.substr(4);
    // For example "eng::Transform" becomes "eng.Transform" and then "Transform", while "A::B"
    // stays "A.B".
    return out;
}

const TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    auto& types = Types();
    auto it = types.find(info->name);
    if (it != types.end()) return *it->second;
    auto& slot = types[info->name];
    slot = std::move(info);
    return *slot;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Types()) out.push_back(t.get());
    return out;
}

}  // namespace eng
