#pragma once
// Folders with the names real boards have: long Linux paths, blanks and non-ASCII bytes.
#include <cstddef>
#include <string>

namespace testsupport {

// Creates, below `base` (ending in "/"), a folder whose path with its trailing "/" is exactly
// `length` bytes long. Its first folder holds a blank and a non-ASCII byte ("Sysop's Dïr" in
// UTF-8), the folders below it a Latin-1 byte, none of them longer than 200 bytes. Returns the
// path; `length` must leave room for the first folder's name.
std::string MakeFolderOfLength(const std::string& base, std::size_t length);

}  // namespace testsupport
