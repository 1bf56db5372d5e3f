// The argument reader and the call road over random argument lists, in the
// host engine.
//
// Each input is a run of calls on two QxObject instances and one FixedMath,
// some of them made from another thread, with 0 to 6 arguments of any engine
// type. For each call the expected ending follows from the method's
// parameter types alone: argument faults (one print per fault, in parameter
// order, at the method site), surplus arguments (one print), a wrong-thread
// refusal (two prints at the refusal site), or else a completed call (no
// print, a result of the method's kind) or a failed one (the guard's one
// print at the default site, nil). Every ending but the last two must leave
// both objects exactly as they were; copy_to is checked to copy in full or
// not at all. The engine records no fault and no engine value outlives the
// input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "binding/instance.hpp"
#include "src/char/qx_object.hpp"
#include "tests/host/sim/engine.hpp"

namespace {

using namespace qx::sim;

// Parameter types: S a String, i an i32, b a bool, V any Variant.
// Results: - nil, F a facing, I an integer, D the snapshot reply, B a bool,
// S decimal text, P a point of texts, N a point of integers.
struct MethodInfo {
    const char* name;
    // The line expected in argument and wrong-thread prints. It has to equal the one the method is
    // registered with.
    int line;
    // One letter per parameter: the string's length is the arity, and letter p belongs to
    // names[p].
    const char* params;
    // Five slots fit int_map, the longest row. Shorter rows leave null pointers at the end, which
    // are not read because one_call stops at the arity.
    std::array<const char*, 5> names;
    char result;
};

// A byte modulo the table's size picks the row, so adding or moving rows changes what a saved
// input calls.
constexpr MethodInfo qx_object_methods[] = {
    {"copy_to", 29, "V", {"instance"}, '-'},
    {"set_gravity", 56, "S", {"gravity"}, '-'},
    {"set_ground_friction", 61, "S", {"friction"}, '-'},
    {"set_air_friction", 66, "S", {"friction"}, '-'},
    {"set_max_ground_speed", 71, "S", {"speed"}, '-'},
    {"set_max_air_speed", 76, "S", {"speed"}, '-'},
    {"set_max_fall_speed", 81, "S", {"speed"}, '-'},
    {"get_facing", 86, "", {}, 'F'},
    {"get_x_vel_int", 91, "", {}, 'I'},
    {"add_pushback", 96, "S", {"pushback"}, '-'},
    {"apply_pushback", 101, "i", {"dir"}, '-'},
    {"set_vel", 106, "SS", {"x", "y"}, '-'},
    {"apply_forces", 123, "", {}, '-'},
    {"apply_forces_no_limit", 128, "", {}, '-'},
    {"apply_force_str", 132, "SS", {"x", "y"}, '-'},
    {"apply_force", 139, "ii", {"x", "y"}, '-'},
    {"set_facing", 146, "i", {"facing"}, '-'},
    {"apply_force_relative_str", 151, "SS", {"x", "y"}, '-'},
    {"apply_force_relative", 158, "ii", {"x", "y"}, '-'},
    {"apply_full_fric", 165, "S", {"fric"}, '-'},
    {"apply_y_fric", 170, "S", {"fric"}, '-'},
    {"apply_grav", 175, "", {}, '-'},
    {"apply_grav_custom", 180, "SS", {"grav", "fall_speed"}, '-'},
    {"apply_fric", 185, "", {}, '-'},
    {"get_data", 190, "", {}, 'D'},
    {"set_position", 197, "ii", {"x", "y"}, '-'},
    {"set_x", 202, "i", {"x"}, '-'},
    {"set_position_str", 207, "SS", {"x", "y"}, '-'},
    {"move_directly", 212, "ii", {"x", "y"}, '-'},
    {"move_directly_relative", 217, "ii", {"x", "y"}, '-'},
    {"move_directly_relative_str", 222, "SS", {"x", "y"}, '-'},
    {"move_directly_str", 227, "SS", {"x", "y"}, '-'},
    {"set_grounded", 232, "b", {"grounded"}, '-'},
    {"is_grounded", 237, "", {}, 'B'},
    {"update_grounded", 242, "", {}, '-'},
    {"reset_momentum", 247, "", {}, '-'},
};

constexpr MethodInfo fixed_math_methods[] = {
    {"add", 50, "SS", {"x", "y"}, 'S'},
    {"sub", 57, "SS", {"x", "y"}, 'S'},
    {"div", 64, "SS", {"x", "y"}, 'S'},
    {"mul", 71, "SS", {"x", "y"}, 'S'},
    {"normalized_vec", 78, "SS", {"x", "y"}, 'P'},
    {"normalized_vec_times", 84, "SSS", {"x", "y", "magnitude"}, 'P'},
    {"vec_mul", 93, "SSS", {"x", "y", "rhs"}, 'P'},
    {"vec_div", 100, "SSS", {"x", "y", "rhs"}, 'P'},
    {"vec_len", 107, "SS", {"x", "y"}, 'S'},
    {"vec_to_angle", 113, "SS", {"x", "y"}, 'S'},
    {"angle_to_vec", 119, "S", {"t"}, 'P'},
    {"rotate_vec", 125, "SSS", {"x", "y", "t"}, 'P'},
    {"vec_dist", 133, "SSSS", {"x1", "y1", "x2", "y2"}, 'S'},
    {"deg2rad", 138, "S", {"n"}, 'S'},
    {"vec_add", 143, "SSSS", {"x1", "y1", "x2", "y2"}, 'P'},
    {"vec_sub", 147, "SSSS", {"x1", "y1", "x2", "y2"}, 'P'},
    {"vec_round", 153, "SS", {"x", "y"}, 'N'},
    {"lerp_int", 159, "SSii", {"a", "b", "max", "f"}, 'I'},
    {"lerp_string", 164, "SSS", {"a", "b", "f"}, 'S'},
    {"get_x_intercept", 173, "SSSS", {"x1", "y1", "x2", "y2"}, 'S'},
    {"lt", 191, "SS", {"x", "y"}, 'B'},
    {"gt", 196, "SS", {"x", "y"}, 'B'},
    {"ge", 201, "SS", {"x", "y"}, 'B'},
    {"le", 206, "SS", {"x", "y"}, 'B'},
    {"eq", 211, "SS", {"x", "y"}, 'B'},
    {"powu", 229, "Si", {"n", "e"}, 'S'},
    {"vec_scale", 234, "SSS", {"x", "y", "f"}, 'N'},
    {"int_map", 244, "iiiii", {"value", "istart", "istop", "ostart", "ostop"}, 'I'},
    {"floor", 254, "S", {"value"}, 'I'},
    {"round", 259, "S", {"value"}, 'I'},
    {"ceil", 264, "S", {"value"}, 'I'},
};

// Compared as a whole, unlike the fault texts, of which only parts are checked.
constexpr std::string_view guard_text =
    "a method call failed; its failure report went to the standard error stream";
constexpr std::string_view wrong_thread_words = "accessing from the wrong thread, expected ";

// The abort is what makes the fuzzer keep the input as a failing one. Since this never returns,
// code after a failed check may rely on what was checked.
[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz_call: %s\n", what.c_str());
    std::abort();
}

// The input, read from the front; past its end every byte reads as 0.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool done() const { return at >= size; }
    // At the end the position stays put, so a call begun on the last bytes still gets all its
    // arguments, built from zeros.
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    // The first byte read becomes the highest one: seven zero bytes and then a 5 give 5.
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | byte();
        return v;
    }
    std::string bytes(std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(byte()));
        return s;
    }
};

