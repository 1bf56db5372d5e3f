# QxObject in the engine: every method's main path, checked through the
# snapshot of get_data (or the method's own result); the stepping example
# driven through the methods; the failure reports of bad texts and failing
# bodies; argument faults; calls from another thread; copy_to onto every kind
# of target; the property "id"; the form of the snapshot and facing values.
#
# Every case also checks exactly what it wrote to standard error, which holds
# the engine log and the library's failure reports: the suite reads its own
# standard error back (run_suite.sh sends it to a file), so a missing, an
# extra or a changed print or line fails the case. The reading back, the
# checks and the comparison of values are shared with the other suites in
# project/suite_support.gd.
extends "res://suite_support.gd"

const SNAPSHOT_KEYS = ["position_float", "position_x", "position_y", "vel_x", "vel_y", "facing", "grounded"]

var QxObject = null
var FixedMath = null


# The engine log lines of argument faults of a QxObject method.
func method_error(function, descriptions, line):
	return argument_errors("QxObject", "src\\char", function, descriptions, line)


# ---- values ---------------------------------------------------------------

func snap(o):
	var reply = o.get_data()
	if typeof(reply) != TYPE_DICTIONARY or not reply.has("object_data"):
		return null
	return reply["object_data"]


# The snapshot holds these values, each of the same engine type.
func expect_snap(o, want, what):
	var s = snap(o)
	if not check(s != null, what + ": get_data gives a snapshot"):
		return
	for k in want:
		check(s.has(k) and same(s[k], want[k]),
			"%s: %s is %s, wanted %s" % [what, k, show(s.get(k)), show(want[k])])


func run_steps(o, steps):
	for step in steps:
		o.callv(step[0], step[1])


# ---- the suite ------------------------------------------------------------

func _init():
	QxObject = load("res://addons/qx/QxObject.gdns")
	FixedMath = load("res://addons/qx/FixedMath.gdns")
	if not begin():
		return

	new_object()
	main_paths()
	results()
	stepping_example()
	parse_failures()
	body_failures()
	argument_faults()
	other_thread()
	copy_to()
	property_id()

	finish()


func new_object():
	note("-- a new object")
	var o = QxObject.new()
	var reply = o.get_data()
	check(typeof(reply) == TYPE_DICTIONARY and same(reply.keys(), ["object_data"]),
		"get_data gives {\"object_data\": ...}")
	var s = reply["object_data"]
	check(same(s.keys(), SNAPSHOT_KEYS), "the snapshot's keys in order: %s" % str(s.keys()))
	check(same(s, {
		"position_float": Vector2(0, 0), "position_x": 0, "position_y": 0,
		"vel_x": "0", "vel_y": "0", "facing": 1, "grounded": true}),
		"a new object's snapshot: %s" % str(s))
	check(same(o.get_facing(), {"Right": {}}), "a new object faces right")
	check(same(o.is_grounded(), true), "a new object is grounded")
	check(same(o.get_x_vel_int(), 0), "a new object does not move")
	check(same(o.id, 1), "a new object's id is 1")
	expect_log([], "a new object")


