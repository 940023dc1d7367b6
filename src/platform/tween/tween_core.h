#pragma once
// Tweens, sequences and delayed calls. A Tween is a small handle: it stays safe to keep and to
// use after its tween has ended (every call then does nothing), so components store handles
// in fields freely. The tween system of the world advances every tween in step 6 of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/tween/tween_ease.h"

namespace eng {

class World;
class TweenSystem;

enum class LoopType { Restart, Yoyo };

// Drives one value of one target; the tween system calls it with the eased progress.
class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    // Reads the start value; runs once, when the tween starts (after its delay).
    virtual void Capture() = 0;
    // eased: 0 at the start value, 1 at the end value (Back and Elastic go beyond).
    virtual void Apply(float eased) = 0;
};

namespace detail {
struct TweenCore;
}

class Tween {
public:
    Tween() = default;

    // True while the tween exists: waiting out its delay, running or paused.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;
    // Its delay is over and it has begun (OnStart ran).
    bool IsStarted() const;
    // Inside a sequence, which drives it.
    bool IsNested() const;
    // One loop, without the delay (a sequence: the span of its contents).
    float Duration() const;
    int CompletedLoops() const;

    // Setters take effect on tweens that have not started yet, except the callbacks,
    // SetUpdate and the target, which may change at any time.
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.3f);
    Tween& SetDelay(float seconds);
    // loops < 0 runs forever (not inside sequences).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: real time, unaffected by the time scale (runs while it is 0).
    Tween& SetUpdate(bool ignoreTimeScale);
    // The object the tween belongs to: killing or completing by target finds it, and once the
    // object is destroyed the tween ends without a callback.
    Tween& SetTarget(Object* target);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);  // end of each loop
    Tween& OnComplete(std::function<void()> fn);
    Tween& Pause();
    Tween& Play();

    // Jumps to the end and ends the tween; with callbacks, OnStart (if it had not started),
    // the loop and completion callbacks run, and so do those inside a sequence. No effect on
    // tweens that loop forever or sit inside a sequence. Asked from the tween's own callback,
    // it happens as soon as that callback returns.
    void Complete(bool withCallbacks = true);
    // Ends the tween where it is, without callbacks (complete = true: Complete() first).
    void Kill(bool complete = false);

    friend bool operator==(const Tween& a, const Tween& b) {
        return a.system_ == b.system_ && a.index_ == b.index_ && a.gen_ == b.gen_;
    }

protected:
    friend class TweenSystem;
    friend class Sequence;
    detail::TweenCore* Core() const;
    TweenSystem* Owner() const;
    uint32_t system_ = 0;
    uint32_t index_ = 0;
    uint32_t gen_ = 0;
};

// A timeline of tweens and callbacks, played as one tween. Add contents before it starts.
class Sequence : public Tween {
public:
    Sequence() = default;
    // After everything so far.
    Sequence& Append(Tween t);
    // At the start of the last tween appended, joined or inserted.
    Sequence& Join(Tween t);
    Sequence& Insert(float atSeconds, Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

private:
    friend class TweenSystem;
    bool Add(Tween t, float at, bool join);
};

class TweenSystem final : public System {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    const char* name() const override { return "TweenSystem"; }
    void AfterRoutines() override;

    // The tween system of the current world; nullptr (and a logged error) when there is none.
    static TweenSystem* Current();

    // A tween of `duration` seconds driving `plugin`; target may be null.
    Tween Create(std::unique_ptr<TweenPlugin> plugin, float duration, Object* target);
    Sequence CreateSequence();
    // Runs fn after `seconds`; by default in real time, unaffected by the time scale.
    Tween CreateDelayedCall(float seconds, std::function<void()> fn, bool ignoreTimeScale = true);

    // By target (an object or a component), or by its instanceId(); return how many tweens
    // they ended (or, from inside a tween's own callback, will end once it returns).
    int Kill(const Object* target, bool complete = false);
    int Complete(const Object* target, bool withCallbacks = true);
    int KillById(uint64_t targetInstanceId, bool complete = false);
    int CompleteById(uint64_t targetInstanceId, bool withCallbacks = true);
    int KillAll(bool complete = false);
    // Tweens not inside a sequence that are still running, paused or waiting.
    int ActiveCount() const;

    // Advances every tween by the frame time of its clock (called by AfterRoutines).
    void Advance(float gameDelta, float realDelta);

private:
    friend class Tween;
    friend class Sequence;
    struct Slot {
        std::unique_ptr<detail::TweenCore> core;
        uint32_t gen = 1;
        bool live = false;
    };
    detail::TweenCore* Lookup(uint32_t index, uint32_t gen) const;
    detail::TweenCore* NewCore(Tween& handle);
    bool Goto(detail::TweenCore& c, double time, bool callbacks);
    void SequenceGoto(detail::TweenCore& c, int loop, double fraction, bool callbacks);
    void MoveItems(detail::TweenCore& c, double pos, bool callbacks);
    void Rewind(detail::TweenCore& c);
    void CompleteCore(detail::TweenCore& c, bool withCallbacks);
    void Release(detail::TweenCore& c);
    void FreePending();
    void Call(const std::function<void()>& fn, const char* what);

    World& world_;
    uint32_t serial_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> pendingFree_;
    std::vector<uint32_t> roots_;  // slots of tweens not inside a sequence, in creation order
    int passDepth_ = 0;
};

}  // namespace eng
