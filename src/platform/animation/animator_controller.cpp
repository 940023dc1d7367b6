/*
 * Turns the YAML text of animator controllers and override controllers into checked, shared,
 * read-only objects. Text becomes a YAML tree, the tree fills plain file records, and
 * AnimatorLoader checks those, resolves names to indices and builds the controller, gathering
 * problems with their place in the file. Loads by resource path go through a process-wide cache
 * and a list of files in progress; an override controller loads its base the same way, so loading
 * can nest. Neither has a lock, so loads must not overlap between threads. Static setup at the end
 * registers the reference check, content check and preloader with the resource system.
 */
#include "platform/animation/animator_controller.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/content/resources.h"
#include "platform/content/yaml_limits.h"
#include "platform/core/log.h"

namespace eng {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- file records

namespace anim_detail {

// A value that remembers whether the file gave it.
template <class T>
struct Given {
    T value{};
    bool given = false;
};

// Counts the errors before and after the read: the value counts as given if reading it added none.
// A malformed value thus stays "not given", but its error still makes ParseAsset refuse the file.
template <class T>
void ReadValue(const YAML::Node& n, Given<T>& g, LoadContext& ctx) {
    size_t before = ctx.errors().size();
    ::eng::ReadValue(n, g.value, ctx);
    g.given = ctx.errors().size() == before;
}

// Records that keep where they were written, for the checks made once the file is read.
struct Located {
    // Filled in by ReadLocated; Fail copies it to point at the record when a later check refuses
    // it.
    ContentError where;
};

// Notes the place first, so that it is set even when the node is no mapping. ReportUnknown has to
// follow Fields, because only then has the visitor been shown the names the record knows.
template <class T>
void ReadLocated(const YAML::Node& n, T& out, LoadContext& ctx) {
    out.where = ctx.Where(n);
    if (!n.IsMap()) {
        ctx.Error(n, "expected a record (a mapping of fields)");
        return;
    }
    LoadVisitor v(n, ctx);
    out.Fields(v);
    v.ReportUnknown();
}

// The records below mirror the file's layout and are dropped once the runtime objects are built.
// Key records hold no place of their own: a bad key is reported against its track.
struct SpriteKeyDef {
    float time = 0;
    SpriteRef sprite;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(time);
        PURRO_FIELD(sprite);
    }
};
struct VectorKeyDef {
    float time = 0;
    Vector2 value;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(time);
        PURRO_FIELD(value);
    }
};
struct FloatKeyDef {
    float time = 0;
    float value = 0;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(time);
        PURRO_FIELD(value);
    }
};

// One target of a clip, with a list of keys for each thing it can animate. Any list may be empty,
// and each is checked for order on its own.
struct TrackDef : Located {
    std::string path;
    std::vector<SpriteKeyDef> sprite;
    std::vector<VectorKeyDef> position;
    std::vector<FloatKeyDef> rotation;
    std::vector<VectorKeyDef> scale;
    std::vector<FloatKeyDef> alpha;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(path);
        PURRO_FIELD(sprite);
        PURRO_FIELD(position);
        PURRO_FIELD(rotation);
        PURRO_FIELD(scale);
        PURRO_FIELD(alpha);
    }
};

struct EventDef : Located {
    float time = 0;
    std::string function;
    // Four separate optional arguments instead of one, so that the loader can count how many the
    // file gave and refuse more than one.
    Given<int> intArg;
    Given<float> floatArg;
    Given<std::string> stringArg;
    Given<bool> boolArg;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(time);
        PURRO_FIELD(function);
        // int, float and bool are C++ keywords and can't be member names, so these keys are
        // spelled out instead of using PURRO_FIELD.
        v("int", intArg);
        v("float", floatArg);
        v("string", stringArg);
        v("bool", boolArg);
    }
};

struct ClipDef : Located {
    std::string name;
    // Optional: without it the clip ends at its last key or event.
    Given<float> length;
    bool loop = true;
    std::vector<TrackDef> tracks;
    std::vector<EventDef> events;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(name);
        PURRO_FIELD(length);
        PURRO_FIELD(loop);
        PURRO_FIELD(tracks);
        PURRO_FIELD(events);
    }
};

struct ConditionDef : Located {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    // Remembers whether it was written, so that a comparison with 0 can be told from a condition
    // that lacks its value.
    Given<int> value;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(parameter);
        PURRO_FIELD(mode);
        PURRO_FIELD(value);
    }
};

