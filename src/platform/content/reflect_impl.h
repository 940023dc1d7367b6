/*
 * Turns one Fields() declaration into loading, cloning, reference remapping, resource listing and
 * dumping by running a different visitor over it for each job. RegisterComponentType wraps these
 * visitors in functions stored in a TypeInfo, so callers can handle a Component without knowing
 * its class. Loading goes from LoadVisitor to ReadValue, which picks a reader by the field's type
 * at compile time and calls itself for lists and nested records. References between objects are
 * queued in LoadContext and assigned by ResolveFixups once the tree exists. A clone needs
 * copyFields first and remap second, since remap looks up the pointers that were copied.
 */
#pragma once
// Field visitors behind the Fields() declarations (included by reflect.h).
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <concepts>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/content_error.h"
#include "platform/core/echo.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace eng {

// ---------- enumerations by member name ----------

template <class E>
struct EnumTraits;  // specialised with PURRO_ENUM

// EnumTraits has no general definition, so an enum without a PURRO_ENUM fails this test, and a
// field of that type stops at the static_assert in ReadValue.
template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires {
    EnumTraits<E>::entries;
};

// Gives the first listed name when two members share a value, and "?" for a value that was not
// listed. The pointer is to a string literal and stays valid.
template <ReflectedEnum E>
const char* EnumName(E value) {
    for (auto& [n, v] : EnumTraits<E>::entries)
        if (v == value) return n;
    return "?";
}

// The match is exact, including case. An empty result lets the caller word the error; ReadValue
// lists the accepted names in it.
template <ReflectedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    for (auto& [n, v] : EnumTraits<E>::entries)
        if (name == n) return v;
    return std::nullopt;
}

// Counts the listed names, not the range of values: members with the values 0 and 5 give 2. Take
// care before using it as an array size.
template <ReflectedEnum E>
int EnumCount() {
    return static_cast<int>(EnumTraits<E>::entries.size());
}

// ---------- references to resources by path ----------

struct ResourceRefBase {
    // An empty path means that no resource is set: ReadValue does not check it and ResourceVisitor
    // does not report it.
    std::string path;
    bool empty() const { return path.empty(); }
    // Compares paths alone. PrefabRef inherits this operator, so its cached template plays no part
    // in equality.
    bool operator==(const ResourceRefBase&) const = default;
};

// Each resource kind ("sprite", "clip", "prefab"...) registers a check that says what is
// wrong with a path (empty string: fine). Kinds nobody registered are not checked.
//
// A kind may also have a quick form, used while the game loads a template or a scene for
// itself (QuickScope): a sprite reference is then only checked for its sheet's file, since
// reading a whole sheet to find one name would make a start wait for sheets nothing draws yet.
// A sprite missing from its sheet is reported when it is drawn, and `purro check` (every
// parse outside a QuickScope) runs the full checks with the file and line of the reference.
class ResourceCheckers {
public:
    using Check = std::function<std::string(const std::string& path)>;
    static void Register(const std::string& kind, Check check);
    static void RegisterQuick(const std::string& kind, Check check);
    static std::string Run(const std::string& kind, const std::string& path);

    class QuickScope {
    public:
        QuickScope();
        ~QuickScope();
        // A copy would lower the thread's depth in its destructor without having raised it, and so
        // end quick mode too early.
        QuickScope(const QuickScope&) = delete;
        QuickScope& operator=(const QuickScope&) = delete;
    };
};

// A declaration is enough here, because a shared_ptr member can be declared for an incomplete
// type.
class Template;
// An object template, named by resource path ("Prefab/Effect/Explosion"); loaded on first use.
struct PrefabRef : ResourceRefBase {
    // ReadValue passes this name to ResourceCheckers::Run and ResourceVisitor passes it to its
    // callback. A new reference type needs its own kKind, spelled exactly as the kind is
    // registered; a misspelled one would find no check and be accepted.
    static constexpr const char* kKind = "prefab";
    PrefabRef() = default;
    explicit PrefabRef(std::string p) { path = std::move(p); }
    GameObject* get() const;  // the template's root, or nullptr
    // Goes through get(), so it tells whether a template root was obtained. Use empty() to ask
    // merely whether a path is set.
    explicit operator bool() const { return get() != nullptr; }

private:
    // Mutable so that the const get() can change it. Copies of a PrefabRef share the template held
    // here, as copies of a shared_ptr do.
    mutable std::shared_ptr<Template> cache_;
};

