#pragma once

#include <string>

namespace varnok {

// A number as the HUD timers write it: "0" rounds to a whole number (halves away
// from zero), a cut drops the fraction towards zero, and the plain form is the
// shortest text that reads back as the same float.
std::string RoundedText(float value);
std::string CutText(float value);
std::string PlainText(float value);
// A time of play as minutes and seconds, cut to the whole second: 65.9 s is "1:05".
std::string ClockText(float seconds);

}  // namespace varnok