// Serves both the transitions of a state and those under anyState; the loader checks both with the
// same code.
struct TransitionDef : Located {
    std::string to;
    std::vector<ConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    bool canTransitionToSelf = false;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(to);
        PURRO_FIELD(conditions);
        PURRO_FIELD(hasExitTime);
        PURRO_FIELD(exitTime);
        PURRO_FIELD(canTransitionToSelf);
    }
};

struct StateDef : Located {
    std::string name;
    std::string clip;
    float speed = 1;
    std::vector<TransitionDef> transitions;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(name);
        PURRO_FIELD(clip);
        PURRO_FIELD(speed);
        PURRO_FIELD(transitions);
    }
};

struct ParameterDef : Located {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    // Kept as text because its meaning depends on the parameter's type; Controller() converts it
    // once both are known.
    Given<std::string> defaultValue;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(name);
        PURRO_FIELD(type);
        v("default", defaultValue);
    }
};

struct OverrideDef : Located {
    std::string original;
    std::string clip;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(original);
        PURRO_FIELD(clip);
    }
};

// One record for both kinds of file. It accepts the fields of either, so that a field in the wrong
// kind gets a message saying where it belongs instead of being reported as unknown.
struct FileDef {
    Given<std::string> controller;
    std::vector<ParameterDef> parameters;
    Given<std::string> defaultState;
    std::vector<ClipDef> clips;
    std::vector<StateDef> states;
    std::vector<TransitionDef> anyState;
    std::vector<OverrideDef> overrides;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(controller);
        PURRO_FIELD(parameters);
        PURRO_FIELD(defaultState);
        PURRO_FIELD(clips);
        PURRO_FIELD(states);
        PURRO_FIELD(anyState);
        PURRO_FIELD(overrides);
    }
};

// These overloads send the records derived from Located through ReadLocated. A new Located record
// needs one too, or its place would stay empty and its errors would point nowhere.
void ReadValue(const YAML::Node& n, TrackDef& o, LoadContext& c) { ReadLocated(n, o, c); }
void ReadValue(const YAML::Node& n, EventDef& o, LoadContext& c) { ReadLocated(n, o, c); }
void ReadValue(const YAML::Node& n, ClipDef& o, LoadContext& c) { ReadLocated(n, o, c); }
void ReadValue(const YAML::Node& n, ConditionDef& o, LoadContext& c) { ReadLocated(n, o, c); }
void ReadValue(const YAML::Node& n, TransitionDef& o, LoadContext& c) { ReadLocated(n, o, c); }
void ReadValue(const YAML::Node& n, StateDef& o, LoadContext& c) { ReadLocated(n, o, c); }
void ReadValue(const YAML::Node& n, ParameterDef& o, LoadContext& c) { ReadLocated(n, o, c); }
void ReadValue(const YAML::Node& n, OverrideDef& o, LoadContext& c) { ReadLocated(n, o, c); }

// Reports a problem at a record's place, with `sub` added to its field path: field "a" and sub "b"
// give "a.b". An empty `sub` blames the record as a whole.
void Fail(ContentErrors& errors, const Located& at, const std::string& sub, const std::string& message) {
    ContentError e = at.where;
    if (!sub.empty()) e.field = e.field.empty() ? sub : e.field + "." + sub;
    e.message = message;
    errors.push_back(std::move(e));
}

}  // namespace anim_detail

// ---------------------------------------------------------------- clips

float AnimationClip::LocalTime(float time) const {
    // Time at or before 0 shows the start. Past the end a clip that doesn't loop holds at its
    // length, while a looping one wraps: with length 2, time 5 gives 1 and time 2 gives 0.
    if (time <= 0) return 0;
    if (!loop) return std::min(time, length);
    float t = std::fmod(time, length);
    return t < 0 ? t + length : t;
}

// ---------------------------------------------------------------- loading

using namespace anim_detail;

// Builds runtime objects from the file records. Its methods carry on after most faults, so that
// one load reports as many problems as it can, and signal failure by false or null; a half-built
// object is then discarded by its caller.
struct AnimatorLoader {
    ContentErrors& errors;
    std::string label;
    std::string resourcePath;  // empty for text parsed in code