// A sprite in a sprite sheet: "Sprites/Player:Form01", or a single-sprite file "Sprites/Logo".
struct SpriteRef : ResourceRefBase {
    static constexpr const char* kKind = "sprite";
};
// An audio clip: "Audio/SE/SE4".
struct ClipRef : ResourceRefBase {
    static constexpr const char* kKind = "clip";
};
// Another resource file kept by path (animator controllers, tables...).
struct AssetRef : ResourceRefBase {
    static constexpr const char* kKind = "asset";
};

// Tested by base class, so a new kind of reference is read, listed and dumped without a new branch
// in the visitors.
template <class T>
concept ResourceRefType = std::derived_from<T, ResourceRefBase>;

// ---------- loading context ----------

class LoadContext {
public:
    // Keeps a reference to the error list, which must outlive the context; the file name is stored
    // by value.
    LoadContext(ContentErrors& errors, std::string file) : errors_(errors), file_(std::move(file)) {}

    const std::string& file() const { return file_; }
    // These three say where loading stands and are copied into each error made through this
    // context. Code that changes one for a nested part has to put it back afterwards, as
    // LoadVisitor does with field.
    std::string objectPath;
    std::string component;
    std::string field;
    // Becomes the owner of the references read meanwhile, and so the target of one written without
    // a path. It has to be set before such fields are loaded, or the reference is reported as
    // missing.
    GameObject* currentObject = nullptr;
    // Stored data (a save's records) may hold any float: its reader clamps what it takes, so the
    // content rule for numbers (CheckContentNumber) is off.
    bool anyFloat = false;

    // Adds to the list and returns normally, so a reader that must stop has to return by itself.
    void Error(const YAML::Node& at, const std::string& message);
    void ErrorAtLine(int line, const std::string& message);
    bool HasErrors() const { return errors_.size() > startErrors_; }
    // The list's size before and after a read shows whether that read failed; checks::ReadValue
    // uses this to skip a field's rule on a value that did not load.
    ContentErrors& errors() { return errors_; }

    // A reference to an object or component inside the same file, resolved once the whole
    // tree exists. `assign` gets the target object and the named component type (or null)
    // and returns an error message, empty when it could assign.
    struct Fixup {
        std::string path;
        // Tells an omitted path from an empty one. Without a path the target is the owner, so
        // {component: X} means a component on the same object, while an empty path is still looked
        // up from the roots.
        bool pathGiven = false;
        std::string componentType;
        GameObject* owner = nullptr;
        // Called with a target that is not null; ResolveFixups reports a missing object or an
        // unknown component type before it gets here.
        std::function<std::string(GameObject*, const TypeInfo*)> assign;
        ContentError where;
    };
    void AddFixup(Fixup f) { fixups_.push_back(std::move(f)); }
    // Resolves every reference against the given roots (paths start at a root's name when
    // `pathIncludesRoot`, else below the single root).
    void ResolveFixups(const std::vector<GameObject*>& roots, bool pathIncludesRoot);

    ContentError Where(const YAML::Node& at) const;

private:
    ContentErrors& errors_;
    std::string file_;
    size_t startErrors_ = 0;
    std::vector<Fixup> fixups_;
};

// Declared early because LoadVisitor calls it, while its definition further down uses LoadVisitor
// for nested records.
template <class T>
void ReadValue(const YAML::Node& n, T& out, LoadContext& ctx);

// Probe visitor used only to detect Fields().
struct FieldProbe {
    template <class T>
    void operator()(const char*, T&) {}
};

