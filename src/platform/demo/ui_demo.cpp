/*
 * Reports what the controls of a test screen do and lets a chip be dragged onto a tagged slot. The
 * control handlers, and the chip through m_Log, pass an English and a Japanese text to Report. In
 * a drag, OnBeginDrag stores the start and clears docked_, OnDrop sets it on a hit, and OnEndDrag
 * reads it, so the drop has to arrive before the end.
 */
#include "platform/demo/ui_demo.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/tween/tween_core.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace eng {

PURRO_REGISTER_COMPONENT(UIDemoLog)
PURRO_REGISTER_COMPONENT(UIDemoDragChip)

void UIDemoLog::Report(const std::string& english, const std::string& shown) {
    Log::Info("UITest: " + english);
    // The log line is written even when no label is set.
    if (RichText* s = m_Status.get()) s->SetText("ステータス: " + shown);
}

void UIDemoLog::OnButton(std::string name) { Report("button " + name, name + " を押した"); }

void UIDemoLog::OnSound(bool on) {
    Report(std::string("sound ") + (on ? "on" : "off"), on ? "効果音 オン" : "効果音 オフ");
}

void UIDemoLog::OnRange(std::string name) {
    // Every toggle of the group reports; only the one that came on says so.
    ToggleGroup* g = m_RangeGroup.get();
    // A toggle going off finds another one active, or none, and the name check below keeps it
    // silent.
    Toggle* on = g ? g->GetFirstActiveToggle() : nullptr;
    if (!on || on->gameObject()->name() != name) return;
    Report("range " + name, "カメラ範囲 " + name);
}

void UIDemoLog::OnShakeOn() { Report("shake on", "画面の揺れ オン"); }
void UIDemoLog::OnShakeOff() { Report("shake off", "画面の揺れ オフ"); }

void UIDemoLog::OnVolume(float value) {
    // Rounded to the nearest whole number, so 49.6 shows as 50.
    int v = static_cast<int>(std::lround(value));
    if (RichText* t = m_VolumeText.get()) t->SetText(std::to_string(v));
    Report("volume " + std::to_string(v), "音量 " + std::to_string(v));
}

void UIDemoLog::OnLoad() {
    ProgressBar* bar = m_Progress.get();
    if (!bar) return;
    bar->SetCurrentPercent(0);
    bar->DOPercent(100, 1.5f).SetUpdate(true);
    Report("load", "ダウンロード開始");
}

void UIDemoLog::OnStory(int number) {
    Report("story " + std::to_string(number), "第" + std::to_string(number) + "話 を選んだ");
}

void UIDemoLog::OnBack() { Report("back", "もどる"); }

// ---------------------------------------------------------------- drag chip

void UIDemoDragChip::OnBeginDrag(PointerEventData& e) {
    start_ = transform()->position();
    // Held where it was pressed, so it stays under the pointer (and gets the drop).
    grab_ = start_ - Vector3(e.pressPosition);
    docked_ = false;
}

void UIDemoDragChip::OnDrag(PointerEventData& e) {
    Vector3 p = Vector3(e.position) + grab_;
    // Keeps the z from the start of the drag; the pointer moves x and y alone.
    transform()->SetPosition({p.x, p.y, start_.z});
}

void UIDemoDragChip::OnDrop(PointerEventData& e) {
    UISystem* ui = UISystem::Current();
    if (!ui) return;
    // The chip sits under the pointer and may be hit itself, so the search goes on past untagged
    // objects to the first one with the target tag.
    for (const RaycastResult& hit : ui->RaycastAll(e.position)) {
        if (!hit.gameObject->CompareTag(m_TargetTag)) continue;
        transform()->SetPosition(hit.gameObject->transform()->position());
        docked_ = true;
        if (UIDemoLog* log = m_Log.get())
            log->Report("dropped on " + hit.gameObject->name(),
                        "チップを " + hit.gameObject->name() + " に装着");
        return;
    }
}

void UIDemoDragChip::OnEndDrag(PointerEventData&) {
    // Not docked means that no slot took the chip, so it goes back.
    if (docked_) return;
    transform()->SetPosition(start_);
    if (UIDemoLog* log = m_Log.get()) log->Report("chip returned", "チップは元の場所へ");
}

}  // namespace eng
