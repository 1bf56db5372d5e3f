// A second initialisation without termination whose binding fails: the engine
// still holds the classes and instances of the first start-up, while the
// library is unbound. Every callback of those classes must then refuse
// without reaching the engine at all (no print, no call through a table),
// and the instances must come through unharmed.
#include "tests/host/host_support.hpp"

namespace qx::host {
namespace {

struct RebindCase {
    const char* name;
    void (*init_again)(Engine&);  // a godot_gdnative_init whose binding fails
    LoadReport::Kind kind;
    const char* what;
};

class FailedRebind : public HostTest, public ::testing::WithParamInterface<RebindCase> {
protected:
    // Start-up, an instance of each class with some state, then the failing
    // second initialisation with its one report.
    void SetUp() override {
        engine().start();
        object_ = engine().create_instance("QxObject");
        math_ = engine().create_instance("FixedMath");
        engine().set_property(object_, "id", integer(7));
        engine().call(object_, "set_position", {integer(3), integer(-4)});
        ASSERT_EQ(engine().prints(), std::vector<Print>{});

        GetParam().init_again(engine());
        ASSERT_EQ(engine().load_reports().size(), 1u);
        EXPECT_EQ(engine().load_reports()[0].kind, GetParam().kind);
        EXPECT_EQ(engine().load_reports()[0].what, GetParam().what);
        calls_after_failure_ = engine().total_calls();
    }

    // Nothing reached the engine since the failed initialisation.
    void expect_untouched_engine() {
        EXPECT_EQ(engine().prints(), std::vector<Print>{});
        EXPECT_EQ(engine().total_calls(), calls_after_failure_);
    }

    Object* object_ = nullptr;
    Object* math_ = nullptr;
    std::uint64_t calls_after_failure_ = 0;
};

TEST_P(FailedRebind, OldInstancesAreRefusedSilently) {
    EXPECT_EQ(engine().call(object_, "is_grounded"), nil());
    EXPECT_EQ(engine().call(object_, "get_data"), nil());
    EXPECT_EQ(engine().call(object_, "apply_force", {integer(3), integer(-2)}), nil());
    // Even arguments that would be faults are not read.
    EXPECT_EQ(engine().call(object_, "apply_force", {text("3")}), nil());
    EXPECT_EQ(engine().call(math_, "add", {text("1.5"), text("2")}), nil());
    EXPECT_EQ(engine().get_property(object_, "id"), nil());
    engine().set_property(object_, "id", integer(9));
    engine().set_property(object_, "id", text("not a number"));
    expect_untouched_engine();
}

TEST_P(FailedRebind, CreateGivesNoDataAndDestroyLetsGo) {
    Object* created = engine().create_instance("QxObject");
    EXPECT_EQ(created->userdata, nullptr);
    EXPECT_EQ(engine().call(created, "is_grounded"), nil());
    engine().destroy_instance(created);  // null data, unreported while unbound
    // The old instances' cells are released (the sanitizer build would report
    // a leak otherwise).
    engine().destroy_instance(object_);
    engine().destroy_instance(math_);
    expect_untouched_engine();
}

TEST_P(FailedRebind, LaterStartUpAndTerminationDoNothing) {
    engine().nativescript_init();
    engine().terminate();
    expect_untouched_engine();
    EXPECT_EQ(engine().classes().size(), 2u) << "the first start-up's classes stay in the engine";
    // The fixture leaves a terminated library's instances alone; here the
    // engine still lets go of them.
    engine().destroy_instance(object_);
    engine().destroy_instance(math_);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedRebind,
    ::testing::Values(
        RebindCase{"CoreMajorVersion",
                   [](Engine& e) {
                       e.set_table_version(Table::core_1_1, 2, 1);
                       e.init();
                   },
                   LoadReport::loading_error, "GDNative major version 1 expected"},
        RebindCase{"NoCoreTable", [](Engine& e) { e.init_without_options_api(); },
                   LoadReport::loading_error, "Couldn't find API struct with type CORE"},
        RebindCase{"MissingTable",
                   [](Engine& e) {
                       e.remove_table(Table::pluginscript_1_0);
                       e.init();
                   },
                   LoadReport::loading_error, "Couldn't find API struct with type PLUGINSCRIPT"},
        RebindCase{"TableVersion",
                   [](Engine& e) {
                       e.set_table_version(Table::videodecoder_0_1, 0, 2);
                       e.init();
                   },
                   LoadReport::version_mismatch, "VIDEODECODER"},
        RebindCase{"MissingFunction",
                   [](Engine& e) {
                       e.clear_slot("godot_print_error");
                       e.init();
                   },
                   LoadReport::loading_error,
                   "API function missing: godot_gdnative_core_api_struct.godot_print_error"}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusals leave an instance as it was: once an initialisation succeeds
// again, the old instance answers with the state it had.
TEST_F(HostTest, InstanceWorksAgainAfterASuccessfulRebind) {
    engine().start();
    Object* object = engine().create_instance("QxObject");
    engine().set_property(object, "id", integer(7));
    engine().call(object, "set_position", {integer(3), integer(-4)});

    engine().set_table_version(Table::core_1_1, 2, 1);
    engine().init();
    ASSERT_EQ(engine().load_reports().size(), 1u);
    engine().call(object, "set_position", {integer(5), integer(5)});
    engine().set_property(object, "id", integer(9));

    engine().set_table_version(Table::core_1_1, 1, 1);
    engine().init();
    EXPECT_EQ(engine().load_reports().size(), 1u);
    EXPECT_EQ(engine().get_property(object, "id"), integer(7));
    const Value data = engine().call(object, "get_data")["object_data"];
    EXPECT_EQ(data["position_x"], integer(3));
    EXPECT_EQ(data["position_y"], integer(-4));
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
}

}  // namespace
}  // namespace qx::host