// Asks whether the call compiles and does not run it. The reference to T is not const, so Fields()
// may be an ordinary non-const member, which loading needs.
template <class T>
concept HasFields = requires(T& t, FieldProbe& v) {
    t.Fields(v);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Besides the yes or no, Target gives the type pointed at, which RemapVisitor needs for its cast
// and DumpVisitor to tell objects from components.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class T>
const char* ValueKindName() {
    // bool has to come first: is_integral is true for it as well, and the message would ask for an
    // integer.
    if constexpr (std::is_same_v<T, bool>) return "a boolean";
    else if constexpr (std::is_integral_v<T>) return "an integer";
    else if constexpr (std::is_floating_point_v<T>) return "a number";
    else if constexpr (std::is_same_v<T, std::string>) return "a string";
    else return "a value";
}

// Visitor that loads the fields of one record and reports keys nobody declared.
class LoadVisitor {
public:
    // Both arguments are kept by reference and must outlive the visitor. Use a new visitor for
    // each record, since the names it has seen are those of one mapping.
    LoadVisitor(const YAML::Node& node, LoadContext& ctx) : node_(node), ctx_(ctx) {}
    template <class T>
    void operator()(const char* name, T& field) {
        seen_.push_back(name);
        // node_ is const, so looking up an absent key yields an undefined node and adds nothing to
        // the document.
        YAML::Node n = node_[name];
        // A key that is not written leaves the member as it was, so the values set by the
        // constructor serve as defaults.
        if (!n.IsDefined()) return;
        std::string saved = ctx_.field;
        // Builds the full name for messages: field rate inside record weapon becomes
        // "weapon.rate", and inside the third entry of a list "waves[2].rate".
        ctx_.field = saved.empty() ? std::string(name) : saved + "." + name;
        // For a field with a rule the argument is a checks::Checked wrapper. The overload for it
        // is more specialised than the general template and wins, so the rule runs here without
        // this class knowing of it.
        ReadValue(n, field, ctx_);
        ctx_.field = saved;
    }
    // Call it after Fields(), which fills seen_; before that, keys that are declared would be
    // reported too. alsoAllowed is for keys that the record's owner handles.
    void ReportUnknown(std::initializer_list<const char*> alsoAllowed = {}) {
        if (!node_.IsMap()) return;
        for (auto it = node_.begin(); it != node_.end(); ++it) {
            std::string key = it->first.Scalar();
            bool known = false;
            for (auto& s : seen_) known = known || key == s;
            for (auto* s : alsoAllowed) known = known || key == s;
            if (!known) {
                std::string saved = ctx_.field;
                ctx_.field = saved.empty() ? key : saved + "." + key;
                // Placed at the key, not its value, so the line is that of the misspelled name.
                ctx_.Error(it->first, "unknown field '" + Echo(key) + "'");
                ctx_.field = saved;
            }
        }
    }

private:
    const YAML::Node& node_;
    LoadContext& ctx_;
    std::vector<std::string> seen_;
};

// The one rule for every number read from content, whatever field it fills: finite and within
// these bounds. Products and sums of a few such values stay finite floats and inside int, so
// nothing reaches physics, transforms, timers or drawing as inf, NaN or an overflow. A field's
// declaration narrows it further (checks::Range, Positive, NotNegative).
inline constexpr double kContentNumberLimit = 1e6;
// Two values at this limit add up to 2000000000, still below 2147483647, the largest 32-bit int.
inline constexpr long long kContentIntegerLimit = 1000000000;

// What is wrong with `x` (written `scalar` in the file) under the rule above; empty when nothing.
// Readers of their own (sprite sheets) report it as they report their other problems.
std::string ContentNumberProblem(double x, const std::string& scalar);

// False (with a content error at `at`) when `x` breaks the rule above.
bool CheckContentNumber(double x, const YAML::Node& at, LoadContext& ctx);

// Writes out after the last check has passed, so on a false result the field keeps its former
// value.
template <class T>
bool ReadScalar(const YAML::Node& n, T& out, LoadContext& ctx) {
    if (!n.IsScalar()) {
        ctx.Error(n, std::string("expected ") + ValueKindName<T>());
        return false;
    }
    try {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            // Read as long long first, so that a number too big for T reaches the range test and
            // is named in its message. For uint8_t the range becomes 0 to 255 and 300 is refused;
            // for a 32-bit int the content limit is the narrower one, from -1000000000 to
            // 1000000000.
            long long v = n.as<long long>();
            const long long lo = std::max<long long>(std::numeric_limits<T>::min(), -kContentIntegerLimit);
            const long long hi = std::min<long long>(std::numeric_limits<T>::max(), kContentIntegerLimit);
            if (v < lo || v > hi) {
                ctx.Error(n, "integer out of range: " + Echo(n.Scalar()) + " (from " + std::to_string(lo) +
                                 " to " + std::to_string(hi) + ")");
                return false;
            }
            out = static_cast<T>(v);
        } else if constexpr (std::is_floating_point_v<T>) {
            const T v = n.as<T>();
            if (!CheckContentNumber(static_cast<double>(v), n, ctx)) return false;
            out = v;
        } else {
            out = n.as<T>();
        }
        return true;
    } catch (const YAML::Exception&) {
        ctx.Error(n, std::string("expected ") + ValueKindName<T>() + ", got '" + Echo(n.Scalar()) + "'");
        return false;
    }
}

bool ReadVector(const YAML::Node& n, float* out, int minCount, int maxCount, LoadContext& ctx);
bool ReadColor(const YAML::Node& n, Color& out, LoadContext& ctx);

