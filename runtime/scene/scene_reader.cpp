/*
 * Turns the JSON of a scene or template file into a template tree in the world, or into a list of
 * errors and no tree. One Reader serves one document: it walks the objects depth first, creates
 * each and applies its keys, but sets reference and record fields aside until the whole tree
 * stands, since a path may name an object further down the file. Most errors do not stop the walk;
 * they are gathered with the object's path, and a single one makes the finished tree be destroyed.
 * Limits on object count and depth also cover what templates and builders add.
 */
#include "runtime/scene/scene_reader.h"

#include "platform/log.h"
#include "runtime/animation/animation_files.h"
#include "runtime/scene/builders.h"
#include "runtime/scene/json_file.h"
#include "runtime/scene/json_value.h"

namespace pf {

namespace {

using nlohmann::json;

// A key that the reader learns to handle must be added here too, or read_keys reports it as
// unknown and the file fails.
const char* const k_object_keys[] = {"name",     "tag",       "layer", "active",     "persistent",
                                     "position", "rotation",  "scale", "components", "children",
                                     "template", "overrides", "build"};

bool is_object_key(const std::string& key) {
    for (const char* k : k_object_keys)
        if (key == k) return true;
    return false;
}

// A shorter list than for objects: an override cannot change a name, tag, layer or active state,
// nor add components or children.
bool is_override_key(const std::string& key) {
    for (const char* k : {"path", "type", "fields", "position", "rotation", "scale"})
        if (key == k) return true;
    return false;
}

// The number of objects in the tree of `root` and its height in levels (1 for a lone object).
long tree_size(const Object& root, int& height) {
    // A root with two children, one of which has a child of its own, gives size 4 and height 3.
    long size = 1;
    int below = 0;
    for (const Object* child : root.children()) {
        int h = 0;
        size += tree_size(*child, h);
        below = std::max(below, h);
    }
    height = below + 1;
    return size;
}

// Reads one document into a template tree, collecting every error on the way.
class Reader {
public:
    Reader(World& world, Resources& resources, std::string label)
        : world_(world), resources_(resources), label_(std::move(label)) {}

    SceneRead scene(const json& doc, const std::string& holder_name);
    SceneRead template_of(const json& doc);
    void error(std::string path, std::string field, std::string message) {
        // With a limit of N, the error after the Nth adds this notice and is itself left out,
        // because the size is then N + 1. Later ones are dropped by the same test, so the list
        // never grows past N + 1 entries.
        if (read_.errors.size() == k_max_scene_errors) {
            read_.errors.push_back({label_, "", "", "more errors follow; fix these first"});
        }
        if (read_.errors.size() > k_max_scene_errors) return;
        read_.errors.push_back({label_, std::move(path), std::move(field), std::move(message)});
    }

private:
    // A field waiting for the complete tree. The component is a handle, so one destroyed in the
    // meantime is noticed and skipped, and `path` is kept for the error text.
    struct PendingRef {
        Handle<Component> component;
        const FieldDesc* field;
        json value;
        std::string path;
    };

    // Each read ends here, which decides between handing out the tree and destroying it.
    SceneRead finish(Object* top);
    Object* read_object(const json& j, Object* parent);
    Object* create(const json& j, Object* parent, const std::string& path);
    void read_keys(const json& j, Object& o, const std::string& path);
    void read_transform(const json& j, Object& o, const std::string& path);
    void read_components(const json& list, Object& o, const std::string& path);
    void read_fields(const json& fields, Component& c, const std::string& path);
    void read_overrides(const json& list, Object& instance, const std::string& path);
    void run_builder(const json& build, Object& o, const std::string& path);
    void resolve_references();
    // The value of field `f` from `j` (every element of a list field), or nothing after reporting
    // what is wrong; `label` names the field in errors.
    std::optional<Value> field_value(const FieldDesc& f, const json& j, const std::string& path,
                                     const std::string& label);
    std::optional<Value> element(const FieldDesc& f, const json& j, const std::string& path,
                                 const std::string& label);
    std::optional<Value> record(const FieldDesc& f, const json& j, const std::string& path,
                                const std::string& label);
    std::optional<Value> resolve(const FieldDesc& f, const json& j, const std::string& path,
                                 const std::string& label);
    Object* find_path(const std::string& path) const;
    std::string doc_path(const Object& o) const;
    std::optional<Vec3> vec3_key(const json& j, const char* key, const std::string& path);
    bool count_objects(long added, int height, const std::string& path);

