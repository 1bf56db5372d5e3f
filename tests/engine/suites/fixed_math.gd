# FixedMath in the engine: the worked examples of every method as tables that
# check the engine type and the exact value of each result, on two instances;
# each method's failures (nil back, the failure's own text and location on
# standard error, one print at the default site in the engine log);
# argument faults with the method site; calls from another thread.
#
# Every case also checks exactly what it wrote to standard error, which holds
# the engine log and the library's failure reports: the suite reads its own
# standard error back (run_suite.sh sends it to a file), so a missing, an
# extra or a changed print or line fails the case. The reading back, the
# checks and the comparison of values are shared with the other suites in
# project/suite_support.gd.
extends "res://suite_support.gd"

const TAIL = " (non-primitive types may impose structural checks)"
const MAX = "140737488355327"
const MIN = "-140737488355328"

var FixedMath = null


# The engine log lines of argument faults of a FixedMath method.
func method_error(function, descriptions, line):
	return argument_errors("FixedMath", "src\\utils", function, descriptions, line)


func unconvertible(name, position, value, label, expected, given):
	return "cannot convert argument `%s` (#%d, %s) to \"%s\": invalid variant type: expected %s, got %s%s" % [
		name, position, value, label, expected, given, TAIL]


# ---- values ---------------------------------------------------------------

func point(x, y):
	return {"x": x, "y": y}


# ---- the suite ------------------------------------------------------------

func _init():
	FixedMath = load("res://addons/qx/FixedMath.gdns")
	if not begin():
		return

	var first = FixedMath.new()
	var second = FixedMath.new()
	examples([first, second])
	failures_of_bodies(first)
	argument_faults(first)
	other_thread(first)

	finish()


