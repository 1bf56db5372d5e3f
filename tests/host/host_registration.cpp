// What the engine knows after start-up: both classes, their type tags, the
// property "id" and every method, in the order the engine was told.
#include "tests/host/host_support.hpp"

namespace qx::host {
namespace {

// The order is part of the expectation: the list is compared as a whole vector, both in the
// registration log and through method_names(). A method that is missing, doubled or registered one
// place earlier fails the tests, so a new method has to be entered here at the place where the
// library registers it.
const std::vector<std::string> qx_object_methods = {
    "copy_to",
    "set_gravity",
    "set_ground_friction",
    "set_air_friction",
    "set_max_ground_speed",
    "set_max_air_speed",
    "set_max_fall_speed",
    "get_facing",
    "get_x_vel_int",
    "add_pushback",
    "apply_pushback",
    "set_vel",
    "apply_forces",
    "apply_forces_no_limit",
    "apply_force_str",
    "apply_force",
    "set_facing",
    "apply_force_relative_str",
    "apply_force_relative",
    "apply_full_fric",
    "apply_y_fric",
    "apply_grav",
    "apply_grav_custom",
    "apply_fric",
    "get_data",
    "set_position",
    "set_x",
    "set_position_str",
    "move_directly",
    "move_directly_relative",
    "move_directly_relative_str",
    "move_directly_str",
    "set_grounded",
    "is_grounded",
    "update_grounded",
    "reset_momentum",
};

// Compared in the same strict order as the list above, and only after the complete block of
// QxObject.
const std::vector<std::string> fixed_math_methods = {
    "add",
    "sub",
    "div",
    "mul",
    "normalized_vec",
    "normalized_vec_times",
    "vec_mul",
    "vec_div",
    "vec_len",
    "vec_to_angle",
    "angle_to_vec",
    "rotate_vec",
    "vec_dist",
    "deg2rad",
    "vec_add",
    "vec_sub",
    "vec_round",
    "lerp_int",
    "lerp_string",
    "get_x_intercept",
    "lt",
    "gt",
    "ge",
    "le",
    "eq",
    "powu",
    "vec_scale",
    "int_map",
    "floor",
    "round",
    "ceil",
};

using RegistrationTest = StartedTest;

// Builds one flat log from the two lists. The three lines for QxObject itself come first, so
// "method QxObject copy_to" is the fourth entry. FixedMath follows with its class and tag lines
// and goes straight on to its methods, as it has no property.
TEST_F(RegistrationTest, TellsTheEngineEverythingInOrder) {
    std::vector<std::string> expected = {"class QxObject Reference", "type_tag QxObject",
                                         "property QxObject id"};
    for (const std::string& m : qx_object_methods) expected.push_back("method QxObject " + m);
    expected.push_back("class FixedMath Reference");
    expected.push_back("type_tag FixedMath");
    for (const std::string& m : fixed_math_methods) expected.push_back("method FixedMath " + m);
    EXPECT_EQ(engine().registration_log(), expected);
}

TEST_F(RegistrationTest, ClassesAreReferencesWithoutToolMode) {
    // Stops the test on another count, because the tag comparison at the end indexes the first two
    // classes.
    ASSERT_EQ(engine().classes().size(), 2u);
    for (const ClassRecord& c : engine().classes()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.base, "Reference");
        EXPECT_FALSE(c.tool);
        EXPECT_TRUE(c.type_tag_set);
        EXPECT_NE(c.create, nullptr);
        EXPECT_NE(c.destroy, nullptr);
        // No method data and no release function for the two callbacks.
        EXPECT_EQ(c.create_free, nullptr);
        EXPECT_EQ(c.destroy_free, nullptr);
    }
    // Both tags being set is not enough: two equal tags could not tell an instance of one class
    // from an instance of the other.
    EXPECT_NE(engine().classes()[0].type_tag, engine().classes()[1].type_tag);
}

TEST_F(RegistrationTest, MethodsAreStatelessWithRemoteCallsDisabled) {
    for (const ClassRecord& c : engine().classes()) {
        for (const MethodRecord& m : c.methods) {
            SCOPED_TRACE(c.name + "." + m.name);
            EXPECT_EQ(m.rpc_mode, rpc_disabled);
            // No release function, as for the class callbacks above.
            EXPECT_EQ(m.free, nullptr);
            EXPECT_NE(m.call, nullptr);
        }
    }
    // The loop passes trivially for a class without methods; these two comparisons rule that out.
    EXPECT_EQ(engine().find_class("QxObject")->method_names(), qx_object_methods);
    EXPECT_EQ(engine().find_class("FixedMath")->method_names(), fixed_math_methods);
}

TEST_F(RegistrationTest, QxObjectHasTheOnePropertyId) {
    const ClassRecord& c = *engine().find_class("QxObject");
    // Has to be an assertion that ends the test, since the next line takes a reference to the
    // first element.
    ASSERT_EQ(c.properties.size(), 1u);
    const PropertyRecord& id = c.properties[0];
    EXPECT_EQ(id.path, "id");
    EXPECT_EQ(id.type, static_cast<int>(Type::integer));
    // A new object's id therefore starts at 1, not 0.
    EXPECT_EQ(id.default_value, integer(1));
    EXPECT_EQ(id.hint, hint_none);
    EXPECT_EQ(id.hint_string, "");
    EXPECT_EQ(id.usage, usage_default);
    EXPECT_EQ(id.rset_mode, rpc_disabled);
    EXPECT_NE(id.get, nullptr);
    EXPECT_NE(id.set, nullptr);
    EXPECT_TRUE(engine().find_class("FixedMath")->properties.empty());
}

}  // namespace
}  // namespace qx::host
