// Stand-in until the text-file display lands.
#include "doorkit/show_file.h"

namespace doorkit {

void ShowFile(int, int, int, std::string_view, std::string_view) {}

}  // namespace doorkit
