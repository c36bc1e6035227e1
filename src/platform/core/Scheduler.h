#pragma once

#include <string_view>
#include <vector>

#include "platform/core/ComponentList.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

namespace platform {

class Component;
class SceneObject;

// What waits for game time: components' sequences (coroutines resumed when their
// wait is over), their delayed calls of an operation by name, and objects'
// timed destructions. Each is kept by its owner, and the owners in lists, so
// what has nothing waiting costs nothing.
class Scheduler {
public:
    explicit Scheduler(const platform::Time& time) : time_(time) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the sequence to its first wait; a switched-off or destroyed owner runs none.
    void StartSequence(Component& owner, Sequence sequence);
    void StopSequences(Component& owner);
    // Resumes the sequences whose waits are over: the end-of-frame ones, or the rest.
    void RunSequences(bool endOfFrame);

    void CallLater(Component& owner, std::string_view operation, float gameSeconds);
    void CancelCalls(Component& owner);
    void RunDelayedCalls();

    // The object is marked after that many game seconds; one time an object, the
    // earliest asked wins.
    void DestroyLater(SceneObject& object, float delaySeconds);
    // The objects whose destruction time has come, taken out of the waiting ones.
    const std::vector<SceneObject*>& TakeDueDestructions();

    // The component leaves for good: its sequences are destroyed, its calls dropped.
    void Forget(Component& owner);
    // The object's timed destruction, if any, is dropped.
    void Forget(SceneObject& object);
    void Leave(Component& owner);  // out of the lists; what it holds stays
    void CompactLists();

private:
    bool Resume(Sequence::Handle h);  // false once it is over (finished or stopped)

    const platform::Time& time_;
    ComponentList sequenceOwners_{ComponentList::Sequences};
    ComponentList callOwners_{ComponentList::Calls};
    std::vector<const Sequence::promise_type*> running_;  // sequences inside a resume now
    std::vector<SceneObject*> delayedDestroys_;  // objects with a destruction time; null: gone
    std::vector<SceneObject*> due_;              // TakeDueDestructions' answer, reused
};

}  // namespace platform