# Each row: a fresh object, the calls, and what the snapshot then holds.
func main_paths():
	note("-- main paths")
	var rows = [
		["set_gravity", [["set_gravity", ["0.5"]], ["set_position", [0, -10]], ["set_grounded", [false]],
			["apply_grav", []], ["apply_forces_no_limit", []]],
			{"vel_y": "0.5", "position_y": -10, "grounded": false}],
		["set_ground_friction", [["set_ground_friction", ["0.5"]], ["set_max_ground_speed", ["4"]],
			["set_vel", ["3", "0"]], ["apply_fric", []]],
			{"vel_x": "2.625", "vel_y": "0"}],
		["ground friction against a negative speed", [["set_ground_friction", ["0.5"]],
			["set_max_ground_speed", ["4"]], ["set_vel", ["-3", "0"]], ["apply_fric", []]],
			{"vel_x": "-2.625"}],
		["set_air_friction", [["set_grounded", [false]], ["set_air_friction", ["0.5"]],
			["set_max_air_speed", ["4"]], ["set_vel", ["3", "1"]], ["apply_fric", []]],
			{"vel_x": "2.625", "vel_y": "1"}],
		["apply_fric picks the friction by grounded", [["set_ground_friction", ["0.5"]],
			["set_air_friction", ["0.25"]], ["set_max_ground_speed", ["4"]], ["set_max_air_speed", ["4"]],
			["set_grounded", [false]], ["set_vel", ["3", "0"]], ["apply_fric", []]],
			{"vel_x": "2.8125"}],
		["set_max_ground_speed", [["set_max_ground_speed", ["4"]], ["set_vel", ["10", "0"]], ["apply_forces", []]],
			{"vel_x": "4", "position_x": 4, "grounded": true}],
		["a ground speed limit of 0", [["set_max_ground_speed", ["0"]], ["set_vel", ["3", "0"]], ["apply_forces", []]],
			{"vel_x": "0", "position_x": 0}],
		["set_max_air_speed", [["set_position", [0, -10]], ["set_grounded", [false]], ["set_max_air_speed", ["2.5"]],
			["set_vel", ["-7", "0"]], ["apply_forces", []]],
			{"vel_x": "-2.5", "position_x": -3, "position_y": -10, "grounded": false}],
		["an air speed limit of -2", [["set_position", [0, -10]], ["set_grounded", [false]],
			["set_max_air_speed", ["-2"]], ["set_vel", ["3", "0"]], ["apply_forces", []]],
			{"vel_x": "-2", "position_x": -2}],
		["set_max_fall_speed", [["set_position", [0, -20]], ["set_grounded", [false]], ["set_max_fall_speed", ["6"]],
			["set_vel", ["0", "9"]], ["apply_forces", []]],
			{"vel_y": "6", "position_y": -14, "grounded": false}],
		["add_pushback stops adding from 10 on", [["add_pushback", ["9"]], ["add_pushback", ["5"]],
			["add_pushback", ["5"]], ["add_pushback", ["-5"]], ["apply_pushback", [1]]],
			{"position_x": 14, "position_y": 0}],
		["set_vel", [["set_vel", ["1.5", "-0.25"]]],
			{"vel_x": "1.5", "vel_y": "-0.25", "position_x": 0}],
		["apply_forces_no_limit refreshes grounded before its move", [["set_position", [0, -1]],
			["set_grounded", [false]], ["set_vel", ["3", "5"]], ["apply_forces_no_limit", []]],
			{"position_x": 3, "position_y": 0, "vel_x": "3", "vel_y": "5", "grounded": false}],
		["apply_forces_no_limit, second step", [["set_position", [0, -1]], ["set_grounded", [false]],
			["set_vel", ["3", "5"]], ["apply_forces_no_limit", []], ["apply_forces_no_limit", []]],
			{"position_x": 6, "position_y": 0, "vel_x": "3", "vel_y": "0", "grounded": true}],
		["apply_force_str", [["apply_force_str", ["1.5", "-2.25"]], ["apply_force_str", ["0", "5"]],
			["apply_forces_no_limit", []]],
			{"vel_x": "1.5", "vel_y": "-2.25", "position_x": 2, "position_y": -2}],
		["apply_force drops a downward force on the ground", [["apply_force", [0, 5]], ["apply_force", [2, -5]],
			["apply_forces_no_limit", []]],
			{"vel_x": "2", "vel_y": "-5", "position_x": 2, "position_y": -5}],
		["apply_force keeps the low 32 bits", [["apply_force", [4294967296, -1]], ["apply_forces_no_limit", []]],
			{"vel_x": "0", "vel_y": "-1"}],
		["set_facing -1", [["set_facing", [-1]]], {"facing": -1}],
		["set_facing 1", [["set_facing", [-1]], ["set_facing", [1]]], {"facing": 1}],
		["apply_force_relative facing left", [["set_facing", [-1]], ["apply_force_relative", [2, -3]],
			["apply_forces_no_limit", []]],
			{"vel_x": "-2", "vel_y": "-3", "facing": -1}],
		["apply_force_relative facing right", [["apply_force_relative", [2, -3]], ["apply_forces_no_limit", []]],
			{"vel_x": "2", "vel_y": "-3", "facing": 1}],
		["apply_force_relative_str", [["set_facing", [-1]], ["apply_force_relative_str", ["1.5", "-1"]],
			["apply_forces_no_limit", []]],
			{"vel_x": "-1.5", "vel_y": "-1"}],
		["apply_full_fric", [["set_vel", ["3", "1"]], ["apply_full_fric", ["0.1"]]],
			{"vel_x": "2.69998", "vel_y": "1"}],
		["apply_full_fric at its own speed", [["set_vel", ["0.1", "0"]], ["apply_full_fric", ["0.1"]]],
			{"vel_x": "0.1"}],
		["apply_y_fric", [["set_vel", ["1", "3"]], ["apply_y_fric", ["0.1"]]],
			{"vel_x": "1", "vel_y": "2.69998"}],
		["apply_grav in the air", [["set_position", [0, -10]], ["set_grounded", [false]], ["apply_grav", []],
			["apply_forces_no_limit", []]],
			{"vel_y": "1", "position_y": -9}],
		["apply_grav on the ground", [["apply_grav", []], ["apply_forces_no_limit", []]],
			{"vel_y": "0", "position_y": 0}],
		["apply_grav_custom at its limit", [["set_position", [0, -10]], ["set_grounded", [false]],
			["set_vel", ["0", "3"]], ["apply_grav_custom", ["2", "3"]], ["apply_forces_no_limit", []]],
			{"vel_y": "3"}],
		["apply_grav_custom below its limit", [["set_position", [0, -10]], ["set_grounded", [false]],
			["set_vel", ["0", "2.99998"]], ["apply_grav_custom", ["2", "3"]], ["apply_forces_no_limit", []]],
			{"vel_y": "4.99998"}],
		["set_position does not clamp", [["set_grounded", [false]], ["set_position", [3, 7]]],
			{"position_x": 3, "position_y": 7, "position_float": Vector2(3, 7), "grounded": false}],
		["a move clamps what set_position stored", [["set_grounded", [false]], ["set_position", [3, 7]],
			["move_directly", [0, 0]]],
			{"position_x": 3, "position_y": 0, "grounded": false}],
		["set_x", [["set_position", [1, -4]], ["set_x", [5]]], {"position_x": 5, "position_y": -4}],
		["set_position_str", [["set_position_str", ["2.5", "-3.5"]], ["set_vel", ["1.5", "-0.25"]],
			["set_facing", [-1]], ["set_grounded", [false]]],
			{"position_float": Vector2(3, -4), "position_x": 3, "position_y": -4, "vel_x": "1.5",
			"vel_y": "-0.25", "facing": -1, "grounded": false}],
		["positions round half away from zero", [["set_position_str", ["-0.5", "-2.5"]]],
			{"position_float": Vector2(-1, -3), "position_x": -1, "position_y": -3}],
		["velocities are not rounded", [["set_position_str", ["0.5", "0"]], ["set_vel", ["0.5", "0"]]],
			{"position_x": 1, "vel_x": "0.5"}],
		["move_directly", [["set_position", [1, -4]], ["move_directly", [2, -3]]],
			{"position_x": 3, "position_y": -7}],
		["move_directly clamps to the ground", [["set_position", [1, -4]], ["move_directly", [2, 10]]],
			{"position_x": 3, "position_y": 0}],
		["move_directly_relative", [["set_facing", [-1]], ["move_directly_relative", [2, -3]]],
			{"position_x": -2, "position_y": -3}],
		["move_directly_relative facing right", [["move_directly_relative", [2, -3]]],
			{"position_x": 2, "position_y": -3}],
		["move_directly_relative_str", [["set_facing", [-1]], ["move_directly_relative_str", ["1.5", "-2"]]],
			{"position_x": -2, "position_y": -2}],
		["move_directly_str", [["move_directly_str", ["1.5", "-2"]], ["move_directly_str", ["0", "3"]]],
			{"position_x": 2, "position_y": 0}],
		["set_grounded", [["set_grounded", [false]]], {"grounded": false}],
		["update_grounded in the air", [["set_position", [0, -1]], ["update_grounded", []]], {"grounded": false}],
		["update_grounded on the ground", [["set_grounded", [false]], ["update_grounded", []]], {"grounded": true}],
		["reset_momentum", [["set_position", [2, -6]], ["set_grounded", [false]], ["set_facing", [-1]],
			["set_vel", ["3", "4"]], ["apply_force", [1, 1]], ["reset_momentum", []]],
			{"vel_x": "0", "vel_y": "0", "position_x": 2, "position_y": -6, "facing": -1, "grounded": false}],
		["reset_momentum empties the force", [["set_position", [2, -6]], ["set_grounded", [false]],
			["apply_force", [1, 1]], ["reset_momentum", []], ["apply_forces_no_limit", []]],
			{"vel_x": "0", "vel_y": "0", "position_x": 2, "position_y": -6}],
		["reset_momentum keeps the pushback", [["add_pushback", ["2"]], ["reset_momentum", []],
			["apply_pushback", [1]]],
			{"position_x": 2}],
	]
	for row in rows:
		var o = QxObject.new()
		run_steps(o, row[1])
		expect_snap(o, row[2], row[0])
		expect_log([], row[0])

	# apply_pushback moves by the pushback before each call, which then decays
	# by 0.55: -2, -1.45, -0.9, -0.35 (together -4.69998), then nothing.
	var o = QxObject.new()
	o.add_pushback("2")
	var xs = []
	for _i in range(5):
		o.apply_pushback(-1)
		xs.append(snap(o)["position_x"])
	check(same(xs, [-2, -3, -4, -5, -5]), "apply_pushback decays: %s" % str(xs))
	# A direction of 0 spends the pushback without moving.
	o = QxObject.new()
	o.add_pushback("0.5")
	o.apply_pushback(0)
	o.apply_pushback(1)
	expect_snap(o, {"position_x": 0}, "apply_pushback with direction 0")
	expect_log([], "apply_pushback")