// Reads a reference without following it, since the target may come later in the file. What was
// written goes into a fixup, and the pointer is set when ResolveFixups calls assign.
template <class T>
void ReadRef(const YAML::Node& n, Ref<T>& out, LoadContext& ctx) {
    // Cleared before anything else, so a null, a malformed entry or a target that is not found
    // leaves an empty reference and not the earlier one.
    out.Reset();
    if (n.IsNull()) return;
    LoadContext::Fixup f;
    f.owner = ctx.currentObject;
    // Taken now, while the context still names this object and field; the error may be reported
    // long after.
    f.where = ctx.Where(n);
    if (n.IsScalar()) {
        f.path = n.Scalar();
        f.pathGiven = true;
    } else if (n.IsMap()) {
        for (auto it = n.begin(); it != n.end(); ++it) {
            std::string key = it->first.Scalar();
            if (key == "path") {
                f.path = it->second.Scalar();
                f.pathGiven = true;
            } else if (key == "component") {
                f.componentType = it->second.Scalar();
            } else {
                // Returns without queuing a fixup, so a misspelled key gives one error and not a
                // second one about the target.
                ctx.Error(it->first,
                          "unknown key '" + Echo(key) + "' in a reference (use path and component)");
                return;
            }
        }
    } else {
        ctx.Error(n, "expected a reference: an object path or {path, component}");
        return;
    }
    // The address of the field itself is kept. The component or list that holds it must neither
    // move nor be destroyed before ResolveFixups has run.
    Ref<T>* target = &out;
    f.assign = [target](GameObject* obj, const TypeInfo* compType) -> std::string {
        if constexpr (std::is_same_v<T, GameObject>) {
            if (compType) return "a component was named where an object is expected";
            target->Reset(obj);
            return {};
        } else if constexpr (std::is_same_v<T, Transform>) {
            target->Reset(obj->transform());
            return {};
        } else {
            T* c = nullptr;
            if (compType) {
                Component* any = obj->GetComponent(*compType);
                if (!any) return "object '" + Echo(obj->name()) + "' has no component " + compType->name;
                // The named type was found on the object, but it may be unrelated to the field's
                // type T; the cast yields null then and the reference is refused.
                c = dynamic_cast<T*>(any);
                if (!c) return "component " + compType->name + " is not of the field's type";
            } else {
                c = obj->GetComponent<T>();
                if (!c) return "object '" + Echo(obj->name()) + "' has no component of the field's type";
            }
            target->Reset(c);
            return {};
        }
    };
    ctx.AddFixup(std::move(f));
}

// The branches are chosen at compile time, so just the one for T is compiled. A null clears
// strings, lists, references and resource paths, while for numbers, enumerations, vectors, colours
// and records it is an error.
template <class T>
void ReadValue(const YAML::Node& n, T& out, LoadContext& ctx) {
    if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        if constexpr (std::is_same_v<T, std::string>) {
            // Handled here because ReadScalar accepts scalars alone and would report a null.
            if (n.IsNull()) {
                out.clear();
                return;
            }
        }
        ReadScalar(n, out, ctx);
    } else if constexpr (ReflectedEnum<T>) {
        if (!n.IsScalar()) {
            ctx.Error(n, "expected an enumeration member name");
            return;
        }
        auto v = EnumFromName<T>(n.Scalar());
        if (!v) {
            std::string names;
            for (auto& [nm, val] : EnumTraits<T>::entries)
                names += (names.empty() ? "" : ", ") + std::string(nm);
            ctx.Error(n, "unknown enumeration member '" + Echo(n.Scalar()) + "' (one of: " + names + ")");
            return;
        }
        out = *v;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        // Starts from the present values, so a map that names one component, such as {x: 3}, keeps
        // the other.
        float v[2] = {out.x, out.y};
        if (ReadVector(n, v, 2, 2, ctx)) out = {v[0], v[1]};
    } else if constexpr (std::is_same_v<T, Vector3>) {
        float v[3] = {out.x, out.y, out.z};
        if (ReadVector(n, v, 2, 3, ctx)) out = {v[0], v[1], v[2]};
    } else if constexpr (std::is_same_v<T, Color>) {
        ReadColor(n, out, ctx);
    } else if constexpr (IsVector<T>::value) {
        if (n.IsNull()) {
            out.clear();
            return;
        }
        if (!n.IsSequence()) {
            ctx.Error(n, "expected a list");
            return;
        }
        out.clear();
        // Sized once, before the entries are read. Growing the list step by step would move its
        // elements and break the addresses that ReadRef has queued for them. An entry that fails
        // to read stays in place with its default value.
        out.resize(n.size());
        std::string saved = ctx.field;
        for (size_t i = 0; i < n.size(); ++i) {
            ctx.field = saved + "[" + std::to_string(i) + "]";
            // vector<bool> packs its elements and returns a proxy, which cannot bind to the
            // reference ReadValue takes, so the value goes through a local.
            if constexpr (std::is_same_v<typename T::value_type, bool>) {
                bool b = false;
                ReadValue(n[i], b, ctx);
                out[i] = b;
            } else {
                ReadValue(n[i], out[i], ctx);
            }
        }
        ctx.field = saved;
    } else if constexpr (IsRef<T>::value) {
        ReadRef(n, out, ctx);
    } else if constexpr (ResourceRefType<T>) {
        if (n.IsNull()) {
            out.path.clear();
            return;
        }
        if (!n.IsScalar()) {
            ctx.Error(n, "expected a resource path");
            return;
        }
        // The path is stored before the check and stays in the field even when a problem is
        // reported.
        out.path = n.Scalar();
        if (!out.path.empty()) {
            std::string problem = ResourceCheckers::Run(T::kKind, out.path);
            if (!problem.empty()) ctx.Error(n, problem);
        }
    } else if constexpr (HasFields<T>) {
        if (!n.IsMap()) {
            ctx.Error(n, "expected a record (a mapping of fields)");
            return;
        }
        // A nested record gets its own visitor, so its unknown keys are judged against its own
        // fields and not those of the record around it.
        LoadVisitor v(n, ctx);
        out.Fields(v);
        v.ReportUnknown();
    } else {
        // The condition depends on T, so it fires when this branch is compiled for some type, not
        // when the template is merely parsed.
        static_assert(sizeof(T) == 0, "this field type cannot be read from content");
    }
}

