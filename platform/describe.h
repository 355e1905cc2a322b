#pragma once
// The builder a component type uses to describe itself:
//
//   void Engine::describe(pf::Describe<Engine>& d) {
//       d.field("Speed", &Engine::Speed).field("Maxspeed", &Engine::Maxspeed);
//       d.method("Movecart", &Engine::Movecart);
//   }
//
// Field types map onto value kinds: bool, int, float, std::string, Vec2, Vec3, Color, Quat,
// Handle<Object>, Handle<SomeComponent>, Handle<SomeAsset>, enums, records, and std::vector of any of
// these. An enum field holds its value as an int and is named by its values' names (see EnumName); it
// takes no int that is not one of its values.
//
// A record is a plain struct that describes its own fields the same way, so that a component can
// hold a list of them:
//
//   struct Stop {
//       Handle<Object> Place;
//       float Wait = 0;
//       static void describe(pf::DescribeRecord<Stop>& d) {
//           d.field("Place", &Stop::Place).field("Wait", &Stop::Wait);
//       }
//   };
//
// Its value is the list of its fields' values in the order it described them.

#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/asset.h"
#include "platform/object.h"
#include "platform/reflection.h"

namespace pf {

std::string demangled_type_name(const std::type_info& type);

template <class R>
class DescribeRecord;

namespace detail {

template <class T>
struct FieldTraits;

// A struct that is not a component and describes its fields to a DescribeRecord.
template <class R>
concept DescribedRecord =
    std::is_class_v<R> && !std::is_base_of_v<Component, R> && requires(DescribeRecord<R> & d) {
    R::describe(d);
};

// The fields of a record type and how to read and write each on a record.
template <class R>
struct RecordInfo {
    std::vector<FieldDesc> fields;
    std::vector<std::function<Value(const R&)>> get;
    std::vector<std::function<bool(R&, const Value&)>> set;
};

template <class R>
const RecordInfo<R>& record_info();

template <class T, FieldKind K>
struct PlainField {
    static constexpr FieldKind kind = K;
    static std::string ref_type() { return {}; }
    static Value to_value(const T& v) { return Value(v); }
    static bool from_value(const Value& v, T& out) {
        if (const T* p = v.as<T>()) {
            out = *p;
            return true;
        }
        return false;
    }
};

template <>
struct FieldTraits<bool> : PlainField<bool, FieldKind::Bool> {};
template <>
struct FieldTraits<std::string> : PlainField<std::string, FieldKind::String> {};
template <>
struct FieldTraits<Vec2> : PlainField<Vec2, FieldKind::Vec2> {};
template <>
struct FieldTraits<Vec3> : PlainField<Vec3, FieldKind::Vec3> {};
template <>
struct FieldTraits<Color> : PlainField<Color, FieldKind::Color> {};
template <>
struct FieldTraits<Quat> : PlainField<Quat, FieldKind::Quat> {};

template <>
struct FieldTraits<int> : PlainField<int, FieldKind::Int> {
    static bool from_value(const Value& v, int& out) {
        if (const int* p = v.as<int>()) return out = *p, true;
        return false;
    }
};
template <>
struct FieldTraits<float> : PlainField<float, FieldKind::Float> {
    // Whole numbers are fine where a float is wanted.
    static bool from_value(const Value& v, float& out) {
        if (const float* p = v.as<float>()) return out = *p, true;
        if (const int* p = v.as<int>()) return out = static_cast<float>(*p), true;
        return false;
    }
};

template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static std::string ref_type() { return {}; }
    static Value to_value(const E& v) { return Value(static_cast<int>(v)); }
    static bool from_value(const Value& v, E& out) {
        const int* p = v.as<int>();
        if (!p) return false;
        for (const auto& n : enum_names(E{}))
            if (static_cast<int>(n.value) == *p) return out = n.value, true;
        return false;
    }
    static std::vector<EnumValueName> value_names() {
        std::vector<EnumValueName> names;
        for (const auto& n : enum_names(E{})) names.push_back({static_cast<int>(n.value), n.name});
        return names;
    }
};

template <>
struct FieldTraits<Handle<Object>> {
    static constexpr FieldKind kind = FieldKind::Object;
    static std::string ref_type() { return {}; }
    static Value to_value(const Handle<Object>& v) { return Value(v); }
    static bool from_value(const Value& v, Handle<Object>& out) {
        if (v.empty()) return out = {}, true;
        if (const auto* p = v.as<Handle<Object>>()) return out = *p, true;
        return false;
    }
};

template <class C>
requires std::is_base_of_v<Component, C>
struct FieldTraits<Handle<C>> {
    static constexpr FieldKind kind = FieldKind::Component;
    static std::type_index ref_type() { return typeid(C); }
    static Value to_value(const Handle<C>& v) { return Value(Handle<Component>(v)); }
    static bool from_value(const Value& v, Handle<C>& out) {
        if (v.empty()) return out = {}, true;
        const auto* p = v.as<Handle<Component>>();
        if (!p) return false;
        if (!*p) return out = {}, true;
        C* c = dynamic_cast<C*>(p->get());
        if (!c) return false;
        out = Handle<C>(c);
        return true;
    }
};

template <class A>
requires std::is_base_of_v<Asset, A>
struct FieldTraits<Handle<A>> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static std::string ref_type() { return A::asset_kind; }
    static constexpr const char* asset_kind = A::asset_kind;
    static Value to_value(const Handle<A>& v) { return Value(Handle<Asset>(v)); }
    static bool from_value(const Value& v, Handle<A>& out) {
        if (v.empty()) return out = {}, true;
        const auto* p = v.as<Handle<Asset>>();
        if (!p) return false;
        if (!*p) return out = {}, true;
        A* a = dynamic_cast<A*>(p->get());
        if (!a) return false;
        out = Handle<A>(a);
        return true;
    }
};

