// What calls hand back: converted results, failed calls (one fixed print, the
// failure report on standard error) and copy_to onto every kind of target.
#include "tests/host/host_support.hpp"

namespace qx::host {
namespace {

namespace at = log_positions::qx_object;

using ResultTest = StartedTest;

// One print at the default site, which does not carry the failure's text.
::testing::AssertionResult guard_report(const std::vector<Print>& prints,
                                        std::string_view failure) {
    // Comes before any access to prints[0], which would be undefined on an empty list. Two prints
    // fail as well, so a failure reported twice is caught.
    if (prints.size() != 1) return ::testing::AssertionFailure() << prints.size() << " prints";
    if (prints[0].kind != Print::error) return ::testing::AssertionFailure() << "not an error";
    if (auto r = at_site(prints[0], default_site); !r) return r;
    // The check is for absence: the failure's text belongs on standard error only. An empty
    // `failure` is found in every description and would always fail here, so callers pass a real
    // fragment of the message.
    if (prints[0].description.find(failure) != std::string::npos) {
        return ::testing::AssertionFailure() << "the failure's own text reached the engine log";
    }
    return ::testing::AssertionSuccess();
}

// A facing is a dictionary with one key, the direction's name, whose value is an empty dictionary.
const Value right = dict({{text("Right"), dict()}});
const Value left = dict({{text("Left"), dict()}});

TEST_F(ResultTest, FailingBodyIsReportedOnceAndTheObjectStaysUsable) {
    Object* o = engine().create_instance("QxObject");
    // Opened before the failing call so that the report is caught, and finished before the
    // expectations run, so that their own output stays out of the text.
    StderrCapture stderr_capture;
    EXPECT_EQ(call(o, "set_facing", {integer(2)}), nil());
    const std::string text = stderr_capture.finish();
    EXPECT_TRUE(guard_report(engine().prints(), "invalid facing direction"));
    EXPECT_TRUE(has_panic(text, "invalid facing direction", location_text(log_positions::facing)));
    // A new object faces right, so this shows that the refused value 2 changed nothing. The -1
    // below is then accepted by the same object, which shows that the failure did not leave it
    // locked.
    EXPECT_EQ(call(o, "get_facing"), right);

    EXPECT_EQ(call(o, "set_facing", {integer(-1)}), nil());
    EXPECT_EQ(call(o, "get_facing"), left);
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
}

TEST_F(ResultTest, FailureReportNamesTheThread) {
    // Starts as something other than nil, so that the check for nil below cannot pass if the call
    // never happened.
    Value result = text("not called");
    std::string report;
    on_other_thread([&] {
        // Linux limits a thread name to 15 characters; this one has 12. A longer name would be
        // rejected and the report could not show it.
        pthread_setname_np(pthread_self(), "physics step");
        // Created, called and destroyed on this one thread, because an object is refused when it
        // is used from another; the CopyTo tests show that refusal.
        Object* o = engine().create_instance("QxObject");
        StderrCapture stderr_capture;
        result = engine().call(o, "set_facing", {integer(0)});
        report = stderr_capture.finish();
        engine().destroy_instance(o);
    });
    EXPECT_EQ(result, nil());
    EXPECT_NE(report.find("thread 'physics step' panicked at 'invalid facing direction', " +
                          location_text(log_positions::facing)),
              std::string::npos)
        << report;
}

// A thread nobody named still carries the process's name on Linux; the
// report calls it unnamed rather than pass that off as the thread's name.
TEST_F(ResultTest, FailureReportOfAnUnnamedThread) {
    std::string report;
    // The same steps as in the test before, except that the thread is given no name.
    on_other_thread([&] {
        Object* o = engine().create_instance("QxObject");
        StderrCapture stderr_capture;
        engine().call(o, "set_facing", {integer(0)});
        report = stderr_capture.finish();
        engine().destroy_instance(o);
    });
    EXPECT_NE(report.find("thread '<unnamed>' panicked at 'invalid facing direction'"),
              std::string::npos)
        << report;
}

TEST_F(ResultTest, FailingFixedMathCallLeavesTheInstanceWorking) {
    Object* math = engine().create_instance("FixedMath");
    StderrCapture stderr_capture;
    EXPECT_EQ(call(math, "div", {text("1"), text("0")}), nil());
    const std::string report = stderr_capture.finish();
    // Looks for "division" only to make sure that it is not in the engine's log. The exact wording
    // on standard error is left open; the next check asks just for the start of a report.
    EXPECT_TRUE(guard_report(engine().prints(), "division"));
    EXPECT_NE(report.find("panicked at '"), std::string::npos) << report;
    EXPECT_EQ(call(math, "add", {text("1.5"), text("2")}), text("3.5"));
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
}

struct ResultCase {
    // Becomes the last part of the test's name through the lambda at the end of the list, so it
    // has to be unique and made of letters, digits or underscores.
    const char* label;
    const char* class_name;
    const char* method;
    std::vector<Value> args;
    Value result;
};

class Results : public StartedTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(Results, ReachTheEngineAsItsOwnValues) {
    const ResultCase& c = GetParam();
    Object* instance = engine().create_instance(c.class_name);
    const Value result = call(instance, c.method, c.args);
    EXPECT_EQ(result, c.result);
    // Checked separately from the values, so that a dictionary with the right entries in another
    // order still fails.
    EXPECT_EQ(result.keys(), c.result.keys()) << "keys in another order";
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
}

// FixedMath takes and returns decimals as text, and a whole result has no fraction: 1.5 * 2 gives
// "3", not "3.0". Rounding gives integers, with halves going away from zero: 2.5 becomes 3 and
// -2.5 becomes -3. In vec_add the first two arguments are one point and the last two the other, so
// 1 + 3 gives x "4" and 2.5 - 4 gives y "-1.5". The QxObject cases run on a fresh object and so
// also record its starting state.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Results,
    ::testing::Values(
        ResultCase{"DecimalText", "FixedMath", "add", {text("1.5"), text("2")}, text("3.5")},
        ResultCase{"NegativeText", "FixedMath", "sub", {text("1"), text("2.25")}, text("-1.25")},
        ResultCase{"WholeText", "FixedMath", "mul", {text("1.5"), text("2")}, text("3")},
        ResultCase{"MinusOneStaysMinusOne", "FixedMath", "floor", {text("-0.5")}, integer(-1)},
        ResultCase{"RoundsAwayFromZero", "FixedMath", "round", {text("2.5")}, integer(3)},
        ResultCase{"Ceil", "FixedMath", "ceil", {text("-1.5")}, integer(-1)},
        ResultCase{"True", "FixedMath", "lt", {text("1"), text("2")}, boolean(true)},
        ResultCase{"False", "FixedMath", "eq", {text("1"), text("2")}, boolean(false)},
        ResultCase{"PointStrings",
                   "FixedMath",
                   "vec_add",
                   {text("1"), text("2.5"), text("3"), text("-4")},
                   dict({{text("x"), text("4")}, {text("y"), text("-1.5")}})},
        ResultCase{"PointInts",
                   "FixedMath",
                   "vec_round",
                   {text("1.5"), text("-2.5")},
                   dict({{text("x"), integer(2)}, {text("y"), integer(-3)}})},
        ResultCase{"Nothing", "QxObject", "apply_force", {integer(3), integer(-2)}, nil()},
        ResultCase{"Facing", "QxObject", "get_facing", {}, right},
        ResultCase{"Grounded", "QxObject", "is_grounded", {}, boolean(true)},
        ResultCase{"Integer", "QxObject", "get_x_vel_int", {}, integer(0)},
        ResultCase{"Snapshot",
                   "QxObject",
                   "get_data",
                   {},
                   dict({{text("object_data"), dict({{text("position_float"), vec2(0, 0)},
                                                     {text("position_x"), integer(0)},
                                                     {text("position_y"), integer(0)},
                                                     {text("vel_x"), text("0")},
                                                     {text("vel_y"), text("0")},
                                                     {text("facing"), integer(1)},
                                                     {text("grounded"), boolean(true)}})}})}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ResultTest, SnapshotOfAMovedObject) {
    Object* o = engine().create_instance("QxObject");
    // Positions come back rounded with halves away from zero, 2.5 as 3 and -3.5 as -4, in
    // position_float too. Velocities come back as exact text, so -0.25 survives.
    call(o, "set_position_str", {text("2.5"), text("-3.5")});
    call(o, "set_vel", {text("1.5"), text("-0.25")});
    call(o, "set_facing", {integer(-1)});
    call(o, "set_grounded", {boolean(false)});
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
    const Value data = call(o, "get_data")["object_data"];
    EXPECT_EQ(data, dict({{text("position_float"), vec2(3, -4)},
                          {text("position_x"), integer(3)},
                          {text("position_y"), integer(-4)},
                          {text("vel_x"), text("1.5")},
                          {text("vel_y"), text("-0.25")},
                          {text("facing"), integer(-1)},
                          {text("grounded"), boolean(false)}}));
    EXPECT_EQ(call(o, "get_facing"), left);
    EXPECT_EQ(call(o, "is_grounded"), boolean(false));
}

// --- copy_to ----------------------------------------------------------------------

class CopyTo : public StartedTest {
protected:
    void SetUp() override {
        // Must run first, as the lines below already need a started engine.
        StartedTest::SetUp();
        source = engine().create_instance("QxObject");
        // Every value set here differs from that of a fresh object (position 0, velocity 0, facing
        // 1, grounded, id 1), so a field that copy_to leaves out shows up in the comparison.
        call(source, "set_position", {integer(3), integer(-7)});
        call(source, "set_vel", {text("1.5"), text("-2")});
        call(source, "set_facing", {integer(-1)});
        call(source, "set_grounded", {boolean(false)});
        engine().set_property(source, "id", integer(42));
        ASSERT_EQ(engine().prints(), std::vector<Print>{});
        source_data = call(source, "get_data");
    }

