// Dragging UI elements and dropping them onto targets, with the mouse and with a finger.
#include <gtest/gtest.h>

#include "platform/demo/ui_demo.h"
#include "platform/ui/ui_test_util.h"

using namespace eng;
using ui_test::UIFixture;

namespace {

// Follows the pointer and records what the event system tells it; lets the pointer through to
// what lies beneath while it is carried.
struct Carried : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    // The log shows in which order the handlers ran. The summed deltas can be compared with the
    // distance the pointer covered.
    PURRO_COMPONENT(Carried)
public:
    std::vector<std::string> log;
    Vector2 summed;
    template <class V>
    void Fields(V&) {}
    void OnBeginDrag(PointerEventData&) override {
        log.push_back("begin");
        // OnDrag keeps the item centred on the pointer, so without this the item itself would be
        // what the pointer hits, and the target beneath would get no drop.
        GetComponent<CanvasGroup>()->blocksRaycasts = false;
    }
    void OnDrag(PointerEventData& e) override {
        summed += e.delta;
        transform()->SetPosition(Vector3(e.position));
    }
    void OnEndDrag(PointerEventData&) override {
        log.push_back("end");
        // Makes the item pickable again. The second test drags it twice, and its second drag would
        // prove nothing if the press could no longer hit the item.
        GetComponent<CanvasGroup>()->blocksRaycasts = true;
    }
};
PURRO_REGISTER_COMPONENT(Carried)

struct DropTarget : Component, IDropHandler {
    PURRO_COMPONENT(DropTarget)
public:
    std::vector<std::string> dropped;
    // Not owned, and may stay null. When set, the drop is written into the item's own log, so a
    // single list shows how the events of two components interleave.
    Carried* order = nullptr;
    template <class V>
    void Fields(V&) {}
    void OnDrop(PointerEventData& e) override {
        // The "?" stands in for a missing dragged object, so a test comparing against "Item" fails
        // with a readable value instead of dereferencing null.
        dropped.push_back(e.pointerDrag ? e.pointerDrag->name() : "?");
        if (order) order->log.push_back("drop");
    }
};
PURRO_REGISTER_COMPONENT(DropTarget)

const char* kBoard = R"(name: Canvas
components: [{ type: Canvas }]
children:
  - name: Target
    components: [{ type: RectTransform, sizeDelta: [100, 100], anchoredPosition: [200, 0] }, { type: Image }, { type: DropTarget }]
  - name: Item
    components: [{ type: RectTransform, sizeDelta: [60, 60], anchoredPosition: [-200, 0] }, { type: Image }, { type: CanvasGroup }, { type: Carried }]
)";

}  // namespace

TEST_F(UIFixture, ADraggedItemLandsOnTheTargetUnderThePointer) {
    ASSERT_NE(Load(kBoard), nullptr);
    auto* item = Get<Carried>("Canvas/Item");
    auto* target = Get<DropTarget>("Canvas/Target");
    target->order = item;
    // The canvas centre is (640, 360), so the item at -200 sits at (440, 360) and the target at
    // +200 is centred on (840, 360). The way between them is 400.
    Drag({440, 360}, {840, 360}, 8);
    EXPECT_EQ(target->dropped, (std::vector<std::string>{"Item"}));
    EXPECT_EQ(item->log, (std::vector<std::string>{"begin", "drop", "end"}))
        << "the drop comes before the end of the drag";
    // The drag began at the first move; its deltas add up to the whole way.
    EXPECT_FLOAT_EQ(item->summed.x, 400);
    EXPECT_FLOAT_EQ(item->summed.y, 0);
    EXPECT_EQ(Vector2(Find("Canvas/Item")->transform()->position()), (Vector2{840, 360}));
}

