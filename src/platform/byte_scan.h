#pragma once
// Finding the next byte of a kind in a block of text eight bytes at a time: the line reader looks
// for line ends, the console and the text-file display for control bytes.
#include <cstddef>
#include <string_view>

namespace platform {

// The position of the first CR or LF at or after `from`, or the size of the bytes when none is.
std::size_t FindLineEnd(std::string_view bytes, std::size_t from);
// The position of the first byte below 20h at or after `from`, or the size of the bytes when none is.
std::size_t FindControlByte(std::string_view bytes, std::size_t from);

}  // namespace platform
