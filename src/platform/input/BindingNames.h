#pragma once

#include <string>
#include <string_view>

#include "platform/input/Input.h"

namespace platform {

// What a player reads for a key or a pad button: "W", "Space", "←", "Left Ctrl",
// "A", "RB", "D-pad down".
std::string_view KeyLabel(Key key);
std::string_view PadButtonLabel(PadButton button);

// Writes text into out with each action placeholder replaced by the name of what
// is bound to that action on the device in use: {Jump}, {Down}, {Shoot}, and
// {Left} / {Right} for the two sides of "Horizontal". On the keyboard and the pad
// the name comes from the bindings as they are now (the first one bound); on the
// on-screen controls it names the control ("the jump button", "the stick").
// Anything else in braces is left as written. Reuses out's storage, so a caller
// that keeps out allocates nothing once it has grown.
void FillBindingNames(std::string_view text, const Input& input, std::string& out);

}  // namespace platform
