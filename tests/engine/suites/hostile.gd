# Hostile scripts: what a careless or malicious game script can pass.
#
# 100,000 calls of random methods of both classes on a pool of objects, with
# 0 to 6 arguments of every kind (nil, bools, integers at the 32- and 64-bit
# edges, floats, empty and megabyte strings, strings of digits, dictionaries,
# arrays, Vector2, objects, freed objects), and random values for the
# property "id". Each call must give nil or a value of the method's kind; a
# call whose arguments do not fit the method's parameters must give nil and
# leave its object exactly as it was. A shadow of every pool object (its
# snapshot) follows the calls whose effect is known exactly (set_facing,
# set_grounded, set_position, set_x, reset_momentum, copy_to, the id) and is
# compared after every call on the object.
#
# Beside that: a second thread calls the main thread's objects (every such
# call is refused) and drives an object of its own; copy_to onto
# itself; 100,000 instances made and released. The engine must end normally.
#
# The library prints one or more error lines for every refused or failing
# call, so standard error is large: the suite's own lines go to standard
# output, and the runner shows only the ends of standard error on a failure.
extends SceneTree

const CALLS = 100000
const INSTANCES = 100000
const THREAD_CALLS = 3000
const POOL = 8
const SEED = 20240611

# name, parameter types (S String, i i32, b bool, V any), result kind
# (- nil, F facing, I integer, D snapshot, B bool, S text, P point).
const QX_METHODS = [
	["copy_to", "V", "-"], ["set_gravity", "S", "-"], ["set_ground_friction", "S", "-"],
	["set_air_friction", "S", "-"], ["set_max_ground_speed", "S", "-"],
	["set_max_air_speed", "S", "-"], ["set_max_fall_speed", "S", "-"], ["get_facing", "", "F"],
	["get_x_vel_int", "", "I"], ["add_pushback", "S", "-"], ["apply_pushback", "i", "-"],
	["set_vel", "SS", "-"], ["apply_forces", "", "-"], ["apply_forces_no_limit", "", "-"],
	["apply_force_str", "SS", "-"], ["apply_force", "ii", "-"], ["set_facing", "i", "-"],
	["apply_force_relative_str", "SS", "-"], ["apply_force_relative", "ii", "-"],
	["apply_full_fric", "S", "-"], ["apply_y_fric", "S", "-"], ["apply_grav", "", "-"],
	["apply_grav_custom", "SS", "-"], ["apply_fric", "", "-"], ["get_data", "", "D"],
	["set_position", "ii", "-"], ["set_x", "i", "-"], ["set_position_str", "SS", "-"],
	["move_directly", "ii", "-"], ["move_directly_relative", "ii", "-"],
	["move_directly_relative_str", "SS", "-"], ["move_directly_str", "SS", "-"],
	["set_grounded", "b", "-"], ["is_grounded", "", "B"], ["update_grounded", "", "-"],
	["reset_momentum", "", "-"],
]
const FM_METHODS = [
	["add", "SS", "S"], ["sub", "SS", "S"], ["div", "SS", "S"], ["mul", "SS", "S"],
	["normalized_vec", "SS", "P"], ["normalized_vec_times", "SSS", "P"], ["vec_mul", "SSS", "P"],
	["vec_div", "SSS", "P"], ["vec_len", "SS", "S"], ["vec_to_angle", "SS", "S"],
	["angle_to_vec", "S", "P"], ["rotate_vec", "SSS", "P"], ["vec_dist", "SSSS", "S"],
	["deg2rad", "S", "S"], ["vec_add", "SSSS", "P"], ["vec_sub", "SSSS", "P"],
	["vec_round", "SS", "P"], ["lerp_int", "SSii", "I"], ["lerp_string", "SSS", "S"],
	["get_x_intercept", "SSSS", "S"], ["lt", "SS", "B"], ["gt", "SS", "B"], ["ge", "SS", "B"],
	["le", "SS", "B"], ["eq", "SS", "B"], ["powu", "Si", "S"], ["vec_scale", "SSS", "P"],
	["int_map", "iiiii", "I"], ["floor", "S", "I"], ["round", "S", "I"], ["ceil", "S", "I"],
]
const EDGE_INTS = [
	0, 1, -1, 2, -2, 3, 10, 2147483647, -2147483648, 2147483648, -2147483649, 4294967295,
	4294967296, -4294967296, 9223372036854775807, -9223372036854775807 - 1, 65536, -65536,
]
const TEXTS = [
	"", "0", "1", "-1", "0.5", "1.5", "-0.25", "+5", ".5", "5.", "-.5", "0.00002", "3.14159",
	"140737488355327.99998", "-140737488355328", "140737488355328", "2147483648",
	"-2147483649", "0.00002288818359375", "1..2", "1e5", " 1", "1 ", "-", ".", "abc", "0x10",
	"١٢٣", "1,5", "NaN",
]