    // Checks and copies one list of keys. `last` is shared by all lists of a clip and only grows,
    // so it ends up as the latest key time. It stops at the first bad key, since comparing the
    // order of the rest with it would tell nothing.
    template <class K, class Out>
    bool Keys(const std::vector<K>& in, std::vector<Out>& out, const Located& track, const char* what,
              float& last) {
        float prev = -1;
        for (size_t i = 0; i < in.size(); ++i) {
            std::string sub = std::string(what) + "[" + std::to_string(i) + "].time";
            // Written as a negated comparison because NaN fails every comparison and so is caught
            // here; isfinite then catches infinity.
            if (!(in[i].time >= 0) || !std::isfinite(in[i].time)) {
                Fail(errors, track, sub, "a key's time must be 0 or more");
                return false;
            }
            // Keys with equal times pass, as only a step backwards is refused. prev starts at -1,
            // so the first key can't fail this test.
            if (in[i].time < prev) {
                Fail(errors, track, sub, "keys must be in order of time");
                return false;
            }
            prev = in[i].time;
            last = std::max(last, in[i].time);
            // A sprite key keeps just the path of its reference; the other kinds copy their value.
            if constexpr (std::is_same_v<K, SpriteKeyDef>) out.push_back({in[i].time, in[i].sprite.path});
            else out.push_back({in[i].time, in[i].value});
        }
        return true;
    }

