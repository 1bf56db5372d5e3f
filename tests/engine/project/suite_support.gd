# What the engine suites share: a suite script starts with
#
#   extends "res://suite_support.gd"
#
# and so is a SceneTree with these members. run_suite.sh copies this folder,
# so the script is there next to the suite (res://suite.gd).
#
# It gives the watchdog that ends a run whose _init stopped early, the
# counting check, and the reading back of the suite's own standard error
# (run_suite.sh sends it to a file) as entries of the engine log
# (engine_log.gd: the engine's prints as records of kind, function,
# description, file and line, whatever the engine's layout; every other line
# as plain text), with the comparisons of what a case wrote there, the calls
# on another thread with the check of a refused access, and the comparison
# and display of values with their engine types.
#
# A suite that reads its standard error back calls begin() first and, when it
# gives false, returns; every suite ends with finish().
extends SceneTree

const EngineLog = preload("res://engine_log.gd")

const GUARD = "a method call failed; its failure report went to the standard error stream"
const REFUSAL_HINT = "see the binding layer's notes on per-instance data (instance cells) for more information"
const WRONG_THREAD = "Method call failed with error: accessing from the wrong thread, expected "
const UNWRAP = "called `Result::unwrap()` on an `Err` value: "

var finished = false
var failures = 0
var log_pos = 0
var log_ok = true

# Shared with the calls made on another thread.
var thread_target = null
var thread_method = ""
var thread_args = []


func _idle(_delta):
	# A script error inside _init stops it before quit(): end the run here.
	if not finished:
		printerr("FAIL: the suite did not finish")
		quit(1)
	return false


# Skips what standard error holds so far. False, and the run ends failed,
# when standard error cannot be read back.
func begin():
	logged()
	if not log_ok:
		printerr("FAIL: standard error cannot be read back; run the suite through run_suite.sh")
		finished = true
		quit(1)
		return false
	return true


# The closing marker; the run's status is whether a check failed.
func finish():
	note("-- done, failures: %d" % failures)
	finished = true
	quit(0 if failures == 0 else 1)


# ---- standard error, read back --------------------------------------------

# The entries written to standard error since the last read.
func logged():
	var f = File.new()
	if f.open("/proc/self/fd/2", File.READ) != OK:
		log_ok = false
		return []
	var n = f.get_len()
	f.seek(log_pos)
	var text = f.get_buffer(n - log_pos).get_string_from_utf8()
	f.close()
	log_pos = n
	return EngineLog.entries(text)


# A marker that shows in the run's standard error where a section starts;
# never inside a checked block.
func note(text):
	printerr(text)
	logged()


func check(ok, what):
	if not ok:
		failures += 1
		note("FAIL: " + what)
	return ok


# ---- wanted entries -----------------------------------------------------------

# An error print of the library.
static func error_print(function, description, file, line):
	return EngineLog.record("ERROR", function, description, file, line)


static func warning_print(function, description, file, line):
	return EngineLog.record("WARNING", function, description, file, line)


static func plain_line(text):
	return EngineLog.text(text)


# The guard's print at the default site, after a method call's failure report.
static func guard_print():
	return error_print("<unset>", GUARD, "<unset>", 0)


# One wanted entry: the same kind and fields. Of a text field, "~text" occurs
# in the field, ">text" ends it, anything else is the whole field.
func entry_matches(entry, want):
	if not same(entry.keys(), want.keys()):
		return false
	for k in want:
		if not field_matches(entry[k], want[k]):
			return false
	return true


func field_matches(value, want):
	if typeof(want) != TYPE_STRING or typeof(value) != TYPE_STRING:
		return same(value, want)
	if want.begins_with("~"):
		return value.find(want.substr(1, want.length() - 1)) != -1
	if want.begins_with(">"):
		return value.ends_with(want.substr(1, want.length() - 1))
	return value == want


# Entries one per line, for a failure message.
static func shown(entries):
	var lines = []
	for e in entries:
		lines.append(EngineLog.show(e))
	return PoolStringArray(lines).join("\n  ")


# Exactly these entries were written since the last read.
func expect_log(wanted, what):
	var entries = logged()
	var ok = entries.size() == wanted.size()
	if ok:
		for i in range(entries.size()):
			if not entry_matches(entries[i], wanted[i]):
				ok = false
	if not ok:
		failures += 1
		note("FAIL: %s: standard error was\n  %s\nwanted\n  %s" % [what, shown(entries), shown(wanted)])
	return ok


# A failed call: the platform's report with the failure's own message and
# location, then the guard's print at the default site. An empty location
# stands for one inside the library's arithmetic, not fixed for scripts.
func failed(message, location = ""):
	var report = ">' panicked at '%s', %s" % [message, location]
	if location == "":
		report = "~' panicked at '%s', " % message
	return [plain_line(report), guard_print()]


# The error prints of argument faults: one per description, each at the
# method site (its file as the library names it, and line).
func argument_errors(class_label, file, function, descriptions, line):
	if typeof(descriptions) == TYPE_STRING:
		descriptions = [descriptions]
	var wanted = []
	for d in descriptions:
		wanted.append(error_print("%s :: %s" % [class_label, function], d, file, line))
	return wanted


# ---- another thread ---------------------------------------------------------

# The result of target.method(args) called on a thread of its own, boxed.
func call_on_thread(target, method, args):
	thread_target = target
	thread_method = method
	thread_args = args
	var t = Thread.new()
	t.start(self, "_thread_call")
	return t.wait_to_finish()


func _thread_call(_userdata):
	# A nil result cannot be told from a missing one: box it.
	return [thread_target.callv(thread_method, thread_args)]


# The prints of a refused access at file:line.
func refused_at(file, line):
	return [error_print("<unset>", "~" + WRONG_THREAD, file, line),
		error_print("<unset>", REFUSAL_HINT, file, line)]


# A refused access: exactly the two prints with the refusal site, the first
# naming the creating thread and the calling thread, which differ.
func expect_refused_at(file, line, what):
	var entries = logged()
	var ok = entries.size() == 2
	if ok:
		var want = refused_at(file, line)
		for i in range(2):
			ok = ok and entry_matches(entries[i], want[i])
	if ok:
		var description = entries[0]["description"]
		var ids = description.substr(WRONG_THREAD.length(), description.length()).split(" found ")
		ok = description.begins_with(WRONG_THREAD) and ids.size() == 2 and ids[0] != "" and ids[1] != "" \
			and ids[0] != ids[1]
	check(ok, "%s: two refusal prints naming two threads; standard error was\n  %s" % [what, shown(entries)])


# ---- values ---------------------------------------------------------------

# Equal values of equal engine types; dictionaries and arrays by content,
# dictionary keys in order.
func same(a, b):
	if typeof(a) != typeof(b):
		return false
	if typeof(a) == TYPE_DICTIONARY:
		if not same(a.keys(), b.keys()):
			return false
		for k in a:
			if not same(a[k], b[k]):
				return false
		return true
	if typeof(a) == TYPE_ARRAY:
		if a.size() != b.size():
			return false
		for i in range(a.size()):
			if not same(a[i], b[i]):
				return false
		return true
	return a == b


# A value with its engine type, also inside a dictionary.
func show(v):
	if typeof(v) == TYPE_DICTIONARY:
		var fields = []
		for k in v:
			fields.append("%s: %s" % [k, show(v[k])])
		return "{%s}" % PoolStringArray(fields).join(", ")
	return "%s(type %d)" % [str(v), typeof(v)]
