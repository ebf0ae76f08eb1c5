#include "modemsim/transcript.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "modemsim/text_escapes.h"

namespace modemsim {

Transcript::Transcript(const std::string& path, TimePoint start) : start_(start) {
  if (path.empty()) return;
  file_.open(path, std::ios::binary | std::ios::trunc);
  if (!file_) throw std::system_error(errno, std::generic_category(), "cannot create the transcript " + path);
}

void Transcript::Traffic(TimePoint at, Side side, std::string_view verb, std::string_view bytes) {
  Line(at, SideName(side), std::string(verb) + " \"" + Escaped(bytes) + "\"");
}

void Transcript::Note(TimePoint at, std::string_view text) { Line(at, "line", text); }

void Transcript::Line(TimePoint at, std::string_view who, std::string_view text) {
  if (!file_.is_open()) return;
  const double seconds = std::chrono::duration<double>(at - start_).count();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%9.3f %-6.*s ", seconds, static_cast<int>(who.size()), who.data());
  // Flushed line by line, so the transcript of a run that is killed is complete up to the kill.
  file_ << stamp << text << '\n' << std::flush;
}

}  // namespace modemsim