    // Objects made so far (read, instanced and built) and the depth of the object being read.
    long objects_ = 0;
    int depth_ = 0;

    World& world_;
    Resources& resources_;
    std::string label_;
    SceneRead read_;
    Object* top_ = nullptr;
    // In a scene the top is a holder that the file does not mention, so document paths leave it
    // out. In a template the top is the file's own object, and paths begin with its name.
    bool top_is_holder_ = false;
    std::vector<PendingRef> refs_;
};

SceneRead Reader::scene(const json& doc, const std::string& holder_name) {
    // The holder is neither counted nor given a level: objects_ and depth_ are still 0, so the
    // scene's root objects are at level 1.
    top_ = world_.create_template(holder_name);
    top_->set_active(false);
    top_is_holder_ = true;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") error("", it.key(), "unknown key (a scene file holds \"objects\")");
    const json* objects = doc.contains("objects") ? &doc["objects"] : nullptr;
    if (!objects || !objects->is_array()) {
        error("", "objects", "expected a list of objects");
    } else {
        for (const json& o : *objects) {
            // Once the count is past the limit it stays there, so reading further objects would
            // achieve nothing.
            if (objects_ > k_max_scene_objects) break;
            read_object(o, top_);
        }
    }
    return finish(top_);
}

SceneRead Reader::template_of(const json& doc) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "template") error("", it.key(), "unknown key (a template file holds \"template\")");
    if (!doc.contains("template") || !doc["template"].is_object()) {
        error("", "template", "expected one object");
        return finish(nullptr);
    }
    const json& j = doc["template"];
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    // Reading goes on with an empty name so that the other mistakes in the file are reported in
    // the same run.
    if (name.empty()) error("", "name", "the template needs a name");
    top_ = world_.create_template(name);
    // read_object counts an object and raises the depth before its keys are read. The top of a
    // template does not pass through there, so both are set by hand, to one object at level 1.
    objects_ = depth_ = 1;
    read_keys(j, *top_, name);
    return finish(top_);
}

SceneRead Reader::finish(Object* top) {
    // Comes before the test for errors, because resolving can add some. It also needs the tree, so
    // it cannot wait until after the destruction below.
    resolve_references();
    if (top && read_.errors.empty()) {
        read_.root = top;
    } else if (top) {
        // A half-read tree is not handed out: a caller gets a root only together with an empty
        // error list.
        world_.destroy_immediately(top);
    }
    // The result is moved out, so the reader is spent after this and cannot serve a second
    // document.
    return std::move(read_);
}

Object* Reader::read_object(const json& j, Object* parent) {
    std::string parent_path = doc_path(*parent);
    if (!j.is_object()) {
        error(parent_path, "children", "expected an object, got " + describe_json(j));
        return nullptr;
    }
    // A name that is not a string counts as missing and is reported below.
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    // Root objects of a scene have an empty parent path, so paths read "Door" and "Door/Handle",
    // without a leading slash.
    std::string path = parent_path.empty() ? name : parent_path + "/" + name;
    if (name.empty()) error(path.empty() ? parent_path : path, "name", "every object needs a name");
    // Counted before it is created, so a file past the limit makes no further objects here.
    if (!count_objects(1, 1, path)) return nullptr;
    Object* o = create(j, parent, path);
    // Set after creation because a template copy does not yet have the name from this file, and
    // before the keys because the children's paths and the persistent list use it.
    o->set_name(name);
    // While the keys are read, depth_ is the level of this object, which its children and its
    // builder are measured from.
    ++depth_;
    read_keys(j, *o, path);
    --depth_;
    return o;
}

// Counts `added` objects reaching `height` levels below the object being read; false, with the error
// given once, when the file goes past a limit.
bool Reader::count_objects(long added, int height, const std::string& path) {
    if (objects_ > k_max_scene_objects || depth_ > k_max_object_depth) return false;
    // The total is not taken back on failure, so once the object limit is passed the test above
    // answers every later call without a second message.
    objects_ += added;
    if (objects_ > k_max_scene_objects) {
        error(path, "",
              "the file makes more than " + std::to_string(k_max_scene_objects) +
                  " objects (its own, its templates' and its builders')");
        return false;
    }
    // With depth_ at 3, a child that is a copy of a template 2 levels high reaches level 5.
    if (depth_ + height > k_max_object_depth) {
        depth_ = k_max_object_depth + 1;
        error(path, "",
              "objects nest deeper than " + std::to_string(k_max_object_depth) +
                  " levels (templates included)");
        return false;
    }
    return true;
}