# Each row: method, arguments, the result. The result's engine type is that
# of the wanted value: String for decimal text, int, bool, or a dictionary
# {"x", "y"} of Strings (PointStrings) or of ints (PointInts).
func example_rows():
	return [
		# arithmetic
		["add", ["1.5", "2.25"], "3.75"],
		["add", ["0.1", "0.2"], "0.3"],
		["add", ["1", "2"], "3"],
		["sub", ["1", "2.5"], "-1.5"],
		["mul", ["1.5", "-2"], "-3"],
		["mul", ["0.1", "0.1"], "0.01"],
		["mul", ["0.00002", "0.5"], "0"],
		["mul", ["-0.00002", "0.5"], "-0.00002"],
		["div", ["1", "3"], "0.33333"],
		["div", ["-1", "3"], "-0.33333"],
		["div", ["1", "-3"], "-0.33333"],
		["div", ["7", "2"], "3.5"],
		["div", ["0.00002", "2"], "0"],
		["div", ["-0.00002", "2"], "0"],
		["div", ["100000000", "0.00002"], "6553600000000"],
		# comparisons
		["eq", ["1", "1.0"], true],
		["eq", ["0.000001", "0"], true],
		["eq", ["1", "2"], false],
		["le", ["1", "1.0"], true],
		["le", ["2", "1"], false],
		["ge", ["1", "1.0"], true],
		["ge", ["-1", "1"], false],
		["lt", ["1", "1.0"], false],
		["lt", ["-1", "1"], true],
		["lt", ["0.00001", "0.000015"], false],
		["gt", ["1", "1.0"], false],
		["gt", ["0.5", "-0.5"], true],
		# powers
		["powu", ["1.5", 2], "2.25"],
		["powu", ["2", 10], "1024"],
		["powu", ["-2", 3], "-8"],
		["powu", ["7.25", 0], "1"],
		["powu", ["0", 0], "1"],
		["powu", ["1.1", 3], "1.33101"],
		["powu", ["1.7", 4], "8.35202"],
		["powu", ["0.5", 16], "0.00002"],
		["powu", ["0.5", 17], "0"],
		["powu", ["2", 46], "70368744177664"],
		["powu", ["-1", 3], "-1"],
		["powu", ["-1", 4], "1"],
		["powu", ["0.5", -1], "0"],
		["powu", ["-0.5", -7], "0"],
		["powu", ["0", -3], "0"],
		["powu", ["1", -5], "1"],
		["powu", ["-1", -1], "-1"],
		["powu", ["-1", -2], "1"],
		["powu", ["1", 2147483647], "1"],
		["powu", ["0.99", 2147483647], "0"],
		# interpolation
		["lerp_string", ["0", "10", "0.25"], "2.5"],
		["lerp_string", ["10", "20", "0.5"], "15"],
		["lerp_string", ["1", "2", "1.5"], "2.5"],
		["lerp_string", ["1", "0", "0.1"], "0.9"],
		["lerp_string", ["-5", "5", "0.33333"], "-1.66672"],
		["lerp_string", ["0", "1", "-140737488355326"], "-140737488355326"],
		["lerp_int", ["0", "10", 4, 1], 2],
		["lerp_int", ["0", "-10", 4, 1], -3],
		["lerp_int", ["0", "10", 3, 2], 6],
		["lerp_int", ["10", "0", 3, 2], 3],
		["lerp_int", ["10", "20", 2, 1], 15],
		["lerp_int", ["0", "10", -4, 1], -3],
		["lerp_int", ["0", "10", 2, 3], 15],
		["lerp_int", ["0", "1", 1, 2147483647], 2147483647],
		# range mapping
		["int_map", [5, 0, 10, 0, 100], 50],
		["int_map", [1, 0, 3, 0, 100], 33],
		["int_map", [2, 0, 3, 0, 100], 66],
		["int_map", [-1, 0, 3, 0, 100], -34],
		["int_map", [1, 0, 3, 100, 0], 66],
		["int_map", [50, 0, 100, 100, 0], 50],
		["int_map", [3, 0, 4, 10, 20], 17],
		["int_map", [7, 0, 10, 0, 3], 2],
		["int_map", [10, 0, 3, 0, 1], 3],
		["int_map", [0, 0, 2147483647, -2147483648, 2147483647], -2147483648],
		# rounding
		["floor", ["2.7"], 2],
		["floor", ["-2.5"], -3],
		["floor", ["-0.00002"], -1],
		["round", ["2.5"], 3],
		["round", ["-2.5"], -3],
		["round", ["2.49999"], 2],
		["round", ["-2.50001"], -3],
		["round", ["0.5"], 1],
		["round", ["-0.5"], -1],
		["ceil", ["2.1"], 3],
		["ceil", ["-2.5"], -2],
		["ceil", ["0.000001"], 0],
		["ceil", ["2147483646.1"], 2147483647],
		["ceil", ["-2147483648.9"], -2147483648],
		# sums and differences
		["vec_add", ["1.5", "2", "0.25", "-3"], point("1.75", "-1")],
		["vec_sub", ["1.5", "2", "0.25", "-3"], point("1.25", "5")],
		# times and divided by a number
		["vec_mul", ["1.5", "-2", "3"], point("4.5", "-6")],
		["vec_mul", ["2", "3", "-0.5"], point("-1", "-1.5")],
		["vec_mul", ["0.00002", "-0.00002", "0.5"], point("0", "-0.00002")],
		["vec_div", ["1", "-1", "3"], point("0.33333", "-0.33333")],
		["vec_div", ["3", "-4.5", "1.5"], point("2", "-3")],
		# scaled and rounded, rounded
		["vec_scale", ["3", "-2", "1.5"], point(5, -3)],
		["vec_scale", ["1", "1", "0.5"], point(1, 1)],
		["vec_scale", ["-1", "0", "0.5"], point(-1, 0)],
		["vec_scale", ["-0.00002", "0", "0.5"], point(0, 0)],
		["vec_scale", ["2147483647", "0", "1"], point(2147483647, 0)],
		["vec_scale", ["0", "0", "-140737488355326.99998"], point(0, 0)],
		["vec_round", ["2.5", "-2.5"], point(3, -3)],
		["vec_round", ["1.49999", "-0.5"], point(1, -1)],
		["vec_round", ["-0.5", "0.5"], point(-1, 1)],
		["vec_round", ["-2147483648.49999", "0"], point(-2147483648, 0)],
		# length and distance
		["vec_len", ["3", "4"], "5"],
		["vec_len", ["-6", "8"], "10"],
		["vec_len", ["1", "1"], "1.41406"],
		["vec_len", ["2", "2"], "2.82812"],
		["vec_len", ["0.5", "0"], "0.5"],
		["vec_len", ["0.01", "0"], "0.00781"],
		["vec_len", ["0.0039", "0"], "0.0039"],
		["vec_len", ["0.003", "0.003"], "0"],
		["vec_len", ["11863283", "0"], "11863283"],
		["vec_dist", ["0", "0", "3", "4"], "5"],
		["vec_dist", ["-1", "2", "2", "-2"], "5"],
		["vec_dist", ["1", "1", "1", "1"], "0"],
		["vec_dist", ["0", "0", "1", "1"], "1.41406"],
		# unit vectors
		["normalized_vec", ["0", "2"], point("0", "1")],
		["normalized_vec", ["-2", "0"], point("-1", "0")],
		["normalized_vec", ["1", "1"], point("0.70717", "0.70717")],
		["normalized_vec", ["5", "12"], point("0.38461", "0.92307")],
		["normalized_vec", ["3", "4"], point("0.6", "0.8")],
		["normalized_vec", ["0", "0"], point("0", "0")],
		["normalized_vec", ["0.003", "0"], point("0", "0")],
		["normalized_vec", ["0.003", "0.003"], point("0", "0")],
		["normalized_vec", ["0.004", "0"], point("1.02344", "0")],
		["normalized_vec", ["0.01", "0"], point("1.2793", "0")],
		["normalized_vec_times", ["3", "4", "10"], point("5.99991", "7.99988")],
		["normalized_vec_times", ["5", "12", "13"], point("4.99997", "11.99985")],
		["normalized_vec_times", ["0", "2", "2.5"], point("0", "2.5")],
		["normalized_vec_times", ["1", "0", "-2"], point("-2", "0")],
		["normalized_vec_times", ["0", "0", "5"], point("0", "0")],
		# angles
		["vec_to_angle", ["1", "0"], "0"],
		["vec_to_angle", ["0", "1"], "1.57079"],
		["vec_to_angle", ["-1", "0"], "3.14159"],
		["vec_to_angle", ["-5", "0"], "3.14159"],
		["vec_to_angle", ["0", "-1"], "-1.57079"],
		["vec_to_angle", ["1", "1"], "0.7903"],
		["vec_to_angle", ["-1", "1"], "2.35127"],
		["vec_to_angle", ["-1", "-1"], "-2.35127"],
		["vec_to_angle", ["1", "-1"], "-0.7903"],
		["vec_to_angle", ["4", "3"], "0.64755"],
		["vec_to_angle", ["0", "0"], "0"],
		["angle_to_vec", ["0"], point("1.00002", "0")],
		["angle_to_vec", ["0.5"], point("0.87758", "0.47943")],
		["angle_to_vec", ["1"], point("0.5403", "0.84148")],
		["angle_to_vec", ["-1"], point("0.5403", "-0.84149")],
		["angle_to_vec", ["1.57079"], point("0", "1.00002")],
		["angle_to_vec", ["2"], point("-0.41612", "0.90929")],
		["angle_to_vec", ["3.14159"], point("-1.00002", "-0.00002")],
		["angle_to_vec", ["10"], point("-0.83908", "-30.44658")],
		["rotate_vec", ["1", "0", "0"], point("1.00002", "0")],
		["rotate_vec", ["1", "0", "1.57079"], point("0", "1.00002")],
		["rotate_vec", ["0", "1", "1.57079"], point("-1.00002", "0")],
		["rotate_vec", ["1", "1", "-1.57079"], point("1", "-1")],
		["rotate_vec", ["2", "1", "0.5"], point("1.27573", "1.83644")],
		["rotate_vec", ["3", "4", "3.14159"], point("-2.99998", "-4.0001")],
		# degrees
		["deg2rad", ["180"], "3.14159"],
		["deg2rad", ["90"], "1.57079"],
		["deg2rad", ["-90"], "-1.57079"],
		["deg2rad", ["45"], "0.78539"],
		["deg2rad", ["-45"], "-0.78539"],
		["deg2rad", ["30"], "0.52359"],
		["deg2rad", ["60"], "1.0472"],
		["deg2rad", ["1"], "0.01744"],
		["deg2rad", ["360"], "6.28317"],
		["deg2rad", ["0"], "0"],
		# the value from two points
		["get_x_intercept", ["0", "1", "1", "2"], "2"],
		["get_x_intercept", ["1", "0", "3", "4"], "-0.5"],
		["get_x_intercept", ["1", "1", "3", "2"], "1"],
		["get_x_intercept", ["2", "3", "4", "7"], "3.5"],
		["get_x_intercept", ["0", "0", "3", "6"], "0"],
		["get_x_intercept", ["0", "5", "10", "5"], "2147483647"],
		["get_x_intercept", ["10", "5", "0", "5"], "-2147483647"],
		["get_x_intercept", ["0", "5", "-10", "5"], "-2147483647"],
		["get_x_intercept", ["3", "1", "3", "7"], "0"],
		["get_x_intercept", ["2", "2", "2", "2"], "0"],
	]


