#pragma once
// The bulletin board's node status file USERON.BBS (one record per node, in the system
// directory), the nodes' online-message files and the RAXIT semaphore. The kit only reads them.
#include <cstdint>
#include <string>

namespace doorkit {

// The kit's view of one node, whatever the bulletin board's layout.
struct NodeInfo {
  std::string Name;        // 35
  std::string Handle;      // 35
  std::int16_t Line = -1;  // the node number in the record; -1: no record was read
  std::uint16_t Baud = 0;
  std::string City;        // 25
  std::string StatusText;  // 10 characters from the status tables, or empty
  bool Hidden = false;
  bool WantsChat = false;
  bool ReservedFlag = false;
  bool DoNotDisturb = false;
  bool Ready = true;
  bool MessageWaiting = false;
};

// Record `node` (1..255) of USERON.BBS in the layout of the bulletin board in use; the defaults,
// with Line -1, when there is none, the file is missing, or the record cannot be read.
NodeInfo ReadNodeInfo(std::uint8_t node);
// The number of records that can be read, from node 1 up; 0 when no bulletin board is known.
std::uint16_t CountNodes();
// The node on which the caller is logged on (names compared without regard to case); 1 without a
// known bulletin board or without MultiNode, -1 when no node carries the caller's name.
std::int16_t FindCallerNode();
// The online-message file of a node: SemaphoreDir (else the system directory) + "node" + n +
// ".ra" for RemoteAccess, the system directory + "node0" + n + ".dat" for QuickBBS, the whole
// path; empty without a known bulletin board.
std::string OnlineMessageFileName(int node);
// OnlineMessageWaiting := this node's online-message file exists (with a known bulletin board
// and MultiNode on; else false).
void CheckOnlineMessage();
// Ends the program with exit code 8 when a RemoteAccess system has made the RAXIT semaphore for
// this node (SemaphoreDir + "RAXIT" + node + ".*"); only with RaxitCheck on.
void CheckRaxit();

}  // namespace doorkit
