#pragma once
// EXITINFO.BBS in an older layout is converted to the RemoteAccess 2.00 layout at start and back
// at exit, with a saved copy of the file as the bulletin board wrote it (EXITINFO.110, .275 or
// .276 in the drop-file directory). Every step writes a line to the conversion log, the debug
// log with the prefix " * ", when debugging is on.

#include "platform/run_error.h"

namespace doorkit {

// How the conversion back went. failed: EXITINFO.BBS is still in the door's layout beside the
// saved copy (the run then ends with exit code 5). problem: the step that failed, also when the
// way back that needs no new disk space mended it; empty when all went well.
struct ConversionBack {
  bool failed = false;
  platform::EndCause problem;
};

// Measures EXITINFO.BBS, sets BbsType and converts a file of an older layout; exit code 5 when
// it is missing or a step fails. A file of any other size is left alone.
void ConvertDropFileIn();
// Converts back when the start converted (DropFileConverted), from the saved copy of the layout
// found at start only; the saved copy goes once the converted file is written, and
// DropFileConverted is cleared unless the conversion failed. Never ends the
// program: it runs inside the exit routine, which reports what it returns.
ConversionBack ConvertDropFileBack();

}  // namespace doorkit