// A plain object, or a copy of the named template.
Object* Reader::create(const json& j, Object* parent, const std::string& path) {
    if (!j.contains("template")) return world_.create_object("", parent);
    const json& t = j["template"];
    // May read another template file, which runs a reader of its own before this one goes on.
    Object* source = t.is_string() ? resources_.find_template(t.get<std::string>()) : nullptr;
    if (!t.is_string()) {
        error(path, "template", "expected a template name, got " + describe_json(t));
    } else if (!source) {
        // Tells a template that does not exist from one whose file is broken; for the latter the
        // stored reason is quoted.
        std::string why = resources_.template_failure(t.get<std::string>());
        error(path, "template",
              why.empty() ? "missing asset: no template '" + t.get<std::string>() + "'"
                          : "template '" + t.get<std::string>() + "' cannot be loaded: " + why);
    } else {
        // The source is measured before it is copied, so a large template cannot exceed the limits
        // first and be noticed later. `height` includes the instance's root, whose level is depth_
        // + 1.
        int height = 0;
        long size = tree_size(*source, height);
        // The instance's root is this object, counted already.
        if (!count_objects(size - 1, height, path)) source = nullptr;
    }
    // On a failure an empty object stands in, so that the remaining keys and children are still
    // checked. The error already given keeps the tree from being used.
    return source ? world_.instantiate(*source, parent) : world_.create_object("", parent);
}

// The order matters. Components and children come before the overrides, which look for objects
// below the instance, and the builder comes last, so it receives the object with what the file
// gives it. Reference and record fields are the exception: they are filled in only after the whole
// document is read.
void Reader::read_keys(const json& j, Object& o, const std::string& path) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!is_object_key(it.key())) error(path, it.key(), "unknown key");
    if (j.contains("tag")) {
        if (j["tag"].is_string())
            o.set_tag(j["tag"].get<std::string>());
        else
            error(path, "tag", "expected a string, got " + describe_json(j["tag"]));
    }
    if (j.contains("layer")) {
        const json& l = j["layer"];
        // Starts outside the range, so a value that json_to_int refuses cannot pass as layer 0.
        int layer = -1;
        if (json_to_int(l, layer) && layer >= 0 && layer <= 31)
            o.set_layer(layer);
        else
            error(path, "layer", "expected a whole number 0..31, got " + describe_json(l));
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean())
            o.set_active(j["active"].get<bool>());
        else
            error(path, "active", "expected true or false, got " + describe_json(j["active"]));
    }
    if (j.contains("persistent")) {
        // True only for direct children of a scene's holder, so an object in a template file
        // cannot be persistent.
        bool root = top_is_holder_ && o.parent() == top_;
        if (!j["persistent"].is_boolean())
            error(path, "persistent", "expected true or false");
        else if (!root)
            error(path, "persistent", "only root objects of a scene can survive loads");
        else if (j["persistent"].get<bool>())
            read_.persistent_roots.push_back(o.name());
    }
    // For a template instance this replaces the root's transform only where a key is given; the
    // rest stays as copied.
    read_transform(j, o, path);
    if (j.contains("components")) read_components(j["components"], o, path);
    if (j.contains("children")) {
        if (!j["children"].is_array())
            error(path, "children", "expected a list of objects");
        else
            for (const json& c : j["children"]) {
                if (objects_ > k_max_scene_objects || depth_ > k_max_object_depth) break;
                read_object(c, &o);
            }
    }
    // Needs "template" on the same object; children from the file's own list are set directly and
    // have no need of overrides.
    if (j.contains("overrides")) {
        if (!j.contains("template"))
            error(path, "overrides", "only a template instance has overrides");
        else
            read_overrides(j["overrides"], o, path);
    }
    if (j.contains("build")) run_builder(j["build"], o, path);
}

// A missing key and a bad value both give nothing, but only the bad value is reported. Either way
// the caller leaves that part of the transform as it is.
std::optional<Vec3> Reader::vec3_key(const json& j, const char* key, const std::string& path) {
    if (!j.contains(key)) return std::nullopt;
    std::string why;
    auto v = plain_value_from_json(FieldKind::Vec3, j[key], why);
    if (!v) error(path, key, why);
    return v ? std::optional<Vec3>(*v->as<Vec3>()) : std::nullopt;
}

