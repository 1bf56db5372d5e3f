# Drives a few QxObject bodies step by step and prints their snapshots.
# Run headless: godot3-server --path <project> -s main.gd
extends SceneTree

var QxObjectClass = load("res://addons/qx/QxObject.gdns")


func make_body():
	return QxObjectClass.new()


func facing_name(body):
	return body.get_facing().keys()[0]


func show(label, step, body):
	var d = body.get_data()["object_data"]
	print("%-8s step %2d  position (%d, %d)  velocity (%s, %s)  facing %-5s  %s" % [
		label, step, d["position_x"], d["position_y"], d["vel_x"], d["vel_y"],
		facing_name(body), "grounded" if d["grounded"] else "in the air"])


# A body dropped from 40 units up falls under gravity, limited to 8 per step,
# until it lands.
func fall():
	var body = make_body()
	body.set_gravity("1.5")
	body.set_max_fall_speed("8")
	body.set_position(0, -40)
	body.set_grounded(false)
	show("fall", 0, body)
	for step in range(1, 13):
		body.apply_grav()
		body.apply_forces()
		show("fall", step, body)
		if body.is_grounded():
			break


# A jump: one upward push on the ground, then gravity brings it back down
# while it drifts sideways at the air speed limit.
func jump():
	var body = make_body()
	body.set_gravity("2")
	body.set_max_fall_speed("10")
	body.set_max_ground_speed("3")
	body.set_max_air_speed("3")
	body.apply_force(5, -12)
	show("jump", 0, body)
	for step in range(1, 16):
		body.apply_grav()
		body.apply_forces()
		show("jump", step, body)
		if body.is_grounded():
			break


# A slide on the ground: friction takes away a share of the speed each step.
func friction():
	var body = make_body()
	body.set_max_ground_speed("8")
	body.set_ground_friction("2")
	body.set_vel("6", "0")
	show("friction", 0, body)
	for step in range(1, 9):
		body.apply_fric()
		body.apply_forces()
		show("friction", step, body)


# A hit pushes the body back: each step moves it by the pushback, which then
# decays by 0.55 until it is spent.
func pushback():
	var body = make_body()
	body.add_pushback("3")
	show("pushback", 0, body)
	for step in range(1, 8):
		body.apply_pushback(-1)
		show("pushback", step, body)


# Relative forces and moves follow the facing: the same "forward" call goes
# right, then left once the body turns round.
func facing():
	var body = make_body()
	body.set_max_ground_speed("4")
	show("facing", 0, body)
	body.apply_force_relative(3, 0)
	body.apply_forces()
	body.move_directly_relative(2, 0)
	show("facing", 1, body)
	body.set_facing(-1)
	body.reset_momentum()
	body.apply_force_relative(3, 0)
	body.apply_forces()
	body.move_directly_relative(2, 0)
	show("facing", 2, body)
	var copy = make_body()
	body.id = 7
	body.copy_to(copy)
	show("copy", 2, copy)
	print("copy id %d" % copy.id)


func _init():
	if QxObjectClass == null or QxObjectClass.new() == null:
		printerr("QxObject is not available: are addons/qx and its bin/libqx.so in place?")
		quit(1)
		return
	fall()
	jump()
	friction()
	pushback()
	facing()
	quit(0)