# The methods with a result, and the forms of the snapshot and facing values.
func results():
	note("-- results")
	var o = QxObject.new()
	var facing = o.get_facing()
	check(same(facing, {"Right": {}}), "get_facing gives {\"Right\": {}}: %s" % str(facing))
	o.set_facing(-1)
	facing = o.get_facing()
	check(same(facing, {"Left": {}}), "get_facing gives {\"Left\": {}}: %s" % str(facing))
	check(typeof(facing["Left"]) == TYPE_DICTIONARY and facing["Left"].empty(),
		"the facing value holds an empty dictionary")
	o.set_facing(1)
	check(same(o.get_facing(), {"Right": {}}), "get_facing after set_facing(1)")

	for row in [["2.5", 3], ["-2.5", -3], ["1.49999", 1], ["-0.5", -1], ["0", 0]]:
		o.set_vel(row[0], "7")
		check(same(o.get_x_vel_int(), row[1]),
			"get_x_vel_int with velocity.x %s: %s" % [row[0], show(o.get_x_vel_int())])

	check(same(o.is_grounded(), true), "is_grounded on a new object")
	o.set_grounded(false)
	check(same(o.is_grounded(), false), "is_grounded after set_grounded(false)")

	# Every value of the snapshot has its own engine type.
	o.set_position_str("2.5", "-3.5")
	o.set_vel("1.5", "-0.25")
	o.set_facing(-1)
	var s = snap(o)
	check(same(s.keys(), SNAPSHOT_KEYS), "the snapshot's keys in order: %s" % str(s.keys()))
	var types = [TYPE_VECTOR2, TYPE_INT, TYPE_INT, TYPE_STRING, TYPE_STRING, TYPE_INT, TYPE_BOOL]
	for i in range(SNAPSHOT_KEYS.size()):
		check(typeof(s[SNAPSHOT_KEYS[i]]) == types[i],
			"the snapshot's %s has type %d" % [SNAPSHOT_KEYS[i], typeof(s[SNAPSHOT_KEYS[i]])])
	check(same(s, {
		"position_float": Vector2(3, -4), "position_x": 3, "position_y": -4,
		"vel_x": "1.5", "vel_y": "-0.25", "facing": -1, "grounded": false}),
		"the snapshot of a moved object: %s" % str(s))

	# The float position is the rounded position, converted to 32-bit floats.
	o.set_position_str("2147483647.49998", "-16777217")
	s = snap(o)
	check(same(s["position_x"], 2147483647) and same(s["position_y"], -16777217),
		"the snapshot's integer position at the edge: %s" % str(s))
	check(same(s["position_float"], Vector2(2147483648.0, -16777216.0)),
		"the snapshot's float position at the edge: %s" % str(s["position_float"]))
	expect_log([], "results")