// Shared by objects and overrides. The rotation is three Euler angles here, not the four numbers
// of a quaternion field.
void Reader::read_transform(const json& j, Object& o, const std::string& path) {
    if (auto p = vec3_key(j, "position", path)) o.set_local_position(*p);
    if (auto r = vec3_key(j, "rotation", path)) o.set_local_euler_angles(*r);
    if (auto s = vec3_key(j, "scale", path)) o.set_local_scale(*s);
}

void Reader::read_components(const json& list, Object& o, const std::string& path) {
    if (!list.is_array()) return error(path, "components", "expected a list of components");
    for (const json& c : list) {
        // A bad entry is reported and skipped, so that the rest of the list is still checked.
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            error(path, "components", "each component needs a \"type\", got " + describe_json(c));
            continue;
        }
        std::string type_name = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::global().find(type_name);
        // A type can be registered without a way to create it, and add_component must not be
        // reached with one.
        if (!type || !type->create) {
            error(path, type_name, type ? "component type cannot be created" : "unknown component type");
            continue;
        }
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                error(path, type_name + "." + it.key(), "unknown key (fields go inside \"fields\")");
        // On a template instance this adds to the components copied from the template. Changing a
        // copied one takes an entry in "overrides".
        Component* comp = o.add_component(*type);
        if (c.contains("enabled")) {
            if (c["enabled"].is_boolean())
                comp->set_enabled(c["enabled"].get<bool>());
            else
                error(path, type_name + ".enabled", "expected true or false");
        }
        if (c.contains("fields")) read_fields(c["fields"], *comp, path);
    }
}

// Serves both new components and overrides. Fields that the JSON does not name are not touched, so
// they keep the component's defaults or the template's values.
void Reader::read_fields(const json& fields, Component& c, const std::string& path) {
    const TypeInfo& type = c.type();
    if (!fields.is_object()) return error(path, type.name, "\"fields\" must be an object");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        std::string label = type.name + "." + it.key();
        const FieldDesc* f = type.field(it.key());
        if (!f) {
            error(path, label, "unknown field");
            continue;
        }
        const json& v = it.value();
        // Records wait with the references, since their fields may name objects of the file.
        bool refs = is_reference_kind(f->kind) || f->kind == FieldKind::Record;
        // The shape is checked before the field is set aside, so a wrong one is reported in the
        // order of the file and does not wait for the references.
        if (f->is_array && !v.is_array()) {
            error(path, label, "expected a list, got " + describe_json(v));
        } else if (refs) {
            // The path is stored because the error may come long after this object was read.
            refs_.push_back({Handle<Component>(&c), f, v, path});
        } else {
            Value::List items;
            std::string why;
            bool ok = true;
            // A single value is wrapped in a list of one so that one loop serves both. A vector
            // given as [0, 1, 0] is therefore read as one element, not as three.
            for (const json& e : f->is_array ? v : json::array({v})) {
                auto item = plain_value_from_json(*f, e, why);
                if (!item) {
                    ok = false;
                    break;
                }
                items.push_back(*item);
            }
            // front() is reached only when the one element was read; after a failure `items` is
            // empty. A list cut short by a bad element is built here but not stored, since the
            // error branch comes first.
            Value value = f->is_array ? Value(std::move(items)) : ok ? items.front() : Value();
            // The range is tested on the whole value, and only if it could be read. Of the three
            // checks (shape, range, set) only the first that fails is reported.
            std::string out_of_range = ok ? f->range_error(value) : std::string();
            if (!ok)
                error(path, label, why);
            else if (!out_of_range.empty())
                error(path, label, out_of_range);
            else if (!f->set(c, value))
                error(path, label, "value does not fit");
        }
    }
}