template <class R>
requires DescribedRecord<R>
struct FieldTraits<R> {
    static constexpr FieldKind kind = FieldKind::Record;
    static std::string ref_type() { return {}; }
    static Value to_value(const R& record) {
        Value::List values;
        for (const auto& get : record_info<R>().get) values.push_back(get(record));
        return Value(std::move(values));
    }
    // Takes a list with one value for each field, and no other.
    static bool from_value(const Value& v, R& out) {
        const RecordInfo<R>& info = record_info<R>();
        const auto* values = v.as<Value::List>();
        if (!values || values->size() != info.set.size()) return false;
        R record{};
        for (size_t i = 0; i < info.set.size(); ++i)
            if (!info.set[i](record, (*values)[i])) return false;
        out = std::move(record);
        return true;
    }
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using element = T;
};

// The element type of an array field, or the field type itself.
template <class T>
struct ElementOf {
    using type = T;
};
template <class T>
struct ElementOf<std::vector<T>> {
    using type = T;
};

template <class T>
Component* find_component_of(Object& o) {
    return o.get_component<T>();
}

template <class T>
struct RefTarget {
    static constexpr bool is_component = false;
};
template <class C>
requires std::is_base_of_v<Component, C>
struct RefTarget<Handle<C>> {
    static constexpr bool is_component = true;
    using type = C;
};

template <class Field>
void fill_field(FieldDesc& desc) {
    using Element = typename ElementOf<Field>::type;
    using Traits = FieldTraits<Element>;
    desc.kind = Traits::kind;
    desc.is_array = IsVector<Field>::value;
    if constexpr (RefTarget<Element>::is_component) {
        desc.ref_component = Traits::ref_type();
        desc.find_component = &find_component_of<typename RefTarget<Element>::type>;
    } else {
        desc.ref_asset_kind = Traits::ref_type();
    }
    if constexpr (std::is_enum_v<Element>) desc.value_names = Traits::value_names();
    if constexpr (Traits::kind == FieldKind::Record) {
        desc.record_fields = record_info<Element>().fields;
        desc.record_default = Traits::to_value(Element{});
    }
}

// A field's value, a list for a std::vector field.
template <class F>
Value field_to_value(const F& v) {
    if constexpr (IsVector<F>::value) {
        Value::List list;
        for (const auto& e : v) list.push_back(FieldTraits<typename IsVector<F>::element>::to_value(e));
        return Value(std::move(list));
    } else {
        return FieldTraits<F>::to_value(v);
    }
}

// False, leaving `out` unchanged, when `v` does not fit the field.
template <class F>
bool field_from_value(const Value& v, F& out) {
    if constexpr (IsVector<F>::value) {
        using E = typename IsVector<F>::element;
        const auto* list = v.as<Value::List>();
        if (!list) return false;
        F result;
        for (const Value& e : *list) {
            E item{};
            if (!FieldTraits<E>::from_value(e, item)) return false;
            result.push_back(std::move(item));
        }
        out = std::move(result);
        return true;
    } else {
        return FieldTraits<F>::from_value(v, out);
    }
}

}  // namespace detail

// The builder a record type uses to describe its fields.
template <class R>
class DescribeRecord {
public:
    explicit DescribeRecord(detail::RecordInfo<R>& info) : info_(info) {}

    template <class F>
    DescribeRecord& field(std::string name, F R::*member) {
        FieldDesc desc;
        desc.name = std::move(name);
        detail::fill_field<F>(desc);
        info_.fields.push_back(std::move(desc));
        info_.get.push_back([member](const R& r) { return detail::field_to_value(r.*member); });
        info_.set.push_back(
            [member](R& r, const Value& v) { return detail::field_from_value(v, r.*member); });
        return *this;
    }