    std::shared_ptr<const AnimationClip> Clip(const ClipDef& d) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = d.name;
        clip->loop = d.loop;
        float last = 0;
        bool ok = true;
        for (const TrackDef& t : d.tracks) {
            AnimationTrack out;
            out.path = t.path;
            // Keys() stands to the left of && so that it runs even after an earlier list has
            // failed; the other way round, later faults would go unreported.
            ok = Keys(t.sprite, out.sprite, t, "sprite", last) && ok;
            ok = Keys(t.position, out.position, t, "position", last) && ok;
            ok = Keys(t.rotation, out.rotation, t, "rotation", last) && ok;
            ok = Keys(t.scale, out.scale, t, "scale", last) && ok;
            ok = Keys(t.alpha, out.alpha, t, "alpha", last) && ok;
            clip->tracks.push_back(std::move(out));
        }
        for (const EventDef& e : d.events) {
            // Each flag adds 0 or 1. An event with both int and float gives 2 and is refused
            // below, so the order of the else-if chain that picks the argument decides nothing in
            // an accepted clip.
            int args = e.intArg.given + e.floatArg.given + e.stringArg.given + e.boolArg.given;
            if (e.function.empty()) {
                Fail(errors, e, "function", "an event needs the name of the method it calls");
                ok = false;
            }
            if (args > 1) {
                Fail(errors, e, "", "an event takes one argument at most (int, float, string or bool)");
                ok = false;
            }
            if (!(e.time >= 0) || !std::isfinite(e.time)) {
                Fail(errors, e, "time", "an event's time must be 0 or more");
                ok = false;
            }
            AnimationEvent ev;
            ev.time = e.time;
            ev.function = e.function;
            if (e.intArg.given) ev.argument = e.intArg.value;
            else if (e.floatArg.given) ev.argument = e.floatArg.value;
            else if (e.stringArg.given) ev.argument = e.stringArg.value;
            else if (e.boolArg.given) ev.argument = e.boolArg.value;
            last = std::max(last, e.time);
            clip->events.push_back(std::move(ev));
        }
        // Unlike keys, events may stand in any order in the file. The stable sort leaves those
        // with the same time in the order they were written.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        float length = last;
        // With the last key at 0.5 s, no length gives 0.5, a length of 0.8 leaves a pause of 0.3 s
        // after it, and 0.3 is refused because the key would never be reached. The small tolerance
        // lets a length equal to the last key through despite float rounding.
        if (d.length.given) {
            if (!(d.length.value >= 0) || !std::isfinite(d.length.value)) {
                Fail(errors, d, "length", "the length must be 0 or more");
                ok = false;
            } else if (d.length.value + 1e-6f < last) {
                Fail(errors, d, "length",
                     "the clip is " + std::to_string(d.length.value) + " s long but has a key or event at " +
                         std::to_string(last) + " s");
                ok = false;
            } else {
                length = d.length.value;
            }
        }
        // A clip with a single key at 0 would have length 0, and LocalTime's fmod by 0 gives NaN.
        // Every clip built here therefore lasts at least a sixtieth of a second.
        clip->length = std::max(length, 1.f / 60.f);
        return ok ? clip : nullptr;
    }

    // Clips of a file by name; false when one is broken or named twice.
    bool Clips(const std::vector<ClipDef>& defs, std::vector<std::shared_ptr<const AnimationClip>>& out) {
        bool ok = true;
        for (const ClipDef& d : defs) {
            if (d.name.empty()) {
                Fail(errors, d, "name", "a clip needs a name");
                ok = false;
                continue;
            }
            bool twice = false;
            // Compares with the clips accepted so far. A broken clip isn't among them, so a second
            // one with its name is checked on its own merits instead of being called a duplicate.
            for (auto& c : out) twice = twice || c->name == d.name;
            if (twice) {
                Fail(errors, d, "name", "clip '" + d.name + "' is given twice");
                ok = false;
                continue;
            }
            auto clip = Clip(d);
            if (!clip) {
                ok = false;
                continue;
            }
            // For a controller, the position in this list is the clip's index, by which states and
            // override slots refer to it.
            out.push_back(std::move(clip));
        }
        return ok;
    }

    // Resolves the names of the target state and the tested parameters to indices in `c`, so the
    // parameters and states of `c` must be complete before this is called.
    bool Transition(const TransitionDef& d, const AnimatorController& c, AnimatorTransition& out) {
        bool ok = true;
        out.to = c.FindState(d.to);
        if (out.to < 0) {
            Fail(errors, d, "to",
                 d.to.empty() ? "a transition needs the state it goes to" : "unknown state '" + d.to + "'");
            ok = false;
        }
        out.hasExitTime = d.hasExitTime;
        out.exitTime = d.exitTime;
        out.canTransitionToSelf = d.canTransitionToSelf;
        if (!(d.exitTime >= 0) || !std::isfinite(d.exitTime)) {
            Fail(errors, d, "exitTime", "the exit time must be 0 or more");
            ok = false;
        }
        // With neither, nothing would say when the transition is to be taken.
        if (!d.hasExitTime && d.conditions.empty()) {
            Fail(errors, d, "", "a transition needs conditions or an exit time");
            ok = false;
        }
        for (const ConditionDef& cd : d.conditions) {
            AnimatorCondition cond;
            cond.parameter = c.FindParameter(cd.parameter);
            cond.mode = cd.mode;
            // Stays 0 when the file gives no value. The checks below accept that for If and IfNot
            // alone, which compare with no number.
            cond.threshold = cd.value.value;
            if (cond.parameter < 0) {
                Fail(errors, cd, "parameter", "unknown parameter '" + cd.parameter + "'");
                ok = false;
                continue;
            }
            // The index must be valid here, which is why an unknown parameter was skipped above.
            // What follows pairs modes with types: If and IfNot go with Bool and Trigger and take
            // no value; the comparing modes go with Int and need one. So Greater on a Trigger is
            // refused, as is Equals without a value.
            AnimatorParameterType type = c.parameters()[cond.parameter].type;
            bool boolMode = cd.mode == AnimatorConditionMode::If || cd.mode == AnimatorConditionMode::IfNot;
            if (boolMode && type == AnimatorParameterType::Int) {
                Fail(errors, cd, "mode",
                     std::string("'") + EnumName(cd.mode) + "' tests a bool or a trigger; '" + cd.parameter +
                         "' is an Int (use Equals, NotEqual, Greater or Less)");
                ok = false;
            } else if (!boolMode && type != AnimatorParameterType::Int) {
                Fail(errors, cd, "mode",
                     std::string("'") + EnumName(cd.mode) + "' compares numbers; '" + cd.parameter +
                         "' is a " + EnumName(type) + " (use If or IfNot)");
                ok = false;
            } else if (!boolMode && !cd.value.given) {
                Fail(errors, cd, "value", "an Int condition needs the value it compares with");
                ok = false;
            } else if (boolMode && cd.value.given) {
                Fail(errors, cd, "value", "If and IfNot take no value");
                ok = false;
            }
            out.conditions.push_back(cond);
        }
        return ok;
    }

    // The order of the steps matters: states look up clips, and transitions look up both states
    // and parameters. Problems are collected all the way through, and any of them makes the result
    // null.
    std::shared_ptr<const AnimatorController> Controller(const FileDef& f) {
        auto c = std::make_shared<AnimatorController>();
        c->path_ = resourcePath;
        bool ok = true;
        for (const ParameterDef& p : f.parameters) {
            AnimatorParameter out;
            out.name = p.name;
            out.type = p.type;
            if (p.name.empty()) {
                Fail(errors, p, "name", "a parameter needs a name");
                ok = false;
                continue;
            }
            if (c->FindParameter(p.name) >= 0) {
                Fail(errors, p, "name", "parameter '" + p.name + "' is given twice");
                ok = false;
                continue;
            }
            if (p.defaultValue.given) {
                const std::string& v = p.defaultValue.value;
                if (p.type == AnimatorParameterType::Int) {
                    int x = 0;
                    // The whole text has to be a number: "12" passes, while "12a" stops early at
                    // the "a" and is refused. Empty text, a leading "+" and values too large for
                    // an int are refused as well.
                    auto r = std::from_chars(v.data(), v.data() + v.size(), x);
                    if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
                        Fail(errors, p, "default", "expected an integer, got '" + v + "'");
                        ok = false;
                    }
                    out.defaultValue = x;
                } else if (p.type == AnimatorParameterType::Bool) {
                    // Bools are stored as 1 and 0 in the same integer field as Int defaults. Only
                    // these spellings are taken; "yes" or "TRUE" is an error.
                    if (v == "true" || v == "True") out.defaultValue = 1;
                    else if (v == "false" || v == "False") out.defaultValue = 0;
                    else {
                        Fail(errors, p, "default", "expected true or false, got '" + v + "'");
                        ok = false;
                    }
                } else {
                    Fail(errors, p, "default", "a trigger has no default: it is set by SetTrigger");
                    ok = false;
                }
            }
            // A parameter with a bad default is still added, so the conditions that use it don't
            // get a misleading "unknown parameter" on top. Nameless and repeated ones were skipped
            // above.
            c->parameters_.push_back(out);
        }
        // Clips() comes first in the && so that it runs even when a parameter was wrong.
        ok = Clips(f.clips, c->clips_) && ok;
        for (const StateDef& s : f.states) {
            if (s.name.empty()) {
                Fail(errors, s, "name", "a state needs a name");
                ok = false;
            } else if (c->FindState(s.name) >= 0) {
                Fail(errors, s, "name", "state '" + s.name + "' is given twice");
                ok = false;
            }
            AnimatorState st;
            st.name = s.name;
            st.speed = s.speed;
            if (!std::isfinite(s.speed) || s.speed < 0) {
                Fail(errors, s, "speed", "the speed must be 0 or more");
                ok = false;
            }
            // A state may go without a clip. One that names a clip Clips() has refused is reported
            // here as well, since that clip was not added.
            if (!s.clip.empty()) {
                st.clip = c->FindClip(s.clip);
                if (st.clip < 0) {
                    Fail(errors, s, "clip", "unknown clip '" + s.clip + "'");
                    ok = false;
                }
            }
            // Added even when a check above failed: the transition loop below pairs states_[i]
            // with f.states[i], and skipping one would shift all later states.
            c->states_.push_back(std::move(st));
        }
        // Transitions name states, so they are read once every state is known.
        for (size_t i = 0; i < f.states.size(); ++i)
            for (const TransitionDef& t : f.states[i].transitions) {
                AnimatorTransition out;
                ok = Transition(t, *c, out) && ok;
                c->states_[i].transitions.push_back(std::move(out));
            }
        // These belong to no single state, so they go to the controller's own list; their targets
        // and conditions are checked like any other transition's.
        for (const TransitionDef& t : f.anyState) {
            AnimatorTransition out;
            ok = Transition(t, *c, out) && ok;
            c->anyState_.push_back(std::move(out));
        }
        if (c->states_.empty()) {
            errors.push_back({label, 1, "", "", "states", "a controller needs at least one state"});
            ok = false;
        }
        // Optional: without it the controller keeps its initial defaultState_. The name is looked
        // up after all states are in.
        if (f.defaultState.given) {
            c->defaultState_ = c->FindState(f.defaultState.value);
            if (c->defaultState_ < 0) {
                errors.push_back(
                    {label, 0, "", "", "defaultState", "unknown state '" + f.defaultState.value + "'"});
                ok = false;
            }
        }
        for (const OverrideDef& o : f.overrides) {
            Fail(errors, o, "", "overrides belong in an override controller (a file with 'controller:')");
            ok = false;
        }
        return ok ? c : nullptr;
    }

    std::shared_ptr<const AnimatorOverrideController> Override(const FileDef& f, const YAML::Node& root);
};

