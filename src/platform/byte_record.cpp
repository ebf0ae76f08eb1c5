/*
 * Each access turns an offset and a width into a checked subspan through At, then converts between
 * those bytes and a value. Reader and writer share CheckFits, so both report a field outside the
 * record in the same way. They hold views only: the caller's buffer must outlive them, and a write
 * lands directly in it.
 */
#include "platform/byte_record.h"

#include <algorithm>

#include "platform/run_error.h"

namespace platform {
namespace {

// A field that does not fit its record is a fault in a layout table, reported as the range check
// of the original run-time library.
void CheckFits(std::size_t offset, std::size_t width, std::size_t size) {
  // Tested by subtraction because offset + width could wrap round; the first test keeps size -
  // offset from doing so.
  if (offset > size || width > size - offset)
    RaiseRunTimeError(rte::kRangeCheck, "field beyond its record");
}

}  // namespace

ByteSpan ByteReader::At(std::size_t offset, std::size_t width) const {
  CheckFits(offset, width, bytes_.size());
  return bytes_.subspan(offset, width);
}

std::uint32_t ByteReader::Unsigned(std::size_t offset, std::size_t width) const {
  const ByteSpan raw = At(offset, width);
  std::uint32_t value = 0;
  // Runs from the last byte down, so the bytes 34h 12h give 12h and then 1234h.
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | raw[i];
  return value;
}

std::int32_t ByteReader::Signed(std::size_t offset, std::size_t width) const {
  const std::uint32_t value = Unsigned(offset, width);
  // With a width of 1 this is 80h: FEh becomes 7Eh, and taking off 80h gives -2.
  const std::uint32_t signBit = 1u << (8 * width - 1);
  // Sign-extend through the two's-complement identity (v ^ s) - s.
  return static_cast<std::int32_t>((value ^ signBit) - signBit);
}

std::string ByteReader::Get(StringField field) const {
  const ByteSpan raw = At(field.offset, field.Width());
  const std::size_t length = std::min<std::size_t>(raw[0], field.max);
  return std::string(raw.begin() + 1, raw.begin() + 1 + static_cast<std::ptrdiff_t>(length));
}

ByteSpan ByteReader::Get(BlockField field) const { return At(field.offset, field.width); }

std::span<std::uint8_t> ByteWriter::At(std::size_t offset, std::size_t width) const {
  CheckFits(offset, width, bytes_.size());
  return bytes_.subspan(offset, width);
}

void ByteWriter::SetUnsigned(std::size_t offset, std::size_t width, std::uint32_t value) {
  for (std::uint8_t& byte : At(offset, width)) {
    byte = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

void ByteWriter::Set(StringField field, std::string_view value) {
  const std::span<std::uint8_t> raw = At(field.offset, field.Width());
  // 255 is the most the length byte can hold, whatever max says.
  const std::size_t length = std::min({value.size(), field.max, std::size_t{255}});
  raw[0] = static_cast<std::uint8_t>(length);
  std::copy_n(value.begin(), length, raw.begin() + 1);
}

void ByteWriter::Set(BlockField field, ByteSpan value) {
  if (value.size() != field.width)
    RaiseRunTimeError(rte::kRangeCheck, "block of the wrong width");
  std::copy(value.begin(), value.end(), At(field.offset, field.width).begin());
}

}  // namespace platform
