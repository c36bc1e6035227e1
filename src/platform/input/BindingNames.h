#pragma once

#include <string>
#include <string_view>

#include "platform/input/Input.h"

namespace platform {

// Writes text into out with each action placeholder replaced by the name of what
// is bound to that action on the device in use: {Jump}, {Down}, {Shoot}, and
// {Left} / {Right} for the two sides of "Horizontal", and any other action by its
// name. On the keyboard and the pad the name is the label (KeyLabel,
// Input::PadButtonLabel) of the first key or button bound now, so it follows a
// rebinding; on the on-screen controls it names the control ("the jump button").
// Anything else in braces is left as written. Reuses out's storage, so a caller
// that keeps out allocates nothing once it has grown.
void FillBindingNames(std::string_view text, const Input& input, std::string& out);

}  // namespace platform