func stepping_example():
	note("-- the stepping example")
	var o = QxObject.new()
	o.set_gravity("0.5")
	o.set_max_air_speed("4")
	o.set_max_fall_speed("6")
	o.set_position(0, -10)
	o.set_vel("3.5", "5.75")
	o.set_grounded(false)
	o.apply_force(2, 1)
	o.apply_forces()
	expect_snap(o, {"position_x": 4, "position_y": -4, "vel_x": "4", "vel_y": "6", "grounded": false},
		"the first step")
	o.apply_forces()
	expect_snap(o, {"position_float": Vector2(8, 0), "position_x": 8, "position_y": 0, "vel_x": "4",
		"vel_y": "0", "facing": 1, "grounded": true}, "the second step")
	# The force was used up by the first step.
	o.set_grounded(false)
	o.apply_forces_no_limit()
	expect_snap(o, {"vel_x": "4", "vel_y": "0", "position_x": 12}, "the force is spent")
	expect_log([], "the stepping example")


# Each bad text fails at its own location, with its own text, and leaves the
# snapshot as it was.
func parse_failures():
	note("-- parse failures")
	var rows = [
		["set_gravity", ["abc"], "invalid digit found in string", "src\\char:57:28"],
		["set_ground_friction", [""], "string has no digits", "src\\char:62:36"],
		["set_air_friction", ["1.2.3"], "more than one decimal point found in string", "src\\char:67:33"],
		["set_max_ground_speed", ["140737488355328"], "overflow", "src\\char:72:37"],
		["set_max_air_speed", ["1,5"], "invalid digit found in string", "src\\char:77:34"],
		["set_max_fall_speed", ["-"], "string has no digits", "src\\char:82:35"],
		["add_pushback", ["2x"], "invalid digit found in string", "src\\char:97:31"],
		["apply_full_fric", ["abc"], UNWRAP + "ParseFixedError { kind: InvalidDigit }", "src\\char:166:60"],
		["apply_y_fric", [""], UNWRAP + "ParseFixedError { kind: NoDigits }", "src\\char:171:57"],
		["apply_y_fric", ["1..0"], UNWRAP + "ParseFixedError { kind: TooManyPoints }", "src\\char:171:57"],
		["apply_full_fric", ["-140737488355329"], UNWRAP + "ParseFixedError { kind: Overflow }", "src\\char:166:60"],
		["apply_grav_custom", ["abc", "def"], "invalid digit found in string", "src\\char:181:36"],
		["apply_grav_custom", ["1", "def"], "invalid digit found in string", "src\\char:181:73"],
		["set_vel", ["1.5", "x"], "invalid digit found in string", "src\\point:43:16"],
		["set_vel", ["", "x"], "string has no digits", "src\\point:42:16"],
		["apply_force_str", ["x", "1"], "invalid digit found in string", "src\\point:42:16"],
		["apply_force_relative_str", ["1", "1..5"], "more than one decimal point found in string", "src\\point:43:16"],
		["set_position_str", ["1e3", "0"], "invalid digit found in string", "src\\point:42:16"],
		["move_directly_relative_str", ["0", "+"], "string has no digits", "src\\point:43:16"],
		["move_directly_str", [" 1", "0"], "invalid digit found in string", "src\\point:42:16"],
	]
	for row in rows:
		var o = QxObject.new()
		o.set_position(1, -2)
		o.set_vel("0.5", "-0.5")
		var before = snap(o)
		logged()
		var result = o.callv(row[0], row[1])
		var what = "%s%s" % [row[0], str(row[1])]
		check(typeof(result) == TYPE_NIL, what + " returns nil")
		expect_log(failed(row[2], row[3]), what)
		check(same(snap(o), before), what + " leaves the snapshot as it was")
		# The object stays usable.
		o.set_vel("1", "0")
		expect_snap(o, {"vel_x": "1"}, what + ", the next call")
		expect_log([], what + ", the next call")

	# A failed set_gravity keeps the gravity: a fall still takes 1.
	var o = QxObject.new()
	o.set_gravity("abc")
	logged()
	o.set_position(0, -10)
	o.set_grounded(false)
	o.apply_grav()
	o.apply_forces_no_limit()
	expect_snap(o, {"vel_y": "1"}, "the gravity after a failed set_gravity")
	expect_log([], "the gravity after a failed set_gravity")


