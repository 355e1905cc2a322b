/*
 * Holds at most one pending scene change and carries it out at the end of a frame. The new scene
 * is first built as a holder template beside the running one, and only when that succeeds is the
 * old scene cleared and the holder's content instanced, so a failed build leaves the running scene
 * alone. Immediate loads do both steps in one frame end, async ones in two. The progress object is
 * shared with the caller, and it ends as done whether the change was made, failed or was dropped.
 */
#include "runtime/scene/scene_flow.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/time.h"

namespace pf {

bool SceneFlow::set_build_list(std::vector<std::string> names) {
    // The whole list is checked before it is stored, so a refused one leaves the previous list in
    // place.
    for (const std::string& n : names) {
        if (!is_plain_resource_name(n)) {
            log_error("build list: '" + n + "' is not a plain scene name");
            return false;
        }
    }
    build_list_ = std::move(names);
    return true;
}

int SceneFlow::index_of(std::string_view name) const {
    auto it = std::find(build_list_.begin(), build_list_.end(), name);
    return it == build_list_.end() ? -1 : static_cast<int>(it - build_list_.begin());
}

void SceneFlow::register_scene(std::string name, SceneBuilder builder) {
    builders_.emplace_back(std::move(name), std::move(builder));
}

bool SceneFlow::request(std::string_view name, scene::LoadMode mode,
                        std::shared_ptr<scene::LoadProgress> progress) {
    if (index_of(name) < 0) {
        log_error("scene '" + std::string(name) + "' is not in the build list; the current scene stays");
        if (progress) progress->failed = progress->done = true;
        return false;
    }
    // The newer request wins, and the holder of the older progress sees it fail. This comes after
    // the name check, so an unknown name does not disturb a change already waiting.
    if (pending_) drop(*pending_);
    pending_ = std::make_unique<Pending>();
    pending_->name = std::string(name);
    pending_->mode = mode;
    pending_->progress = progress ? std::move(progress) : std::make_shared<scene::LoadProgress>();
    return true;
}

bool SceneFlow::load_now(std::string_view name) {
    if (!request(name, scene::LoadMode::AtOnce)) return false;
    // Keeps the progress alive, since on_frame_end() gives up pending_ before the result is read.
    auto progress = pending_->progress;
    on_frame_end();
    return !progress->failed;
}

SceneRead SceneFlow::build(const std::string& name) {
    auto it =
        std::find_if(builders_.begin(), builders_.end(), [&](const auto& b) { return b.first == name; });
    // A scene built in code takes precedence over a file of the same name; of two builders with
    // one name, the first registered is used.
    if (it != builders_.end()) {
        SceneRead r;
        r.root = world_.create_template("scene:" + name);
        r.root->set_active(false);
        it->second(*r.root);
        return r;
    }
    const auto& root = world_.system<Resources>().content_root();
    return read_scene_file(world_, world_.system<Resources>(), root / "scenes" / (file_of(name) + ".json"));
}

bool SceneFlow::set_scene_file(std::string name, std::string file) {
    if (!is_plain_resource_name(file)) {
        log_error("scene flow: '" + file + "' is not a plain scene file name");
        return false;
    }
    files_[std::move(name)] = std::move(file);
    return true;
}

std::string SceneFlow::file_of(const std::string& name) const {
    auto it = files_.find(name);
    return it == files_.end() ? name : it->second;
}

void SceneFlow::on_frame_end() {
    if (!pending_) return;
    Pending& p = *pending_;
    if (!p.built) {
        p.read = build(p.name);
        p.built = true;
        for (const SceneError& e : p.read.errors) log_error(e.text());
        if (!p.read.root) {
            log_error("scene '" + p.name + "' could not be loaded; the current scene stays");
            p.progress->failed = p.progress->done = true;
            pending_.reset();
            return;
        }
        // An Async change stops here at its first frame end with 0.9, and `built` makes the next
        // one skip straight to the replacement. An AtOnce change falls through.
        p.progress->progress = 0.9f;
        if (p.mode == scene::LoadMode::Async) return;  // replaced at the end of the next frame
    }
    // Taken out of pending_ first, so that a listener calling request() queues a new change
    // instead of dropping the one being carried out.
    std::unique_ptr<Pending> owned = std::move(pending_);
    replace(*owned);
}

void SceneFlow::replace(Pending& p) {
    time::set_scale(1);
    world_.clear_scene();
    instantiate_scene(world_, p.read);
    // The holder was only the source of the copies. It must outlive instantiate_scene(), which
    // reads from it.
    world_.destroy_immediately(p.read.root);
    active_ = {p.name, index_of(p.name)};
    p.progress->progress = 1;
    p.progress->done = true;
    log("scene '" + p.name + "' loaded");
    auto listeners = listeners_;  // a listener may add or remove listeners
    for (auto& [id, fn] : listeners) fn(active_, p.mode);
}

void SceneFlow::drop(Pending& p) {
    // An Async change dropped between its two frame ends already has a holder in the world, which
    // nothing else would remove.
    if (p.read.root) world_.destroy_immediately(p.read.root);
    p.progress->failed = p.progress->done = true;
}

int SceneFlow::add_listener(scene::LoadedFn fn) {
    // Ids count up and are not reused, so an old id cannot remove a later listener.
    listeners_.emplace_back(next_listener_, std::move(fn));
    return next_listener_++;
}

void SceneFlow::remove_listener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace pf