var QxObject = null
var FixedMath = null
var finished = false
var failures = 0
var rng = RandomNumberGenerator.new()

var pool = []      # the QxObjects the calls go to
var shadows = []   # their expected snapshots
var maths = []
var object_values = []  # what the main thread passes as objects
var node = null    # a live engine object that is no script instance
var freed = null   # an engine object already freed
var megabyte_digits = ""
var megabyte_zeros = ""
var megabyte_junk = ""

var calls = 0
var refused = 0
var completed = 0
var returned_nil = 0
var modelled = 0
var replaced = 0
var cycled = 0
var thread_result = {}


func _idle(_delta):
	# A script error inside _init stops it before quit(): end the run here.
	if not finished:
		print("FAIL: the suite did not finish")
		quit(1)
	return false


func check(ok, what):
	if not ok:
		failures += 1
		if failures <= 50:
			print("FAIL: ", what)
	return ok


func repeated(unit, doublings):
	var s = unit
	for _i in range(doublings):
		s += s
	return s


# ---- values ------------------------------------------------------------------

func digits(r):
	var s = "-" if r.randi() % 4 == 0 else ""
	var n = 1 + r.randi() % 30
	var point = r.randi() % n if r.randi() % 2 == 0 else -1
	for i in range(n):
		s += str(r.randi() % 10)
		if i == point:
			s += "."
	return s


func megabyte(r):
	var k = r.randi() % 3
	if k == 0:
		return megabyte_digits
	if k == 1:
		return megabyte_zeros
	return megabyte_junk


func text_value(r):
	var k = r.randi() % 100
	if k < 45:
		return TEXTS[r.randi() % TEXTS.size()]
	if k < 90:
		return digits(r)
	if k < 99:
		return str(r.randi_range(-100, 100))
	# Rare: every megabyte string that lands where it does not fit is printed
	# whole in an argument fault.
	if r.randi() % 20 == 0:
		return megabyte(r)
	return ""


func int_value(r):
	var k = r.randi() % 3
	if k == 0:
		return EDGE_INTS[r.randi() % EDGE_INTS.size()]
	if k == 1:
		return r.randi_range(-3, 3)
	return (r.randi() << 32) | r.randi()


# objects: the engine objects to pass, each thread its own list.
func any_value(r, objects):
	match r.randi() % 16:
		0:
			return null
		1:
			return r.randi() % 2 == 0
		2, 3:
			return int_value(r)
		4:
			return [0.0, 2.0, -1.5, 1e300, -1e-300, 0.1][r.randi() % 6]
		5, 6, 7:
			return text_value(r)
		8:
			return {} if r.randi() % 2 == 0 else {"x": "1", "y": 2}
		9:
			return [] if r.randi() % 2 == 0 else [1, "2", null]
		10:
			return Vector2(r.randf_range(-10, 10), 0.5)
		11, 12, 13, 14:
			return objects[r.randi() % objects.size()]
		_:
			return Reference.new()


func typed_value(r, param, objects):
	if param == "S":
		return text_value(r)
	if param == "i":
		return int_value(r)
	if param == "b":
		return r.randi() % 2 == 0
	return any_value(r, objects)


# Mostly the right number of arguments of the right types, so that calls get
# through and change things; otherwise anything at all.
func arguments(r, params, objects):
	var args = []
	if r.randi() % 10 < 6:
		for p in params:
			args.append(typed_value(r, p, objects))
		if r.randi() % 8 == 0:
			args.append(any_value(r, objects))
	else:
		for _i in range(r.randi() % 7):
			args.append(any_value(r, objects))
	return args


func fits(params, args):
	if args.size() != params.length():
		return false
	for i in range(args.size()):
		var p = params[i]
		var t = typeof(args[i])
		if (p == "S" and t != TYPE_STRING) or (p == "i" and t != TYPE_INT) \
				or (p == "b" and t != TYPE_BOOL):
			return false
	return true


func of_kind(kind, value):
	if value == null:
		return true
	match kind:
		"-":
			return false
		"F":
			return typeof(value) == TYPE_DICTIONARY and value.size() == 1 \
				and (value.has("Right") or value.has("Left"))
		"I":
			return typeof(value) == TYPE_INT and value >= -2147483648 and value <= 2147483647
		"D":
			return typeof(value) == TYPE_DICTIONARY and value.has("object_data")
		"B":
			return typeof(value) == TYPE_BOOL
		"S":
			return typeof(value) == TYPE_STRING
		_:
			return typeof(value) == TYPE_DICTIONARY and value.has("x") and value.has("y")


# ---- snapshots and the shadow model ---------------------------------------------