func body_failures():
	note("-- failing bodies")
	var o = QxObject.new()
	for dir in [2, 0]:
		check(typeof(o.set_facing(dir)) == TYPE_NIL, "set_facing(%d) returns nil" % dir)
		expect_log(failed("invalid facing direction", "src\\obj:87:18"), "set_facing(%d)" % dir)
	o.set_facing(-1)
	o.set_facing(5)
	expect_log(failed("invalid facing direction", "src\\obj:87:18"), "set_facing(5)")
	check(same(o.get_facing(), {"Left": {}}), "a failed set_facing keeps the facing")

	# A speed that rounds beyond 32 bits.
	o = QxObject.new()
	o.set_vel("2147483647.5", "0")
	check(typeof(o.get_x_vel_int()) == TYPE_NIL, "get_x_vel_int beyond 32 bits returns nil")
	expect_log(failed("2147483648 overflows"), "get_x_vel_int beyond 32 bits")

	# A position that rounds beyond 32 bits: only the snapshot fails.
	o = QxObject.new()
	o.set_position_str("2147483647.5", "0")
	check(typeof(o.get_data()) == TYPE_NIL, "get_data beyond 32 bits returns nil")
	expect_log(failed("2147483648 overflows"), "get_data beyond 32 bits")
	o.set_position_str("-2147483648.5", "0")
	check(typeof(o.get_data()) == TYPE_NIL, "get_data below 32 bits returns nil")
	expect_log(failed("-2147483649 overflows"), "get_data below 32 bits")
	o.move_directly(1, 0)
	expect_snap(o, {"position_x": -2147483648}, "get_data once back in range")

	# A friction limit of 0 divides by zero, even without a speed.
	o = QxObject.new()
	o.set_max_ground_speed("0")
	check(typeof(o.apply_fric()) == TYPE_NIL, "apply_fric with a limit of 0 returns nil")
	expect_log(failed("attempt to divide by zero"), "apply_fric with a limit of 0")

	# A step whose move overflows keeps the new velocity and the force.
	o = QxObject.new()
	o.set_max_ground_speed("5")
	o.set_position_str("140737488355327", "0")
	o.apply_force(1, 0)
	o.apply_forces()
	expect_log(failed("attempt to add with overflow"), "apply_forces beyond the range")
	check(same(o.get_x_vel_int(), 1), "the failed step keeps the velocity")
	o.set_position(0, 0)
	o.apply_forces_no_limit()
	expect_snap(o, {"vel_x": "2", "position_x": 2}, "the failed step keeps the force")

	# A move beyond the range changes nothing.
	o = QxObject.new()
	o.set_position_str("-140737488355328", "-3")
	o.move_directly_str("-1", "0")
	expect_log(failed("attempt to add with overflow"), "move_directly_str beyond the range")
	o.move_directly_str("140737488355328", "3")
	expect_log(failed("overflow", "src\\point:42:16"), "move_directly_str with a text beyond the range")
	expect_log([], "failing bodies")


