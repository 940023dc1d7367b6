/*
 * Turns mixer YAML into a tree of groups and answers questions about their levels. Load goes
 * through the running world's cache to LoadFromFile, which reads the text, hands it to Parse and
 * logs what Parse gathered. Parse checks the top level and lets MixerParser walk the groups, which
 * end up in one flat list in tree order and point up to their parents. Lookups by path or
 * parameter scan that list. Parameter changes write only the group's decibels; the linear gain is
 * worked out from the whole parent chain when asked for.
 */
#include "platform/audio/audio_mixer.h"

#include <yaml-cpp/yaml.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/audio/audio_system.h"
#include "platform/content/resources.h"
#include "platform/content/yaml_limits.h"
#include "platform/core/log.h"

namespace eng {

// Built by recursion up to the master, so a group UI under SE gives "Master/SE/UI".
std::string AudioMixerGroup::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

// Decibels add up along the chain because the linear gains multiply: a group at -20 dB under a
// master at -20 dB gives 0.1 * 0.1 = 0.01. One silent group on the way up makes the product 0.
float AudioMixerGroup::EffectiveGain() const {
    float g = 1;
    for (const AudioMixerGroup* p = this; p; p = p->parent_) g *= AudioMixer::DbToGain(p->volumeDb_);
    return g;
}

float AudioMixer::DbToGain(float db) {
    if (!(db > kSilentDb)) return 0;  // the floor of the scale (and NaN) is off
    // Amplitude scale: +20 dB is a factor of 10, 0 dB is 1 and -20 dB is 0.1.
    return std::pow(10.f, db / 20.f);
}

// The state of one parse, shared by the recursive Group calls. It holds references, so it must not
// outlive the call to Parse. exposedNames spans the whole tree, since a parameter name has to lead
// to a single group.
struct MixerParser {
    const std::string& file;
    ContentErrors& errors;
    AudioMixer& mixer;
    std::set<std::string> exposedNames;

    void Error(const YAML::Node& at, const std::string& field, const std::string& message) {
        ContentError e;
        e.file = file;
        // yaml-cpp counts lines from 0 and the errors count from 1; 0 is left for a node without a
        // position.
        e.line = at.Mark().is_null() ? 0 : at.Mark().line + 1;
        e.field = field;
        e.message = message;
        errors.push_back(std::move(e));
    }

    // Appends the group and its descendants in tree order.
    void Group(const YAML::Node& n, const std::string& where, AudioMixerGroup* parent) {
        if (!n.IsMap()) {
            Error(n, where, "expected a group: a mapping with name, volume, exposed, children");
            return;
        }
        for (auto it = n.begin(); it != n.end(); ++it) {
            const std::string key = it->first.Scalar();
            if (key != "name" && key != "volume" && key != "exposed" && key != "children")
                Error(it->first, where + "." + key, "unknown field '" + key + "'");
        }
        auto g = std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup());
        g->parent_ = parent;
        g->mixer_ = &mixer;
        if (!n["name"] || !n["name"].IsScalar() || n["name"].Scalar().empty()) {
            // Parsing goes on after a bad field so that one run reports every problem; Parse
            // throws the half-filled mixer away at the end.
            Error(n, where + ".name", "a group needs a name");
        } else {
            g->name_ = n["name"].Scalar();
            // The slash separates segments in group paths, so a name holding one could not be
            // matched as a single segment.
            if (g->name_.find('/') != std::string::npos)
                Error(n["name"], where + ".name", "a group name cannot contain '/'");
        }
        if (auto v = n["volume"]) {
            bool ok = v.IsScalar();
            if (ok) {
                try {
                    g->volumeDb_ = v.as<float>();
                    // YAML accepts .inf and .nan as floats; neither is a usable level.
                    ok = std::isfinite(g->volumeDb_);
                } catch (const YAML::Exception&) {
                    ok = false;
                }
            }
            if (!ok) Error(v, where + ".volume", "expected a number of decibels");
            g->assetVolumeDb_ = g->volumeDb_;
        }
        if (auto e = n["exposed"]) {
            if (!e.IsScalar() || e.Scalar().empty()) {
                Error(e, where + ".exposed", "expected a parameter name");
            } else {
                g->exposed_ = e.Scalar();
                if (!exposedNames.insert(g->exposed_).second)
                    Error(e, where + ".exposed", "the parameter '" + g->exposed_ + "' is exposed twice");
            }
        }
        // The pointer is taken before the move. Each group is its own heap object, so the
        // children's parent pointers hold even when the vector grows. Appending before the
        // recursion is what gives tree order.
        AudioMixerGroup* raw = g.get();
        mixer.groups_.push_back(std::move(g));
        if (auto ch = n["children"]) {
            if (!ch.IsSequence()) {
                Error(ch, where + ".children", "expected a list of groups");
                return;
            }
            // Only siblings have to differ; the same name may appear again under another parent.
            std::set<std::string> names;
            for (size_t i = 0; i < ch.size(); ++i) {
                const std::string at = where + ".children[" + std::to_string(i) + "]";
                if (ch[i].IsMap() && ch[i]["name"] && ch[i]["name"].IsScalar() &&
                    !names.insert(ch[i]["name"].Scalar()).second)
                    Error(ch[i]["name"], at + ".name",
                          "two groups named '" + ch[i]["name"].Scalar() + "' under one parent");
                Group(ch[i], at, raw);
            }
        }
    }
};

