/*
 * Turns the handler lists of content files into live bindings and runs them when an event fires.
 * Reading goes in two steps: ReadPersistentCalls parses the entries at once and registers a fixup
 * for each good one, and the fixup's callback later receives the object found, picks the component
 * and checks the argument. InvokePersistent then needs just the target and the method's name.
 * Argument kinds are numbers throughout: 0 nothing, 1 bool, 2 int, 3 float, 4 string, as
 * EventValue counts them.
 */
#include "platform/ui/ui_event.h"

#include "platform/core/world.h"

namespace eng::detail {

namespace {

// The wording carries its article because the messages put it straight after "takes" or "passes".
const char* KindName(size_t kind) {
    switch (kind) {
        case 0: return "nothing";
        case 1: return "a bool";
        case 2: return "an int";
        case 3: return "a float";
        case 4: return "a string";
        default: return "a value";
    }
}

std::string MethodList(const TypeInfo& t) {
    std::string names;
    for (auto& [name, fn] : t.methods) names += (names.empty() ? "" : ", ") + name;
    return names.empty() ? std::string("it has no bindable methods") : "its methods: " + names;
}

// The scalar as the method's argument kind.
bool ConvertArgument(const YAML::Node& n, size_t kind, MethodArg& out) {
    if (!n.IsScalar()) return false;
    // Text that does not parse, such as "abc" for an int, makes as<>() throw; that becomes a plain
    // false, so the caller can report it with the method's name.
    try {
        switch (kind) {
            case 1: out = n.as<bool>(); return true;
            case 2: out = n.as<int>(); return true;
            case 3: out = n.as<float>(); return true;
            // The text is taken as written, so `arg: 5` gives a string method "5".
            case 4: out = n.Scalar(); return true;
            default: return false;
        }
    } catch (const YAML::Exception&) {
        return false;
    }
}

}  // namespace

// The method is looked up by name at each call. True means that target and method were found, not
// that the method succeeded.
bool InvokePersistent(const PersistentCall& call, const MethodArg& eventValue, const char* /*eventName*/) {
    Component* c = call.target.get();
    if (!c) return false;
    const MethodFn* fn = c->Type().FindMethod(call.method);
    if (!fn) return false;
    // A fixed argument wins over the event's value: with `arg: 1`, a slider at 0.5 still passes 1.
    const MethodArg& arg = call.hasArgument ? call.argument : eventValue;
    if (World* w = World::CurrentOrNull()) w->SafeCall(c, call.method.c_str(), [&] { (*fn)(c, arg); });
    else (*fn)(c, arg);
    return true;
}

// An entry with an error keeps its slot in `out` but gets no target, so InvokePersistent passes
// over it.
void ReadPersistentCalls(const YAML::Node& n, std::vector<PersistentCall>& out, size_t eventKind,
                         LoadContext& ctx) {
    out.clear();
    if (n.IsNull()) return;
    if (!n.IsSequence()) {
        ctx.Error(n,
                  "expected a list of handlers like { target: Path/To/Object, component: C_Name, method: "
                  "OnClick }");
        return;
    }
    // Sized before the first fixup is made: each callback keeps the address of its slot, so `out`
    // must not grow or move until the fixups have run.
    out.resize(n.size());
    const std::string saved = ctx.field;
    for (size_t i = 0; i < n.size(); ++i) {
        const YAML::Node entry = n[i];
        // Starting from "onClick", the second entry is reported as "onClick[1]".
        ctx.field = saved + "[" + std::to_string(i) + "]";
        if (!entry.IsMap()) {
            ctx.Error(entry, "expected a handler: { target, component, method, arg }");
            continue;
        }
        LoadContext::Fixup f;
        f.owner = ctx.currentObject;
        std::string method;
        YAML::Node arg;
        bool hasArg = false;
        bool ok = true;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            std::string key = it->first.Scalar();
            const YAML::Node value = it->second;
            if (key == "target") {
                if (value.IsNull()) continue;
                if (!value.IsScalar()) {
                    ctx.Error(value, "target must be an object path");
                    ok = false;
                    continue;
                }
                f.path = value.Scalar();
                f.pathGiven = true;
            } else if (key == "component") {
                if (!value.IsScalar()) {
                    ctx.Error(value, "component must be a component type name");
                    ok = false;
                    continue;
                }
                f.componentType = value.Scalar();
            } else if (key == "method") {
                if (!value.IsScalar() || value.Scalar().empty()) {
                    ctx.Error(value, "method must be a method name");
                    ok = false;
                    continue;
                }
                method = value.Scalar();
            } else if (key == "arg") {
                arg = value;
                hasArg = true;
            } else {
                ctx.Error(it->first,
                          "unknown key '" + key + "' in a handler (target, component, method, arg)");
                ok = false;
            }
        }
        // Asked only when no key failed, so a bad `method` value is not reported a second time as
        // missing.
        if (ok && method.empty()) {
            ctx.Error(entry, "a handler needs a 'method'");
            ok = false;
        }
        if (!ok) continue;
        f.where = ctx.Where(entry);
        PersistentCall* call = &out[i];
        call->method = method;
        ContentErrors* errors = &ctx.errors();
        ContentError where = f.where;
        f.assign = [call, method, arg, hasArg, eventKind, errors, where](
                       GameObject* obj, const TypeInfo* type) -> std::string {
            auto fail = [&](const std::string& message) {
                ContentError e = where;
                e.message = message;
                errors->push_back(std::move(e));
                return std::string();
            };
            Component* comp = nullptr;
            if (type) {
                comp = obj->GetComponent(*type);
                if (!comp) return fail("object '" + obj->name() + "' has no component " + type->name);
            } else {
                for (auto& c : obj->components())
                    if (c->Type().FindMethod(method)) {
                        comp = c.get();
                        break;
                    }
                if (!comp) return fail("no component on '" + obj->name() + "' has a method '" + method + "'");
            }
            const TypeInfo& t = comp->Type();
            // No value means there is no such method; 0 means it exists and takes nothing.
            std::optional<size_t> kind = t.MethodArgKind(method);
            if (!kind) return fail(t.name + " has no method '" + method + "' (" + MethodList(t) + ")");
            if (hasArg) {
                if (*kind == 0)
                    return fail(t.name + "." + method + " takes no argument, but 'arg' gives one");
                if (!ConvertArgument(arg, *kind, call->argument))
                    return fail(t.name + "." + method + " takes " + KindName(*kind) + "; 'arg' is not one");
                call->hasArgument = true;
            } else if (*kind != 0 && *kind != eventKind) {
                // Kinds must match exactly: a slider's float is not turned into an int. A method
                // that takes nothing goes with every event.
                return fail(t.name + "." + method + " takes " + KindName(*kind) + " and this event passes " +
                            KindName(eventKind) + ": give the value with 'arg'");
            }
            // Set last, since the target is what brings the slot to life; a failed check above
            // leaves it unset.
            call->target.Reset(comp);
            return {};
        };
        ctx.AddFixup(std::move(f));
    }
    ctx.field = saved;
}

}  // namespace eng::detail
