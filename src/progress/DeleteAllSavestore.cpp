/*
 * Opens the confirmation panel when P goes down; nothing is deleted here, so the key alone leaves
 * the store as it was.
 */
#include "progress/DeleteAllSavestore.h"

#include "platform/core/FieldCodecs.h"
#include "platform/input/Input.h"

namespace varnok {

using namespace platform;

void DeleteAllSavestore::OnFrame() {
    if (Input().GetKeyDown(Key::P)) SetActive(question, true);
}

void DeleteAllSavestore::Declare(Declaration<DeleteAllSavestore>& d) {
    d.Field("question", &DeleteAllSavestore::question);
}

VARNOK_COMPONENT(DeleteAllSavestore);

}  // namespace varnok
