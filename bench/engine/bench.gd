# Cost of the library's calls in the real engine, each beside a GDScript
# function with the same number of arguments timed by the same loop; a
# game-shaped run against its GDScript rendering; and the memory of live
# instances. Run by scripts/bench.sh in a copy of tests/engine/project.
#
# Every figure is printed as one line "RESULT|<group>|<name>|<qx>|<reference>"
# (nanoseconds, or bytes for memory); each timing is the median of ROUNDS
# rounds, the two sides of a pair interleaved in every round. Timings are net
# of the empty loop, which is reported on its own line. A figure that the
# running engine build does not count is printed as "not counted" on both
# sides.
extends SceneTree

const GAME_OBJECTS = 1000
const GAME_STEPS = 600
const LIVE_INSTANCES = 100000
const NOT_COUNTED = "not counted"
# QX_BENCH_QUICK=1 gives fewer calls and rounds.
var CALLS = 200000
var ROUNDS = 9
var GAME_ROUNDS = 3

var QxObject = null
var FixedMath = null
var finished = false


# The GDScript side of the call pairs: the same names and arguments, the
# smallest body that does the same kind of thing.
class GdObject:
	extends Reference
	var grounded = true
	var id = 1

	func is_grounded():
		return grounded

	func apply_force(_x, _y):
		pass

	func apply_force_str(_x, _y):
		pass

	func apply_forces():
		pass

	func get_data():
		return grounded


# The same nested dictionary as QxObject.get_data, built from constants.
class GdDictionary:
	extends Reference

	func get_data():
		return {
			"object_data":
			{
				"position_float": Vector2(0, 0),
				"position_x": 0,
				"position_y": 0,
				"vel_x": "0",
				"vel_y": "0",
				"facing": 1,
				"grounded": true,
			}
		}


class GdMath:
	extends Reference

	func add(x, _y):
		return x

	func vec_len(x, _y):
		return x

	func angle_to_vec(t):
		return t


# The game-shaped step written in GDScript: the same physics on the raw
# integers of the fixed-point numbers (16 fraction bits), products floored
# by the shift, quotients truncated by the integer division, and the same
# decimal text of the velocity.
class GdBody:
	extends Reference
	const ONE = 65536
	var facing = 1
	var grounded = true
	var px = 0
	var py = 0
	var vx = 0
	var vy = 0
	var fx = 0
	var fy = 0
	var gravity = ONE
	var ground_friction = ONE
	var air_friction = ONE
	var max_ground_speed = ONE
	var max_air_speed = ONE
	var max_fall_speed = ONE

	func apply_force(x, y):
		if grounded and y > 0:
			y = 0
		fx += x
		fy += y

	func apply_force_relative(x, y):
		var rx = x * ONE
		if facing == -1:
			rx = -rx
		apply_force(rx, y * ONE)

	func apply_grav():
		if not grounded and vy < max_fall_speed:
			apply_force(0, gravity)

	func with_friction(v, limit, factor):
		var a = v if v >= 0 else -v
		var b = (a * ONE) / limit
		var c = (b * factor) >> 16
		if v > 0:
			return v - c
		if v < 0:
			return v + c
		return v

	func apply_fric():
		if grounded:
			vx = with_friction(vx, max_ground_speed, ground_friction)
		else:
			vx = with_friction(vx, max_air_speed, air_friction)

	func apply_forces():
		vx += fx
		vy += fy
		if grounded:
			if abs(vx) > max_ground_speed:
				vx = max_ground_speed if vx > 0 else -max_ground_speed
		else:
			if abs(vx) > max_air_speed:
				vx = max_air_speed if vx > 0 else -max_air_speed
			if vy > max_fall_speed:
				vy = max_fall_speed
		px += vx
		py += vy
		if py >= 0:
			py = 0
		grounded = py >= 0
		if grounded and vy > 0:
			vy = 0
		fx = 0
		fy = 0

	static func rounded(raw):
		var down = raw & ~65535
		if (raw & 32768) == 0 or ((raw & 65535) == 32768 and raw < 0):
			return down
		return down + ONE

	static func text(raw):
		var negative = raw < 0
		var mag = -raw if negative else raw
		var whole = mag >> 16
		var rem = mag & 65535
		var digits = [0, 0, 0, 0, 0]
		var kept = 0
		var t = 0
		for k in range(1, 6):
			rem *= 10
			digits[k - 1] = rem >> 16
			rem &= 65535
			kept = k
			var near = (65536 - rem) & 65535
			if rem < 10 or near < 10:
				break
			t = (t * 10) % 65536 + (5 if k == 1 else 0)
			if rem < t or near < t:
				break
		if rem > 32768 or (rem == 32768 and (digits[kept - 1] & 1) != 0):
			while kept > 0 and digits[kept - 1] == 9:
				kept -= 1
			if kept > 0:
				digits[kept - 1] += 1
			else:
				whole += 1
		else:
			while kept > 0 and digits[kept - 1] == 0:
				kept -= 1
		var s = "-" + str(whole) if negative else str(whole)
		if kept > 0:
			s += "."
			for i in range(kept):
				s += str(digits[i])
		return s

	func get_data():
		var rx = rounded(px)
		var ry = rounded(py)
		return {
			"object_data":
			{
				"position_float": Vector2(rx / 65536.0, ry / 65536.0),
				"position_x": rx >> 16,
				"position_y": ry >> 16,
				"vel_x": text(vx),
				"vel_y": text(vy),
				"facing": facing,
				"grounded": grounded,
			}
		}


