#pragma once
// Reading and writing a value at a byte offset of a record as the interface
// lays it out (host byte order), for tests that look into fixed records.
#include <cstddef>
#include <cstring>

namespace pv::test {

// The value of type T stored at offset in the bytes that data points to.
template <class T>
T ValueAt(const void* data, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(data) + offset, sizeof value);
  return value;
}

template <class T>
void SetValueAt(void* data, size_t offset, T value) {
  std::memcpy(static_cast<unsigned char*>(data) + offset, &value, sizeof value);
}

}  // namespace pv::test
