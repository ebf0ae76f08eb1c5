#include "doorkit/node_status.h"

#include <array>
#include <optional>

#include "doorkit/environment.h"
#include "doorkit/exit_codes.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "platform/byte_record.h"
#include "platform/files.h"
#include "platform/run_error.h"

namespace doorkit {
namespace {

using platform::ByteReader;
using platform::NumberField;
using platform::StringField;
using U8 = NumberField<std::uint8_t>;
using U16 = NumberField<std::uint16_t>;

// RemoteAccess 2.00, 214-byte records        RemoteAccess 1.10, 104-byte records
//   0  36  name (s35)                          0  36  name (s35)
//  36  36  handle (s35)                       36  36  handle (s35)
//  72   1  line                               72   1  line
//  73   2  speed                              73   2  speed
//  75  26  city (s25)                         75  26  city (s25)
// 101   1  status code                       101   1  do-not-disturb
// 102   1  attributes: bit 0 hidden,         102   1  status code (6: ready)
//          1 wants chat, 2 reserved,         103   1  attributes: bit 0 hidden
//          3 do not disturb, 6 ready
// 103  11  status description (s10)
//
// QuickBBS 2.76, 113-byte records            QuickBBS 2.75, 66-byte records
//   0  36  name (s35)                          0  36  name (s35), also the handle
//  36  36  handle (s35)                       36   1  line
//  72   1  line                               37   2  speed
//  73   2  speed                              39  26  city (s25)
//  75  26  city (s25)                         65   1  do-not-disturb
// 101   1  do-not-disturb
// 103   1  status code
constexpr std::size_t kRa200Size = 214;
constexpr std::size_t kRa110Size = 104;
constexpr std::size_t kQbbs276Size = 113;
constexpr std::size_t kQbbs275Size = 66;

constexpr StringField kName{0, 35};
constexpr StringField kHandle{36, 35};
constexpr U8 kLine{72};
constexpr U16 kBaud{73};
constexpr StringField kCity{75, 25};
constexpr U8 kRa200Status{101};
constexpr U8 kRa200Attributes{102};
constexpr StringField kRa200Description{103, 10};
constexpr U8 kDoNotDisturb{101};
constexpr U8 kRa110Status{102};
constexpr U8 kRa110Attributes{103};
constexpr U8 kQbbs276Status{103};
constexpr U8 kQbbs275Line{36};
constexpr U16 kQbbs275Baud{37};
constexpr StringField kQbbs275City{39, 25};
constexpr U8 kQbbs275DoNotDisturb{65};

constexpr std::uint8_t kRa110ReadyCode = 6;
constexpr std::uint8_t kRa200DescriptionCode = 255;

constexpr std::array<const char*, 8> kRemoteAccessStatus = {
    "Browsing  ", "File Xfer ", "Messages  ", "Door      ", "Sysop Chat", "Ans Q'nre ", "User Chat ", "New User  ",
};
constexpr std::array<const char*, 15> kQuickBbsStatus = {
    "Browsing  ", "Door      ", "ZUZ       ", "Read Msgs ", "Write Msgs", "Sysop Chat", "User Chat ", "Ans Q'nre ",
    "View Text ", "Download  ", "Upload    ", "List Files", "FileSearch", "Login     ", "Logout    ",
};

// The status text of a code in a table of which only the first `known` entries apply.
template <std::size_t N>
std::string StatusOf(const std::array<const char*, N>& table, std::uint8_t code, std::size_t known = N) {
  return code < known ? table[code] : "";
}

std::size_t RecordSizeOf(BbsType bbs) {
  switch (bbs) {
    case BbsType::kRemoteAccess200: return kRa200Size;
    case BbsType::kRemoteAccess110: return kRa110Size;
    case BbsType::kQuickBbs276: return kQbbs276Size;
    case BbsType::kQuickBbs275: return kQbbs275Size;
    case BbsType::kNone: break;
  }
  return 0;
}

void FillFromRecord(NodeInfo& info, BbsType bbs, const ByteReader& record) {
  if (bbs == BbsType::kQuickBbs275) {
    info.Name = info.Handle = record.Get(kName);
    info.Line = record.Get(kQbbs275Line);
    info.Baud = record.Get(kQbbs275Baud);
    info.City = record.Get(kQbbs275City);
    info.DoNotDisturb = record.Get(kQbbs275DoNotDisturb) != 0;
    if (!info.Name.empty()) info.Ready = false;
    return;
  }
  info.Name = record.Get(kName);
  info.Handle = record.Get(kHandle);
  info.Line = record.Get(kLine);
  info.Baud = record.Get(kBaud);
  info.City = record.Get(kCity);
  if (bbs == BbsType::kRemoteAccess200) {
    const std::uint8_t status = record.Get(kRa200Status);
    const std::uint8_t attributes = record.Get(kRa200Attributes);
    info.StatusText = status == kRa200DescriptionCode ? record.Get(kRa200Description)
                                                      : StatusOf(kRemoteAccessStatus, status);
    info.Hidden = (attributes & 0x01) != 0;
    info.WantsChat = (attributes & 0x02) != 0;
    info.ReservedFlag = (attributes & 0x04) != 0;
    info.DoNotDisturb = (attributes & 0x08) != 0;
    info.Ready = (attributes & 0x40) != 0;
  } else if (bbs == BbsType::kRemoteAccess110) {
    const std::uint8_t status = record.Get(kRa110Status);
    info.DoNotDisturb = record.Get(kDoNotDisturb) != 0;
    // RemoteAccess 1.10 knows the first six texts; its code 6 marks the node ready instead.
    info.StatusText = StatusOf(kRemoteAccessStatus, status, kRa110ReadyCode);
    info.Ready = status == kRa110ReadyCode;
    info.Hidden = (record.Get(kRa110Attributes) & 0x01) != 0;
  } else {
    info.DoNotDisturb = record.Get(kDoNotDisturb) != 0;
    info.StatusText = StatusOf(kQuickBbsStatus, record.Get(kQbbs276Status));
    info.Ready = false;
  }
}

// Record `node` of the file, or nothing when it cannot be opened or read.
std::optional<platform::Bytes> ReadRecord(const std::string& name, std::size_t size, std::uint8_t node) {
  auto file = platform::DosFile::TryOpen(name, platform::OpenMode::kRead);
  if (!file) return std::nullopt;
  platform::Bytes record(size);
  try {
    if (file->ReadSome(static_cast<std::int64_t>(size) * (node - 1), record) != size) return std::nullopt;
  } catch (const platform::RunTimeError&) {
    return std::nullopt;  // an unreadable record counts as no record
  }
  return record;
}

bool MultiNodeActive() { return Session().Bbs != BbsType::kNone && Session().MultiNode; }

}  // namespace

std::string OnlineMessageFileName(int node) {
  const DoorSession& s = Session();
  if (IsRemoteAccess(s.Bbs)) {
    const std::string dir = s.SemaphoreDir.empty() ? GetSysDir() : s.SemaphoreDir;
    return dir + "node" + std::to_string(node) + ".ra";
  }
  if (IsQuickBbs(s.Bbs)) return GetSysDir() + "node0" + std::to_string(node) + ".dat";
  return "";
}

NodeInfo ReadNodeInfo(std::uint8_t node) {
  NodeInfo info;
  if (Session().Bbs == BbsType::kNone || node == 0) return info;
  const std::string name = GetSysDir() + "useron.bbs";
  // GetSysDir may have found no system directory and cleared BbsType.
  const BbsType bbs = Session().Bbs;
  const std::size_t size = RecordSizeOf(bbs);
  if (size == 0) return info;
  const auto record = ReadRecord(name, size, node);
  if (!record) return info;
  FillFromRecord(info, bbs, ByteReader(*record));
  info.MessageWaiting = FileExists(OnlineMessageFileName(node));
  return info;
}

std::uint16_t CountNodes() {
  std::uint16_t count = 0;
  while (count < 255 && ReadNodeInfo(static_cast<std::uint8_t>(count + 1)).Line != -1) ++count;
  return count;
}

std::int16_t FindCallerNode() {
  if (!MultiNodeActive()) return 1;
  const std::string caller = UpperStr(Session().CallerName);
  for (int node = 1; node <= 255; ++node) {
    const NodeInfo info = ReadNodeInfo(static_cast<std::uint8_t>(node));
    if (info.Line == -1) break;
    if (UpperStr(info.Name) == caller) return static_cast<std::int16_t>(node);
  }
  return -1;
}

void CheckOnlineMessage() {
  DoorSession& s = Session();
  s.OnlineMessageWaiting = MultiNodeActive() && !s.OnlineMessageName.empty() && FileExists(s.OnlineMessageName);
}

void CheckRaxit() {
  const DoorSession& s = Session();
  if (!IsRemoteAccess(s.Bbs) || !s.RaxitCheck) return;
  std::string node = s.NodeText;
  if (!node.empty() && node.front() == '0') node.erase(0, 1);
  // Any file of the pattern counts, whatever the bulletin board put in its extension.
  if (platform::PatternExists(s.SemaphoreDir + "RAXIT" + node + ".*")) platform::Halt(exit_code::kRaxitSemaphore);
}

}  // namespace doorkit
