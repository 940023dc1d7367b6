#pragma once
// Small static helpers: frame-time countdowns, child destruction, formatting, random picks.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"

class UniUtil {
public:
    // timer -= frame time; true when the new timer is below 0.
    static bool CheckSubTime(float& timer);
    // timer -= sub_time; true when the new timer is below 0.
    static bool CheckSubTime(float& timer, float sub_time);
    // timer += frame time; true when check_time < the new timer.
    static bool CheckAddTime(float& timer, float check_time);
    // timer += add_time (this overload adds); true when check_time < the new timer.
    static bool CheckSubTime(float& timer, float add_time, float check_time);

    template <class T>
    static T* GetComponentWithTag(const std::string& tag) {
        eng::GameObject* go = eng::World::Current().FindWithTag(tag);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // Destroys every child at the end of the frame (indices stay valid meanwhile).
    static void DestroyChildObject(eng::Transform* parent_trans);
    // Destroys every child at once, from the last to the first.
    static void DestroyImmediateChildObject(eng::Transform* parent_trans);

    // 10000 -> "10,000"; -1234 -> "-1,234".
    static std::string Get3ketaFormatStr(int val);

    template <eng::ReflectedEnum T>
    static int GetEnumLength() {
        return eng::EnumCount<T>();
    }

    // Our records are values: a copy is a deep copy.
    template <class T>
    static T DeepCopy(const T& target) {
        return T(target);
    }

    template <class T>
    static void ChangeValue(T& valueA, T& valueB) {
        std::swap(valueA, valueB);
    }

    // A uniformly chosen element; the list must not be empty.
    template <class T>
    static const T& GetRandom(const std::vector<T>& list) {
        return list[eng::Random::Range(0, static_cast<int>(list.size()))];
    }

    static std::string GetValueOfMaxStr(int x, int max_x);
    static int GetDigit(int num);
    static bool CheckRate(int rate);
    static bool CheckRate(float rate);
};
