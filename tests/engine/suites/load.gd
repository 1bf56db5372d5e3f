# The library loads into the engine, warns about the engine version exactly
# when its own rule says so, registers both classes based on Reference, and
# its instances can be made, called and freed. One argument fault and one
# failing call show their prints in the engine log.
#
# The watchdog, check, the reading back of standard error and finish come
# from project/suite_support.gd.
extends "res://suite_support.gd"


# The version warning of this engine: the library warns unless the engine is
# 3.5 with patch 1 or later, naming the engine's version text. It prints it
# when it is loaded, which is at the first load of one of its .gdns files.
func version_warning():
	var info = Engine.get_version_info()
	if info["major"] == 3 and info["minor"] == 5 and info["patch"] >= 1:
		return []
	var description = PoolStringArray([
		"This library works only with Godot versions from 3.5.1 up to, but not including, 3.6; detected version %s." % info["string"],
		"Such version mismatches may lead to subtle faults, undefined behaviour or crashes at run time.",
		"To use another engine version, build the library against that version's API description and test it there.",
	]).join("\n")
	return [warning_print("<unset>", description, "src\\lib", 16)]


func _init():
	if not begin():
		return
	var qx_object = load("res://addons/qx/QxObject.gdns")
	var fixed_math = load("res://addons/qx/FixedMath.gdns")
	check(qx_object != null, "QxObject.gdns loads")
	check(fixed_math != null, "FixedMath.gdns loads")
	expect_log(version_warning(), "the library's start-up on %s" % Engine.get_version_info()["string"])

	for script in [qx_object, fixed_math]:
		check(script.get_instance_base_type() == "Reference",
			"%s is based on Reference" % script.get_class_name())
	check(qx_object.get_class_name() == "QxObject", "the class name QxObject")
	check(fixed_math.get_class_name() == "FixedMath", "the class name FixedMath")

	var o = qx_object.new()
	var f = fixed_math.new()
	check(o is Reference and f is Reference, "instances are References")
	check(o.get_script() == qx_object, "the instance runs QxObject")
	check(o.id == 1, "a new object's id is 1")
	check(o.is_grounded() == true, "a new object is grounded")
	check(o.get_x_vel_int() == 0, "a new object does not move")
	check(typeof(o.get_data()) == TYPE_DICTIONARY, "get_data gives a dictionary")
	check(f.add("1.5", "2") == "3.5", "FixedMath.add gives decimal text")
	expect_log([], "making and calling instances")

	note("-- an argument fault")
	check(o.apply_force() == null, "a call with argument faults returns nil")
	expect_log(argument_errors("QxObject", "src\\char", "apply_force",
		["missing non-optional parameter `x` (#0)", "missing non-optional parameter `y` (#0)"], 139),
		"apply_force()")
	note("-- a failing call")
	check(o.set_facing(2) == null, "a failing call returns nil")
	expect_log(failed("invalid facing direction", "src\\obj:87:18"), "set_facing(2)")
	check(o.get_facing().has("Right"), "a failing call keeps the state")
	note("-- the object is still usable")
	check(o.apply_force(3, -2) == null, "apply_force runs after a failure")

	var watched_object = weakref(o)
	var watched_math = weakref(f)
	o = null
	f = null
	check(watched_object.get_ref() == null, "a QxObject is freed with its last reference")
	check(watched_math.get_ref() == null, "a FixedMath is freed with its last reference")
	expect_log([], "the end")

	finish()