// An override names an object of the instance by its path below the instance (none: the instance
// itself) and gives it a new local position, rotation or scale, new field values for one of its
// components ("type" and "fields"), or both.
void Reader::read_overrides(const json& list, Object& instance, const std::string& path) {
    if (!list.is_array()) return error(path, "overrides", "expected a list");
    for (const json& ov : list) {
        if (!ov.is_object()) {
            error(path, "overrides", "expected an object, got " + describe_json(ov));
            continue;
        }
        std::string sub = ov.contains("path") && ov["path"].is_string() ? ov["path"].get<std::string>() : "";
        std::string type = ov.contains("type") && ov["type"].is_string() ? ov["type"].get<std::string>() : "";
        // For an instance at "Hall/Door" and the path "Handle", errors are given at
        // "Hall/Door/Handle".
        std::string at = sub.empty() ? path : path + "/" + sub;
        // The search runs in the copy, so the template itself and its other instances stay as they
        // are.
        Object* target = sub.empty() ? &instance : instance.find_child(sub);
        if (!target) {
            error(at, "overrides", "dangling reference: the template has no object '" + sub + "'");
            continue;
        }
        for (auto it = ov.begin(); it != ov.end(); ++it)
            if (!is_override_key(it.key())) error(at, it.key(), "unknown key in an override");
        read_transform(ov, *target, at);
        // An override that only moves, turns or scales its target is finished here and needs no
        // component.
        if (!ov.contains("type") && !ov.contains("fields")) continue;
        Component* comp = nullptr;
        // The first component of the type is taken, so with two of one type the second cannot be
        // overridden.
        for (Component* c : target->components())
            if (c->type().name == type) {
                comp = c;
                break;
            }
        if (!comp)
            error(at, type.empty() ? "overrides" : type, "no component of this type to override");
        else if (ov.contains("fields"))
            read_fields(ov["fields"], *comp, at);
    }
}

// The builder is ordinary code that adds to the object. What it will make is not known beforehand,
// so its objects are counted after it has run.
void Reader::run_builder(const json& build, Object& o, const std::string& path) {
    if (!build.is_object() || !build.contains("builder") || !build["builder"].is_string())
        return error(path, "build", "expected {\"builder\": NAME, ...}");
    std::string name = build["builder"].get<std::string>();
    const scene::Builder* builder = find_builder(name);
    if (!builder) return error(path, "build.builder", "missing asset: no builder '" + name + "'");
    scene::BuildArgs args;
    // Each key other than "builder" becomes an argument. One that cannot be converted ends the
    // step, so the builder never runs with part of its arguments.
    for (auto it = build.begin(); it != build.end(); ++it) {
        if (it.key() == "builder") continue;
        std::string why;
        auto v = loose_value_from_json(it.value(), why);
        if (!v) return error(path, "build." + it.key(), why);
        args[it.key()] = std::move(*v);
    }
    int before_height = 0;
    long before = tree_size(o, before_height);
    // An empty text means success; any other is the builder's own description of what went wrong.
    std::string why = (*builder)(o, args);
    if (!why.empty()) return error(path, "build", why);
    int height = 0;
    // Only the growth counts, because the objects already there were counted when they were read.
    // A tree of 3 that has 8 objects afterwards adds 5.
    long made = tree_size(o, height) - before;
    // `height` includes this object, whose level is already in depth_. At level 2 with a tree 3
    // high, the lowest level is 2 + 3 - 1 = 4.
    count_objects(made, height - 1, path);
}

// Takes paths as the document writes them, the form that doc_path produces.
Object* Reader::find_path(const std::string& path) const {
    if (!top_ || path.empty()) return nullptr;
    if (top_is_holder_) return top_->find_child(path);
    const std::string& root = top_->name();
    if (path == root) return top_;
    // The slash test keeps a longer name from matching: in a template "Door", the path
    // "Door/Handle" finds the child "Handle", while "Doorway" finds nothing. The size test comes
    // first so that the character after the name exists.
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/')
        return top_->find_child(path.substr(root.size() + 1));
    return nullptr;
}

std::string Reader::doc_path(const Object& o) const {
    if (top_is_holder_ && &o == top_) return "";
    std::string p = o.path();
    // The extra one drops the slash after the holder's name: "scene:hall/Door" becomes "Door".
    if (top_is_holder_) p = p.substr(top_->name().size() + 1);
    return p;
}

