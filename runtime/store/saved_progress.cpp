/*
 * Holds the one process-wide store, opening it at the default path on first use unless another was
 * installed earlier.
 */
#include <optional>

#include "platform/store.h"

namespace pf {

namespace {
std::optional<Store>& installed() {
    static std::optional<Store> store;
    return store;
}
}  // namespace

Store& saved_progress() {
    auto& store = installed();
    if (!store) store.emplace(Store::default_path());
    return *store;
}

void use_saved_progress(Store store) { installed() = std::move(store); }

}  // namespace pf