    // Ranges for the field described last, as for a component's fields.
    DescribeRecord& positive() {
        info_.fields.back().positive = true;
        return *this;
    }
    DescribeRecord& between(double minimum, double maximum) {
        info_.fields.back().minimum = minimum;
        info_.fields.back().maximum = maximum;
        return *this;
    }

private:
    detail::RecordInfo<R>& info_;
};

namespace detail {

template <class R>
const RecordInfo<R>& record_info() {
    static const RecordInfo<R> info = [] {
        RecordInfo<R> built;
        DescribeRecord<R> d(built);
        R::describe(d);
        return built;
    }();
    return info;
}

}  // namespace detail

template <class T>
class Describe {
public:
    explicit Describe(TypeInfo& info) : info_(info) {}

    template <class F, class Owner>
    requires std::is_base_of_v<Owner, T> Describe& field(std::string name, F Owner::*member) {
        FieldDesc desc;
        desc.name = std::move(name);
        detail::fill_field<F>(desc);
        desc.get = [member](const Component& c) {
            return detail::field_to_value(static_cast<const T&>(c).*member);
        };
        desc.set = [member](Component& c, const Value& v) {
            return detail::field_from_value(v, static_cast<T&>(c).*member);
        };
        info_.fields.push_back(std::move(desc));
        return *this;
    }

    // Ranges for the field described last (each component of a vector field); scene data outside
    // them is refused with an error.
    Describe& positive() {
        info_.fields.back().positive = true;
        return *this;
    }
    Describe& between(double minimum, double maximum) {
        info_.fields.back().minimum = minimum;
        info_.fields.back().maximum = maximum;
        return *this;
    }

    template <class Owner>
    requires std::is_base_of_v<Owner, T> Describe& method(std::string name, void (Owner::*fn)()) {
        info_.methods.push_back(
            {std::move(name), 0, [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    template <class Owner, class Arg>
    requires std::is_base_of_v<Owner, T> Describe& method(std::string name, void (Owner::*fn)(Arg)) {
        using A = std::remove_cvref_t<Arg>;
        info_.methods.push_back({std::move(name), 1, [fn](Component& c, const Value& v) {
                                     (static_cast<T&>(c).*fn)(argument<A>(v));
                                 }});
        return *this;
    }

    // Takes over the fields and methods a base type described.
    template <class Base>
    requires std::is_base_of_v<Base, T> Describe& inherit() {
        const TypeInfo& base = type_info_of<Base>();
        info_.fields.insert(info_.fields.end(), base.fields.begin(), base.fields.end());
        info_.methods.insert(info_.methods.end(), base.methods.begin(), base.methods.end());
        return *this;
    }

private:
    template <class A>
    static A argument(const Value& v) {
        if constexpr (std::is_same_v<A, float>)
            return v.to_float();
        else if constexpr (std::is_same_v<A, int>)
            return v.to_int();
        else if constexpr (std::is_same_v<A, bool>)
            return v.to_bool();
        else if constexpr (std::is_same_v<A, std::string>)
            return v.to_string();
        else if constexpr (std::is_same_v<A, Vec3>)
            return v.to_vec3();
        else if constexpr (std::is_same_v<A, Object*>)
            return v.to_object();
        else {
            A out{};
            detail::FieldTraits<A>::from_value(v, out);
            return out;
        }
    }

    TypeInfo& info_;
};

namespace detail {

template <class T>
uint32_t phases_of() {
    uint32_t phases = 0;
    if (!std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>) phases |= k_phase_fixed_update;
    if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) phases |= k_phase_update;
    if (!std::is_same_v<decltype(&T::late_update), void (Component::*)()>) phases |= k_phase_late_update;
    return phases;
}

template <class T>
std::unique_ptr<TypeInfo> build_type_info(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    if constexpr (!std::is_abstract_v<T>) info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->phases = phases_of<T>();
    Describe<T> d(*info);
    T::describe(d);
    return info;
}

}  // namespace detail

template <class T>
const TypeInfo& TypeRegistry::add(std::string name) {
    // A type first met through use (and named after its C++ name) takes its registered name now.
    if (TypeInfo* existing = find_mutable(std::type_index(typeid(T))))
        return rename(*existing, std::move(name));
    return insert(detail::build_type_info<T>(std::move(name)));
}

template <class T>
const TypeInfo& TypeRegistry::get() {
    if (const TypeInfo* existing = find(std::type_index(typeid(T)))) return *existing;
    return insert(detail::build_type_info<T>(demangled_type_name(typeid(T))));
}

}  // namespace pf
