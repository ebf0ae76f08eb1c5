#pragma once
// Little-endian access to a fixed-layout record held as bytes: numbers of 1, 2 and 4 bytes,
// counted strings (a length byte and room for a maximum number of characters) and opaque blocks.
// Every access is checked against the record, and a counted string never reads or writes beyond
// its field, whatever its length byte says.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/files.h"

namespace platform {

// A number field of type T (uint8_t, uint16_t, uint32_t, int16_t or int32_t) at an offset.
template <typename T>
struct NumberField {
  static_assert(std::is_integral_v<T> && sizeof(T) <= 4);
  std::size_t offset;
  constexpr std::size_t Width() const { return sizeof(T); }
};

// A counted string: the length byte at offset, then room for max characters.
struct StringField {
  std::size_t offset;
  std::size_t max;
  constexpr std::size_t Width() const { return max + 1; }
};

// Bytes carried as they are.
struct BlockField {
  std::size_t offset;
  std::size_t width;
  constexpr std::size_t Width() const { return width; }
};

class ByteReader {
 public:
  explicit ByteReader(ByteSpan bytes) : bytes_(bytes) {}

  // The little-endian unsigned number of `width` bytes (1..4) at offset.
  std::uint32_t Unsigned(std::size_t offset, std::size_t width) const;
  // The same bytes read as a two's-complement number of that width, widened with its sign.
  std::int32_t Signed(std::size_t offset, std::size_t width) const;

  template <typename T>
  T Get(NumberField<T> field) const {
    if constexpr (std::is_signed_v<T>) return static_cast<T>(Signed(field.offset, sizeof(T)));
    else return static_cast<T>(Unsigned(field.offset, sizeof(T)));
  }
  // The characters of a counted string, its length clamped to max and to the record.
  std::string Get(StringField field) const;
  ByteSpan Get(BlockField field) const;

 private:
  ByteSpan At(std::size_t offset, std::size_t width) const;
  ByteSpan bytes_;
};

class ByteWriter {
 public:
  explicit ByteWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

  // Stores the low `width` bytes (1..4) of value, little-endian.
  void SetUnsigned(std::size_t offset, std::size_t width, std::uint32_t value);

  template <typename T>
  void Set(NumberField<T> field, std::type_identity_t<T> value) {
    SetUnsigned(field.offset, sizeof(T), static_cast<std::uint32_t>(value));
  }
  // Stores the length byte and the characters, cut to max; the bytes behind them are left alone,
  // as they have no meaning and a rewrite should change as little as possible.
  void Set(StringField field, std::string_view value);
  // Copies value into the block; value must be as wide as the block.
  void Set(BlockField field, ByteSpan value);

 private:
  std::span<std::uint8_t> At(std::size_t offset, std::size_t width) const;
  std::span<std::uint8_t> bytes_;
};

}  // namespace platform
