// QxObject: the script class of a game object. Its methods are thin: each
// reads its arguments, calls one ObjectState operation or touches one field.
// A const method takes shared access to the instance, any other exclusive.
#pragma once

#include <cstdint>
#include <string_view>

#include "src/char/object_variant.hpp"
#include "src/log_positions.hpp"
#include "src/obj/object_state.hpp"

struct godot_object;

namespace qx {

namespace binding {
class Variant;
template <typename T>
class ClassBuilder;
}  // namespace binding

// The reply of get_data: {"object_data": {...}}.
struct GetDataReply {
    ObjectData object_data;
};

struct QxObject {
    ObjectState state = ObjectState::make();
    std::int64_t id = 1;

    // What the engine registers: name, the file text of the method sites,
    // the property "id" and the method table.
    static constexpr const char* class_name = "QxObject";
    static constexpr const char* file_text = log_positions::qx_object_file;
    static void register_properties(binding::ClassBuilder<QxObject>& builder);
    static void register_methods(binding::ClassBuilder<QxObject>& builder);

    static QxObject create(godot_object* owner);

    // The property "id".
    std::int64_t get_id() const { return id; }
    void set_id(godot_object* owner, std::int64_t value);

    // The engine-visible methods, in registration order.
    void copy_to(const binding::Variant& instance) const;
    void set_gravity(std::wstring_view gravity);
    void set_ground_friction(std::wstring_view friction);
    void set_air_friction(std::wstring_view friction);
    void set_max_ground_speed(std::wstring_view speed);
    void set_max_air_speed(std::wstring_view speed);
    void set_max_fall_speed(std::wstring_view speed);
    Facing get_facing() const;
    std::int32_t get_x_vel_int() const;
    void add_pushback(std::wstring_view pushback);
    void apply_pushback(std::int32_t dir);
    void set_vel(std::wstring_view x, std::wstring_view y);
    void apply_forces();
    void apply_forces_no_limit();
    void apply_force_str(std::wstring_view x, std::wstring_view y);
    void apply_force(std::int32_t x, std::int32_t y);
    void set_facing(std::int32_t facing);
    void apply_force_relative_str(std::wstring_view x, std::wstring_view y);
    void apply_force_relative(std::int32_t x, std::int32_t y);
    void apply_full_fric(std::wstring_view fric);
    void apply_y_fric(std::wstring_view fric);
    void apply_grav();
    void apply_grav_custom(std::wstring_view grav, std::wstring_view fall_speed);
    void apply_fric();
    GetDataReply get_data() const;
    void set_position(std::int32_t x, std::int32_t y);
    void set_x(std::int32_t x);
    void set_position_str(std::wstring_view x, std::wstring_view y);
    void move_directly(std::int32_t x, std::int32_t y);
    void move_directly_relative(std::int32_t x, std::int32_t y);
    void move_directly_relative_str(std::wstring_view x, std::wstring_view y);
    void move_directly_str(std::wstring_view x, std::wstring_view y);
    void set_grounded(bool grounded);
    bool is_grounded() const;
    void update_grounded();
    void reset_momentum();
};

// {"object_data": <the snapshot's engine form>}.
binding::Variant to_variant(const GetDataReply& reply);

}  // namespace qx
