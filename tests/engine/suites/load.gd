# The library loads into the engine, warns about the engine version,
# registers both classes based on Reference, and its instances can be made,
# called and freed. One argument fault and one failing call show their
# engine log lines (load.expected).
#
# The watchdog, check and finish come from project/suite_support.gd.
extends "res://suite_support.gd"


func _init():
	var qx_object = load("res://addons/qx/QxObject.gdns")
	var fixed_math = load("res://addons/qx/FixedMath.gdns")
	check(qx_object != null, "QxObject.gdns loads")
	check(fixed_math != null, "FixedMath.gdns loads")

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

	printerr("-- an argument fault")
	check(o.apply_force() == null, "a call with argument faults returns nil")
	printerr("-- a failing call")
	check(o.set_facing(2) == null, "a failing call returns nil")
	check(o.get_facing().has("Right"), "a failing call keeps the state")
	printerr("-- the object is still usable")
	check(o.apply_force(3, -2) == null, "apply_force runs after a failure")

	var watched_object = weakref(o)
	var watched_math = weakref(f)
	o = null
	f = null
	check(watched_object.get_ref() == null, "a QxObject is freed with its last reference")
	check(watched_math.get_ref() == null, "a FixedMath is freed with its last reference")

	finish()
