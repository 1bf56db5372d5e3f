# The reader of the engine log: turns text captured from the engine's
# standard error into entries, so that nothing else has to know how an engine
# lays out its error and warning prints.
#
# An engine print (godot_print_error, godot_print_warning) becomes a record
#
#   {"kind": "ERROR" or "WARNING", "function": ..., "description": ...,
#    "file": ..., "line": <int>}
#
# and every other line (a suite's printerr markers, the library's failure
# reports "thread '...' panicked at '...', file:line:col") a plain entry
#
#   {"kind": "TEXT", "text": ...}
#
# The two layouts of the 3.x engines give the same record:
#
#   3.2:   ERROR: <function>: <description>
#             At: <file>:<line>.
#   3.4+:  ERROR: <description>
#             at: <function> (<file>:<line>)
#
# (a 3.4+ warning indents its "at:" line by five spaces). A description may
# span lines: the lines between the first and the site line are its own.
# ANSI colour codes, which the 3.4+ terminal logger adds, are removed first.
# Empty lines outside a record carry nothing and are left out.
#
# The reader uses no RegEx: Debian's 3.2.3 engine prints an error of its own
# (free_static, core/os/memory.cpp) on every RegEx search, which would land in
# the very log being read.
extends Reference

const TEXT = "TEXT"
const KINDS = ["ERROR", "WARNING"]
const DIGITS = "0123456789"


static func record(kind, function, description, file, line):
	return {"kind": kind, "function": function, "description": description, "file": file, "line": line}


static func text(line):
	return {"kind": TEXT, "text": line}


# The entries of captured standard error text, in order.
static func entries(captured):
	var lines = without_colours(captured).split("\n")
	# The text ends with a line break: no line after it.
	if lines.size() > 0 and lines[lines.size() - 1] == "":
		lines.remove(lines.size() - 1)
	var result = []
	var i = 0
	while i < lines.size():
		var found = read_record(lines, i)
		if found.empty():
			if lines[i] != "":
				result.append(text(lines[i]))
			i += 1
		else:
			result.append(found["record"])
			i = found["next"]
	return result


# The text without ANSI control sequences (ESC "[", digits and ";", a letter).
static func without_colours(captured):
	var start = char(27) + "["
	var parts = []
	var from = 0
	var at = captured.find(start)
	while at != -1:
		parts.append(captured.substr(from, at - from))
		var end = at + start.length()
		while end < captured.length() and (DIGITS + ";").find(captured[end]) != -1:
			end += 1
		from = end + 1
		at = captured.find(start, from)
	parts.append(captured.substr(from, captured.length() - from))
	return PoolStringArray(parts).join("")


# The record whose first line is lines[start], with the index after it; empty
# when that line starts no record: no kind, or no site line before the next
# print or the end.
static func read_record(lines, start):
	var kind = kind_of(lines[start])
	if kind == "":
		return {}
	var first = lines[start].substr(kind.length() + 2, lines[start].length())
	var rest = []
	for i in range(start + 1, lines.size()):
		var found = closed_by(lines[i], kind, first, rest)
		if not found.empty():
			return {"record": found, "next": i + 1}
		if kind_of(lines[i]) != "":
			return {}
		rest.append(lines[i])
	return {}


# The record that `line` ends when it is the site line of either layout, the
# print having begun with `first` (after its kind) and the lines `rest`; else
# empty.
static func closed_by(line, kind, first, rest):
	var site = site_3_4(line)
	if not site.empty():
		return record(kind, site["function"], joined(first, rest), site["file"], site["line"])
	site = site_3_2(line)
	var split = function_end(first)
	if site.empty() or split == -1:
		return {}
	return record(kind, first.left(split), joined(first.substr(split + 2, first.length()), rest),
		site["file"], site["line"])


# "   at: <function> (<file>:<line>)", indented by any number of spaces.
static func site_3_4(line):
	var body = indented_body(line, "at: ", ")")
	var open = body.rfind(" (")
	if open == -1:
		return {}
	var place = file_and_line(body.substr(open + 2, body.length()))
	if place.empty():
		return {}
	place["function"] = body.left(open)
	return place


# "   At: <file>:<line>.", indented by any number of spaces.
static func site_3_2(line):
	return file_and_line(indented_body(line, "At: ", "."))


# What an indented line holds between `head` and `tail`; "" when it has
# neither.
static func indented_body(line, head, tail):
	var body = line.lstrip(" ")
	if body == line or not body.begins_with(head) or not body.ends_with(tail):
		return ""
	return body.substr(head.length(), body.length() - head.length() - tail.length())


# {"file", "line"} of "<file>:<line>", the line all digits; empty otherwise.
static func file_and_line(place):
	var colon = place.rfind(":")
	if colon == -1:
		return {}
	var number = place.substr(colon + 1, place.length())
	if number == "":
		return {}
	for c in number:
		if DIGITS.find(c) == -1:
			return {}
	return {"file": place.left(colon), "line": int(number)}


static func joined(first, rest):
	return PoolStringArray([first] + rest).join("\n")


# "ERROR" or "WARNING" when the line starts a print of that kind, else "".
static func kind_of(line):
	for kind in KINDS:
		if line.begins_with(kind + ": "):
			return kind
	return ""


# Where the function of a 3.2 first line ends: at the first ": " that does
# not close a "::" (the library's functions read "QxObject :: apply_force",
# and descriptions hold ": " of their own). -1 when there is none.
static func function_end(first):
	var at = first.find(": ")
	while at != -1:
		if at == 0 or first[at - 1] != ":":
			return at
		at = first.find(": ", at + 1)
	return -1


# An entry as one line of text for a failure message.
static func show(entry):
	if entry["kind"] == TEXT:
		return entry["text"]
	return "%s in %s at %s:%s: %s" % [entry["kind"], str(entry["function"]), str(entry["file"]),
		str(entry["line"]), str(entry["description"]).replace("\n", "\\n")]
