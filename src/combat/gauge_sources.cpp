/*
 * Holds two replaceable lookup functions and the text writer that the gauges share. A setter
 * overwrites the stored function, and each lookup calls it afresh, giving null while none is set.
 */
#include "combat/gauge_sources.h"

#include "platform/graphics/text_mesh.h"
#include "platform/ui/rich_text.h"

namespace purro {

namespace {
// Built on first use, so a setter may run even during another file's static initialisation.
GaugePlayerFn& PlayerSource() {
    static GaugePlayerFn fn;
    return fn;
}
FindCharaFn& CharaFinder() {
    static FindCharaFn fn;
    return fn;
}
}  // namespace

void SetGaugePlayerSource(GaugePlayerFn fn) { PlayerSource() = std::move(fn); }
void SetCharaFinder(FindCharaFn fn) { CharaFinder() = std::move(fn); }

eng::GameObject* GaugePlayer() { return PlayerSource() ? PlayerSource()() : nullptr; }

eng::GameObject* FindCharaByName(const std::string& name) {
    return CharaFinder() ? CharaFinder()(name) : nullptr;
}

void SetDisplayText(eng::Component* label, const std::string& text) {
    if (auto* mesh = dynamic_cast<eng::TextMesh*>(label)) {
        // Unchanged text is not set again, as gauges call this every frame.
        if (mesh->text() != text) mesh->SetText(text);
    } else if (auto* rich = dynamic_cast<eng::RichText*>(label)) {
        if (rich->text != text) rich->SetText(text);
    }
}

}  // namespace purro
