// Argument faults: every text and site the engine log shows for missing,
// unconvertible and surplus arguments, and the integer wrap of i32.
#include "tests/host/host_support.hpp"

namespace qx::host {
namespace {

// One row of the table below: a call with faulty arguments and the prints it must leave. The label
// becomes the suffix of the test's name, so it has to be unique and made of characters GoogleTest
// accepts in a name.
struct FaultCase {
    const char* label;
    const char* class_name;
    const char* method;
    std::vector<Value> args;
    // One entry per expected print. Missing or unconvertible parameters have an entry each, while
    // all surplus values of a call share a single one.
    std::vector<std::string> faults;  // the descriptions, in order
};

class ArgumentFaults : public StartedTest, public ::testing::WithParamInterface<FaultCase> {};

// Makes the faulty call, compares its result and the whole list of prints, then for QxObject
// checks that the state did not move. Comparing the whole list makes an extra print or another
// order fail as well as an absent one.
TEST_P(ArgumentFaults, ArePrintedAtTheMethodSiteAndTheCallReturnsNil) {
    const FaultCase& c = GetParam();
    Object* instance = engine().create_instance(c.class_name);
    // The string_view compares characters, where == on two char pointers would compare addresses.
    // Rows for FixedMath skip the state checks, which need get_data and apply_forces.
    const bool stateful = std::string_view(c.class_name) == "QxObject";
    const Value before = stateful ? call(instance, "get_data") : Value();

    // Opened before the call so that anything written to stderr during it is caught. The faults
    // belong among the engine's prints and must not show up here.
    StderrCapture stderr_capture;
    EXPECT_EQ(call(instance, c.method, c.args), nil());
    EXPECT_EQ(stderr_capture.finish(), "");

    std::vector<Print> expected;
    for (const std::string& fault : c.faults) {
        expected.push_back(error_at(method_site(c.class_name, c.method), fault));
    }
    // Compared before the further calls below, which could change the list.
    EXPECT_EQ(engine().prints(), expected);
    if (stateful) {
        call(instance, "apply_forces");  // a force added would show now
        EXPECT_EQ(call(instance, "get_data"), before);
    }
}

const std::string i32 = "i32";
const std::string string_label = "String";

// Pairs the type's word with the value in decimal digits. The result serves both as the offending
// value in convert_text and as a list item in excessive_text.
std::string int_text(std::int64_t i) { return value_text(word_int, std::to_string(i)); }
std::string str_text(std::string_view s) { return value_text(word_string, s); }

// The number in a missing fault is the count of arguments given, not the parameter's position:
// vec_dist without arguments reports 0 four times. In a conversion fault it is the zero-based
// position, so int_map reports istart at 1 and ostart at 3. Reading goes on after a fault, hence
// several per call. A conversion fault suppresses the surplus report: ConversionBeforeSurplus
// passes three arguments, the first one bad, and expects no surplus text. Nothing is coerced, so
// 2.0 is no integer and 1 is no bool.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentFaults,
    ::testing::Values(
        FaultCase{"NoArguments",
                  "QxObject",
                  "apply_force",
                  {},
                  {missing_text("x", 0), missing_text("y", 0)}},
        FaultCase{"OneInteger", "QxObject", "apply_force", {integer(1)}, {missing_text("y", 1)}},
        FaultCase{"StringAndFloat",
                  "QxObject",
                  "apply_force",
                  {text("a"), real(2.5)},
                  {convert_text("x", 0, str_text("a"), i32, word_int, word_string),
                   convert_text("y", 1, value_text(word_real, "2.5"), i32, word_int, word_real)}},
        FaultCase{"OneSurplus",
                  "QxObject",
                  "apply_force",
                  {integer(1), integer(2), integer(3)},
                  {excessive_text({int_text(3)})}},
        FaultCase{"TwoSurplus",
                  "QxObject",
                  "apply_force",
                  {integer(1), integer(2), integer(3), integer(4)},
                  {excessive_text({int_text(3), int_text(4)})}},
        FaultCase{"SurplusOfOtherTypes",
                  "QxObject",
                  "apply_force",
                  {integer(1), integer(2), text("a"), nil(), vec2(1, 2)},
                  {excessive_text({str_text("a"), value_text(word_nil, "Null"),
                                   value_text("Vector2", "(1, 2)")})}},
        FaultCase{"ConversionBeforeSurplus",
                  "QxObject",
                  "apply_force",
                  {text("a"), integer(1), integer(2)},
                  {convert_text("x", 0, str_text("a"), i32, word_int, word_string)}},
        FaultCase{"DigitsAreNoInteger",
                  "QxObject",
                  "apply_force",
                  {text("3"), integer(1)},
                  {convert_text("x", 0, str_text("3"), i32, word_int, word_string)}},
        FaultCase{"NoArgumentsExpected",
                  "QxObject",
                  "get_data",
                  {integer(1)},
                  {excessive_text({int_text(1)})}},
        FaultCase{"NumberIsNoString",
                  "QxObject",
                  "set_gravity",
                  {integer(2)},
                  {convert_text("gravity", 0, int_text(2), string_label, word_string, word_int)}},
        FaultCase{"WholeFloatIsNoInteger",
                  "QxObject",
                  "apply_pushback",
                  {real(2.0)},
                  {convert_text("dir", 0, value_text(word_real, "2"), i32, word_int, word_real)}},
        FaultCase{"IntegerIsNoBool",
                  "QxObject",
                  "set_grounded",
                  {integer(1)},
                  {convert_text("grounded", 0, int_text(1), "bool", word_bool, word_int)}},
        FaultCase{"NilIsNoBool",
                  "QxObject",
                  "set_grounded",
                  {nil()},
                  {convert_text("grounded", 0, value_text(word_nil, "Null"), "bool", word_bool,
                                word_nil)}},
        FaultCase{"BoolIsNoString",
                  "QxObject",
                  "set_vel",
                  {boolean(true), text("1")},
                  {convert_text("x", 0, value_text(word_bool, "True"), string_label, word_string,
                                word_bool)}},
        FaultCase{
            "EngineTypesAreNamed",
            "QxObject",
            "apply_force",
            {Value::placeholder(Type::rect2), Value::placeholder(Type::pool_byte_array)},
            {convert_text("x", 0, value_text("Rect2", "(0, 0), (0, 0)"), i32, word_int, "Rect2"),
             convert_text("y", 1, value_text("ByteArray", "[PoolByteArray]"), i32, word_int,
                          "ByteArray")}},
        FaultCase{"DictionaryAndVector",
                  "QxObject",
                  "apply_grav_custom",
                  {dict({{text("a"), integer(1)}}), vec2(1.5f, 2)},
                  {convert_text("grav", 0, value_text("Dictionary", "{a:1}"), string_label,
                                word_string, "Dictionary"),
                   convert_text("fall_speed", 1, value_text("Vector2", "(1.5, 2)"), string_label,
                                word_string, "Vector2")}},
        FaultCase{"CopyToWithoutTarget", "QxObject", "copy_to", {}, {missing_text("instance", 0)}},
        FaultCase{"IntMapSecondAndFourth",
                  "FixedMath",
                  "int_map",
                  {integer(1), text("a"), integer(3), text("b"), integer(5)},
                  {convert_text("istart", 1, str_text("a"), i32, word_int, word_string),
                   convert_text("ostart", 3, str_text("b"), i32, word_int, word_string)}},
        FaultCase{"AddWithOneString", "FixedMath", "add", {text("1")}, {missing_text("y", 1)}},
        FaultCase{"AddWithoutArguments",
                  "FixedMath",
                  "add",
                  {},
                  {missing_text("x", 0), missing_text("y", 0)}},
        FaultCase{"PowuWithThree",
                  "FixedMath",
                  "powu",
                  {text("2"), integer(3), integer(4)},
                  {excessive_text({int_text(4)})}},
        FaultCase{"PowuOrder",
                  "FixedMath",
                  "powu",
                  {integer(2), text("3")},
                  {convert_text("n", 0, int_text(2), string_label, word_string, word_int),
                   convert_text("e", 1, str_text("3"), i32, word_int, word_string)}},
        FaultCase{"LerpIntReadsMaxBeforeF",
                  "FixedMath",
                  "lerp_int",
                  {text("1"), text("2"), text("3")},
                  {convert_text("max", 2, str_text("3"), i32, word_int, word_string),
                   missing_text("f", 3)}},
        FaultCase{"VecDistAllMissing",
                  "FixedMath",
                  "vec_dist",
                  {},
                  {missing_text("x1", 0), missing_text("y1", 0), missing_text("x2", 0),
                   missing_text("y2", 0)}}),
    [](const auto& info) { return std::string(info.param.label); });

// i32 keeps the low 32 bits of the engine's 64-bit integer, without a fault.
struct WrapCase {
    // Held in 64 bits because some rows lie outside the i32 range.
    std::int64_t given;
    // What position_x must read back as: the low 32 bits of the given number, taken as signed.
    // 4294967295 has all of them set, so it is kept as -1.
    std::int64_t kept;
};

class IntegerWrap : public StartedTest, public ::testing::WithParamInterface<WrapCase> {};

// The value goes in through set_position and comes back through get_data, so the test sees what
// the object really stored.
TEST_P(IntegerWrap, KeepsTheLow32Bits) {
    Object* o = engine().create_instance("QxObject");
    EXPECT_EQ(call(o, "set_position", {integer(GetParam().given), integer(-1)}), nil());
    // The wrap is silent. A print here would mean the integer was treated as an argument fault.
    EXPECT_EQ(engine().prints(), std::vector<Print>{});
    const Value data = call(o, "get_data")["object_data"];
    EXPECT_EQ(data["position_x"], integer(GetParam().kept));
    // The second argument fits in 32 bits and must arrive unchanged beside a wrapped first one.
    EXPECT_EQ(data["position_y"], integer(-1));
}

// The rows sit on both sides of the i32 limits. 2147483648 is one above the maximum and becomes
// the minimum, -2147483649 is one below the minimum and becomes the maximum, and the limits
// themselves stay as they are. 4294967296 is 2^32, whose low 32 bits are all zero.
INSTANTIATE_TEST_SUITE_P(
    Values, IntegerWrap,
    ::testing::Values(WrapCase{4294967296, 0}, WrapCase{2147483648, -2147483648},
                      WrapCase{-2147483649, 2147483647}, WrapCase{2147483647, 2147483647},
                      WrapCase{-2147483648, -2147483648}, WrapCase{4294967295, -1}),
    [](const auto& info) {
        const std::int64_t given = info.param.given;
        // A test name cannot hold a minus sign, so it is spelled out: -2147483648 gives
        // GivenMinus2147483648, distinct from Given2147483648. The negation runs in 64 bits, where
        // none of these rows overflows.
        return (given < 0 ? "GivenMinus" : "Given") + std::to_string(given < 0 ? -given : given);
    });

TEST_F(StartedTest, CopyToTakesAnyValue) {
    // The reader accepts nil for a Variant; what follows is copy_to's own failure.
    Object* o = engine().create_instance("QxObject");
    // The captured output is dropped, since the wording of copy_to's own failure is not what this
    // test is about.
    StderrCapture stderr_capture;
    call(o, "copy_to", {nil()});
    stderr_capture.finish();
    // The tests above expect argument faults at the method's own site, so prints at default_site
    // show that nil got past the argument reader. How many there are is left open.
    for (const Print& p : engine().prints()) EXPECT_TRUE(at_site(p, default_site));
}

}  // namespace
}  // namespace qx::host