    void TearDown() override {
        // Members are destroyed only after TearDown has returned. Clearing the snapshot here lets
        // go of the engine's values before the base class takes its turn.
        source_data = Value();
        StartedTest::TearDown();
    }

    // copy_to onto `target`, which fails with the report at `where`.
    void expect_failure(const Value& target, std::string_view message, const Location& where) {
        StderrCapture stderr_capture;
        EXPECT_EQ(call(source, "copy_to", {target}), nil());
        const std::string report = stderr_capture.finish();
        // Both messages used by the callers contain "unwrap", so this one fragment serves every
        // case.
        EXPECT_TRUE(guard_report(engine().prints(), "unwrap"));
        EXPECT_TRUE(has_panic(report, message, location_text(where)));
        EXPECT_EQ(call(source, "get_data"), source_data);
        // The id is not part of get_data and needs its own check.
        EXPECT_EQ(engine().get_property(source, "id"), integer(42));
    }

    Object* source = nullptr;
    Value source_data;
};

// Ends at the colon because the text of the particular error follows there; the message for `None`
// below is complete as it stands.
const std::string err_unwrap = "called `Result::unwrap()` on an `Err` value: ";
const std::string none_unwrap = "called `Option::unwrap()` on a `None` value";

TEST_F(CopyTo, AnotherObjectBecomesAnExactCopy) {
    Object* target = engine().create_instance("QxObject");
    EXPECT_EQ(call(source, "copy_to", {Value::object(target)}), nil());
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
    EXPECT_EQ(call(target, "get_data"), source_data);
    // Shows that the id is copied along with the state, so source and target share the id 42
    // afterwards.
    EXPECT_EQ(engine().get_property(target, "id"), integer(42));
    EXPECT_EQ(call(source, "get_data"), source_data);
    // The target carries on from the copied state, as the source would.
    call(source, "apply_force", {integer(2), integer(0)});
    call(target, "apply_force", {integer(2), integer(0)});
    call(source, "apply_forces");
    call(target, "apply_forces");
    // Equal snapshots right after the copy would not reveal a difference in state that get_data
    // omits. Giving both objects the same force and step brings out such a difference if the step
    // depends on it.
    EXPECT_EQ(call(target, "get_data"), call(source, "get_data"));
}

TEST_F(CopyTo, ItselfFailsAtTheTargetAccess) {
    // The source is a valid object of the right class, so conversion and look-up succeed and only
    // the access to it as a target is refused.
    expect_failure(Value::object(source), err_unwrap, at::copy_to_refused);
}

TEST_F(CopyTo, TargetFromAnotherThreadFailsAtTheTargetAccess) {
    Worker worker;
    Object* target = nullptr;
    Value before;
    // The target belongs to the worker's thread. Reading it before and after, and destroying it,
    // therefore all go through the same worker, while only copy_to runs on the test's thread.
    worker.run([&] {
        target = engine().create_instance("QxObject");
        before = engine().call(target, "get_data");
    });
    expect_failure(Value::object(target), err_unwrap, at::copy_to_refused);
    Value after;
    worker.run([&] {
        after = engine().call(target, "get_data");
        engine().destroy_instance(target);
    });
    // A refused copy must not have written part of the source's state into the target.
    EXPECT_EQ(after, before);
}

TEST_F(CopyTo, NoObjectFailsAtTheConversion) {
    // Nil, a value of another type and a null object all stop at the first step, before any
    // instance is looked up.
    expect_failure(nil(), err_unwrap, at::copy_to_no_object);
    expect_failure(integer(5), err_unwrap, at::copy_to_no_object);
    expect_failure(Value::object(nullptr), err_unwrap, at::copy_to_no_object);
}

TEST_F(CopyTo, ObjectOfAnotherKindFailsAtTheLookUp) {
    // Both arguments are real objects and pass the conversion, but neither holds a QxObject: the
    // first has no script instance and the second is one of the other class. The look-up yields
    // `None`, hence the other message.
    expect_failure(Value::object(engine().make_object("Reference")), none_unwrap,
                   at::copy_to_no_instance);
    expect_failure(Value::object(engine().create_instance("FixedMath")), none_unwrap,
                   at::copy_to_no_instance);
}

}  // namespace
}  // namespace qx::host