namespace {

struct CacheEntry {
    AnimatorAsset asset;
};
// Keyed by the file's absolute, normalized path. A static inside a function is built at first use,
// so it is ready even if another file's static setup loads a controller.
std::map<std::string, CacheEntry>& Cache() {
    static std::map<std::string, CacheEntry> cache;
    return cache;
}
// Files being loaded, to refuse an override of itself.
std::vector<std::string>& Loading() {
    // Used as a stack: LoadCached pushes a file before parsing it and pops it afterwards, with the
    // loads of base controllers nested in between.
    static std::vector<std::string> v;
    return v;
}

// Reads and checks a file's text.
AnimatorAsset ParseAsset(const std::string& text, const std::string& label, ContentErrors& errors,
                         const std::string& resourcePath = {}) {
    YAML::Node root;
    try {
        root = LoadYaml(text);
    } catch (const YAML::ParserException& e) {
        errors.push_back({label, YamlLoadErrorLine(e), "", "", "", YamlLoadErrorMessage(e)});
        return {};
    } catch (const YAML::Exception& e) {
        errors.push_back({label, 0, "", "", "", std::string("YAML error: ") + e.what()});
        return {};
    }
    if (!root.IsMap()) {
        errors.push_back(
            {label, 1, "", "", "", "an animator controller is a mapping of states, clips and parameters"});
        return {};
    }
    // The caller's list may already hold errors, as when CheckAnimatorAssets passes one list
    // through all files. Comparing with this count judges the text by its own errors alone.
    size_t before = errors.size();
    LoadContext ctx(errors, label);
    FileDef f;
    {
        LoadVisitor v(root, ctx);
        f.Fields(v);
        v.ReportUnknown();
    }
    // Stops before the loader runs: records that were read only in part would produce follow-on
    // errors that hide the real one.
    if (errors.size() != before) return {};
    AnimatorLoader loader{errors, label, resourcePath};
    AnimatorAsset out;
    // The presence of `controller:` decides the kind of file, so an asset holds either a
    // controller or an override, not both.
    if (f.controller.given) out.override = loader.Override(f, root);
    else out.controller = loader.Controller(f);
    if (errors.size() != before) return {};
    return out;
}

// Finds, parses and caches a file. Problems go to `sink` if there is one and to the log otherwise.
// A missing file is not cached, so it is looked for again at the next call and found once it
// exists.
AnimatorAsset LoadCached(const std::string& resourcePath, ContentErrors* sink) {
    fs::path file = Resources::FindFile(resourcePath, {".yaml", ".yml"});
    if (file.empty()) {
        std::string msg = "there is no animator controller '" + resourcePath + "' under Resources/";
        if (sink) sink->push_back({resourcePath, 0, "", "", "", msg});
        else Log::Error(msg);
        return {};
    }
    // Different spellings of one path, such as "Animation/../Animation/Player", lead to the same
    // key and share one object. That object keeps the resource path by which it was first loaded.
    std::string key = fs::absolute(file).lexically_normal().string();
    if (auto it = Cache().find(key); it != Cache().end()) return it->second.asset;
    auto& loading = Loading();
    // A file enters the cache only after it is parsed, so a controller that names itself, directly
    // or through another file, would load without end. Finding its key among the files in progress
    // breaks the circle.
    if (std::find(loading.begin(), loading.end(), key) != loading.end()) {
        std::string msg = Resources::Label(file) + ": the controller overrides itself";
        if (sink)
            sink->push_back(
                {Resources::Label(file), 0, "", "", "controller", "the controller overrides itself"});
        else Log::Error(msg);
        return {};
    }
    std::string text;
    ContentErrors errors;
    AnimatorAsset asset;
    if (!Resources::ReadText(file, text)) {
        errors.push_back({Resources::Label(file), 0, "", "", "", "cannot read the file"});
    } else {
        loading.push_back(key);
        // As templates are: a sprite key's sheet must exist; its sprite is checked when drawn
        // and by `purro check`, so loading a controller reads no sheet.
        ResourceCheckers::QuickScope quick;
        asset = ParseAsset(text, Resources::Label(file), errors, resourcePath);
        // Nested loads have removed their own keys by now, so the last one is this file's.
        loading.pop_back();
    }
    for (auto& e : errors) {
        if (sink) sink->push_back(e);
        else Log::Error(e.ToString());
    }
    // Failures are stored too, as an empty asset: later loads return it at once, without reading
    // the file or repeating its errors, until ClearAnimatorCache.
    Cache()[key] = {asset};
    return asset;
}

}  // namespace

