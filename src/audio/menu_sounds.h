#pragma once
// The menu sounds: a tick when the focus or a slider moves, a chime when a choice is taken and
// a falling pair when the player backs out, for every screen the UI drives (what the UI did in
// the frame, read from its cues). One sound a frame: backing out before a choice before a move.
#include <string>

#include "platform/engine.h"

class C_MenuSounds : public eng::Component {
    PURRO_COMPONENT(C_MenuSounds)
public:
    std::string m_CursorSound = "UI_Cursor";
    std::string m_ConfirmSound = "UI_Confirm";
    std::string m_CancelSound = "UI_Cancel";
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_CursorSound);
        PURRO_FIELD(m_ConfirmSound);
        PURRO_FIELD(m_CancelSound);
    }
    void LateUpdate() override;

    // The key of the last sound played, for the run report and tests.
    const std::string& LastPlayed() const { return m_LastPlayed; }
    int PlayedCount() const { return m_Played; }

private:
    std::string m_LastPlayed;
    int m_Played = 0;
};
