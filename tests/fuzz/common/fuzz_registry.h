#pragma once
// The fuzz targets linked into the test suite, each under its file's name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport {

using FuzzEntry = int (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
  std::string name;  // the file name in tests/fuzz, and the folder of its corpus
  FuzzEntry entry;
};

const std::vector<FuzzTarget>& FuzzTargets();

}  // namespace fuzzsupport