// Defined down here because it needs LoadCached, which in turn needs ParseAsset and the loader. It
// refuses fields that belong to the base, loads the base, then fills one slot for each clip
// replaced.
std::shared_ptr<const AnimatorOverrideController> AnimatorLoader::Override(const FileDef& f,
                                                                           const YAML::Node& root) {
    bool ok = true;
    auto locate = [&](const char* key) {
        ContentError e{label, 0, "", "", key, ""};
        if (auto n = root[key]) e.line = n.Mark().line + 1;
        return e;
    };
    auto fail = [&](const char* key, const std::string& msg) {
        ContentError e = locate(key);
        e.message = msg;
        errors.push_back(std::move(e));
        ok = false;
    };
    if (!f.parameters.empty())
        fail("parameters", "an override controller takes its parameters from its controller");
    if (!f.states.empty()) fail("states", "an override controller takes its states from its controller");
    if (!f.anyState.empty())
        fail("anyState", "an override controller takes its transitions from its controller");
    if (f.defaultState.given)
        fail("defaultState", "an override controller takes its default state from its controller");
    // The base's own problems are reported for its file, not here.
    ContentErrors quiet;
    AnimatorAsset base = LoadCached(f.controller.value, &quiet);
    // Without the base there is no clip list to check the overrides against, so this returns at
    // once. The file is looked up again merely to tell a missing base from a broken one in the
    // message.
    if (!base) {
        bool missing = Resources::FindFile(f.controller.value, {".yaml", ".yml"}).empty();
        fail("controller", missing ? "reference to a missing animator controller '" + f.controller.value + "'"
                                   : "the controller '" + f.controller.value + "' cannot be loaded");
        return nullptr;
    }
    // Overrides go one level deep: the base must hold the states itself.
    if (!base.controller) {
        fail("controller", "'" + f.controller.value +
                               "' is an override controller itself; name the controller it overrides");
        return nullptr;
    }
    // The constructor sizes the slots by the base's clips, so a slot found by FindClip below fits.
    auto oc = std::make_shared<AnimatorOverrideController>(base.controller);
    oc->path_ = resourcePath;
    // The file's own clips replace nothing by themselves; they take effect when an entry under
    // overrides names them.
    ok = Clips(f.clips, oc->own_) && ok;
    for (const OverrideDef& o : f.overrides) {
        int slot = base.controller->FindClip(o.original);
        if (slot < 0) {
            Fail(errors, o, "original", "the controller has no clip '" + o.original + "'");
            ok = false;
            continue;
        }
        // Looks in this file first and then in the base, so an own clip wins over a base clip of
        // the same name. With original "Walk" and clip "Run", a file without its own "Run" shows
        // the base's "Run" in place of "Walk".
        std::shared_ptr<const AnimationClip> clip;
        for (auto& c : oc->own_)
            if (c->name == o.clip) clip = c;
        if (!clip) {
            int b = base.controller->FindClip(o.clip);
            if (b >= 0) clip = base.controller->clips()[b];
        }
        if (!clip) {
            Fail(errors, o, "clip",
                 "unknown clip '" + o.clip + "' (neither in this file nor in its controller)");
            ok = false;
            continue;
        }
        // If two entries name the same original, the later one stands.
        oc->slots_[slot] = clip;
    }
    return ok ? oc : nullptr;
}