func argument_faults():
	note("-- argument faults")
	var o = QxObject.new()
	var tail = "(non-primitive types may impose structural checks)"
	var rows = [
		["apply_force", [],
			method_error("apply_force", ["missing non-optional parameter `x` (#0)", "missing non-optional parameter `y` (#0)"], 139)],
		["apply_force", [1],
			method_error("apply_force", "missing non-optional parameter `y` (#1)", 139)],
		["apply_force", ["a", 2.5],
			method_error("apply_force", ["cannot convert argument `x` (#0, GodotString(a)) to \"i32\": invalid variant type: expected I64, got GodotString " + tail, "cannot convert argument `y` (#1, F64(2.5)) to \"i32\": invalid variant type: expected I64, got F64 " + tail], 139)],
		["apply_force", [1, 2, 3],
			method_error("apply_force", "an excessive argument is given: I64(3)", 139)],
		["apply_force", [1, 2, 3, 4],
			method_error("apply_force", "2 excessive arguments are given: [I64(3), I64(4)]", 139)],
		["apply_force", ["a", 2, 3],
			method_error("apply_force", "cannot convert argument `x` (#0, GodotString(a)) to \"i32\": invalid variant type: expected I64, got GodotString " + tail, 139)],
		["get_data", [1],
			method_error("get_data", "an excessive argument is given: I64(1)", 190)],
		["apply_forces", [null],
			method_error("apply_forces", "an excessive argument is given: Nil(Null)", 123)],
		["set_gravity", [2],
			method_error("set_gravity", "cannot convert argument `gravity` (#0, I64(2)) to \"String\": invalid variant type: expected GodotString, got I64 " + tail, 56)],
		["apply_pushback", [2.0],
			method_error("apply_pushback", "cannot convert argument `dir` (#0, F64(2)) to \"i32\": invalid variant type: expected I64, got F64 " + tail, 101)],
		["set_grounded", [1],
			method_error("set_grounded", "cannot convert argument `grounded` (#0, I64(1)) to \"bool\": invalid variant type: expected Bool, got I64 " + tail, 232)],
		["apply_grav_custom", ["1"],
			method_error("apply_grav_custom", "missing non-optional parameter `fall_speed` (#1)", 180)],
		["set_vel", [true, "1"],
			method_error("set_vel", "cannot convert argument `x` (#0, Bool(True)) to \"String\": invalid variant type: expected GodotString, got Bool " + tail, 106)],
		["copy_to", [],
			method_error("copy_to", "missing non-optional parameter `instance` (#0)", 29)],
		["set_position", ["1", "2"],
			method_error("set_position", ["cannot convert argument `x` (#0, GodotString(1)) to \"i32\": invalid variant type: expected I64, got GodotString " + tail, "cannot convert argument `y` (#1, GodotString(2)) to \"i32\": invalid variant type: expected I64, got GodotString " + tail], 197)],
	]
	o.set_position(1, -2)
	o.set_grounded(false)
	var before = snap(o)
	logged()
	for row in rows:
		var what = "%s%s" % [row[0], str(row[1])]
		check(typeof(o.callv(row[0], row[1])) == TYPE_NIL, what + " returns nil")
		expect_log(row[2], what)
	check(same(snap(o), before), "argument faults leave the snapshot as it was")
	# No force was added by the refused calls either.
	o.apply_forces_no_limit()
	expect_snap(o, {"vel_x": "0", "vel_y": "0"}, "argument faults add no force")
	expect_log([], "argument faults")