// ---------- cloning ----------

// Copies fields from a source record collected as addresses, in declaration order.
class CollectVisitor {
public:
    // The types are lost here and regained by position in AssignVisitor. Both passes must
    // therefore meet the same fields in the same order, so a Fields() must not skip fields
    // depending on the object's state.
    std::vector<const void*> addresses;
    template <class T>
    void operator()(const char*, const T& field) {
        addresses.push_back(&field);
    }
};

// The third field visited is copied from the third address, read as that field's own type. Source
// and destination have to be of the same class, and the address list must outlive this visitor.
class AssignVisitor {
public:
    explicit AssignVisitor(const std::vector<const void*>& src) : src_(src) {}
    template <class T>
    void operator()(const char*, T& field) {
        // A copied Ref still points into the source tree until RemapVisitor has been over the
        // clone.
        field = *static_cast<const T*>(src_[i_++]);
    }

private:
    const std::vector<const void*>& src_;
    size_t i_ = 0;
};

// Points references inside a cloned tree at the clone's own objects.
class RemapVisitor {
public:
    explicit RemapVisitor(const RemapTable& t) : table_(t) {}
    template <class T>
    void operator()(const char*, T& field) {
        Remap(field);
    }
    // Lists and nested records are searched as well, so a Ref at any depth is found; other types
    // compile to nothing.
    template <class T>
    void Remap(T& field) {
        if constexpr (IsRef<T>::value) {
            using Target = typename IsRef<T>::Target;
            Target* p = field.get();
            if (!p) return;
            // Looked up by the address as an Object, the common base, because a pointer to a
            // derived class need not have the same value.
            auto it = table_.find(static_cast<const Object*>(p));
            // With A mapped to A2 in the table, a reference to A becomes A2. A target not in the
            // table lies outside the cloned tree, and the clone goes on sharing it with the
            // source.
            if (it != table_.end()) field.Reset(dynamic_cast<Target*>(it->second));
        } else if constexpr (IsVector<T>::value) {
            // Elements of vector<bool> are proxies that auto& cannot bind to, and they hold no
            // references anyway.
            if constexpr (!std::is_same_v<typename T::value_type, bool>)
                for (auto& e : field) Remap(e);
        } else if constexpr (HasFields<T>) {
            field.Fields(*this);
        }
    }

private:
    const RemapTable& table_;
};

// ---------- resources named ----------

class ResourceVisitor {
public:
    explicit ResourceVisitor(const ResourceVisit& found) : found_(found) {}
    template <class T>
    void operator()(const char*, const T& field) {
        Visit(field);
    }
    // Reports a path as often as it occurs; whoever needs a list without repeats has to remove
    // them in the callback.
    template <class T>
    void Visit(const T& f) {
        if constexpr (ResourceRefType<T>) {
            if (!f.path.empty()) found_(T::kKind, f.path);
        } else if constexpr (IsVector<T>::value) {
            if constexpr (!std::is_same_v<T, std::vector<bool>>)
                for (const auto& x : f) Visit(x);
        } else if constexpr (HasFields<T>) {
            // Fields() is not const because loading shares it. The cast is sound because this
            // visitor takes its fields as const and changes nothing; it also brings nested fields
            // back through operator().
            const_cast<T&>(f).Fields(*this);
        }
    }

private:
    const ResourceVisit& found_;
};

// ---------- dumps ----------

