#pragma once
// What the set-up leaves off that the sysop asked for (a USERS.BBS duplicate check, notices,
// multi-node functions, all needing the board's type), each as one activity-log text, so that a
// sysop who reads the log learns of it without watching the local screen.
#include <string>
#include <vector>

namespace door {

// The texts for the session and configuration in force; empty when nothing is off.
std::vector<std::string> FeaturesOff();

// Writes each of FeaturesOff() to the activity log.
void LogFeaturesOff();

}  // namespace door