func _idle(_delta):
	if not finished:
		printerr("FAIL: the benchmark did not finish")
		quit(1)
	return false


func result(group, name, qx, reference):
	print("RESULT|%s|%s|%s|%s" % [group, name, str(qx), str(reference)])


func median(values):
	var sorted = values.duplicate()
	sorted.sort()
	return sorted[sorted.size() / 2]


# ---- the timed loops: one function per call, all of the same shape ----


func loop_empty(_o, n):
	var t0 = OS.get_ticks_usec()
	for _i in range(n):
		pass
	return OS.get_ticks_usec() - t0


func loop_is_grounded(o, n):
	var t0 = OS.get_ticks_usec()
	for _i in range(n):
		o.is_grounded()
	return OS.get_ticks_usec() - t0


func loop_apply_force(o, n):
	var t0 = OS.get_ticks_usec()
	for _i in range(n):
		o.apply_force(3, -2)
	return OS.get_ticks_usec() - t0


func loop_apply_force_str(o, n):
	var t0 = OS.get_ticks_usec()
	for _i in range(n):
		o.apply_force_str("3", "-2")
	return OS.get_ticks_usec() - t0


func loop_apply_forces(o, n):
	var t0 = OS.get_ticks_usec()
	for _i in range(n):
		o.apply_forces()
	return OS.get_ticks_usec() - t0


func loop_get_data(o, n):
	var t0 = OS.get_ticks_usec()
	for _i in range(n):
		o.get_data()
	return OS.get_ticks_usec() - t0


func loop_add(o, n):
	var t0 = OS.get_ticks_usec()
	for _i in range(n):
		o.add("1.5", "2.25")
	return OS.get_ticks_usec() - t0


func loop_vec_len(o, n):
	var t0 = OS.get_ticks_usec()
	for _i in range(n):
		o.vec_len("3", "4")
	return OS.get_ticks_usec() - t0


func loop_angle_to_vec(o, n):
	var t0 = OS.get_ticks_usec()
	for _i in range(n):
		o.angle_to_vec("0.5")
	return OS.get_ticks_usec() - t0


# Nanoseconds per call of the loop `name` on qx and on reference, net of the
# empty loop, as medians over ROUNDS interleaved rounds.
func pair(name, qx, reference, empty_ns):
	var qx_times = []
	var reference_times = []
	for _r in range(ROUNDS):
		qx_times.append(call(name, qx, CALLS) * 1000.0 / CALLS - empty_ns)
		reference_times.append(call(name, reference, CALLS) * 1000.0 / CALLS - empty_ns)
	return [median(qx_times), median(reference_times)]


func calls():
	var empty = []
	for _r in range(ROUNDS):
		empty.append(loop_empty(null, CALLS) * 1000.0 / CALLS)
	var empty_ns = median(empty)
	result("engine", "empty loop (per iteration)", empty_ns, empty_ns)

	var m = FixedMath.new()
	var gm = GdMath.new()
	# A fresh object for each row: a grounded object at rest, on which
	# apply_forces keeps it at rest and every round does the same work.
	for row in [
		["is_grounded", "loop_is_grounded", QxObject.new(), GdObject.new()],
		["apply_force(3, -2)", "loop_apply_force", QxObject.new(), GdObject.new()],
		["apply_force_str(\"3\", \"-2\")", "loop_apply_force_str", QxObject.new(), GdObject.new()],
		["apply_forces", "loop_apply_forces", QxObject.new(), GdObject.new()],
		["get_data (GDScript call)", "loop_get_data", QxObject.new(), GdObject.new()],
		["get_data (GDScript dictionary)", "loop_get_data", QxObject.new(), GdDictionary.new()],
		["FixedMath add(\"1.5\", \"2.25\")", "loop_add", m, gm],
		["FixedMath vec_len(\"3\", \"4\")", "loop_vec_len", m, gm],
		["FixedMath angle_to_vec(\"0.5\")", "loop_angle_to_vec", m, gm],
	]:
		var r = pair(row[1], row[2], row[3], empty_ns)
		result("engine", row[0], r[0], r[1])


