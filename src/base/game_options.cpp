/*
 * Writes the options as YAML text and reads them back over the values in use. Reading works on a
 * copy: problems are logged, the copy is put in range, and only then does it replace m_OptionData.
 * Reading sets just the language code, so UseChosenLanguage has to run afterwards to switch the
 * text tables.
 */
#include "base/game_options.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/content/yaml_limits.h"

namespace {

// Options read back are held to what the options screen can set: a hand-edited or damaged
// value is put in range, logged, and written back in range on the next save.
void ClampStoredOptions(GameOptions::C_OptionData& o, const std::string& label) {
    auto report = [&](const char* name, const std::string& was, const std::string& range,
                      const std::string& now) {
        eng::Log::Warning(label + ": " + name + " " + was + " is outside its range " + range + "; using " +
                          now);
    };
    auto text = [](float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    // The test asks for "in range" because both comparisons are false for NaN, which therefore
    // reaches the repair and takes the fallback; clamp alone would let it through. So 130 becomes
    // 100, -5 becomes 0 and NaN becomes the default 50.
    auto volume = [&](const char* name, float& v, float fallback) {
        if (v >= 0 && v <= 100) return;
        const float fixed = std::isnan(v) ? fallback : std::clamp(v, 0.f, 100.f);
        report(name, text(v), "0 to 100", text(fixed));
        v = fixed;
    };
    const GameOptions::C_OptionData defaults;
    volume("m_VolumeBGM", o.m_VolumeBGM, defaults.m_VolumeBGM);
    volume("m_VolumeSE", o.m_VolumeSE, defaults.m_VolumeSE);
    if (o.m_CameraStartRange < 0 || o.m_CameraStartRange > 2) {
        const int fixed = std::clamp(o.m_CameraStartRange, 0, 2);
        report("m_CameraStartRange", std::to_string(o.m_CameraStartRange), "0 to 2", std::to_string(fixed));
        o.m_CameraStartRange = fixed;
    }
    // A mode is not clamped, as the nearest number would be an arbitrary choice: 7 goes back to
    // AutoAttack, not to ManualAttack.
    const int mode = static_cast<int>(o.m_ControlMode);
    if (mode < 0 || mode > 1) {
        report("m_ControlMode", std::to_string(mode), "0 to 1", "AutoAttack");
        o.m_ControlMode = defaults.m_ControlMode;
    }
}

}  // namespace

std::string GameOptions::OptionsText() const {
    YAML::Emitter out;
    out << YAML::Flow;
    eng::DumpVisitor(out).Write(m_OptionData);
    return out.c_str();
}

void GameOptions::ReadOptionsText(const std::string& text, const std::string& where) {
    eng::ContentErrors errors;
    eng::LoadContext ctx(errors, where);
    ctx.anyFloat = true;  // ClampStoredOptions holds them to the options' ranges
    // Starts from the options in use, so that a field that is not read keeps its present value.
    C_OptionData loaded = m_OptionData;
    try {
        YAML::Node node = eng::LoadYaml(text);
        eng::ReadValue(node, loaded, ctx);
    } catch (const YAML::Exception& e) {
        eng::ContentError err;
        err.file = where;
        err.line = e.mark.line >= 0 ? e.mark.line + 1 : 0;
        err.message = "unreadable options (" + e.msg + "); keeping the current options";
        errors.push_back(err);
        // The exception may come after some fields were filled, so the copy is taken afresh.
        loaded = m_OptionData;
    }
    for (const auto& e : errors) eng::Log::Error(e.ToString());
    ClampStoredOptions(loaded, where);
    m_OptionData = loaded;
}

void GameOptions::UseChosenLanguage(const std::string& where) {
    if (eng::Texts::SetLanguage(m_OptionData.m_Language) ||
        m_OptionData.m_Language == eng::Texts::kDefaultLanguage)
        return;
    eng::Log::Warning(where + ": m_Language \"" + m_OptionData.m_Language + "\" has no text table; using " +
                      eng::Texts::kDefaultLanguage);
    // The fallback is stored as well, so the next save writes the default code.
    m_OptionData.m_Language = eng::Texts::kDefaultLanguage;
    eng::Texts::SetLanguage(m_OptionData.m_Language);
}