func snapshot(o):
	var data = o.get_data()
	var facing = o.get_facing()
	return {
		"data": data["object_data"] if typeof(data) == TYPE_DICTIONARY else null,
		"facing": facing.keys()[0] if typeof(facing) == TYPE_DICTIONARY and facing.size() > 0 else null,
		"grounded": o.is_grounded(),
		"id": o.id,
	}


func same(a, b):
	return str(a) == str(b)


# The low 32 bits as a signed integer, as an i32 parameter takes them.
func i32(n):
	var low = n & 0xFFFFFFFF
	return low - 0x100000000 if low >= 0x80000000 else low


# The snapshot after an accepted call whose effect is known exactly, or null.
func predicted(before, method, args):
	var s = before.duplicate(true)
	var d = s["data"]
	match method:
		"get_facing", "get_x_vel_int", "get_data", "is_grounded":
			return s
		"set_facing":
			var f = i32(args[0])
			if f == 1 or f == -1:
				d["facing"] = f
				s["facing"] = "Right" if f == 1 else "Left"
			return s
		"set_grounded":
			d["grounded"] = args[0]
			s["grounded"] = args[0]
			return s
		"set_position":
			d["position_x"] = i32(args[0])
			d["position_y"] = i32(args[1])
			d["position_float"] = Vector2(i32(args[0]), i32(args[1]))
			return s
		"set_x":
			d["position_x"] = i32(args[0])
			d["position_float"] = Vector2(i32(args[0]), d["position_float"].y)
			return s
		"reset_momentum":
			d["vel_x"] = "0"
			d["vel_y"] = "0"
			return s
	return null


func index_in_pool(value):
	if typeof(value) != TYPE_OBJECT or not is_instance_valid(value):
		return -1
	for j in range(pool.size()):
		if pool[j] == value:
			return j
	return -1


# A pool object whose snapshot cannot be taken any more (its position left
# the 32-bit range) gives way to a new one.
func renew(k):
	pool[k] = QxObject.new()
	shadows[k] = snapshot(pool[k])
	replaced += 1
	object_values = pool + maths + [node, freed]


func call_object(k):
	var o = pool[k]
	var m = QX_METHODS[rng.randi() % QX_METHODS.size()]
	var args = arguments(rng, m[1], object_values)
	var fit = fits(m[1], args)
	var target = index_in_pool(args[0]) if fit and m[0] == "copy_to" else -1
	var target_before = shadows[target] if target >= 0 else null

	var result = o.callv(m[0], args)
	calls += 1
	var after = snapshot(o)
	var what = "QxObject.%s(%s)" % [m[0], str(args).left(200)]

	if not fit:
		refused += 1
		check(result == null, what + " with unfit arguments gave a value")
		check(same(after, shadows[k]), what + " with unfit arguments changed the object: %s -> %s"
			% [str(shadows[k]), str(after)])
	else:
		completed += 1
		if result == null:
			returned_nil += 1
		check(of_kind(m[2], result), what + " gave a value of another kind: " + str(result))
		if m[0] == "copy_to":
			check(same(after, shadows[k]), what + " changed its own object")
			if target >= 0 and target != k:
				shadows[target] = shadows[k].duplicate(true)
				modelled += 1
			if target >= 0:
				check(same(snapshot(pool[target]), shadows[target]),
					what + " left its target otherwise than expected: was %s" % str(target_before))
		else:
			var want = predicted(shadows[k], m[0], args) if shadows[k]["data"] != null else null
			if want != null:
				modelled += 1
				check(same(after, want), what + ": %s, expected %s" % [str(after), str(want)])
			shadows[k] = after
	if after["data"] == null:
		renew(k)


func call_math():
	var f = maths[rng.randi() % maths.size()]
	var m = FM_METHODS[rng.randi() % FM_METHODS.size()]
	var args = arguments(rng, m[1], object_values)
	var result = f.callv(m[0], args)
	calls += 1
	var what = "FixedMath.%s(%s)" % [m[0], str(args).left(200)]
	if fits(m[1], args):
		completed += 1
		if result == null:
			returned_nil += 1
		check(of_kind(m[2], result), what + " gave a value of another kind: " + str(result))
	else:
		refused += 1
		check(result == null, what + " with unfit arguments gave a value")


func set_id(k):
	var value = any_value(rng, object_values) if rng.randi() % 2 == 0 else int_value(rng)
	pool[k].set("id", value)
	calls += 1
	if typeof(value) == TYPE_INT:
		completed += 1
		shadows[k]["id"] = value
		modelled += 1
	else:
		refused += 1
	check(same(snapshot(pool[k]), shadows[k]), "id = %s: the object is not as expected" % str(value))


# ---- the second thread ---------------------------------------------------------

