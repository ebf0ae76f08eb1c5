// TELVER: the callback verification door.
#include "door/program.h"

int main(int argc, char** argv) { return door::TelverMain(argc, argv); }