// ---------------------------------------------------------------- controllers

int AnimatorController::FindParameter(const std::string& name) const {
    // This and the two searches below compare names exactly, one by one, and return -1 when
    // nothing matches; callers must test for that before using the result as an index.
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindClip(const std::string& name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i]->name == name) return static_cast<int>(i);
    return -1;
}

// Returns null when the file is missing or broken, or is an override controller; the last is
// logged here because the load itself succeeded.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& resourcePath) {
    AnimatorAsset a = LoadCached(resourcePath, nullptr);
    if (a.override) Log::Error("'" + resourcePath + "' is an override controller, not a controller");
    return a.controller;
}

// For text held in code: the result has an empty path and isn't cached.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const std::string& yamlText,
                                                                    const std::string& label,
                                                                    ContentErrors& errors) {
    AnimatorAsset a = ParseAsset(yamlText, label, errors);
    if (a.override) {
        errors.push_back(
            {label, 0, "", "", "controller", "this is an override controller, not a controller"});
        return nullptr;
    }
    return a.controller;
}

// One slot for each clip of the base, null meaning "not replaced". A null base is allowed and
// leaves no slots; SetClip and ClipAt test for it.
AnimatorOverrideController::AnimatorOverrideController(std::shared_ptr<const AnimatorController> base)
    : base_(std::move(base)) {
    if (base_) slots_.resize(base_->clips().size());
}

std::shared_ptr<const AnimatorOverrideController> AnimatorOverrideController::Load(
    const std::string& resourcePath) {
    AnimatorAsset a = LoadCached(resourcePath, nullptr);
    if (a.controller) Log::Error("'" + resourcePath + "' is a controller, not an override controller");
    return a.override;
}