class DumpVisitor {
public:
    explicit DumpVisitor(YAML::Emitter& e) : e_(e) {}
    // Emits a key and its value, so a mapping must already be open in the emitter, as info->dump
    // and the nested record branch of Write make sure.
    template <class T>
    void operator()(const char* name, const T& field) {
        e_ << YAML::Key << name << YAML::Value;
        Write(field);
    }
    template <class T>
    void Write(const T& f) {
        if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) e_ << f;
        else if constexpr (ReflectedEnum<T>) e_ << EnumName(f);
        else if constexpr (std::is_same_v<T, Vector2>)
            e_ << YAML::Flow << YAML::BeginSeq << f.x << f.y << YAML::EndSeq;
        else if constexpr (std::is_same_v<T, Vector3>)
            e_ << YAML::Flow << YAML::BeginSeq << f.x << f.y << f.z << YAML::EndSeq;
        else if constexpr (std::is_same_v<T, Color>)
            e_ << YAML::Flow << YAML::BeginSeq << f.r << f.g << f.b << f.a << YAML::EndSeq;
        else if constexpr (IsVector<T>::value) {
            e_ << YAML::BeginSeq;
            for (const auto& x : f) Write(static_cast<typename T::value_type>(x));
            e_ << YAML::EndSeq;
        } else if constexpr (IsRef<T>::value) {
            // An object is shown by its name, and a component by the name of the object that
            // carries it. The path and the component's type are not written, so objects of the
            // same name look alike in a dump.
            if (auto* p = f.get()) {
                if constexpr (std::is_same_v<typename IsRef<T>::Target, GameObject>) e_ << p->name();
                else e_ << p->gameObject()->name();
            } else {
                e_ << YAML::Null;
            }
        } else if constexpr (ResourceRefType<T>) e_ << f.path;
        else if constexpr (HasFields<T>) {
            e_ << YAML::BeginMap;
            const_cast<T&>(f).Fields(*this);
            e_ << YAML::EndMap;
        }
    }

private:
    YAML::Emitter& e_;
};

// ---------- methods ----------

template <class D>
constexpr size_t MethodArgIndex() {
    // 0 is not used here: it marks a method without an argument, as set by MethodCollector.
    if constexpr (std::is_same_v<D, bool>) return 1;
    else if constexpr (std::is_same_v<D, int>) return 2;
    else if constexpr (std::is_same_v<D, float>) return 3;
    else if constexpr (std::is_same_v<D, std::string>) return 4;
    else static_assert(sizeof(D) == 0, "a reflected method takes nothing, bool, int, float or std::string");
}

template <class T>
class MethodCollector {
public:
    // Writes straight into the two maps of info, which must outlive the collector. Both maps use
    // the same names, and collecting a name again replaces the earlier entry.
    explicit MethodCollector(TypeInfo& info) : out_(info.methods), kinds_(info.methodArgKinds) {}
    void operator()(const char* name, void (T::*m)()) {
        // The cast to T is not checked, so the function must be called with a component of the
        // class it was collected from. The argument is ignored.
        out_[name] = [m](Component* c, const MethodArg&) { (static_cast<T*>(c)->*m)(); };
        kinds_[name] = 0;
    }
    template <class A>
    void operator()(const char* name, void (T::*m)(A)) {
        using D = std::decay_t<A>;
        out_[name] = [m](Component* c, const MethodArg& arg) {
            // An argument of another type is not converted: a method that takes an int gets 0 when
            // it is called with a string. D is A without const and reference, so const
            // std::string& is held as std::string.
            D value{};
            if (auto* p = std::get_if<D>(&arg)) value = *p;
            (static_cast<T*>(c)->*m)(value);
        };
        kinds_[name] = MethodArgIndex<D>();
    }

private:
    std::map<std::string, MethodFn>& out_;
    std::map<std::string, size_t>& kinds_;
};

// Lets a component leave Methods() out; RegisterComponentType then skips the collector and the
// method maps stay as they were.
template <class T>
concept HasMethods = requires(MethodCollector<T>& v) {
    T::Methods(v);
};

// Collects the names in declaration order. The values are not touched, but a visitor still needs
// an object to run Fields() on.
struct FieldNameVisitor {
    std::vector<std::string>& out;
    template <class F>
    void operator()(const char* n, F&) {
        out.push_back(n);
    }
};