# ---- the game-shaped run ----


func setup_body(b, i):
	b.set_gravity("0.5")
	b.set_max_fall_speed("12")
	b.set_air_friction("0.1")
	b.set_max_air_speed("6")
	b.set_ground_friction("0.25")
	b.set_max_ground_speed("4")
	b.set_position(i, -50 - (i % 200))
	b.set_grounded(false)
	b.set_facing(1 if i % 2 == 0 else -1)


func setup_gd_body(b, i):
	b.gravity = 32768
	b.max_fall_speed = 12 * 65536
	b.air_friction = 6554  # the raw value "0.1" parses to
	b.max_air_speed = 6 * 65536
	b.ground_friction = 16384
	b.max_ground_speed = 4 * 65536
	b.px = i * 65536
	b.py = (-50 - (i % 200)) * 65536
	b.grounded = false
	b.facing = 1 if i % 2 == 0 else -1


func run_game(bodies):
	var t0 = OS.get_ticks_usec()
	for _s in range(GAME_STEPS):
		for b in bodies:
			b.apply_grav()
			b.apply_force_relative(1, 0)
			b.apply_fric()
			b.apply_forces()
			b.get_data()
	return OS.get_ticks_usec() - t0


func game():
	var qx_times = []
	var gd_times = []
	var same = true
	for _r in range(GAME_ROUNDS):
		var qx_bodies = []
		var gd_bodies = []
		for i in range(GAME_OBJECTS):
			var q = QxObject.new()
			setup_body(q, i)
			qx_bodies.append(q)
			var g = GdBody.new()
			setup_gd_body(g, i)
			gd_bodies.append(g)
		qx_times.append(run_game(qx_bodies) / 1000.0)
		gd_times.append(run_game(gd_bodies) / 1000.0)
		# The GDScript rendering must compute the same thing.
		for i in range(GAME_OBJECTS):
			if str(qx_bodies[i].get_data()) != str(gd_bodies[i].get_data()):
				if same:
					printerr("game run differs at object ", i, ": ", qx_bodies[i].get_data(),
						" against ", gd_bodies[i].get_data())
				same = false
	result("game", "%d objects x %d steps (ms)" % [GAME_OBJECTS, GAME_STEPS],
		median(qx_times), median(gd_times))
	return same


# ---- memory of live instances ----


func rss_bytes():
	var f = File.new()
	if f.open("/proc/self/status", File.READ) != OK:
		return 0
	# Files under /proc have no length: read them line by line.
	var bytes = 0
	while not f.eof_reached():
		var line = f.get_line()
		if line.begins_with("VmRSS:"):
			bytes = int(line.split(":")[1].strip_edges().split(" ")[0]) * 1024
			break
	f.close()
	return bytes


# Bytes per live instance of `script`: [engine static memory, resident
# size]. The instances are kept alive in `keep`, so that the next count
# starts on fresh pages rather than on memory this one gave back.
func live(script, keep):
	var static_before = OS.get_static_memory_usage()
	var rss_before = rss_bytes()
	for _i in range(LIVE_INSTANCES):
		keep.append(script.new())
	var static_after = OS.get_static_memory_usage()
	var rss_after = rss_bytes()
	return [
		float(static_after - static_before) / LIVE_INSTANCES,
		float(rss_after - rss_before) / LIVE_INSTANCES,
	]


# Runs first, before the other parts have grown and given back the heap;
# its figures are printed last.
func memory():
	var keep_qx = []
	var keep_gd = []
	var q = live(QxObject, keep_qx)
	var g = live(GdObject, keep_gd)
	keep_qx.clear()
	keep_gd.clear()
	# Release builds of the engine keep no count of its static memory: they
	# report 0 for it, which is no figure of what an instance takes.
	var static_q = q[0]
	var static_g = g[0]
	if OS.get_static_memory_usage() == 0:
		static_q = NOT_COUNTED
		static_g = NOT_COUNTED
	return [
		["memory", "engine static memory per live instance (bytes)", static_q, static_g],
		["memory", "resident size per live instance (bytes)", q[1], g[1]],
	]


func _init():
	if OS.get_environment("QX_BENCH_QUICK") != "":
		CALLS = 50000
		ROUNDS = 3
		GAME_ROUNDS = 1
	QxObject = load("res://addons/qx/QxObject.gdns")
	FixedMath = load("res://addons/qx/FixedMath.gdns")
	if QxObject == null or FixedMath == null:
		printerr("FAIL: the library's classes do not load")
		quit(1)
		return
	var memory_rows = memory()
	calls()
	var same = game()
	for row in memory_rows:
		result(row[0], row[1], row[2], row[3])
	finished = true
	quit(0 if same else 1)
