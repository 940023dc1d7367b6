#pragma once
// A record held by a shared handle. Loading, cloning a template and copying a handle make a
// fresh record (so every weapon instance owns its emitters), while Share() hands out a second
// handle to the same record: that is how a copied weapon record keeps using the emitters of
// its source, timers, charge and spin included.
#include <memory>
#include <utility>

template <class T>
class SharedRecord {
public:
    SharedRecord() : p_(std::make_shared<T>()) {}
    explicit SharedRecord(T value) : p_(std::make_shared<T>(std::move(value))) {}
    SharedRecord(const SharedRecord& o) : p_(std::make_shared<T>(*o.p_)) {}
    SharedRecord(SharedRecord&& o) noexcept = default;
    SharedRecord& operator=(const SharedRecord& o) {
        if (this != &o) p_ = std::make_shared<T>(*o.p_);
        return *this;
    }
    SharedRecord& operator=(SharedRecord&& o) noexcept = default;

    // A second handle to the same record.
    static SharedRecord Share(const SharedRecord& o) { return SharedRecord(o.p_); }
    bool SameAs(const SharedRecord& o) const { return p_ == o.p_; }

    T* operator->() const { return p_.get(); }
    T& operator*() const { return *p_; }
    T* get() const { return p_.get(); }

    template <class V>
    void Fields(V& v) {
        p_->Fields(v);
    }

private:
    explicit SharedRecord(std::shared_ptr<T> p) : p_(std::move(p)) {}
    std::shared_ptr<T> p_;
};
