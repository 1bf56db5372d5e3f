// A reference to an engine object taken from a value. For an object based
// on "Reference" it holds a count of its own, given back when it goes.
#pragma once

#include "binding/engine_types.hpp"
#include "binding/values.hpp"
#include "fixedpoint/failure.hpp"

namespace qx::binding {

class ObjectRef {
public:
    // The object a value holds. A value that is not an object, or a null
    // object, fails with the unwrap text and the conversion error at `where`.
    static ObjectRef from(const Variant& value, Location where);

    ObjectRef(ObjectRef&& other) noexcept;
    ObjectRef& operator=(ObjectRef&&) = delete;
    ObjectRef(const ObjectRef&) = delete;
    ObjectRef& operator=(const ObjectRef&) = delete;
    ~ObjectRef();

    godot_object* get() const noexcept { return object_; }

private:
    ObjectRef(godot_object* object, bool counted) noexcept : object_(object), counted_(counted) {}

    godot_object* object_;
    bool counted_;
};

}  // namespace qx::binding
