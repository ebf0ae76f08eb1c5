#pragma once
// A fixed-size binary record of a bulletin-board file: its bytes, read and written through the
// typed fields (offset and width, little-endian) that each layout names under its offset table.
// Bytes that no field names are carried unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "exitconv/byte_record.h"

namespace doorkit {

template <std::size_t N>
class FixedRecord {
 public:
  static constexpr std::size_t kSize = N;
  using U8 = exitconv::NumberField<std::uint8_t>;
  using U16 = exitconv::NumberField<std::uint16_t>;
  using I16 = exitconv::NumberField<std::int16_t>;
  using Text = exitconv::StringField;

  template <typename T>
  T Get(exitconv::NumberField<T> field) const { return exitconv::ByteReader(bytes_).Get(field); }
  std::string Get(Text field) const { return exitconv::ByteReader(bytes_).Get(field); }

  template <typename T>
  void Set(exitconv::NumberField<T> field, std::type_identity_t<T> value) { exitconv::ByteWriter(bytes_).Set(field, value); }
  void Set(Text field, std::string_view value) { exitconv::ByteWriter(bytes_).Set(field, value); }

  const std::array<std::uint8_t, N>& Bytes() const { return bytes_; }
  std::array<std::uint8_t, N>& Bytes() { return bytes_; }

  friend bool operator==(const FixedRecord&, const FixedRecord&) = default;

 private:
  std::array<std::uint8_t, N> bytes_{};
};

}  // namespace doorkit
