/*
 * Polls P once per frame and empties the whole settings store, volume and focus settings included.
 */
#include "progress/DeleteAllSavestore.h"

#include "platform/core/FieldCodecs.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"

namespace varnok {

using namespace platform;

void DeleteAllSavestore::OnFrame() {
    if (Input().GetKeyDown(Key::P)) Store().DeleteAll();
}

VARNOK_COMPONENT(DeleteAllSavestore);

}  // namespace varnok