# ---- another thread ---------------------------------------------------------

func _thread_make(_userdata):
	var o = QxObject.new()
	o.set_vel("7", "0")
	return [o, o.get_x_vel_int()]


func _thread_get_id(_userdata):
	return [thread_target.id]


func _thread_set_id(_userdata):
	thread_target.id = 99
	return [null]


# A refused access at this site of the library's file.
func expect_refused(line, what):
	expect_refused_at("src\\char", line, what)


func other_thread():
	note("-- another thread")
	var o = QxObject.new()
	o.set_position(1, -2)
	o.set_grounded(false)
	var before = snap(o)
	logged()

	var r = call_on_thread(o, "apply_force", [3, -2])
	check(same(r, [null]), "apply_force from another thread returns nil")
	expect_refused(139, "apply_force from another thread")
	check(same(snap(o), before), "a refused call leaves the snapshot as it was")
	o.apply_forces_no_limit()
	expect_snap(o, {"vel_x": "0", "vel_y": "0"}, "a refused call adds no force")
	expect_log([], "after the refusal")
	# The same call on the creating thread goes through.
	check(same(o.apply_force(3, -2), null), "apply_force on the creating thread")
	o.apply_forces_no_limit()
	expect_snap(o, {"vel_x": "3", "vel_y": "-2"}, "apply_force on the creating thread")
	expect_log([], "apply_force on the creating thread")

	# Shared methods are refused as well.
	r = call_on_thread(o, "get_data", [])
	check(same(r, [null]), "get_data from another thread returns nil")
	expect_refused(190, "get_data from another thread")

	# Argument faults come before the thread test: no refusal.
	call_on_thread(o, "apply_force", ["a", 1])
	expect_log(method_error("apply_force", "cannot convert argument `x` (#0, GodotString(a)) to \"i32\": invalid variant type: expected I64, got GodotString (non-primitive types may impose structural checks)", 139),
		"a bad argument from another thread")
	call_on_thread(o, "is_grounded", [1])
	expect_log(method_error("is_grounded", "an excessive argument is given: I64(1)", 237),
		"a surplus argument from another thread")

	# The property from another thread: the accessors print at sites of the
	# binding layer's own.
	o.id = 7
	r = call_on_thread_fn(o, "_thread_get_id")
	check(same(r, [null]), "the id from another thread is nil")
	expect_log([error_print("<unset>", "~Cannot call the property getter: accessing from the wrong thread, expected ", "binding/class.hpp", 125)],
		"the id from another thread")
	call_on_thread_fn(o, "_thread_set_id")
	expect_log([error_print("<unset>", "~Cannot call the property setter: accessing from the wrong thread, expected ", "binding/class.hpp", 156)],
		"setting the id from another thread")
	check(same(o.id, 7), "the id keeps its value")

	# An object made on another thread works there, and is refused here.
	var t = Thread.new()
	t.start(self, "_thread_make")
	var made = t.wait_to_finish()
	check(same(made[1], 7), "an object works on the thread that made it")
	check(typeof(made[0].get_x_vel_int()) == TYPE_NIL, "and is refused on this one")
	expect_refused(91, "get_x_vel_int of an object made on another thread")
	thread_target = null
	expect_log([], "another thread")


