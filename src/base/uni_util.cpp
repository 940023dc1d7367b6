/*
 * Holds no state: timers belong to the caller, are changed in place and compared strictly, so one
 * that lands exactly on its limit has not run out yet. The checks never rearm a timer; the caller
 * must.
 */
#include "base/uni_util.h"

#include <cmath>

bool UniUtil::CheckSubTime(float& timer) {
    timer -= eng::Time::deltaTime();
    return timer < 0;
}

bool UniUtil::CheckSubTime(float& timer, float sub_time) {
    timer -= sub_time;
    return timer < 0;
}

bool UniUtil::CheckAddTime(float& timer, float check_time) {
    timer += eng::Time::deltaTime();
    return check_time < timer;
}

bool UniUtil::CheckSubTime(float& timer, float add_time, float check_time) {
    timer += add_time;
    return check_time < timer;
}

void UniUtil::DestroyChildObject(eng::Transform* parent_trans) {
    if (!parent_trans) return;
    for (int i = 0; i < parent_trans->childCount(); ++i)
        eng::Destroy(parent_trans->GetChild(i)->gameObject());
}

void UniUtil::DestroyImmediateChildObject(eng::Transform* parent_trans) {
    if (!parent_trans) return;
    // Each call shortens the child list at once; counting down keeps the indices still to visit
    // valid.
    for (int i = parent_trans->childCount() - 1; i >= 0; --i)
        eng::World::Current().DestroyImmediate(parent_trans->GetChild(i)->gameObject());
}

std::string UniUtil::Get3ketaFormatStr(int val) {
    // Widened first, because negating the lowest int would not fit in an int.
    long long v = val;
    bool negative = v < 0;
    std::string digits = std::to_string(negative ? -v : v);
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return negative ? "-" + out : out;
}

std::string UniUtil::GetValueOfMaxStr(int x, int max_x) {
    return std::to_string(x) + "/" + std::to_string(max_x);
}

int UniUtil::GetDigit(int num) {
    if (num <= 0) return 1;
    // For 250 the logarithm is about 2.4, cut to 2, plus 1 gives 3.
    return static_cast<int>(std::log10(static_cast<float>(num))) + 1;
}

// The draw is 0 to 99, so a rate of 30 passes on 0 to 29.
bool UniUtil::CheckRate(int rate) { return eng::Random::Range(0, 100) < rate; }

bool UniUtil::CheckRate(float rate) { return eng::Random::Range(0.f, 1.f) * 100.f < rate; }
