/*
 * Puts process-wide values back through their owners' setters, where an empty callback uninstalls
 * and an empty path closes the log file; any new process-wide value needs its own line here.
 */
#include "runtime/core/process_state.h"

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/screen_projection.h"
#include "platform/store.h"
#include "runtime/core/host_bridge.h"
#include "runtime/render/screen_state.h"

namespace pf {

void reset_process_state() {
    random::reset();
    use_saved_progress(Store::in_memory());
    screen_state() = {};
    audio::set_master_volume(1);
    render::set_motion_blur_amount(0);
    host::clear_exit_request();
    host::set_url_opener({});
    host::set_ride_saver({});
    set_world_to_screen({});
    reset_particle_scatter();
    set_log_file("");
}

}  // namespace pf