TEST_F(UIFixture, ADropElsewhereReachesNoTargetAndSmallMovesAreNoDrag) {
    ASSERT_NE(Load(kBoard), nullptr);
    auto* item = Get<Carried>("Canvas/Item");
    auto* target = Get<DropTarget>("Canvas/Target");
    // The target covers 790 to 890 across and 310 to 410 up, so a release at (640, 600) is well
    // clear of it.
    Drag({440, 360}, {640, 600}, 4);
    EXPECT_TRUE(target->dropped.empty());
    EXPECT_EQ(item->log, (std::vector<std::string>{"begin", "end"}));
    // OnDrag has left the item at (640, 600), where the next press lands. With the log emptied,
    // the short move is judged alone.
    item->log.clear();
    Drag({640, 600}, {646, 604}, 3);  // within the threshold
    EXPECT_TRUE(item->log.empty());
}

TEST_F(UIFixture, FingersDragToo) {
    ASSERT_NE(Load(kBoard), nullptr);
    auto* target = Get<DropTarget>("Canvas/Target");
    // The finger id 7 stays the same from touch to release, which makes these events one gesture.
    Send(Finger(SDL_FINGERDOWN, 7, {440, 360}));
    Frame();
    // Ten moves of 40, each in its own frame. The values are whole numbers, exact in float, so the
    // last pass really reaches x = 840.
    for (float x = 480; x <= 840; x += 40) {
        Send(Finger(SDL_FINGERMOTION, 7, {x, 360}));
        Frame();
    }
    Send(Finger(SDL_FINGERUP, 7, {840, 360}));
    Frame();
    EXPECT_EQ(target->dropped, (std::vector<std::string>{"Item"}));
}

class TaggedDrop : public UIFixture {
protected:
    void SetUp() override {
        ContentErrors errors;
        // The slot's tag has to be declared in the settings before a board that uses it is loaded.
        // The settings are static and outlive the test, which is why TearDown resets them.
        Settings::LoadFromText("tags: [UIWeaponSlot_Right]\n", "settings.yaml", errors);
        ASSERT_TRUE(errors.empty());
    }
    void TearDown() override { Settings::ResetToDefaults(); }
};

// The game's pattern: the chip itself handles the drop and looks under the pointer for a
// target with the slot's tag.
TEST_F(TaggedDrop, AChipSnapsOntoATaggedSlotAndReturnsFromAnywhereElse) {
    // The path "." in m_Log names the root of the loaded document, the Canvas that carries
    // UIDemoLog, and not the chip.
    ASSERT_NE(Load(R"(name: Canvas
components: [{ type: Canvas }, { type: UIDemoLog }]
children:
  - name: Slot
    tag: UIWeaponSlot_Right
    components: [{ type: RectTransform, sizeDelta: [120, 120], anchoredPosition: [300, 100] }, { type: Image }]
  - name: Decoy
    components: [{ type: RectTransform, sizeDelta: [120, 120], anchoredPosition: [-300, 100] }, { type: Image }]
  - name: Chip
    components: [{ type: RectTransform, sizeDelta: [80, 50] }, { type: Image }, { type: UIDemoDragChip, m_Log: { path: ., component: UIDemoLog } }]
)"),
              nullptr);
    LogCapture log;
    GameObject* chip = Find("Canvas/Chip");
    Drag({640, 360}, {340, 460}, 5);  // onto the decoy: untagged
    EXPECT_EQ(Vector2(chip->transform()->position()), (Vector2{640, 360}));
    EXPECT_TRUE(log.Contains("UITest: chip returned"));
    // The press is 10 right and 5 above the chip's centre, which only hits if the chip really
    // returned. The release is 10 left and 10 above the slot's centre, so neither following the
    // pointer nor keeping the grab offset could end at (940, 460).
    Drag({650, 365}, {930, 470}, 5);  // onto the slot, off its centre
    EXPECT_EQ(Vector2(chip->transform()->position()), (Vector2{940, 460})) << "snapped to the slot";
    EXPECT_TRUE(chip->GetComponent<UIDemoDragChip>()->docked());
    EXPECT_TRUE(log.Contains("UITest: dropped on Slot"));
}