func examples(instances):
	note("-- examples")
	for row in example_rows():
		var what = "%s%s" % [row[0], str(row[1])]
		var results = []
		for f in instances:
			var got = f.callv(row[0], row[1])
			results.append(got)
			check(same(got, row[2]), "%s gives %s, wanted %s" % [what, show(got), show(row[2])])
		# Two instances give the same value.
		check(same(results[0], results[1]), what + ": both instances agree")
	expect_log([], "the examples")

	# Calls near an edge that give some value of the right form.
	for row in [["vec_to_angle", ["0.0039", "0.0039"]], ["angle_to_vec", ["40.47049"]]]:
		var got = instances[0].callv(row[0], row[1])
		var ok = typeof(got) == TYPE_STRING
		if typeof(got) == TYPE_DICTIONARY:
			ok = same(got.keys(), ["x", "y"]) and typeof(got["x"]) == TYPE_STRING and typeof(got["y"]) == TYPE_STRING
		check(ok, "%s%s gives a value: %s" % [row[0], str(row[1]), show(got)])
	expect_log([], "the values near an edge")


func failures_of_bodies(f):
	note("-- failures")
	var rows = [
		# arithmetic: the unwrap parse
		["add", [MAX, "1"], "attempt to add with overflow", ""],
		["add", ["1,5", "2"], UNWRAP + "ParseFixedError { kind: InvalidDigit }", "src\\utils:51:41"],
		["add", ["x", "y"], UNWRAP + "ParseFixedError { kind: InvalidDigit }", "src\\utils:51:41"],
		["add", ["1", ""], UNWRAP + "ParseFixedError { kind: NoDigits }", "src\\utils:52:41"],
		["sub", [MIN, "1"], "attempt to subtract with overflow", ""],
		["sub", ["1.2.3", "1"], UNWRAP + "ParseFixedError { kind: TooManyPoints }", "src\\utils:58:41"],
		["sub", ["1", "140737488355328"], UNWRAP + "ParseFixedError { kind: Overflow }", "src\\utils:59:41"],
		["div", ["1", "0"], "attempt to divide by zero", ""],
		["div", ["1", "0.000001"], "attempt to divide by zero", ""],
		["div", [MAX, "0.5"], "overflow", ""],
		["div", ["a", "1"], UNWRAP + "ParseFixedError { kind: InvalidDigit }", "src\\utils:65:41"],
		["div", ["1", "a"], UNWRAP + "ParseFixedError { kind: InvalidDigit }", "src\\utils:66:41"],
		["mul", ["100000000", "100000000"], "overflow", ""],
		["mul", ["-", "1"], UNWRAP + "ParseFixedError { kind: NoDigits }", "src\\utils:72:41"],
		["mul", ["1", "."], UNWRAP + "ParseFixedError { kind: NoDigits }", "src\\utils:73:41"],
		# comparisons: the own-text parse
		["lt", ["1,5", "1"], "invalid digit found in string", "src\\utils:192:9"],
		["lt", ["1", "1,5"], "invalid digit found in string", "src\\utils:192:44"],
		["gt", ["", "1"], "string has no digits", "src\\utils:197:9"],
		["gt", ["1", "1..2"], "more than one decimal point found in string", "src\\utils:197:44"],
		["ge", ["x", "1"], "invalid digit found in string", "src\\utils:202:9"],
		["ge", ["1", "140737488355328"], "overflow", "src\\utils:202:45"],
		["le", ["++1", "1"], "invalid digit found in string", "src\\utils:207:9"],
		["le", ["1", "x"], "invalid digit found in string", "src\\utils:207:45"],
		["eq", ["1-", "1"], "invalid digit found in string", "src\\utils:212:9"],
		["eq", ["1", "+"], "string has no digits", "src\\utils:212:45"],
		# powers
		["powu", ["2", 47], "overflow", ""],
		["powu", ["2", -1], "overflow", ""],
		["powu", ["-1.5", -2], "overflow", ""],
		["powu", ["x", 2], "invalid digit found in string", "src\\utils:230:9"],
		# interpolation
		["lerp_string", ["0", "1", "-140737488355327"], "attempt to subtract with overflow", ""],
		["lerp_string", ["100000000", "0", "-100000000"], "overflow", ""],
		["lerp_string", ["-100000000000000", "100000000000000", "-0.3"], "attempt to add with overflow", ""],
		["lerp_string", ["x", "1", "0"], "invalid digit found in string", "src\\utils:165:26"],
		["lerp_string", ["1", "x", "0"], "invalid digit found in string", "src\\utils:165:60"],
		["lerp_string", ["1", "1", "x"], "invalid digit found in string", "src\\utils:165:94"],
		["lerp_int", ["0", "10", 0, 1], "attempt to divide by zero", ""],
		["lerp_int", ["0", "2", 1, 2147483647], "4294967294 overflows", ""],
		["lerp_int", ["x", "1", 0, 1], "invalid digit found in string", "src\\utils:160:26"],
		["lerp_int", ["1", "", 0, 1], "string has no digits", "src\\utils:160:60"],
		# range mapping
		["int_map", [5, 5, 5, 0, 1], "attempt to divide by zero", ""],
		["int_map", [2147483647, 0, 1, 0, 2147483647], "overflow", ""],
		["int_map", [2147483647, 0, 1, 0, 2], "4294967294 overflows", ""],
		# rounding
		["floor", ["3000000000.5"], "3000000000 overflows", ""],
		["floor", ["-2147483648.2"], "-2147483649 overflows", ""],
		["floor", ["abc"], "invalid digit found in string", "src\\utils:255:9"],
		["floor", [""], "string has no digits", "src\\utils:255:9"],
		["round", ["2147483647.5"], "2147483648 overflows", ""],
		["round", ["140737488355327.5"], "overflow", ""],
		["round", ["x"], "invalid digit found in string", "src\\utils:260:9"],
		["ceil", ["140737488355327.00002"], "overflow", ""],
		["ceil", ["2147483647.00002"], "2147483648 overflows", ""],
		["ceil", ["1.2.3"], "more than one decimal point found in string", "src\\utils:265:9"],
		# sums and differences: two points, each through the point parse
		["vec_add", [MAX, "0", "1", "0"], "attempt to add with overflow", ""],
		["vec_add", ["x", "2", "3", "4"], "invalid digit found in string", "src\\point:42:16"],
		["vec_add", ["1", "2", "x", "4"], "invalid digit found in string", "src\\point:42:16"],
		["vec_add", ["1", "2", "3", "y"], "invalid digit found in string", "src\\point:43:16"],
		["vec_add", ["", "2", "x", "4"], "string has no digits", "src\\point:42:16"],
		["vec_sub", ["0", MIN, "0", "1"], "attempt to subtract with overflow", ""],
		["vec_sub", ["1", "y", "3", "4"], "invalid digit found in string", "src\\point:43:16"],
		# times and divided by a number
		["vec_mul", ["1", "1", "1,5"], UNWRAP + "ParseFixedError { kind: InvalidDigit }", "src\\utils:95:44"],
		["vec_mul", [MAX, "0", "2"], "overflow", ""],
		["vec_mul", ["x", "1", "1"], "invalid digit found in string", "src\\point:42:16"],
		["vec_div", ["1", "2", "0"], "attempt to divide by zero", ""],
		["vec_div", ["1", "2", "0.000001"], "attempt to divide by zero", ""],
		["vec_div", ["0", MAX, "0.5"], "overflow", ""],
		["vec_div", ["1", "1", ""], UNWRAP + "ParseFixedError { kind: NoDigits }", "src\\utils:102:44"],
		# scaled and rounded, rounded
		["vec_scale", ["0", "0", "-140737488355327"], "attempt to subtract with overflow", ""],
		["vec_scale", ["2147483647", "0", "1.00002"], "2147516415 overflows", ""],
		["vec_scale", [MAX, "0", "2"], "overflow", ""],
		["vec_scale", ["1", "1", "x"], "invalid digit found in string", "src\\utils:239:17"],
		["vec_scale", ["1", "x", "1"], "invalid digit found in string", "src\\point:43:16"],
		["vec_round", ["2147483647.5", "0"], "2147483648 overflows", ""],
		["vec_round", ["-2147483648.5", "0"], "-2147483649 overflows", ""],
		["vec_round", ["0", "140737488355327.5"], "overflow", ""],
		["vec_round", ["1", "x"], "invalid digit found in string", "src\\point:43:16"],
		# length and distance
		["vec_len", ["11863284", "0"], "overflow", ""],
		["vec_len", ["10000000", "10000000"], "attempt to add with overflow", ""],
		["vec_len", [MIN, "0"], "attempt to negate with overflow", ""],
		["vec_len", ["x", "0"], "invalid digit found in string", "src\\point:42:16"],
		["vec_dist", ["10000000", "0", "-10000000", "0"], "overflow", ""],
		["vec_dist", [MIN, "0", "1", "0"], "attempt to subtract with overflow", ""],
		["vec_dist", ["1", "1", "1", "x"], "invalid digit found in string", "src\\point:43:16"],
		# unit vectors
		["normalized_vec", ["11863284", "0"], "overflow", ""],
		["normalized_vec", ["1", ""], "string has no digits", "src\\point:43:16"],
		["normalized_vec_times", ["1", "1", "1,5"], "invalid digit found in string", "src\\utils:87:25"],
		["normalized_vec_times", ["11863284", "0", "x"], "invalid digit found in string", "src\\utils:87:25"],
		["normalized_vec_times", ["11863284", "0", "1"], "overflow", ""],
		["normalized_vec_times", ["x", "0", "1"], "invalid digit found in string", "src\\point:42:16"],
		# angles
		["vec_to_angle", ["0.001", "0.001"], "attempt to divide by zero", ""],
		["vec_to_angle", ["11863284", "1"], "overflow", ""],
		["vec_to_angle", [MIN, "1"], "attempt to negate with overflow", ""],
		["vec_to_angle", ["1", "x"], "invalid digit found in string", "src\\point:43:16"],
		["angle_to_vec", ["40.4705"], "overflow", ""],
		["angle_to_vec", ["-40.4705"], "overflow", ""],
		["angle_to_vec", [MAX], "attempt to add with overflow", ""],
		["angle_to_vec", ["x"], "invalid digit found in string", "src\\utils:120:17"],
		["rotate_vec", ["1", "0", "40.4705"], "overflow", ""],
		["rotate_vec", ["x", "1", "0"], "invalid digit found in string", "src\\utils:126:17"],
		["rotate_vec", ["1", "x", "0"], "invalid digit found in string", "src\\utils:127:17"],
		["rotate_vec", ["1", "1", "x"], "invalid digit found in string", "src\\utils:128:17"],
		# degrees
		["deg2rad", ["44798224447658"], "overflow", ""],
		["deg2rad", ["x"], "invalid digit found in string", "src\\utils:139:11"],
		# the value from two points
		["get_x_intercept", ["0", "0", "100000", "1"], "attempt to divide by zero", ""],
		["get_x_intercept", [MIN, "0", "0", "1"], "attempt to subtract with overflow", ""],
		["get_x_intercept", ["x", "0", "0", "1"], "invalid digit found in string", "src\\utils:174:18"],
		["get_x_intercept", ["0", "x", "0", "1"], "invalid digit found in string", "src\\utils:175:18"],
		["get_x_intercept", ["0", "0", "x", "1"], "invalid digit found in string", "src\\utils:176:18"],
		["get_x_intercept", ["0", "0", "0", "x"], "invalid digit found in string", "src\\utils:177:18"],
	]
	for row in rows:
		var what = "%s%s" % [row[0], str(row[1])]
		var got = f.callv(row[0], row[1])
		check(typeof(got) == TYPE_NIL, "%s returns nil: %s" % [what, show(got)])
		expect_log(failed(row[2], row[3]), what)
	# A failure leaves nothing behind: the next call works.
	check(same(f.div("7", "2"), "3.5"), "div after the failures")
	expect_log([], "the failures")


