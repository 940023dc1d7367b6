/*
 * Turns the cues the UI system raised in a frame into at most one sound effect, played through
 * AudioUtil, and keeps its key and a running count.
 */
#include "audio/menu_sounds.h"

#include <algorithm>

#include "audio/audio_util.h"
#include "platform/ui/ui_system.h"

PURRO_REGISTER_COMPONENT(C_MenuSounds)

void C_MenuSounds::LateUpdate() {
    eng::UISystem* ui = eng::UISystem::Current();
    if (!ui || ui->cues().empty()) return;
    using Cue = eng::UISystem::Cue;
    const auto& cues = ui->cues();
    auto has = [&](Cue c) { return std::find(cues.begin(), cues.end(), c) != cues.end(); };
    const std::string& key = has(Cue::Cancel)   ? m_CancelSound
                             : has(Cue::Submit) ? m_ConfirmSound
                                                : m_CursorSound;
    // An empty key mutes its cue: a lower-ranked cue in the same frame is not played instead.
    if (key.empty()) return;
    if (auto* audio = AudioUtil::Instance()) audio->Play(key, AudioUtil::AudioType::SE);
    m_LastPlayed = key;
    ++m_Played;
}