// The engine and its four objects are shared by all inputs. Only the two QxObject values are reset
// between inputs, so anything else a call left behind would carry over.
struct World {
    Engine engine;
    Object* objects[2] = {};  // the two QxObject instances
    Object* math = nullptr;
    Object* plain = nullptr;  // an engine object without a script

    // The engine has to be started before instances are made. Clearing the prints last keeps any
    // start-up output from being counted against the first call.
    World() {
        engine.start();
        objects[0] = engine.create_instance("QxObject");
        objects[1] = engine.create_instance("QxObject");
        math = engine.create_instance("FixedMath");
        plain = engine.make_object("Node");
        engine.clear_prints();
    }

    // The cast is unchecked and fits only the two QxObject instances; math and plain must not be
    // passed. The reference is to the live value, so assigning through it resets the object.
    static qx::QxObject& value_of(Object* o) {
        return static_cast<qx::binding::InstanceCell<qx::QxObject>*>(o->userdata)->value();
    }
};

// Calls made over the whole run, reported when the run ends.
std::uint64_t calls_made = 0;

void report_calls() {
    std::fprintf(stderr, "fuzz_call: %llu calls made\n", (unsigned long long)calls_made);
}

World& world() {
    // The static's initialiser runs once, so the exit report is registered once however many
    // inputs follow. The world is not deleted, so it is still there while exit handlers run.
    static World* w = [] {
        std::atexit(report_calls);
        return new World;  // lives for the whole run
    }();
    return *w;
}