func argument_faults(f):
	note("-- argument faults")
	var rows = [
		["add", ["1"], method_error("add", "missing non-optional parameter `y` (#1)", 50)],
		["add", [], method_error("add", ["missing non-optional parameter `x` (#0)",
			"missing non-optional parameter `y` (#0)"], 50)],
		["add", [1, 2.5], method_error("add", [unconvertible("x", 0, "I64(1)", "String", "GodotString", "I64"),
			unconvertible("y", 1, "F64(2.5)", "String", "GodotString", "F64")], 50)],
		["powu", ["2", 1, 3], method_error("powu", "an excessive argument is given: I64(3)", 229)],
		["powu", ["2", "3"], method_error("powu", unconvertible("e", 1, "GodotString(3)", "i32", "I64", "GodotString"), 229)],
		["powu", [2, 3], method_error("powu", unconvertible("n", 0, "I64(2)", "String", "GodotString", "I64"), 229)],
		["lerp_int", ["0", "1", 2.0, true], method_error("lerp_int", [unconvertible("max", 2, "F64(2)", "i32", "I64", "F64"),
			unconvertible("f", 3, "Bool(True)", "i32", "I64", "Bool")], 159)],
		["int_map", [1, "a", 3, "b", 5], method_error("int_map", [unconvertible("istart", 1, "GodotString(a)", "i32", "I64", "GodotString"),
			unconvertible("ostart", 3, "GodotString(b)", "i32", "I64", "GodotString")], 244)],
		["int_map", [1, 2, 3, 4, 5, 6, 7], method_error("int_map", "2 excessive arguments are given: [I64(6), I64(7)]", 244)],
		["floor", [], method_error("floor", "missing non-optional parameter `value` (#0)", 254)],
		["floor", [2.5, "x"], method_error("floor", unconvertible("value", 0, "F64(2.5)", "String", "GodotString", "F64"), 254)],
		["get_x_intercept", ["1", "2", "3"], method_error("get_x_intercept", "missing non-optional parameter `y2` (#3)", 173)],
		["normalized_vec_times", ["1", "2", null], method_error("normalized_vec_times",
			unconvertible("magnitude", 2, "Nil(Null)", "String", "GodotString", "Nil"), 84)],
	]
	for row in rows:
		var what = "%s%s" % [row[0], str(row[1])]
		check(typeof(f.callv(row[0], row[1])) == TYPE_NIL, what + " returns nil")
		expect_log(row[2], what)
	check(same(f.add("1.5", "2"), "3.5"), "add after the argument faults")
	expect_log([], "argument faults")


