#pragma once
// EXITINFO.BBS in an older layout is converted to the RemoteAccess 2.00 layout at start and back
// at exit, with a saved copy of the file as the bulletin board wrote it.

namespace doorkit {

// Measures EXITINFO.BBS, sets BbsType and converts it when needed; exit code 5 when it is missing.
void ConvertDropFileIn();
// Converts back when the start converted (DropFileConverted).
void ConvertDropFileBack();

}  // namespace doorkit
