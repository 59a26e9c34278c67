#pragma once
// What most map objects never use, kept in one record outside the object: the
// record is allocated only when one of its members gets a value other than
// its default, so an ordinary object carries one pointer for all of it.
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

#include "kernel/model/objects/compact_array.h"
#include "kernel/model/objects/text_picture.h"

namespace polvex {

struct alignas(128) TFeatureExtras {
  int32_t thematicClass = 0;
  // Drawing records in force and the selection symbol, where the object's
  // marks do not say they follow its own styles (see draw_records.h).
  int32_t brushBmp = 0;
  int32_t penBmp = 0;
  int32_t symbBmp = 0;
  int32_t selSymb = 0;
  // The selection brush and pen, where the object's marks do not say they
  // follow the layer's defaults.
  int32_t selBrush = 0;
  int32_t selPen = 0;
  double symbolAngle = 0;
  double labelDx = 0;
  double labelDy = 0;
  std::array<uint8_t, 8> reserved152 = {};  // stored in the map file after the label offset
  TCompactArray<int32_t> brushByRange;      // per scale range drawing-record ids
  TCompactArray<int32_t> penByRange;
  TCompactArray<int32_t> symbByRange;
  std::optional<TTextM> text;        // type 4
  std::optional<TPictureM> picture;  // type 16
};

// The values an object without a record of its own reads.
inline const TFeatureExtras& DefaultExtras() {
  static const TFeatureExtras defaults;
  return defaults;
}

// Marks kept beside the record's address: the drawing records that follow the
// object's own styles in its layer, and the selection styles that follow the
// layer's defaults, rather than the values written down.
inline constexpr uintptr_t kFollowBrushBmp = 1;
inline constexpr uintptr_t kFollowPenBmp = 2;
inline constexpr uintptr_t kFollowSymbBmp = 4;
inline constexpr uintptr_t kFollowSelSymb = 8;
inline constexpr uintptr_t kFollowSelBrush = 16;
inline constexpr uintptr_t kFollowSelPen = 32;      // the layer's selection pen
inline constexpr uintptr_t kFollowAreaSelPen = 64;  // the layer's selection pen of areas

// Owns an object's extras, or none, together with the follow marks. A copy
// copies the record and the marks; a move hands both over.
class TFeatureExtrasBox {
 public:
  TFeatureExtrasBox() = default;
  TFeatureExtrasBox(const TFeatureExtrasBox& other) : bits_(other.bits_ & kMarks) {
    if (const TFeatureExtras* e = other.Get()) bits_ |= reinterpret_cast<uintptr_t>(new TFeatureExtras(*e));
  }
  TFeatureExtrasBox(TFeatureExtrasBox&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
  TFeatureExtrasBox& operator=(const TFeatureExtrasBox& other) {
    if (this != &other) *this = TFeatureExtrasBox(other);
    return *this;
  }
  TFeatureExtrasBox& operator=(TFeatureExtrasBox&& other) noexcept {
    if (this != &other) {
      delete Record();
      bits_ = std::exchange(other.bits_, 0);
    }
    return *this;
  }
  ~TFeatureExtrasBox() { delete Record(); }

  // The object's own record, or null while it has none.
  const TFeatureExtras* Get() const { return Record(); }
  // The object's record, or the shared defaults: never allocates.
  const TFeatureExtras& Read() const {
    const TFeatureExtras* e = Record();
    return e ? *e : DefaultExtras();
  }
  // The object's record, made with default values on first use.
  TFeatureExtras& Edit() {
    if (!Record()) bits_ |= reinterpret_cast<uintptr_t>(new TFeatureExtras);
    return *Record();
  }
  // Writes a member; a default value written to an object without a record
  // leaves it without one.
  template <class T, class V>
  void Set(T TFeatureExtras::*member, V&& value) {
    if (!Record() && IsDefault<T>(value, DefaultExtras().*member)) return;
    Edit().*member = std::forward<V>(value);
  }

  bool Follows(uintptr_t mark) const { return (bits_ & mark) != 0; }
  void SetFollows(uintptr_t mark, bool follows) { bits_ = follows ? (bits_ | mark) : (bits_ & ~mark); }

 private:
  static constexpr uintptr_t kMarks = kFollowBrushBmp | kFollowPenBmp | kFollowSymbBmp | kFollowSelSymb |
                                      kFollowSelBrush | kFollowSelPen | kFollowAreaSelPen;
  static_assert(alignof(TFeatureExtras) > kMarks, "the marks live in the low bits of the record's address");

  TFeatureExtras* Record() const { return reinterpret_cast<TFeatureExtras*>(bits_ & ~kMarks); }

  // Numbers compare by their bits, so that a negative zero is kept apart from the default zero.
  template <class T, class V>
  static bool IsDefault(const V& value, const T& defaultValue) {
    if constexpr (std::is_floating_point_v<T>) {
      using Bits = std::array<unsigned char, sizeof(T)>;
      return std::bit_cast<Bits>(static_cast<T>(value)) == std::bit_cast<Bits>(defaultValue);
    } else {
      return value == defaultValue;
    }
  }

  uintptr_t bits_ = 0;
};

// Empties the records per scale range; an object without extras keeps none.
inline void DropRangeRecords(TFeatureExtrasBox& extras) {
  extras.Set(&TFeatureExtras::brushByRange, TCompactArray<int32_t>());
  extras.Set(&TFeatureExtras::penByRange, TCompactArray<int32_t>());
  extras.Set(&TFeatureExtras::symbByRange, TCompactArray<int32_t>());
}

}  // namespace polvex