// Centred on the 32-bit limits and the first values beyond them, where narrowing an engine integer
// to i32 would show. The 64-bit limits and plus and minus 65536 are included too.
const std::array<std::int64_t, 18> edge_integers = {
    0,
    1,
    -1,
    2,
    -2,
    10,
    std::numeric_limits<std::int32_t>::max(),
    std::numeric_limits<std::int32_t>::min(),
    std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1,
    std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1,
    std::numeric_limits<std::uint32_t>::max(),
    std::int64_t{1} << 32,
    (std::int64_t{1} << 32) - 1,
    -(std::int64_t{1} << 32),
    std::numeric_limits<std::int64_t>::max(),
    std::numeric_limits<std::int64_t>::min(),
    65536,
    -65536,
};

// The long whole numbers are -2^47 and 2^47, the lowest value and the first one too high for 64
// bits with 16 fraction bits. 0.00002288818359375 is one and a half steps of 1/65536, so it lies
// exactly between two representable values.
const std::array<const char*, 20> edge_texts = {
    "0",
    "1",
    "-1",
    "0.5",
    "1.5",
    "-140737488355328",
    "140737488355327.99998",
    "140737488355328",
    "2147483648",
    "-2147483649",
    "0.1",
    "",
    "1..2",
    " 1",
    "1e5",
    "-",
    ".",
    "3.14159",
    "0.00002288818359375",
    "99999999999999999999",
};

// The first byte picks the kind and each kind then reads its own number of bytes. Changing a
// case's reads shifts the meaning of everything after it in a saved input. Four of the sixteen
// kinds are texts and three are integers, so calls with fully matching arguments stay common.
Value make_argument(Input& in) {
    World& w = world();
    switch (in.byte() % 16) {
        case 0:
            return nil();
        case 1:
            return boolean((in.byte() & 1) != 0);
        case 2:
            return integer(edge_integers[in.byte() % edge_integers.size()]);
        case 3:
            return integer(static_cast<std::int64_t>(in.u64()));
        case 4: {
            // Any bit pattern can come up, including infinities and NaNs. Copying the bytes is the
            // defined way to view them as a double.
            const std::uint64_t bits = in.u64();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return real(d);
        }
        case 5: {
            // Any bytes but NUL: the engine's strings end at their first NUL,
            // and so does every report text handed to its error print.
            std::string s = in.bytes(in.byte() % 32);
            // Replacing a NUL instead of dropping it keeps the length that was drawn.
            for (char& c : s) c = c == '\0' ? '\x01' : c;
            return text(s);
        }
        case 6: {
            // A number-like text: an optional sign, digits and at most a point.
            std::string s;
            const std::uint8_t head = in.byte();
            if (head % 3 == 1) s.push_back('-');
            const std::size_t n = in.byte() % 24;
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint8_t c = in.byte();
                // Remainders 0 to 9 give digits and 10 gives the point: 13 becomes '2' and 21
                // becomes '.'. A count of zero leaves an empty text or a lone minus sign.
                s.push_back(c % 11 == 10 ? '.' : static_cast<char>('0' + c % 11));
            }
            return text(s);
        }
        case 7:
            return text(edge_texts[in.byte() % edge_texts.size()]);
        case 8:
            return vec2(static_cast<float>(static_cast<std::int8_t>(in.byte())), 0.5f);
        case 9:
            return dict();
        case 10:
            return dict({{text("x"), text("1")}, {text("y"), integer(2)}});
        case 11:
            return Value::array({integer(in.byte()), text("1")});
        case 12:
            // For copy_to these cover the other object, the caller itself, an instance of another
            // class, an object without a script and a null object. Only the first is a valid
            // target.
            switch (in.byte() % 5) {
                case 0:
                    return Value::object(w.objects[0]);
                case 1:
                    return Value::object(w.objects[1]);
                case 2:
                    return Value::object(w.math);
                case 3:
                    return Value::object(w.plain);
                default:
                    return Value::object(nullptr);
            }
        case 13: {
            // The other engine types, holding their default values.
            static constexpr Type others[] = {
                Type::rect2,
                Type::vector3,
                Type::transform2d,
                Type::plane,
                Type::quat,
                Type::aabb,
                Type::basis,
                Type::transform,
                Type::color,
                Type::node_path,
                Type::rid,
                Type::pool_byte_array,
                Type::pool_int_array,
                Type::pool_real_array,
                Type::pool_string_array,
                Type::pool_vector2_array,
                Type::pool_vector3_array,
                Type::pool_color_array,
            };
            return Value::placeholder(others[in.byte() % std::size(others)]);
        }
        case 14:
            // A text far longer than the other cases make: all sevens is a number too large for
            // the fixed-point range, all x is no number.
            return text(std::string(1024, (in.byte() & 1) != 0 ? '7' : 'x'));
        default:
            return integer(static_cast<std::int8_t>(in.byte()));
    }
}

