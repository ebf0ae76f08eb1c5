#pragma once
// A fixed-size binary record of a bulletin-board file: its bytes, read and written through the
// typed fields (offset and width, little-endian) that each layout names under its offset table.
// Bytes that no field names are carried unchanged.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/byte_record.h"
#include "platform/files.h"
#include "platform/run_error.h"

namespace platform {

template <std::size_t N>
class FixedRecord {
 public:
  static constexpr std::size_t kSize = N;
  using U8 = NumberField<std::uint8_t>;
  using U16 = NumberField<std::uint16_t>;
  using U32 = NumberField<std::uint32_t>;
  using I16 = NumberField<std::int16_t>;
  using I32 = NumberField<std::int32_t>;
  using Text = StringField;

  template <typename T>
  T Get(NumberField<T> field) const { return ByteReader(bytes_).Get(field); }
  std::string Get(StringField field) const { return ByteReader(bytes_).Get(field); }
  ByteSpan Get(BlockField field) const { return ByteReader(bytes_).Get(field); }

  template <typename T>
  void Set(NumberField<T> field, std::type_identity_t<T> value) { ByteWriter(bytes_).Set(field, value); }
  void Set(StringField field, std::string_view value) { ByteWriter(bytes_).Set(field, value); }
  void Set(BlockField field, ByteSpan value) { ByteWriter(bytes_).Set(field, value); }

  const std::array<std::uint8_t, N>& Bytes() const { return bytes_; }
  std::array<std::uint8_t, N>& Bytes() { return bytes_; }

  friend bool operator==(const FixedRecord&, const FixedRecord&) = default;

 protected:
  // Takes the first N bytes (a shorter span is a read past the end of the record).
  void Load(ByteSpan bytes, std::string_view what) {
    if (bytes.size() < N) RaiseRunTimeError(rte::kReadPastEof, std::string(what) + " record too short");
    std::copy_n(bytes.begin(), N, bytes_.begin());
  }

 private:
  std::array<std::uint8_t, N> bytes_{};
};

}  // namespace platform