// A hook left as Component's keeps Component's member pointer type; any override in the
// class chain changes it, so this is known at compile time without calling anything.
template <class T>
constexpr uint8_t ContactHooksOf() {
    using Trig = void (Component::*)(Collider2D*);
    using Col = void (Component::*)(const Collision2D&);
    // A class that overrides just OnTriggerEnter2D gets kTriggerEnter and no other bit. The hooks
    // must be public in T and not overloaded there, or taking their address does not compile.
    return (std::is_same_v<decltype(&T::OnTriggerEnter2D), Trig> ? 0 : hooks::kTriggerEnter) |
           (std::is_same_v<decltype(&T::OnTriggerStay2D), Trig> ? 0 : hooks::kTriggerStay) |
           (std::is_same_v<decltype(&T::OnTriggerExit2D), Trig> ? 0 : hooks::kTriggerExit) |
           (std::is_same_v<decltype(&T::OnCollisionEnter2D), Col> ? 0 : hooks::kCollisionEnter) |
           (std::is_same_v<decltype(&T::OnCollisionStay2D), Col> ? 0 : hooks::kCollisionStay) |
           (std::is_same_v<decltype(&T::OnCollisionExit2D), Col> ? 0 : hooks::kCollisionExit);
}

// Works as ContactHooksOf does: a class with its own Update and nothing else gets kUpdate alone.
template <class T>
constexpr uint8_t FrameHooksOf() {
    using Hook = void (Component::*)();
    return (std::is_same_v<decltype(&T::FixedUpdate), Hook> ? 0 : hooks::kFixedUpdate) |
           (std::is_same_v<decltype(&T::Update), Hook> ? 0 : hooks::kUpdate) |
           (std::is_same_v<decltype(&T::LateUpdate), Hook> ? 0 : hooks::kLateUpdate);
}

// Fills the record completely before handing it to the registry. The functions stored in it cast a
// Component to T without a check, so they may be called just for objects of that class. T needs a
// default constructor, for create and for the probe below.
template <class T>
const TypeInfo& RegisterComponentType(const char* cppName, const char* sourceFile) {
    auto info = std::make_unique<TypeInfo>();
    info->name = ContentTypeName(cppName);
    info->sourceFile = sourceFile ? sourceFile : "";
    info->create = [] { return std::make_unique<T>(); };
    info->load = [](Component* c, const YAML::Node& n, LoadContext& ctx) {
        LoadVisitor v(n, ctx);
        static_cast<T*>(c)->Fields(v);
        // "type" and "enabled" stand in the same mapping but are not declared by Fields(), so they
        // are allowed here by name.
        v.ReportUnknown({"type", "enabled"});
    };
    // cv has to stay alive until the second pass ends, since av reads the addresses from it.
    info->copyFields = [](const Component* src, Component* dst) {
        CollectVisitor cv;
        const_cast<T*>(static_cast<const T*>(src))->Fields(cv);
        AssignVisitor av(cv.addresses);
        static_cast<T*>(dst)->Fields(av);
    };
    info->remap = [](Component* c, const RemapTable& t) {
        RemapVisitor rv(t);
        static_cast<T*>(c)->Fields(rv);
    };
    info->resources = [](const Component* c, const ResourceVisit& found) {
        ResourceVisitor rv(found);
        const_cast<T*>(static_cast<const T*>(c))->Fields(rv);
    };
    info->dump = [](const Component* c, YAML::Emitter& e) {
        DumpVisitor dv(e);
        // The type comes first, and the fields follow as keys of the same mapping.
        e << YAML::BeginMap << YAML::Key << "type" << YAML::Value << c->Type().name;
        const_cast<T*>(static_cast<const T*>(c))->Fields(dv);
        e << YAML::EndMap;
    };
    {
        FieldNameVisitor nv{info->fieldNames};
        // Builds one T at registration just to learn its field names. With
        // PURRO_REGISTER_COMPONENT this happens during static initialisation, so a component's
        // constructor must not depend on a game object or on static objects of other source files.
        T probe;
        probe.Fields(nv);
    }
    // Must be if constexpr: T::Methods would not compile for a class that has none.
    if constexpr (HasMethods<T>) {
        MethodCollector<T> mc(*info);
        T::Methods(mc);
    }
    // True for classes derived from T as well, not just for T itself.
    info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    info->frameHooks = FrameHooksOf<T>();
    info->contactHooks = ContactHooksOf<T>();
    info->handlesContacts = info->contactHooks != 0;
    // info is empty after the move. StaticType() keeps the returned reference for good, so the
    // record must not move once it is added.
    return TypeRegistry::Add(std::move(info));
}

}  // namespace eng

