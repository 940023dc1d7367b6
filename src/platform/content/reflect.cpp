/*
 * Holds the parts of content loading that need no templates: the checks of resource paths, the
 * error list with its file positions, the second pass that turns written object paths into
 * pointers, and the readers for vectors, colours and number limits. Readers report a problem to
 * LoadContext and return, so one load can collect several errors. ResolveFixups has to run after
 * the object tree is built, since references wait in the context until then. The checker tables
 * are shared program-wide, while quick mode is counted per thread.
 */
#include "platform/content/reflect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/echo.h"

namespace eng {

namespace {
// A static inside a function is built at its first use, so a Register call made while other static
// objects are still being set up finds the map ready.
std::map<std::string, ResourceCheckers::Check>& Checkers() {
    static std::map<std::string, ResourceCheckers::Check> checks;
    return checks;
}
std::map<std::string, ResourceCheckers::Check>& QuickCheckers() {
    static std::map<std::string, ResourceCheckers::Check> checks;
    return checks;
}
// Counts the open QuickScopes of this thread: nested scopes leave quick mode when the outermost
// one closes, and loads on other threads keep their full checks.
thread_local int g_quickDepth = 0;
}  // namespace

void ResourceCheckers::Register(const std::string& kind, Check check) { Checkers()[kind] = std::move(check); }

void ResourceCheckers::RegisterQuick(const std::string& kind, Check check) {
    QuickCheckers()[kind] = std::move(check);
}

ResourceCheckers::QuickScope::QuickScope() { ++g_quickDepth; }
ResourceCheckers::QuickScope::~QuickScope() { --g_quickDepth; }

std::string ResourceCheckers::Run(const std::string& kind, const std::string& path) {
    if (g_quickDepth > 0) {
        auto& quick = QuickCheckers();
        // A kind without a quick check falls through to its full one. An empty function counts as
        // not registered, since calling it would throw.
        if (auto it = quick.find(kind); it != quick.end() && it->second) return it->second(path);
    }
    auto& checks = Checkers();
    auto it = checks.find(kind);
    if (it == checks.end() || !it->second) return {};
    return it->second(path);
}

ContentError LoadContext::Where(const YAML::Node& at) const {
    ContentError e;
    e.file = file_;
    e.line = at.IsDefined() ? at.Mark().line + 1 : 0;
    e.objectPath = objectPath;
    e.component = component;
    e.field = field;
    return e;
}

void LoadContext::Error(const YAML::Node& at, const std::string& message) {
    ContentError e = Where(at);
    e.message = message;
    errors_.push_back(std::move(e));
}

void LoadContext::ErrorAtLine(int line, const std::string& message) {
    ContentError e;
    e.file = file_;
    e.line = line;
    e.objectPath = objectPath;
    e.component = component;
    e.field = field;
    e.message = message;
    errors_.push_back(std::move(e));
}

namespace {
GameObject* FindBelow(GameObject* from, const std::string& path) {
    if (path.empty() || path == ".") return from;
    Transform* t = from->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

void LoadContext::ResolveFixups(const std::vector<GameObject*>& roots, bool pathIncludesRoot) {
    for (auto& f : fixups_) {
        GameObject* target = nullptr;
        if (!f.pathGiven) {
            target = f.owner;
        } else if (!pathIncludesRoot) {
            target = roots.empty() ? nullptr : FindBelow(roots.front(), f.path);
        } else {
            // "Player/Gun/Muzzle" splits into the root name "Player" and the rest "Gun/Muzzle";
            // plain "Player" leaves the rest empty, which FindBelow takes as the root itself.
            std::string first = f.path.substr(0, f.path.find('/'));
            std::string rest = f.path.size() > first.size() ? f.path.substr(first.size() + 1) : std::string();
            for (GameObject* r : roots)
                if (r->name() == first) {
                    // Roots may share a name, so the search goes on until one of them has the rest
                    // of the path.
                    target = FindBelow(r, rest);
                    if (target) break;
                }
        }
        if (!target) {
            // The place was stored when the reference was read; by now the context's own path and
            // field have moved on.
            ContentError e = f.where;
            e.message = "reference to a missing object '" + Echo(f.path) + "'";
            errors_.push_back(std::move(e));
            continue;
        }
        const TypeInfo* type = nullptr;
        if (!f.componentType.empty()) {
            type = TypeRegistry::Find(f.componentType);
            if (!type) {
                ContentError e = f.where;
                e.message = "reference names an unknown component type '" + Echo(f.componentType) + "'";
                errors_.push_back(std::move(e));
                continue;
            }
        }
        std::string problem = f.assign(target, type);
        if (!problem.empty()) {
            ContentError e = f.where;
            e.message = "bad reference '" + Echo(f.path) + "': " + problem;
            errors_.push_back(std::move(e));
        }
    }
    fixups_.clear();
}

// Works on a copy, so a failed read leaves out untouched and components not written keep their
// values: with (1, 2, 5) in a Vector3, both [3, 4] and {x: 3, y: 4} give (3, 4, 5). The count
// limits apply to the list form; a map may name fewer components.
bool ReadVector(const YAML::Node& n, float* out, int minCount, int maxCount, LoadContext& ctx) {
    static const char* keys[] = {"x", "y", "z"};
    // A Vector2 passes an array of two, so out[2] may be read only when maxCount allows a third
    // number.
    float tmp[3] = {out[0], out[1], maxCount > 2 ? out[2] : 0.f};
    try {
        if (n.IsSequence()) {
            int count = static_cast<int>(n.size());
            if (count < minCount || count > maxCount) {
                ctx.Error(n, "expected a vector of " + std::to_string(minCount) +
                                 (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) +
                                 " numbers");
                return false;
            }
            for (int i = 0; i < count; ++i) {
                tmp[i] = n[i].as<float>();
                if (!CheckContentNumber(tmp[i], n[i], ctx)) return false;
            }
        } else if (n.IsMap()) {
            for (auto it = n.begin(); it != n.end(); ++it) {
                std::string k = it->first.Scalar();
                int idx = -1;
                for (int i = 0; i < maxCount; ++i)
                    if (k == keys[i]) idx = i;
                if (idx < 0) {
                    ctx.Error(it->first, "unknown vector component '" + Echo(k) + "'");
                    return false;
                }
                tmp[idx] = it->second.as<float>();
                if (!CheckContentNumber(tmp[idx], it->second, ctx)) return false;
            }
        } else {
            ctx.Error(n, "expected a vector like [x, y]");
            return false;
        }
    } catch (const YAML::Exception&) {
        ctx.Error(n, "expected numbers in a vector");
        return false;
    }
    for (int i = 0; i < maxCount; ++i) out[i] = tmp[i];
    return true;
}

bool ReadColor(const YAML::Node& n, Color& out, LoadContext& ctx) {
    if (n.IsScalar()) {
        std::optional<Color> c = ParseHexColor(n.Scalar());
        if (!c) {
            ctx.Error(n,
                      "expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\", got '" + Echo(n.Scalar()) + "'");
            return false;
        }
        out = *c;
        return true;
    }
    if (n.IsSequence() && (n.size() == 3 || n.size() == 4)) {
        try {
            Color c{n[0].as<float>(), n[1].as<float>(), n[2].as<float>(),
                    n.size() == 4 ? n[3].as<float>() : 1.f};
            const float parts[4] = {c.r, c.g, c.b, c.a};
            // Runs over the parts written: with three, n[3] does not exist and alpha is already 1.
            for (size_t i = 0; i < n.size(); ++i)
                if (!CheckContentNumber(parts[i], n[i], ctx)) return false;
            out = c;
            return true;
        } catch (const YAML::Exception&) {
        }
    }
    // Also reached from the empty catch above, so a list with something other than a number in it
    // gets this message.
    ctx.Error(n, "expected a colour: \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] from 0 to 1");
    return false;
}

// NaN and infinity fail isfinite and get a message of their own. The bounds themselves pass:
// 1000000 is accepted, 1000001 is not.
std::string ContentNumberProblem(double x, const std::string& scalar) {
    if (std::isfinite(x) && std::fabs(x) <= kContentNumberLimit) return {};
    return std::isfinite(x) ? "number out of range: " + Echo(scalar) + " (from -1000000 to 1000000)"
                            : "expected a finite number, got '" + Echo(scalar) + "'";
}

bool CheckContentNumber(double x, const YAML::Node& at, LoadContext& ctx) {
    if (ctx.anyFloat) return true;
    std::string problem = ContentNumberProblem(x, at.Scalar());
    if (problem.empty()) return true;
    ctx.Error(at, problem);
    return false;
}

// %g keeps six significant digits and drops trailing zeros, so 10.0 prints as 10 and 1000000 as
// 1e+06.
std::string checks::FormatLimit(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

}  // namespace eng
