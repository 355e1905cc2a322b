#pragma once
// The private state of World, shared by the files of runtime/core.

#include <array>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/world.h"
#include "runtime/core/object_writes.h"

namespace pf {

struct PendingCall {
    Handle<Component> target;
    const Component* target_ptr = nullptr;
    const MethodDesc* method = nullptr;
    double due = 0;
    float period = 0;
    bool repeating = false;
    int64_t scheduled_frame = 0;  // runs only in a later frame
    uint64_t order = 0;
    bool cancelled = false;
};

struct SequenceEntry {
    const Component* owner = nullptr;
    Sequence::Handle handle;
    bool cancelled = false;
};

struct World::Impl {
    std::vector<std::unique_ptr<Object>> roots;
    std::vector<std::unique_ptr<Object>> templates;
    std::vector<Component*> phase_fixed, phase_update, phase_late;
    std::vector<Component*> pending_starts;
    std::vector<std::unique_ptr<PendingCall>> calls;
    std::vector<SequenceEntry> sequences;
    std::vector<Object*> destroy_objects;
    std::vector<Component*> destroy_components;
    std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems;  // in the order created
    std::array<System*, k_system_places> systems_in_order{};                   // by SystemOrder
    std::vector<ObjectWriteListener*> write_listeners;
    uint64_t next_call_order = 0;
    int resuming_depth = 0;
    bool in_frame = false;

    // The frame a call or wait requested now counts from: outside a frame, the one before the next.
    int64_t frame_now(const Clock& clock) const {
        return in_frame ? static_cast<int64_t>(clock.frame) : static_cast<int64_t>(clock.frame) - 1;
    }
    std::vector<Component*>& phase_list(uint32_t phase) {
        return phase == k_phase_fixed_update ? phase_fixed
                                             : (phase == k_phase_update ? phase_update : phase_late);
    }
};

}  // namespace pf
