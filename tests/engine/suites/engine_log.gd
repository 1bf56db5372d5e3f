# The reader of the engine log (project/engine_log.gd) on small captured
# texts: each row lists the texts of one print as the engines lay it out (3.2,
# 3.4 and later, the latter also with the terminal's colour codes), every one
# of which must give exactly the row's entries. So both layouts give the same
# record, and the other suites' checks hold on either engine.
#
# The watchdog, check and finish come from project/suite_support.gd.
extends "res://suite_support.gd"

const ESC = "\u001b"

const ARGUMENT_FAULT = "missing non-optional parameter `x` (#0)"
const WRONG_THREAD_SEEN = WRONG_THREAD + "ThreadId(1) found ThreadId(2)"
const VERSION_WARNING = ("This library works only with Godot versions from 3.5.1 up to, but not including, 3.6; detected version 3.2.3-stable (custom_build).\n"
	+ "Such version mismatches may lead to subtle faults, undefined behaviour or crashes at run time.\n"
	+ "To use another engine version, build the library against that version's API description and test it there.")
const REPORT = "thread '<unnamed>' panicked at 'invalid facing direction', src\\obj:87:18"


# The 3.4+ terminal's colours around a print's two lines.
func coloured(kind_colour, head, description, site):
	return "%s[1;%sm%s%s[0;9%sm %s\n%s[0;90m%s%s[0m\n" % [ESC, kind_colour, head, ESC, kind_colour, description,
		ESC, site, ESC]


func rows():
	return [
		["an error print", [error_print("QxObject :: apply_force", ARGUMENT_FAULT, "src\\char", 139)], [
			"ERROR: QxObject :: apply_force: %s\n   At: src\\char:139.\n" % ARGUMENT_FAULT,
			"ERROR: %s\n   at: QxObject :: apply_force (src\\char:139)\n" % ARGUMENT_FAULT,
			coloured("31", "ERROR:", ARGUMENT_FAULT, "   at: QxObject :: apply_force (src\\char:139)"),
		]],
		["a description with \": \" of its own", [error_print("<unset>", WRONG_THREAD_SEEN, "src\\utils", 50)], [
			"ERROR: <unset>: %s\n   At: src\\utils:50.\n" % WRONG_THREAD_SEEN,
			"ERROR: %s\n   at: <unset> (src\\utils:50)\n" % WRONG_THREAD_SEEN,
		]],
		["a warning over three lines", [warning_print("<unset>", VERSION_WARNING, "src\\lib", 16)], [
			"WARNING: <unset>: %s\n   At: src\\lib:16.\n" % VERSION_WARNING,
			"WARNING: %s\n     at: <unset> (src\\lib:16)\n" % VERSION_WARNING,
			coloured("33", "WARNING:", VERSION_WARNING, "     at: <unset> (src\\lib:16)"),
		]],
		["plain lines around a failure report and its guard", [plain_line("-- a failing call"), plain_line(REPORT),
			guard_print(), plain_line("-- done, failures: 0")], [
			"-- a failing call\n%s\nERROR: <unset>: %s\n   At: <unset>:0.\n-- done, failures: 0\n" % [REPORT, GUARD],
			"-- a failing call\n%s\nERROR: %s\n   at: <unset> (<unset>:0)\n-- done, failures: 0\n" % [REPORT, GUARD],
		]],
		["a print without a site line is plain text", [plain_line("ERROR: no site"), plain_line("-- next"),
			guard_print()], [
			"ERROR: no site\n-- next\nERROR: <unset>: %s\n   At: <unset>:0.\n" % GUARD,
			"ERROR: no site\n-- next\nERROR: %s\n   at: <unset> (<unset>:0)\n" % GUARD,
		]],
		["empty lines and no final line break", [plain_line("a"), plain_line("b")], ["a\n\nb", "\na\nb\n\n"]],
	]


func _init():
	for row in rows():
		for i in range(row[2].size()):
			var got = EngineLog.entries(row[2][i])
			check(same(got, row[1]), "%s, text %d:\n  %s\nwanted\n  %s" % [row[0], i, shown(got), shown(row[1])])
	finish()
