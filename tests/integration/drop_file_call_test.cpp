// A whole call of the real door on a RemoteAccess 1.10 board: the door converts EXITINFO.BBS at
// start, tops the caller's time up through the drop files, and at its end hands the board its
// file back in the board's own layout.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::uint16_t U16At(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

TEST(DropFileCall, TheBoardGetsItsOwnLayoutBackWithTheCallersNewTime) {
  testsupport::TempDir root;
  const std::string door = root.File("door/");
  const std::string node = root.File("node/");
  std::filesystem::create_directories(door);
  std::filesystem::create_directories(node);
  std::filesystem::create_symlink(TELVER_BINARY, door + "telver");

  std::string exitInfo(1493, '\0');
  for (std::size_t i = 0; i < exitInfo.size(); ++i) exitInfo[i] = static_cast<char>(i % 251);
  // Every counted string of the layout empty: its length byte zero.
  for (std::size_t text : {241, 277, 303, 319, 332, 345, 351, 420, 426, 453, 459, 929, 965, 1046, 1080, 1089, 1103})
    exitInfo[text] = 0;
  for (std::size_t i = 0; i < 50; ++i) exitInfo[478 + 9 * i] = 0;
  for (std::size_t i = 0; i < 5; ++i) exitInfo[1185 + 41 * i] = 0;
  exitInfo[435] = 3;  // TimeLimit 3
  exitInfo[436] = 0;
  exitInfo[387] = 20;  // TimeUsed 20
  exitInfo[388] = 0;
  WriteFile(node + "exitinfo.bbs", exitInfo);
  const std::string dorinfo = "BBS\r\nSam\r\nOp\r\nCOM1\r\n2400 BAUD,N,8,1\r\n\r\nJohn\r\nSmith\r\nTown\r\n1\r\n20\r\n3\r\n";
  WriteFile(node + "DORINFO1.DEF", dorinfo);

  // No serial device: the door ends at its FOSSIL check, through its exit handler.
  const std::string command = "cd '" + node + "' && env -i PATH=/usr/bin:/bin ZQ_COM1=" + root.File("no-port") +
                              " '" + door + "telver' </dev/null >" + root.File("stdout");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(root.File("stdout"));

  const std::string back = ReadFile(node + "exitinfo.bbs");
  ASSERT_EQ(back.size(), 1493u);
  std::string expected = exitInfo;
  expected[435] = 10;
  expected[387] = 13;
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], expected[i]) << "offset " << i;
  EXPECT_EQ(U16At(back, 435), 10);
  EXPECT_EQ(ReadFile(node + "DORINFO1.DEF"), dorinfo.substr(0, dorinfo.size() - 3) + "10\r\n");
  EXPECT_FALSE(std::filesystem::exists(node + "EXITINFO.110"));
}

}  // namespace