# ---- another thread ---------------------------------------------------------

func _thread_own(_userdata):
	var f = FixedMath.new()
	return [f, f.add("1.5", "2")]


# A refused access at this site of the library's file.
func expect_refused(line, what):
	expect_refused_at("src\\utils", line, what)


func other_thread(f):
	note("-- another thread")
	for row in [["floor", ["2.5"], 254, 2], ["div", ["1", "4"], 64, "0.25"], ["vec_round", ["1", "2"], 153, point(1, 2)]]:
		var what = "%s%s from another thread" % [row[0], str(row[1])]
		var got = call_on_thread(f, row[0], row[1])
		check(same(got, [null]), "%s returns nil: %s" % [what, str(got)])
		expect_refused(row[2], what)
		# The same call on the creating thread goes through.
		check(same(f.callv(row[0], row[1]), row[3]), row[0] + " on the creating thread")
		expect_log([], row[0] + " on the creating thread")

	# Argument faults come before the thread test: no refusal.
	call_on_thread(f, "div", ["1"])
	expect_log(method_error("div", "missing non-optional parameter `y` (#1)", 64), "a missing argument from another thread")

	# An instance made on another thread works there and is refused here.
	var t = Thread.new()
	t.start(self, "_thread_own")
	var made = t.wait_to_finish()
	check(same(made[1], "3.5"), "an instance works on the thread that made it")
	check(typeof(made[0].add("1.5", "2")) == TYPE_NIL, "and is refused on this one")
	expect_refused(50, "add on an instance made on another thread")
	thread_target = null
	expect_log([], "another thread")