# Calls the main thread's objects (every call is refused for the wrong thread
# or for its arguments, so each gives nil) and drives an object of its own.
func worker(objects):
	var r = RandomNumberGenerator.new()
	r.seed = SEED + 1
	var bad = 0
	for _i in range(THREAD_CALLS):
		var o = objects[r.randi() % (objects.size() - 2)]
		var table = QX_METHODS if o.get_script() == QxObject else FM_METHODS
		var m = table[r.randi() % table.size()]
		var args = []
		for p in m[1]:
			args.append(typed_value(r, p, objects))
		if o.callv(m[0], args) != null:
			bad += 1
	var own = QxObject.new()
	own.set_position(3, -2)
	own.apply_force(1, 0)
	own.apply_forces_no_limit()
	var data = own.get_data()
	var own_ok = typeof(data) == TYPE_DICTIONARY and data["object_data"]["position_x"] == 4
	# Its own object onto one of the main thread's: the target is refused.
	own.copy_to(objects[0])
	return {"bad": bad, "own_ok": own_ok}


# ---- the run ------------------------------------------------------------------

func _init():
	QxObject = load("res://addons/qx/QxObject.gdns")
	FixedMath = load("res://addons/qx/FixedMath.gdns")
	rng.seed = SEED
	megabyte_digits = repeated("7", 20)
	megabyte_zeros = repeated("0", 20)
	megabyte_junk = repeated("x", 20)
	node = Node.new()
	freed = Node.new()
	freed.free()

	for _i in range(POOL):
		var o = QxObject.new()
		pool.append(o)
		shadows.append(snapshot(o))
	for _i in range(2):
		maths.append(FixedMath.new())

	object_values = pool + maths + [node, freed]

	# The second thread first, while this one waits: the engine's own script
	# calls are not safe to run on one object from two threads at once (the
	# library's side of that is the host tests' ThreadSanitizer run).
	var thread = Thread.new()
	var others = pool + [maths[0], node, freed]
	check(thread.start(self, "worker", others) == OK, "the second thread starts")
	thread_result = thread.wait_to_finish()
	check(thread_result["bad"] == 0, "%d calls from the other thread gave a value" % thread_result["bad"])
	check(thread_result["own_ok"], "the other thread's own object works")
	for k in range(pool.size()):
		check(same(snapshot(pool[k]), shadows[k]), "calls from the other thread changed an object")

	var n = 0
	while n < CALLS:
		var k = rng.randi() % 100
		if k < 55:
			call_object(rng.randi() % pool.size())
		elif k < 99:
			call_math()
		else:
			set_id(rng.randi() % pool.size())
		n += 1

	# copy_to onto itself: refused inside, the object stays as it was.
	for k in range(pool.size()):
		check(pool[k].copy_to(pool[k]) == null, "copy_to onto itself gives nil")
		check(same(snapshot(pool[k]), shadows[k]), "copy_to onto itself changed the object")

	# Megabyte strings where a number text is expected, once each.
	for k in range(pool.size()):
		for s in [megabyte_digits, megabyte_zeros, megabyte_junk]:
			var o = pool[k]
			o.set_gravity(s)
			o.set_vel(s, "1")
			check(same(snapshot(o).get("id"), shadows[k]["id"]), "a megabyte text changed the id")
			shadows[k] = snapshot(o)
	check(maths[0].add(megabyte_zeros, "1") == "1", "a megabyte of zeros reads as 0")
	check(maths[0].add(megabyte_digits, "1") == null, "a megabyte of digits overflows")

	# Instances made and released.
	var last = null
	var i = 0
	while i < INSTANCES:
		var o = QxObject.new() if i % 2 == 0 else FixedMath.new()
		if i % 1000 == 0:
			if i % 2 == 0:
				check(o.is_grounded() == true, "a new QxObject is grounded")
				last = weakref(o)
			else:
				check(o.floor("2.5") == 2, "a new FixedMath works")
		i += 1
		cycled += 1
	check(last != null and last.get_ref() == null, "a released instance is freed")

	# Every surviving object is as its last accepted call left it.
	for k in range(pool.size()):
		check(same(snapshot(pool[k]), shadows[k]), "pool object %d at the end: %s, expected %s"
			% [k, str(snapshot(pool[k])), str(shadows[k])])

	node.free()
	print("figures: hostile: %d calls, %d of them refused for their arguments and %d read "
		% [calls, refused, completed]
		+ "(%d of those gave nil: no result or a failure); %d checked against the shadow; "
		% [returned_nil, modelled]
		+ "%d objects replaced; %d instances cycled; %d calls from another thread; %d copy_to onto itself"
		% [replaced, cycled, THREAD_CALLS, pool.size()])
	print("hostile: failures: ", failures)
	finished = true
	quit(0 if failures == 0 else 1)