// Looks at the type alone. An integer outside 32 bits is accepted for 'i', and a malformed number
// for 'S'; such calls may fail later but must not give an argument fault. A real is not accepted
// for 'i'.
bool accepts(char param, const Value& v) {
    switch (param) {
        case 'S':
            return v.type() == Type::string;
        case 'i':
            return v.type() == Type::integer;
        case 'b':
            return v.type() == Type::boolean;
        default:
            return true;
    }
}

// The quotes are part of the expected text. 'V' cannot arrive here because it accepts every value,
// so the default stands for 'b' alone.
const char* label_of(char param) {
    switch (param) {
        case 'S':
            return "\"String\"";
        case 'i':
            return "\"i32\"";
        default:
            return "\"bool\"";
    }
}

// Names the engine's type where label_of names the parameter's, so an i32 parameter is reported as
// expecting I64.
const char* expected_word(char param) {
    switch (param) {
        case 'S':
            return "GodotString";
        case 'i':
            return "I64";
        default:
            return "Bool";
    }
}

bool at(const Print& p, std::string_view file, std::string_view function, int line) {
    return p.kind == Print::error && p.file == file && p.function == function && p.line == line;
}

// Comparing the key list also fixes the order, x before y. It comes first so that the coordinates
// are looked up only when both keys exist.
bool point_of(const Value& v, Type coordinate) {
    return v.type() == Type::dictionary && v.keys() == std::vector<std::string>{"x", "y"} &&
           v["x"].type() == coordinate && v["y"].type() == coordinate;
}

bool of_kind(char result, const Value& v) {
    switch (result) {
        case '-':
            return v.is_nil();
        case 'F':
            // The size test has to precede keys()[0], which would be out of range for an empty
            // dictionary.
            return v.type() == Type::dictionary && v.size() == 1 &&
                   (v.keys()[0] == "Right" || v.keys()[0] == "Left");
        case 'I':
            // Engine integers have 64 bits, so the type alone would not show a result that escaped
            // the i32 range.
            return v.type() == Type::integer && v.as_int() >= std::numeric_limits<int32_t>::min() &&
                   v.as_int() <= std::numeric_limits<int32_t>::max();
        case 'D':
            return v.type() == Type::dictionary &&
                   v.keys() == std::vector<std::string>{"object_data"} &&
                   v["object_data"].type() == Type::dictionary;
        case 'B':
            return v.type() == Type::boolean;
        case 'S':
            return v.type() == Type::string;
        case 'P':
            return point_of(v, Type::string);
        default:
            return point_of(v, Type::integer);
    }
}

// Holds copies of both objects, not references, so a later call cannot alter what was recorded.
struct Snapshot {
    qx::QxObject values[2];
    bool operator==(const Snapshot& o) const {
        for (int i = 0; i < 2; ++i) {
            if (!(values[i].state == o.values[i].state) || values[i].id != o.values[i].id) {
                return false;
            }
        }
        return true;
    }
};

Snapshot snapshot() {
    World& w = world();
    return {{World::value_of(w.objects[0]), World::value_of(w.objects[1])}};
}