// PURRO_ENUM(Type, A, B, C): member names for content files. Use at global scope.
#define PURRO_ENUM_ENTRY(T, x) std::pair<const char*, T>{#x, T::x},
// A macro cannot expand itself again, so there is one for each count: PURRO_FE_3 handles the first
// member and passes the other two to PURRO_FE_2.
#define PURRO_FE_1(m, T, x) m(T, x)
#define PURRO_FE_2(m, T, x, ...) m(T, x) PURRO_FE_1(m, T, __VA_ARGS__)
#define PURRO_FE_3(m, T, x, ...) m(T, x) PURRO_FE_2(m, T, __VA_ARGS__)
#define PURRO_FE_4(m, T, x, ...) m(T, x) PURRO_FE_3(m, T, __VA_ARGS__)
#define PURRO_FE_5(m, T, x, ...) m(T, x) PURRO_FE_4(m, T, __VA_ARGS__)
#define PURRO_FE_6(m, T, x, ...) m(T, x) PURRO_FE_5(m, T, __VA_ARGS__)
#define PURRO_FE_7(m, T, x, ...) m(T, x) PURRO_FE_6(m, T, __VA_ARGS__)
#define PURRO_FE_8(m, T, x, ...) m(T, x) PURRO_FE_7(m, T, __VA_ARGS__)
#define PURRO_FE_9(m, T, x, ...) m(T, x) PURRO_FE_8(m, T, __VA_ARGS__)
#define PURRO_FE_10(m, T, x, ...) m(T, x) PURRO_FE_9(m, T, __VA_ARGS__)
#define PURRO_FE_11(m, T, x, ...) m(T, x) PURRO_FE_10(m, T, __VA_ARGS__)
#define PURRO_FE_12(m, T, x, ...) m(T, x) PURRO_FE_11(m, T, __VA_ARGS__)
#define PURRO_FE_13(m, T, x, ...) m(T, x) PURRO_FE_12(m, T, __VA_ARGS__)
#define PURRO_FE_14(m, T, x, ...) m(T, x) PURRO_FE_13(m, T, __VA_ARGS__)
#define PURRO_FE_15(m, T, x, ...) m(T, x) PURRO_FE_14(m, T, __VA_ARGS__)
#define PURRO_FE_16(m, T, x, ...) m(T, x) PURRO_FE_15(m, T, __VA_ARGS__)
#define PURRO_FE_17(m, T, x, ...) m(T, x) PURRO_FE_16(m, T, __VA_ARGS__)
#define PURRO_FE_18(m, T, x, ...) m(T, x) PURRO_FE_17(m, T, __VA_ARGS__)
#define PURRO_FE_19(m, T, x, ...) m(T, x) PURRO_FE_18(m, T, __VA_ARGS__)
#define PURRO_FE_20(m, T, x, ...) m(T, x) PURRO_FE_19(m, T, __VA_ARGS__)
#define PURRO_FE_21(m, T, x, ...) m(T, x) PURRO_FE_20(m, T, __VA_ARGS__)
#define PURRO_FE_22(m, T, x, ...) m(T, x) PURRO_FE_21(m, T, __VA_ARGS__)
#define PURRO_FE_23(m, T, x, ...) m(T, x) PURRO_FE_22(m, T, __VA_ARGS__)
#define PURRO_FE_24(m, T, x, ...) m(T, x) PURRO_FE_23(m, T, __VA_ARGS__)
// Expands to its 25th argument. Three members in front of the list push PURRO_FE_3 into that
// place, since PURRO_FE_24 to PURRO_FE_4 fill places 4 to 24.
#define PURRO_FE_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, \
                      _20, _21, _22, _23, _24, NAME, ...)                                                   \
    NAME
// Takes from 1 to 24 members. To allow 25, add PURRO_FE_25, put it at the head of this list and
// give PURRO_FE_PICK a parameter _25 before NAME.
#define PURRO_FOR_EACH(m, T, ...)                                                                            \
    PURRO_FE_PICK(__VA_ARGS__, PURRO_FE_24, PURRO_FE_23, PURRO_FE_22, PURRO_FE_21, PURRO_FE_20, PURRO_FE_19, \
                  PURRO_FE_18, PURRO_FE_17, PURRO_FE_16, PURRO_FE_15, PURRO_FE_14, PURRO_FE_13, PURRO_FE_12, \
                  PURRO_FE_11, PURRO_FE_10, PURRO_FE_9, PURRO_FE_8, PURRO_FE_7, PURRO_FE_6, PURRO_FE_5,      \
                  PURRO_FE_4, PURRO_FE_3, PURRO_FE_2, PURRO_FE_1)                                            \
    (m, T, __VA_ARGS__)
// PURRO_ENUM(Team, Red, Blue) yields the entries {"Red", Team::Red} and {"Blue", Team::Blue}, in
// that order. Content files use these spellings, so renaming a member also changes what they must
// contain. T has to be written with its namespace, as seen from global scope.
#define PURRO_ENUM(T, ...)                                                     \
    template <>                                                                \
    struct eng::EnumTraits<T> {                                                \
        static inline const std::vector<std::pair<const char*, T>> entries = { \
            PURRO_FOR_EACH(PURRO_ENUM_ENTRY, T, __VA_ARGS__)};                 \
    };
