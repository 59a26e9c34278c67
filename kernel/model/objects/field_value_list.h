#pragma once
// An object's attribute values, one text per field in field order. An object
// of a layer without fields holds no list at all, so the record keeps one
// pointer for them; the list itself lives in the object memory. It reads and
// writes like the std::vector<std::string> it holds, and converts to and from one.
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "kernel/model/objects/object_memory.h"

namespace polvex {

class TFieldValueList {
 public:
  using Values = std::vector<std::string>;
  using iterator = Values::iterator;
  using const_iterator = Values::const_iterator;

  TFieldValueList() = default;
  TFieldValueList(const Values& values) { Set(Values(values)); }
  TFieldValueList(Values&& values) { Set(std::move(values)); }
  TFieldValueList(std::initializer_list<std::string> values) { Set(Values(values)); }
  TFieldValueList(const TFieldValueList& other) { Set(Values(other.Get())); }
  TFieldValueList(TFieldValueList&& other) noexcept : list_(std::exchange(other.list_, nullptr)) {}
  ~TFieldValueList() { Drop(); }

  TFieldValueList& operator=(const TFieldValueList& other) {
    if (this != &other) Set(Values(other.Get()));
    return *this;
  }
  TFieldValueList& operator=(TFieldValueList&& other) noexcept {
    if (this != &other) {
      Drop();
      list_ = std::exchange(other.list_, nullptr);
    }
    return *this;
  }
  TFieldValueList& operator=(const Values& values) {
    Set(Values(values));
    return *this;
  }
  TFieldValueList& operator=(Values&& values) {
    Set(std::move(values));
    return *this;
  }
  TFieldValueList& operator=(std::initializer_list<std::string> values) {
    Set(Values(values));
    return *this;
  }

  operator const Values&() const { return Get(); }
  const Values& Get() const { return list_ ? *list_ : Shared(); }
  // The list to change, made when there is none.
  Values& Edit() {
    if (!list_) Set(Values());
    return *list_;
  }

  size_t size() const { return Get().size(); }
  bool empty() const { return Get().empty(); }
  std::string& operator[](size_t i) { return Edit()[i]; }
  const std::string& operator[](size_t i) const { return Get()[i]; }
  std::string& at(size_t i) { return Edit().at(i); }
  const std::string& at(size_t i) const { return Get().at(i); }
  // Walking an object without values makes no list.
  iterator begin() { return list_ ? list_->begin() : Shared().begin(); }
  iterator end() { return list_ ? list_->end() : Shared().end(); }
  const_iterator begin() const { return Get().begin(); }
  const_iterator end() const { return Get().end(); }

  void clear() { Drop(); }
  void reserve(size_t n) { Edit().reserve(n); }
  void resize(size_t n) { Edit().resize(n); }
  void assign(size_t n, const std::string& value) { Edit().assign(n, value); }
  void push_back(std::string value) { Edit().push_back(std::move(value)); }
  iterator insert(const_iterator pos, std::string value) {
    const auto at = pos - Get().begin();
    return Edit().insert(Edit().begin() + at, std::move(value));
  }
  iterator erase(const_iterator pos) {
    const auto at = pos - Get().begin();
    return Edit().erase(Edit().begin() + at);
  }

  friend bool operator==(const TFieldValueList& a, const TFieldValueList& b) { return a.Get() == b.Get(); }
  friend bool operator==(const TFieldValueList& a, const Values& b) { return a.Get() == b; }

 private:
  // The empty list every object without values shows; nothing is ever put in it.
  static Values& Shared() {
    static Values empty;
    return empty;
  }
  void Set(Values&& values) {
    if (!list_) list_ = ::new (ObjectMemoryAllocate(sizeof(Values))) Values();
    *list_ = std::move(values);
  }
  void Drop() noexcept {
    if (!list_) return;
    list_->~Values();
    ObjectMemoryRelease(list_);
    list_ = nullptr;
  }

  Values* list_ = nullptr;
};

}  // namespace polvex