// Makes one call and checks its ending in a fixed order of precedence: argument faults, then
// surplus arguments, then the wrong thread, then the body's own outcome. Each branch returns, so a
// later one may rely on the earlier conditions being false. A call with a bad argument and a
// surplus one, made from another thread, is thus expected to print only the argument fault.
void one_call(Input& in) {
    World& w = world();
    const std::uint8_t pick = in.byte();
    const int target = pick % 3;  // 0 and 1 the objects, 2 the toolbox
    // About one call in eight leaves the main thread. A pick of 21 gives target 0 and 21 / 3 = 7,
    // so the first object is called from another thread; 22 and 23 do the same for the second
    // object and the toolbox.
    const bool other_thread = (pick / 3) % 8 == 7;
    const bool is_math = target == 2;
    const MethodInfo& m = is_math ? fixed_math_methods[in.byte() % std::size(fixed_math_methods)]
                                  : qx_object_methods[in.byte() % std::size(qx_object_methods)];
    Object* const self = is_math ? w.math : w.objects[target];
    const char* const class_name = is_math ? "FixedMath" : "QxObject";
    const char* const file = is_math ? "src\\utils" : "src\\char";
    const std::string function = std::string(class_name) + " :: " + m.name;

    std::vector<Value> args;
    // Up to six arguments is one more than the longest parameter list, so even int_map can be
    // given a surplus.
    const std::size_t argc = in.byte() % 7;
    for (std::size_t i = 0; i < argc; ++i) args.push_back(make_argument(in));

    // The faults the reader must find, in parameter order.
    const std::size_t arity = std::strlen(m.params);
    std::vector<std::string> faults;
    for (std::size_t p = 0; p < arity; ++p) {
        const std::string name = std::string("`") + m.names[p] + "`";
        if (p >= argc) {
            // The number is the count of arguments given, not the parameter's position. Calling
            // normalized_vec_times with one argument reports both `y` and `magnitude` as #1.
            faults.push_back("missing non-optional parameter " + name + " (#" +
                             std::to_string(argc) + ")");
        } else if (!accepts(m.params[p], args[p])) {
            // Left open after the comma because the text that follows depends on the value passed.
            // Here the number is the parameter's own position, counted from 0.
            faults.push_back("cannot convert argument " + name + " (#" + std::to_string(p) + ", ");
        }
    }

    // Taken after the arguments are built and right before the call, so any difference afterwards
    // comes from the call.
    const Snapshot before = snapshot();
    Value result;
    if (other_thread) {
        // Joined at once, so the two threads never use the engine together and the result can be
        // read without a lock. What is tested is the caller's identity, not a race.
        std::thread t([&] { result = w.engine.call(self, m.name, args); });
        t.join();
    } else {
        result = w.engine.call(self, m.name, args);
    }
    // The prints are kept in a local copy before clearing, so each call is judged only by its own
    // output.
    const std::vector<Print> prints = w.engine.prints();
    w.engine.clear_prints();
    const Snapshot after = snapshot();
    const std::string what =
        std::string(class_name) + "." + m.name + " with " + std::to_string(argc) + " arguments";

    auto untouched = [&](const char* why) {
        if (!result.is_nil()) broken(what + ": " + why + ", yet a result");
        if (!(after == before)) broken(what + ": " + why + ", yet an object changed");
    };

    if (!faults.empty()) {
        untouched("argument faults");
        // Checking the count first also keeps prints[k] in range in the loop below.
        if (prints.size() != faults.size()) {
            broken(what + ": " + std::to_string(prints.size()) + " prints for " +
                   std::to_string(faults.size()) + " argument faults");
        }
        for (std::size_t k = 0; k < faults.size(); ++k) {
            const Print& p = prints[k];
            if (!at(p, file, function, m.line)) broken(what + ": a fault not at the method site");
            if (!p.description.starts_with(faults[k])) {
                broken(what + ": fault " + std::to_string(k) + " reads \"" + p.description +
                       "\", expected it to begin \"" + faults[k] + "\"");
            }
            if (faults[k].starts_with("cannot")) {
                // Reads the position back out of the expected text: from "(#2, " the conversion
                // starts at the 2 and stops at the comma.
                const std::size_t p_index = static_cast<std::size_t>(
                    std::stoul(faults[k].substr(faults[k].find("(#") + 2)));
                // Ends at "got " so that the name of the type actually passed is left unchecked.
                const std::string tail = std::string(") to ") + label_of(m.params[p_index]) +
                                         ": invalid variant type: expected " +
                                         expected_word(m.params[p_index]) + ", got ";
                if (p.description.find(tail) == std::string::npos ||
                    !p.description.ends_with(
                        " (non-primitive types may impose structural checks)")) {
                    broken(what + ": a conversion fault reads \"" + p.description + "\"");
                }
            }
        }
        return;
    }
    if (argc > arity) {
        untouched("surplus arguments");
        // One surplus argument has its own wording; more are given as a count and a list. Four
        // arguments for two parameters start with "2 excessive arguments are given: [".
        const std::string head =
            argc - arity == 1 ? std::string("an excessive argument is given: ")
                              : std::to_string(argc - arity) + " excessive arguments are given: [";
        if (prints.size() != 1 || !at(prints[0], file, function, m.line) ||
            !prints[0].description.starts_with(head)) {
            broken(what + ": not the one surplus print");
        }
        return;
    }
    if (other_thread) {
        untouched("another thread");
        // The refusal keeps the method's file and line but has no function name. Only the first
        // print's wording is checked.
        if (prints.size() != 2 || !at(prints[0], file, "<unset>", m.line) ||
            !at(prints[1], file, "<unset>", m.line) ||
            prints[0].description.find(wrong_thread_words) == std::string::npos) {
            broken(what + ": not the two prints of a wrong-thread refusal");
        }
        return;
    }

    // The arguments were read: the body ran to its end or failed.
    const bool failed = !prints.empty();
    // Whether the body should fail is not predicted here, since that depends on the values. The
    // print count decides which ending is checked, and only copy_to is held to a particular one.
    if (failed) {
        if (prints.size() != 1 || !at(prints[0], "<unset>", "<unset>", 0) ||
            prints[0].description != guard_text) {
            broken(what + ": " + std::to_string(prints.size()) +
                   " prints, not the guard's one print of a failed call");
        }
        if (!result.is_nil()) broken(what + ": a failed call gave a result");
    } else if (!of_kind(m.result, result)) {
        broken(what + ": a result of another kind");
    }
    if (is_math) {
        if (!(after == before)) broken(what + ": a FixedMath call changed an object");
        return;
    }
    // Flips between 0 and 1. The toolbox, target 2, has already returned, so the index is valid.
    const int other = 1 - target;
    if (!(after.values[other].state == before.values[other].state) ||
        after.values[other].id != before.values[other].id) {
        if (std::strcmp(m.name, "copy_to") != 0) broken(what + ": the other object changed");
    }
    if (std::strcmp(m.name, "copy_to") == 0) {
        // Only the other QxObject can be the target; it then gets this one's
        // state and id in full, and this one stays as it was.
        const bool to_other =
            args[0].type() == Type::object && args[0].as_object() == w.objects[other];
        // The call must complete exactly when the target is the other object, so equal flags mean
        // a mismatch: a valid target that failed, or an invalid one that completed. Reading
        // args[0] is in range because missing arguments have returned above.
        if (to_other == failed) broken(what + ": copy_to ended otherwise than expected");
        if (!(after.values[target].state == before.values[target].state) ||
            after.values[target].id != before.values[target].id) {
            broken(what + ": copy_to changed its own object");
        }
        // On failure the other object must still equal its own earlier value, which rules out a
        // partial copy.
        const qx::QxObject& want = to_other ? before.values[target] : before.values[other];
        if (!(after.values[other].state == want.state) || after.values[other].id != want.id) {
            broken(what + ": copy_to left its target otherwise than expected");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    // Without this reset an input's outcome would depend on the inputs before it, and a failure
    // could not be repeated from its own bytes.
    for (Object* o : w.objects) World::value_of(o) = qx::QxObject{};
    // Counted after the reset and before any argument exists, so it can be compared directly with
    // the count after the last call.
    const LiveCounts live_before = live_values();

    Input in{data, size};
    // The cap of 32 bounds the work for a long input. An empty input makes no call but still goes
    // through the closing checks.
    for (int calls = 0; calls < 32 && !in.done(); ++calls) {
        one_call(in);
        ++calls_made;
    }

    // Arguments, results and prints are locals of one_call and are gone by now, so a higher count
    // means a reference was kept and a lower one that too many were released.
    if (live_values() != live_before) broken("engine values outlived the input's calls");
    const std::vector<std::string> faults = w.engine.faults();
    if (!faults.empty()) broken("the engine recorded a fault: " + faults.front());
    return 0;
}