std::shared_ptr<AudioMixer> AudioMixer::Parse(const std::string& yamlText, const std::string& fileLabel,
                                              ContentErrors& errors) {
    YAML::Node root;
    try {
        root = LoadYaml(yamlText);
    } catch (const YAML::ParserException& e) {
        errors.push_back({fileLabel, YamlLoadErrorLine(e), "", "", "", YamlLoadErrorMessage(e)});
        return nullptr;
    }
    // The caller's list may already hold errors from other files, so success is judged by growth
    // and not by emptiness.
    const size_t before = errors.size();
    auto mixer = std::make_shared<AudioMixer>();
    MixerParser p{fileLabel, errors, *mixer, {}};
    if (!root.IsMap()) {
        errors.push_back({fileLabel, 1, "", "", "", "expected a mixer: a mapping with 'groups'"});
        return nullptr;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string key = it->first.Scalar();
        if (key != "groups" && key != "name") p.Error(it->first, key, "unknown field '" + key + "'");
    }
    if (auto n = root["name"]; n && n.IsScalar()) mixer->name_ = n.Scalar();
    // Without a name in the file the mixer takes the label's file name: "Audio/AudioMixer.yaml"
    // gives "AudioMixer".
    if (mixer->name_.empty()) mixer->name_ = std::filesystem::path(fileLabel).stem().string();
    YAML::Node groups = root["groups"];
    if (!groups || !groups.IsSequence() || groups.size() != 1) {
        p.Error(groups ? groups : root, "groups",
                "a mixer has exactly one top group (the master) under 'groups'");
    } else {
        p.Group(groups[0], "groups[0]", nullptr);
    }
    if (errors.size() > before) return nullptr;
    // A weak reference, as a shared one would make the mixer keep itself alive forever.
    // FindMatchingGroups turns it into ownership for its results.
    mixer->self_ = mixer;
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::LoadFromFile(const std::string& resourcePath) {
    const auto file = Resources::FindFile(resourcePath, {".yaml", ".yml"});
    if (file.empty()) {
        Log::Error("audio: no mixer file for '" + resourcePath + "' (looked for Resources/" + resourcePath +
                   ".yaml)");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::error_code ec;
    const std::string label = std::filesystem::relative(file, Resources::AssetsDir(), ec).generic_string();
    ContentErrors errors;
    auto mixer = AudioMixer::Parse(text.str(), ec || label.empty() ? file.generic_string() : label, errors);
    for (const auto& e : errors) Log::Error(e.ToString());
    if (mixer) mixer->resourcePath_ = resourcePath;
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(const std::string& resourcePath) {
    // With an audio system, callers share one mixer per path and see each other's parameter
    // changes. Without one, each call reads the file again and returns a separate copy.
    if (AudioSystem* sys = AudioSystem::Current()) return sys->CachedMixer(resourcePath, LoadFromFile);
    return LoadFromFile(resourcePath);
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    auto split = [](std::string_view s) {
        std::vector<std::string_view> parts;
        while (!s.empty()) {
            const size_t slash = s.find('/');
            std::string_view part = s.substr(0, slash);
            if (!part.empty()) parts.push_back(part);
            if (slash == std::string_view::npos) break;
            s.remove_prefix(slash + 1);
        }
        return parts;
    };
    // Empty segments are dropped, so "/SE/" means the same as "SE", and a path of slashes alone
    // finds nothing.
    const auto want = split(subPath);
    if (want.empty()) return out;
    std::shared_ptr<const AudioMixer> keep = self_.lock();
    for (const auto& g : groups_) {
        const std::string full = g->path();
        const auto have = split(full);
        bool match = false;
        // Slides the wanted segments along the group's path. For "SE" in "Master/SE/UI" start 0
        // fails and start 1 matches. Adding on the left side avoids an unsigned subtraction that
        // would wrap when the wanted path is the longer one.
        for (size_t start = 0; !match && start + want.size() <= have.size(); ++start) {
            match = true;
            for (size_t k = 0; k < want.size() && match; ++k) match = have[start + k] == want[k];
        }
        if (!match) continue;
        // An aliasing pointer: it points at the group but shares ownership of the whole mixer.
        // When self_ is not set the result owns nothing, and the caller has to keep the mixer
        // alive.
        if (keep) out.push_back(std::shared_ptr<AudioMixerGroup>(keep, g.get()));
        else out.push_back(std::shared_ptr<AudioMixerGroup>(std::shared_ptr<AudioMixerGroup>(), g.get()));
    }
    return out;
}

AudioMixerGroup* AudioMixer::FindExposed(std::string_view parameter) const {
    for (const auto& g : groups_)
        if (!g->exposed_.empty() && g->exposed_ == parameter) return g.get();
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    AudioMixerGroup* g = FindExposed(parameter);
    if (!g) return false;
    // The value is stored unclamped. Sources pick it up the next time the audio system syncs their
    // voices.
    g->volumeDb_ = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    const AudioMixerGroup* g = FindExposed(parameter);
    if (!g) return false;
    value = g->volumeDb_;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    AudioMixerGroup* g = FindExposed(parameter);
    if (!g) return false;
    g->volumeDb_ = g->assetVolumeDb_;
    return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> out;
    for (const auto& g : groups_)
        if (!g->exposed_.empty()) out.push_back(g->exposed_);
    return out;
}

}  // namespace eng