std::optional<Value> Reader::field_value(const FieldDesc& f, const json& j, const std::string& path,
                                         const std::string& label) {
    if (!f.is_array) return element(f, j, path, label);
    if (!j.is_array()) {
        error(path, label, "expected a list, got " + describe_json(j));
        return std::nullopt;
    }
    Value::List items;
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        // Only records get an index in the label, as in "Type.field[2]", since an error inside one
        // names just a member and would not tell which record it was in.
        auto v = element(f, j[i], path,
                         f.kind == FieldKind::Record ? label + "[" + std::to_string(i) + "]" : label);
        if (!v) {
            ok = false;
            // Goes on after a bad element so that the others are reported too; the list as a whole
            // is still refused.
            continue;
        }
        items.push_back(std::move(*v));
    }
    return ok ? std::optional<Value>(Value(std::move(items))) : std::nullopt;
}

// Records lead back to field_value for their members, so lists, references and further records can
// nest inside a record.
std::optional<Value> Reader::element(const FieldDesc& f, const json& j, const std::string& path,
                                     const std::string& label) {
    if (f.kind == FieldKind::Record) return record(f, j, path, label);
    if (is_reference_kind(f.kind)) return resolve(f, j, path, label);
    std::string why;
    auto v = plain_value_from_json(f, j, why);
    if (!v) {
        error(path, label, why);
        return std::nullopt;
    }
    // The range is tested for each element here, including members of records, while read_fields
    // tests the whole value of a plain field.
    std::string out_of_range = f.range_error(*v);
    if (!out_of_range.empty()) {
        error(path, label, out_of_range);
        return std::nullopt;
    }
    return v;
}

// A record from a JSON object naming some of its fields; the fields it leaves out keep the values
// of a record made with no arguments.
std::optional<Value> Reader::record(const FieldDesc& f, const json& j, const std::string& path,
                                    const std::string& label) {
    if (!j.is_object()) {
        error(path, label, "expected an object of fields, got " + describe_json(j));
        return std::nullopt;
    }
    const auto* defaults = f.record_default.as<Value::List>();
    // Starting from the defaults fills in what the JSON leaves out: with members a and b
    // defaulting to 1 and 5, {"b": 7} gives 1 and 7.
    Value::List values = defaults ? *defaults : Value::List();
    bool ok = values.size() == f.record_fields.size();
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Values and descriptions run in parallel, so the position of the description is also that
        // of the value. Reaching the end means the name is unknown.
        size_t index = 0;
        while (index < f.record_fields.size() && f.record_fields[index].name != it.key()) ++index;
        if (index == f.record_fields.size()) {
            error(path, label + "." + it.key(), "unknown field");
            ok = false;
            continue;
        }
        const FieldDesc& member = f.record_fields[index];
        auto v = field_value(member, it.value(), path, label + "." + member.name);
        if (!v) {
            ok = false;
            continue;
        }
        if (index < values.size()) values[index] = std::move(*v);
    }
    return ok ? std::optional<Value>(Value(std::move(values))) : std::nullopt;
}

std::optional<Value> Reader::resolve(const FieldDesc& f, const json& j, const std::string& path,
                                     const std::string& label) {
    // Null is a valid value that leaves the reference empty. It gives an empty Value, not the
    // empty optional that stands for an error.
    if (j.is_null()) return Value();
    if (!j.is_string()) {
        error(path, label,
              std::string("expected ") + (f.kind == FieldKind::Asset ? "an asset name" : "an object path") +
                  " or null, got " + describe_json(j));
        return std::nullopt;
    }
    std::string name = j.get<std::string>();
    if (f.kind == FieldKind::Asset) {
        // May make or load the asset now, so reading a scene also brings in the assets it names.
        Asset* a = resources_.find_asset(f.ref_asset_kind, name);
        if (!a) error(path, label, "missing asset: no " + f.ref_asset_kind + " '" + name + "'");
        return a ? std::optional<Value>(Value(Handle<Asset>(a))) : std::nullopt;
    }
    Object* target = find_path(name);
    if (!target) {
        error(path, label, "dangling reference: no object '" + name + "' in this file");
        return std::nullopt;
    }
    if (f.kind == FieldKind::Object) return Value(Handle<Object>(target));
    // The file names only the object; the field knows which type of component it wants and picks
    // it out of the object.
    Component* c = f.find_component ? f.find_component(*target) : nullptr;
    if (!c) {
        // The wanted type may itself be unregistered, in which case there is no name to show.
        const TypeInfo* want = TypeRegistry::global().find(f.ref_component);
        error(path, label,
              "dangling reference: '" + name + "' has no " + (want ? want->name : "such component"));
        return std::nullopt;
    }
    return Value(Handle<Component>(c));
}

