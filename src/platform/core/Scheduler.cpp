/*
 * Keeps work that waits for a clock value or a frame: coroutines, named calls and object
 * destructions. Waiting sequences and calls live in their component's extras, while two owner
 * lists say which components to visit, and a component leaves its list once a pass finds nothing
 * left. Timed destructions sit in one vector, and each object remembers its index there. Passes
 * walk by index up to a count taken at the start, so work added by a callback waits for a later
 * pass, and entries are blanked first and erased afterwards.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <string>

#include "platform/core/Component.h"

namespace platform {

void Scheduler::StartSequence(Component& owner, Sequence sequence) {
    // From here the handle has no owning Sequence, so each path must store it or destroy it by
    // hand.
    Sequence::Handle h = sequence.Release();
    if (!h) return;
    if (!owner.Object().ActiveInHierarchy() || owner.Object().IsDestroyed() || owner.destroyed_) {
        h.destroy();  // a switched-off object runs no sequences
        return;
    }
    // Stored before the first resume, so a StopSequences call made from inside the sequence finds
    // it.
    owner.Extra().sequences.push_back(h);
    sequenceOwners_.Add(owner);
    if (!Resume(h)) {
        // One that ended before its first wait (or stopped itself) goes at once.
        auto& list = owner.extras_->sequences;
        // Searched from the back because the new entry is near the end, though not surely last:
        // the sequence may have started others while it ran.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it == h) {
                *it = {};
                break;
            }
        h.destroy();
    }
}

// Resumes can nest when a sequence starts another, so running_ works as a stack with the innermost
// last. The promise can still be read after the body ends because final_suspend suspends, which
// leaves destroying the frame to the caller.
bool Scheduler::Resume(Sequence::Handle h) {
    running_.push_back(&h.promise());
    h.resume();
    running_.pop_back();
    return !h.done() && !h.promise().stopped;
}

// Blanks the slots instead of erasing them, since RunSequences may be walking this same vector by
// index.
void Scheduler::StopSequences(Component& owner) {
    if (!owner.extras_) return;
    for (Sequence::Handle& h : owner.extras_->sequences) {
        if (!h) continue;
        // A sequence inside a resume now is destroyed once it has suspended.
        if (std::find(running_.begin(), running_.end(), &h.promise()) != running_.end()) {
            h.promise().stopped = true;
            continue;
        }
        h.destroy();
        h = {};
    }
}

void Scheduler::RunSequences(bool endOfFrame) {
    size_t owners = sequenceOwners_.Size();
    for (size_t i = 0; i < owners; ++i) {
        Component* owner = sequenceOwners_[i];
        if (!owner) continue;
        size_t count = owner->extras_->sequences.size();
        for (size_t k = 0; k < count; ++k) {
            // Copied out of the vector, because a resumed sequence may start another and make the
            // vector reallocate.
            Sequence::Handle h = owner->extras_->sequences[k];
            if (!h || h.done() || h.promise().stopped) continue;
            auto& p = h.promise();
            bool due = false;
            switch (p.wait) {
                case WaitKind::EndOfFrame:
                    due = endOfFrame;
                    break;
                case WaitKind::GameSeconds:
                    // The frame test makes even a zero wait begun in frame 10 resume in frame 11
                    // at the earliest.
                    due = !endOfFrame && time_.frameCount > p.frame &&
                          time_.time + kTimeEpsilon >= p.until;
                    break;
                case WaitKind::RealSeconds:
                    due = !endOfFrame && time_.frameCount > p.frame &&
                          time_.unscaledTime + kTimeEpsilon >= p.until;
                    break;
                case WaitKind::Frames:
                    // A wait of 3 frames begun in frame 10 is due in frame 13.
                    due = !endOfFrame && time_.frameCount >= p.frame + p.frames;
                    break;
                case WaitKind::None:
                    due = !endOfFrame;
                    break;
            }
            if (!due) continue;
            // Cleared before resuming; the next awaited Wait fills it in again.
            p.wait = WaitKind::None;
            if (!Resume(h)) {
                h.destroy();
                // The owner may have started more sequences meanwhile: find it again.
                for (Sequence::Handle& entry : owner->extras_->sequences)
                    if (entry == h) entry = {};
            }
        }
    }
    // Drop what finished or stopped; owners with nothing left leave the list.
    for (size_t i = 0; i < sequenceOwners_.Size(); ++i) {
        Component* owner = sequenceOwners_[i];
        if (!owner) continue;
        // Frames are destroyed here only when no resume is under way, since destroying a coroutine
        // that is still executing is undefined.
        for (Sequence::Handle& h : owner->extras_->sequences)
            if (h && (h.done() || h.promise().stopped) && running_.empty()) {
                h.destroy();
                h = {};
            }
        std::erase(owner->extras_->sequences, Sequence::Handle{});
        if (owner->extras_->sequences.empty()) sequenceOwners_.Remove(*owner);
    }
}

void Scheduler::CallLater(Component& owner, std::string_view operation, float gameSeconds) {
    if (owner.destroyed_) return;
    owner.Extra().calls.push_back({std::string(operation), time_.time + gameSeconds, true});
    callOwners_.Add(owner);
}

// Marks the calls dead and leaves them in place, so an operation may cancel its owner's calls
// during RunDelayedCalls; the sweep there erases them.
void Scheduler::CancelCalls(Component& owner) {
    if (!owner.extras_) return;
    for (auto& call : owner.extras_->calls) call.live = false;
}

void Scheduler::RunDelayedCalls() {
    size_t owners = callOwners_.Size();
    for (size_t i = 0; i < owners; ++i) {
        Component* owner = callOwners_[i];
        if (!owner) continue;
        size_t count = owner->extras_->calls.size();
        for (size_t k = 0; k < count; ++k) {
            auto& call = owner->extras_->calls[k];
            if (!call.live || time_.time + kTimeEpsilon < call.until) continue;
            call.live = false;
            std::string operation = std::move(call.operation);
            owner->Invoke(operation);  // may add calls: `call` is not used after this
        }
    }
    for (size_t i = 0; i < callOwners_.Size(); ++i) {
        Component* owner = callOwners_[i];
        if (!owner) continue;
        std::erase_if(owner->extras_->calls,
                      [](const Component::DelayedCall& c) { return !c.live; });
        if (owner->extras_->calls.empty()) callOwners_.Remove(*owner);
    }
}

// The deadline is absolute and can only move earlier: asked at 10 for 5 seconds it is 15, asked
// again at 11 for 2 seconds it becomes 13, and a later request for 16 changes nothing. A slot of
// -1 means the object is not waiting.
void Scheduler::DestroyLater(SceneObject& object, float delaySeconds) {
    double at = time_.time + delaySeconds;
    if (object.delayedSlot_ < 0) {
        object.delayedSlot_ = static_cast<int>(delayedDestroys_.size());
        delayedDestroys_.push_back(&object);
        object.destroyAt_ = at;
    } else if (at < object.destroyAt_) {
        object.destroyAt_ = at;
    }
}

// The returned list is reused, so it holds only until the next call.
const std::vector<SceneObject*>& Scheduler::TakeDueDestructions() {
    due_.clear();
    bool gaps = false;
    for (SceneObject*& o : delayedDestroys_) {
        if (!o) {
            gaps = true;
            continue;
        }
        if (time_.time + kTimeEpsilon < o->destroyAt_) continue;
        o->delayedSlot_ = -1;
        due_.push_back(o);
        o = nullptr;
        gaps = true;
    }
    if (!gaps) return due_;
    // Erasing shifts later objects down, so slots are renumbered: with the middle of three gone,
    // the last moves from slot 2 to slot 1.
    std::erase(delayedDestroys_, nullptr);
    for (size_t i = 0; i < delayedDestroys_.size(); ++i)
        delayedDestroys_[i]->delayedSlot_ = static_cast<int>(i);
    return due_;
}

void Scheduler::Forget(Component& owner) {
    Leave(owner);
    if (!owner.extras_) return;
    for (Sequence::Handle& h : owner.extras_->sequences)
        if (h) h.destroy();
    owner.extras_->sequences.clear();
    owner.extras_->calls.clear();
}

void Scheduler::Forget(SceneObject& object) {
    if (object.delayedSlot_ < 0) return;
    // Blanked, not erased, to keep the other objects' slots right until TakeDueDestructions closes
    // the gap.
    delayedDestroys_[object.delayedSlot_] = nullptr;
    object.delayedSlot_ = -1;
}

void Scheduler::Leave(Component& owner) {
    sequenceOwners_.Remove(owner);
    callOwners_.Remove(owner);
}

void Scheduler::CompactLists() {
    sequenceOwners_.Compact();
    callOwners_.Compact();
}

}  // namespace platform
