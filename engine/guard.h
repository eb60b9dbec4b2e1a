// In-memory integrity guard: a masked shadow copy of a record's bytes. A
// change made to the record from outside the running program is found by
// comparing the record with its shadow, and undone from the shadow.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace brikolo {

class TIntegrityGuard {
  public:
    TIntegrityGuard();

    template <class T>
    void Renew(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        RenewBytes(&value, sizeof(T));
    }
    template <class T>
    void Renew(const std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        RenewBytes(values.data(), values.size() * sizeof(T));
    }

    // True when the value still matches; otherwise it is restored.
    // True when the value still matches; otherwise it is restored. Values
    // are compared with ==, so padding bytes never count as a change.
    template <class T>
    bool CheckRestore(T& value) const {
        static_assert(std::is_trivially_copyable_v<T>);
        if (shadow_.size() != sizeof(T)) return true;  // never renewed
        T kept;
        Unmask(&kept);
        if (kept == value) return true;
        value = kept;
        return false;
    }
    template <class T>
    bool CheckRestore(std::vector<T>& values) const {
        static_assert(std::is_trivially_copyable_v<T>);
        std::vector<T> kept(shadow_.size() / sizeof(T));
        Unmask(kept.data());
        if (kept == values) return true;
        values = std::move(kept);
        return false;
    }

  private:
    void RenewBytes(const void* data, std::size_t size);
    void Unmask(void* out) const;
    std::uint8_t MaskAt(std::size_t i) const;

    std::uint64_t key_;
    std::vector<std::uint8_t> shadow_;
};

}  // namespace brikolo