// The text itself bypasses the cache, but the controller it names is loaded by path through it.
std::shared_ptr<const AnimatorOverrideController> AnimatorOverrideController::Parse(
    const std::string& yamlText, const std::string& label, ContentErrors& errors) {
    AnimatorAsset a = ParseAsset(yamlText, label, errors);
    if (a.controller) {
        errors.push_back(
            {label, 0, "", "", "controller", "this is a controller, not an override controller"});
        return nullptr;
    }
    return a.override;
}

// Replaces a clip of the base by its name. A null clip undoes the replacement, since ClipAt falls
// back to the base for an empty slot.
bool AnimatorOverrideController::SetClip(const std::string& original,
                                         std::shared_ptr<const AnimationClip> clip) {
    int slot = base_ ? base_->FindClip(original) : -1;
    if (slot < 0) {
        Log::Error("AnimatorOverrideController: the controller has no clip '" + original + "' to override");
        return false;
    }
    slots_[slot] = std::move(clip);
    return true;
}

// Takes a clip index of the base, as states hold it, and gives the clip to play: the replacement
// if there is one, else the base's own. A negative or too large index gives null. The object keeps
// ownership, so the pointer must not outlive it or a later SetClip on that slot.
const AnimationClip* AnimatorOverrideController::ClipAt(int slot) const {
    if (!base_ || slot < 0 || slot >= static_cast<int>(base_->clips().size())) return nullptr;
    if (slots_[slot]) return slots_[slot].get();
    return base_->clips()[slot].get();
}

AnimatorAsset LoadAnimatorAsset(const std::string& resourcePath) { return LoadCached(resourcePath, nullptr); }

// Objects that hold a controller keep it alive through their shared pointer; only later loads read
// the files again.
void ClearAnimatorCache() { Cache().clear(); }

void CheckAnimatorAssets(ContentErrors& errors) {
    // Covers this one folder. A controller kept elsewhere under Resources can still be loaded, but
    // is not looked at here.
    std::vector<fs::path> files =
        Resources::YamlFilesUnder(Resources::AssetsDir() / "Resources" / "Animation");
    // Each file afresh (the cache may hold a file as it was); an override's controller comes
    // from the cache, its problems being reported for its own file.
    for (auto& f : files) {
        std::string text;
        if (!Resources::ReadText(f, text)) {
            errors.push_back({Resources::Label(f), 0, "", "", "", "cannot read the file"});
            continue;
        }
        // The asset is dropped, as just the errors are wanted. Unlike LoadCached, this opens no
        // QuickScope of its own around the parse.
        ParseAsset(text, Resources::Label(f), errors);
    }
}

namespace {
// The variable exists for the sake of its initializer, which makes the registrations during static
// setup, without a call from elsewhere.
[[maybe_unused]] const bool g_checks = [] {
    // Tests only that the file exists; its content is checked by the content check registered
    // next.
    ResourceCheckers::Register(AnimatorControllerRef::kKind, [](const std::string& path) -> std::string {
        if (Resources::FindFile(path, {".yaml", ".yml"}).empty())
            return "reference to a missing animator controller '" + path + "'";
        return {};
    });
    Resources::RegisterContentCheck([](ContentErrors& errors) { CheckAnimatorAssets(errors); });
    // A controller preloaded brings the sheets its clips show.
    Resources::RegisterPreloader(AnimatorControllerRef::kKind, [](const std::string& path) {
        // Also puts the controller in the cache, so its first use after preloading needs no
        // parsing.
        AnimatorAsset a = LoadAnimatorAsset(path);
        auto sheets = [](const AnimationClip* clip) {
            if (!clip) return;
            for (const AnimationTrack& t : clip->tracks)
                for (const auto& key : t.sprite) Resources::PreloadResource(SpriteRef::kKind, key.value);
        };
        if (a.controller)
            for (const auto& c : a.controller->clips()) sheets(c.get());
        // Takes both the base's clips and those that stand in for them. Where nothing is replaced,
        // ClipAt returns the base clip again and its sheets are simply asked for twice.
        if (a.override && a.override->runtimeAnimatorController()) {
            const auto& base = a.override->runtimeAnimatorController()->clips();
            for (size_t i = 0; i < base.size(); ++i) {
                sheets(base[i].get());
                sheets(a.override->ClipAt(static_cast<int>(i)));
            }
        }
    });
    return true;
}();
}  // namespace

}  // namespace eng
