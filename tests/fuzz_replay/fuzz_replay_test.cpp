// A short run of every fuzz target inside the test suite: each input of its committed corpus
// (the seeds and the inputs that once found a fault), then deterministic mutations of them, so a
// property broken by a change shows here without a fuzzing run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/fuzz_kit.h"
#include "common/fuzz_registry.h"

namespace fuzzsupport {

// Shown by its name in the test's output.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

namespace {

using Input = std::vector<std::uint8_t>;

constexpr int kMutationsPerInput = 24;
constexpr std::size_t kMaxMutations = 600;  // per target, to keep the run short
constexpr std::size_t kMaxInputSize = 4096;

std::vector<std::pair<std::string, Input>> CorpusOf(const std::string& target) {
  std::vector<std::pair<std::string, Input>> inputs;
  const std::filesystem::path dir = std::filesystem::path(SOURCE_ROOT) / "tests/fuzz/corpus" / target;
  if (!std::filesystem::is_directory(dir)) return inputs;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    inputs.emplace_back(entry.path().filename().string(), Input(std::istreambuf_iterator<char>(in), {}));
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// One mutation of the kinds a fuzzer makes: a flipped bit, a byte set to an edge value, bytes
// inserted, removed or repeated, a cut, or a piece of another input spliced in.
void Mutate(Input& input, const Input& other, std::mt19937& random) {
  auto below = [&random](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
  constexpr std::uint8_t kEdges[] = {0x00, 0x01, 0x0D, 0x0A, 0x1A, 0x1B, 0x20, 0x7F, 0x80, 0xFF, '0', '9', ';', '['};
  switch (random() % 7) {
    case 0:
      if (!input.empty()) input[below(input.size())] ^= static_cast<std::uint8_t>(1u << (random() % 8));
      break;
    case 1:
      if (!input.empty()) input[below(input.size())] = kEdges[below(std::size(kEdges))];
      break;
    case 2: {
      const std::size_t at = below(input.size() + 1);
      input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), 1 + below(8), static_cast<std::uint8_t>(random()));
      break;
    }
    case 3:
      if (!input.empty()) {
        const std::size_t at = below(input.size());
        input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                    input.begin() + static_cast<std::ptrdiff_t>(std::min(input.size(), at + 1 + below(16))));
      }
      break;
    case 4:
      if (!input.empty()) {
        const std::size_t at = below(input.size());
        const std::size_t length = std::min(input.size() - at, 1 + below(32));
        const Input piece(input.begin() + static_cast<std::ptrdiff_t>(at), input.begin() + static_cast<std::ptrdiff_t>(at + length));
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(below(input.size() + 1)), piece.begin(), piece.end());
      }
      break;
    case 5:
      input.resize(below(input.size() + 1));
      break;
    default:
      if (!other.empty()) {
        const std::size_t at = below(other.size());
        const std::size_t length = std::min(other.size() - at, 1 + below(64));
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(below(input.size() + 1)), other.begin() + static_cast<std::ptrdiff_t>(at),
                     other.begin() + static_cast<std::ptrdiff_t>(at + length));
      }
      break;
  }
  if (input.size() > kMaxInputSize) input.resize(kMaxInputSize);
}

// Keeps a failing input in the build tree, where the fuzz program can be run on it.
std::string KeepFailingInput(const FuzzTarget& target, const Input& input) {
  const std::filesystem::path dir = std::filesystem::path(BUILD_ROOT) / "fuzz-failures" / target.name;
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / ("input-" + std::to_string(Hash(input)));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
  return path.string();
}

// Runs one input; a broken property or an escaping exception fails the test with its name.
void RunInput(const FuzzTarget& target, const std::string& label, const Input& input) {
  std::string failure;
  try {
    target.entry(input.data(), input.size());
    return;
  } catch (const PropertyViolation& violation) {
    failure = violation.what();
  } catch (const std::exception& error) {
    failure = std::string("exception ") + error.what();
  }
  ADD_FAILURE() << target.name << " " << label << ": " << failure << " (input kept as " << KeepFailingInput(target, input) << ")";
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplay, CorpusAndMutationsKeepEveryProperty) {
  const FuzzTarget& target = GetParam();
  const auto corpus = CorpusOf(target.name);
  ASSERT_FALSE(corpus.empty()) << "no corpus in tests/fuzz/corpus/" << target.name;
  for (const auto& [name, input] : corpus) RunInput(target, name, input);

  std::mt19937 random(20240601);
  std::size_t runs = 0;
  for (std::size_t i = 0; runs < kMaxMutations; i = (i + 1) % corpus.size()) {
    Input input = corpus[i].second;
    for (int m = 0; m < kMutationsPerInput && runs < kMaxMutations; ++m, ++runs) {
      Mutate(input, corpus[random() % corpus.size()].second, random);
      RunInput(target, corpus[i].first + " mutation " + std::to_string(m), input);
      if (HasFailure()) return;  // one report per target is enough to start from
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(FuzzTargets()),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return info.param.name; });

}  // namespace
}  // namespace fuzzsupport
