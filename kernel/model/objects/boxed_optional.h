/*
 * Holds its record in a unique_ptr that is null while empty. Copying builds a new record from the
 * other's, while moving hands the pointer over and leaves the source empty. Assigning a value
 * writes into a record already held and allocates only when empty, whereas emplace always builds a
 * fresh one. Dereferencing needs a record; value() throws std::bad_optional_access instead.
 */
#pragma once
// An optional record kept outside its holder: a pointer wide while empty, so
// a map object without a text or a picture does not carry room for one. It
// reads and writes as std::optional; a copy copies the record.
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace polvex {

template <class T>
class TBoxedOptional {
 public:
  TBoxedOptional() = default;
  TBoxedOptional(std::nullopt_t) {}
  TBoxedOptional(const T& value) : box_(std::make_unique<T>(value)) {}
  TBoxedOptional(T&& value) : box_(std::make_unique<T>(std::move(value))) {}
  TBoxedOptional(const std::optional<T>& value) : box_(value ? std::make_unique<T>(*value) : nullptr) {}
  TBoxedOptional(std::optional<T>&& value) : box_(value ? std::make_unique<T>(std::move(*value)) : nullptr) {}
  TBoxedOptional(const TBoxedOptional& other) : box_(other.box_ ? std::make_unique<T>(*other.box_) : nullptr) {}
  TBoxedOptional(TBoxedOptional&& other) noexcept = default;
  ~TBoxedOptional() = default;

  // Self-assignment is skipped so the record is not rebuilt from itself.
  TBoxedOptional& operator=(const TBoxedOptional& other) {
    if (this != &other) box_ = other.box_ ? std::make_unique<T>(*other.box_) : nullptr;
    return *this;
  }
  TBoxedOptional& operator=(TBoxedOptional&& other) noexcept = default;
  TBoxedOptional& operator=(std::nullopt_t) {
    box_.reset();
    return *this;
  }
  TBoxedOptional& operator=(const T& value) { return Set(value); }
  TBoxedOptional& operator=(T&& value) { return Set(std::move(value)); }
  TBoxedOptional& operator=(const std::optional<T>& value) {
    if (value) return Set(*value);
    return *this = std::nullopt;
  }
  TBoxedOptional& operator=(std::optional<T>&& value) {
    if (value) return Set(std::move(*value));
    return *this = std::nullopt;
  }

  // Replaces any held record with a new one rather than assigning into it.
  template <class... Args>
  T& emplace(Args&&... args) {
    box_ = std::make_unique<T>(std::forward<Args>(args)...);
    return *box_;
  }
  void reset() noexcept { box_.reset(); }

  bool has_value() const noexcept { return box_ != nullptr; }
  explicit operator bool() const noexcept { return has_value(); }
  // These four must not be used while empty.
  T& operator*() { return *box_; }
  const T& operator*() const { return *box_; }
  T* operator->() { return box_.get(); }
  const T* operator->() const { return box_.get(); }
  T& value() {
    if (!box_) throw std::bad_optional_access();
    return *box_;
  }
  const T& value() const {
    if (!box_) throw std::bad_optional_access();
    return *box_;
  }

  // The only comparison offered: equal to nullopt exactly when empty.
  friend bool operator==(const TBoxedOptional& a, std::nullopt_t) { return !a.box_; }

 private:
  // Assigns into the held record, keeping its allocation, or allocates one when empty.
  template <class U>
  TBoxedOptional& Set(U&& value) {
    if (box_)
      *box_ = std::forward<U>(value);
    else
      box_ = std::make_unique<T>(std::forward<U>(value));
    return *this;
  }

  std::unique_ptr<T> box_;
};

}  // namespace polvex