// Runs once, after the last object and builder, so paths may point forwards and may name objects
// that a builder made. Entries are handled in the order they were read, so where an override sets
// the same field twice, the later value stays.
void Reader::resolve_references() {
    for (const PendingRef& ref : refs_) {
        // The component may be gone by now, for example if a builder removed it.
        if (!ref.component) continue;
        std::string label = ref.component->type().name + "." + ref.field->name;
        std::optional<Value> v = field_value(*ref.field, ref.value, ref.path, label);
        if (!v) continue;
        if (!ref.field->set(*ref.component, *v))
            error(ref.path, ref.component->type().name + "." + ref.field->name,
                  "the referenced target does not fit this field");
    }
}

std::optional<json> parse(const std::string& text, const std::string& label,
                          std::vector<SceneError>& errors) {
    std::string why;
    auto doc = parse_json(text, why);
    if (!doc)
        errors.push_back({label, "", "", why});
    else if (!doc->is_object())
        errors.push_back({label, "", "", "unreadable JSON: the top level must be an object"});
    else
        return doc;
    return std::nullopt;
}

// The text of a data file; `content_root`, when not empty, is the folder the file must resolve into.
std::optional<std::string> read_text(const std::filesystem::path& file,
                                     const std::filesystem::path& content_root, std::string& error) {
    // Tested before the file is opened, so nothing is read through a link that leads out of the
    // folder.
    if (!content_root.empty() && !resolves_inside(file, content_root, error)) return std::nullopt;
    return read_regular_file(file, k_max_data_file_bytes, error);
}

SceneRead unreadable_file(const std::filesystem::path& file, const std::string& why) {
    SceneRead r;
    r.errors.push_back({file.string(), "", "", why});
    return r;
}

}  // namespace

SceneRead read_scene_text(World& world, Resources& resources, const std::string& text,
                          const std::string& label, const std::string& holder_name) {
    SceneRead failed;
    auto doc = parse(text, label, failed.errors);
    if (!doc) return failed;
    // A new reader for each document, so counts, errors and waiting references do not carry over
    // from one file to the next.
    return Reader(world, resources, label).scene(*doc, holder_name);
}

SceneRead read_template_text(World& world, Resources& resources, const std::string& text,
                             const std::string& label) {
    SceneRead failed;
    auto doc = parse(text, label, failed.errors);
    if (!doc) return failed;
    return Reader(world, resources, label).template_of(*doc);
}

SceneRead read_scene_file(World& world, Resources& resources, const std::filesystem::path& file) {
    std::string why;
    auto text = read_text(file, resources.content_root(), why);
    if (!text) return unreadable_file(file, why);
    // Gives the holder the same "scene:NAME" form that the scene flow uses for scenes built in
    // code. The full file name serves as the label in errors.
    return read_scene_text(world, resources, *text, file.string(), "scene:" + file.stem().string());
}

SceneRead read_template_file(World& world, Resources& resources, const std::filesystem::path& file) {
    std::string why;
    auto text = read_text(file, resources.content_root(), why);
    if (!text) return unreadable_file(file, why);
    return read_template_text(world, resources, *text, file.string());
}

std::vector<SceneError> validate_file(World& world, Resources& resources, const std::filesystem::path& file) {
    std::string why;
    // The empty root turns off the folder test, so a file outside the content folder can be
    // checked as well.
    auto text = read_text(file, {}, why);
    if (!text) return unreadable_file(file, why).errors;
    std::vector<SceneError> errors;
    auto doc = parse(*text, file.string(), errors);
    if (!doc) return errors;
    // The top-level keys decide what kind of file this is, and animation files are sorted out
    // first. The parsed document only serves this choice: the chosen reader gets the text and
    // parses it again.
    if (doc->contains("clip") || doc->contains("controller")) {
        std::string name = file.stem().string();
        return read_animation_text(resources, *text, file.string(), name).errors;
    }
    // A file with both keys, or with neither, is read as a scene, and the errors then name the key
    // that is unknown or absent.
    bool is_template = doc->contains("template") && !doc->contains("objects");
    SceneRead r = is_template ? read_template_text(world, resources, *text, file.string())
                              : read_scene_text(world, resources, *text, file.string(), "validate");
    // The tree was built only to find errors. Templates and assets that it asked for stay in
    // `resources`.
    if (r.root) world.destroy_immediately(r.root);
    return r.errors;
}

}  // namespace pf
