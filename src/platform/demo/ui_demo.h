#pragma once
// Components of the UI test screen (S_UITest): a log of what its controls do, written to the
// engine log and shown on the screen, and a chip that is dragged onto a tagged slot.
#include <string>

#include "platform/content/reflect.h"
#include "platform/ui/event_data.h"
#include "platform/ui/graphic.h"

namespace eng {

class RichText;
class ProgressBar;
class Slider;
class ToggleGroup;

class UIDemoLog : public Component {
    PURRO_COMPONENT(UIDemoLog)
public:
    Ref<RichText> m_Status;
    Ref<RichText> m_VolumeText;
    Ref<ProgressBar> m_Progress;
    Ref<ToggleGroup> m_RangeGroup;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Status);
        PURRO_FIELD(m_VolumeText);
        PURRO_FIELD(m_Progress);
        PURRO_FIELD(m_RangeGroup);
    }
    template <class V>
    static void Methods(V& v) {
        v("OnButton", &UIDemoLog::OnButton);
        v("OnSound", &UIDemoLog::OnSound);
        v("OnRange", &UIDemoLog::OnRange);
        v("OnShakeOn", &UIDemoLog::OnShakeOn);
        v("OnShakeOff", &UIDemoLog::OnShakeOff);
        v("OnVolume", &UIDemoLog::OnVolume);
        v("OnLoad", &UIDemoLog::OnLoad);
        v("OnStory", &UIDemoLog::OnStory);
        v("OnBack", &UIDemoLog::OnBack);
    }

    void OnButton(std::string name);
    void OnSound(bool on);
    void OnRange(std::string name);
    void OnShakeOn();
    void OnShakeOff();
    void OnVolume(float value);
    void OnLoad();
    void OnStory(int number);
    void OnBack();
    // Writes one line to the log ("UITest: ...") and to the status label.
    void Report(const std::string& english, const std::string& shown);
};

class UIDemoDragChip : public UIBehaviour,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler,
                       public IDropHandler {
    PURRO_COMPONENT(UIDemoDragChip)
public:
    std::string m_TargetTag = "UIWeaponSlot_Right";
    Ref<UIDemoLog> m_Log;

    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_TargetTag);
        PURRO_FIELD(m_Log);
    }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnDrop(PointerEventData& e) override;
    bool docked() const { return docked_; }

private:
    Vector3 start_;
    Vector3 grab_;
    bool docked_ = false;
};

}  // namespace eng
