// The tests' own reader of the Hudson message base on five files of any content: it never fails
// or reads outside the files, and a base it finds no problem in has whole records that agree.
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/fuzz_kit.h"
#include "support/hudson_reader.h"

namespace {

constexpr const char* kFiles[] = {"MSGINFO.BBS", "MSGIDX.BBS", "MSGHDR.BBS", "MSGTXT.BBS", "MSGTOIDX.BBS"};

}  // namespace

// Input: four 16-bit lengths of the first four files, their bytes, and the last file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::Require;
  fuzzsupport::InputBytes in(data, size);
  std::uint16_t lengths[4];
  for (std::uint16_t& length : lengths) length = in.Word();
  const std::string dir = fuzzsupport::WorkDir() + "hudson/";
  std::filesystem::create_directories(dir);
  std::size_t sizes[5];
  for (int i = 0; i < 5; ++i) {
    const auto bytes = i < 4 ? in.Take(lengths[i]) : in.Rest();
    fuzzsupport::WriteFile(dir + kFiles[i], bytes);
    sizes[i] = bytes.size();
  }

  const testsupport::HudsonBase base = testsupport::ReadHudsonBase(dir);
  Require(base.messages.size() == sizes[2] / 187, "one message per header");
  if (!base.problems.empty()) return 0;
  Require(sizes[0] == 406 && sizes[1] % 3 == 0 && sizes[2] % 187 == 0 && sizes[3] % 256 == 0 && sizes[4] % 36 == 0,
          "a consistent base has whole records");
  for (const testsupport::HudsonMessage& m : base.messages) {
    Require(m.to.size() <= 35 && m.from.size() <= 35 && m.subject.size() <= 72, "names and subject within their fields");
    Require(m.postDate.size() <= 8 && m.postTime.size() <= 5, "date and time within their fields");
  }
  return 0;
}
