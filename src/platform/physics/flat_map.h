#pragma once
// A small open-addressing hash map (linear probing, deletion by backward shift). Contacts
// start and end every step; unlike node-based maps this one allocates only when it grows.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng::physics_detail {

template <class Key, class Value, class Hash>
class FlatMap {
public:
    FlatMap() { slots_.resize(64); }

    size_t size() const { return size_; }

    Value* Find(const Key& k) {
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash{}(k)&mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (!s.used) return nullptr;
            if (s.key == k) return &s.value;
        }
    }

    // The value of k, default-made when k is new.
    Value& Insert(const Key& k) {
        if ((size_ + 1) * 2 > slots_.size()) Grow();
        size_t mask = slots_.size() - 1;
        for (size_t i = Hash{}(k)&mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (!s.used) {
                s.used = true;
                s.key = k;
                s.value = Value{};
                ++size_;
                return s.value;
            }
            if (s.key == k) return s.value;
        }
    }

    bool Erase(const Key& k) {
        size_t mask = slots_.size() - 1;
        size_t i = Hash{}(k)&mask;
        for (;; i = (i + 1) & mask) {
            if (!slots_[i].used) return false;
            if (slots_[i].key == k) break;
        }
        slots_[i].used = false;
        --size_;
        // Pull later entries of the probe run back into the gap.
        for (size_t j = (i + 1) & mask; slots_[j].used; j = (j + 1) & mask) {
            size_t home = Hash{}(slots_[j].key) & mask;
            bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            slots_[j].used = false;
            i = j;
        }
        return true;
    }

private:
    struct Slot {
        Key key{};
        Value value{};
        bool used = false;
    };

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.resize(old.size() * 2);
        size_ = 0;
        for (auto& s : old)
            if (s.used) Insert(s.key) = s.value;
    }

    std::vector<Slot> slots_;
    size_t size_ = 0;
};

inline size_t Mix64(uint64_t v) {
    v ^= v >> 33;
    v *= 0xFF51AFD7ED558CCDull;
    v ^= v >> 33;
    v *= 0xC4CEB9FE1A85EC53ull;
    v ^= v >> 33;
    return static_cast<size_t>(v);
}

struct PointerHash {
    size_t operator()(const void* p) const { return Mix64(reinterpret_cast<uintptr_t>(p)); }
};

}  // namespace eng::physics_detail