func call_on_thread_fn(target, function):
	thread_target = target
	var t = Thread.new()
	t.start(self, function)
	return t.wait_to_finish()


# ---- copy_to --------------------------------------------------------------

func copy_to():
	note("-- copy_to")
	var a = QxObject.new()
	a.set_gravity("0.5")
	a.set_position_str("2.5", "-3.5")
	a.set_vel("1.5", "-0.25")
	a.set_facing(-1)
	a.set_grounded(false)
	a.add_pushback("3")
	a.id = 42
	var b = QxObject.new()
	b.set_vel("9", "9")
	var source = snap(a)
	check(same(a.copy_to(b), null), "copy_to returns nil")
	check(same(snap(b), source), "copy_to makes the target's snapshot the source's: %s" % str(snap(b)))
	check(same(b.id, 42), "copy_to copies the id")
	check(same(snap(a), source) and same(a.id, 42), "copy_to leaves the source as it was")
	# The whole state is copied, not only what the snapshot shows: the
	# gravity and the pushback.
	for o in [a, b]:
		o.set_vel("0", "0")
		o.apply_grav()
		o.apply_pushback(1)
		o.apply_forces_no_limit()
	check(same(snap(b), snap(a)), "the copy moves as the source: %s / %s" % [str(snap(b)), str(snap(a))])
	expect_snap(b, {"vel_y": "0.5", "position_x": 6}, "the copy's gravity and pushback")
	expect_log([], "copy_to another object")

	var before = snap(a)
	var rows = [
		["itself", a, UNWRAP + "failed to get a reference to the instance state: a reference already exists, most likely because of a re-entrant call (a method of the library called into a script that called a method of the same object again)", "src\\char:47:12"],
		["nil", null, UNWRAP + "invalid variant type: expected Object, got Nil", "src\\char:33:18"],
		["an integer", 5, UNWRAP + "invalid variant type: expected Object, got I64", "src\\char:33:18"],
		["a plain Reference", Reference.new(), "called `Option::unwrap()` on a `None` value", "src\\char:42:14"],
		["a FixedMath", FixedMath.new(), "called `Option::unwrap()` on a `None` value", "src\\char:42:14"],
	]
	for row in rows:
		check(typeof(a.copy_to(row[1])) == TYPE_NIL, "copy_to onto %s returns nil" % row[0])
		expect_log(failed(row[2], row[3]), "copy_to onto " + row[0])
		check(same(snap(a), before) and same(a.id, 42), "copy_to onto %s changes nothing" % row[0])

	# A target made on another thread is refused at the same place.
	var t = Thread.new()
	t.start(self, "_thread_make")
	var made = t.wait_to_finish()
	check(typeof(a.copy_to(made[0])) == TYPE_NIL, "copy_to onto an object of another thread returns nil")
	var entries = logged()
	check(entries.size() == 2
		and entry_matches(entries[0], plain_line("~' panicked at '" + UNWRAP + "accessing from the wrong thread, expected "))
		and entry_matches(entries[0], plain_line(">', src\\char:47:12")) and entry_matches(entries[1], guard_print()),
		"copy_to onto an object of another thread: %s" % shown(entries))
	expect_log([], "copy_to")


func property_id():
	note("-- the property id")
	var o = QxObject.new()
	check(same(o.id, 1), "the id starts at 1")
	o.id = -5
	check(same(o.id, -5), "the id stores -5")
	# Printed at a site of the binding layer's own.
	for row in [[2.0, "F64"], ["3", "GodotString"], [null, "Nil"], [true, "Bool"]]:
		o.id = row[0]
		expect_log([error_print("<unset>", "Incorrect type passed to property: invalid variant type: expected I64, got " + row[1], "binding/class.hpp", 147)],
			"setting the id to %s" % show(row[0]))
		check(same(o.id, -5), "a wrong type keeps the id")
	o.set("id", 1 << 40)
	check(same(o.id, 1 << 40), "the id keeps 64 bits")
	expect_log([], "the property id")
