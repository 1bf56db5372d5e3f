#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into tests/fuzz/corpus/<target>/.

The seeds are small: the fuzzers grow their own corpus in a scratch folder at
every run and keep the repository's as read-only seeds. Run this again after
changing an input format.
"""
import hashlib
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))

PARSE = [
    "0", "1", "-1", "0.1", "0.2", "0.00001", "0.000007", "0.999993", "3.14159",
    "00012.50000", ".5", "5.", "-.5", "+5", "-0", "-0.0", "000",
    "0.00002288818359375", "0.00002288818359374", "0.000022888183593751",
    "0.0000228881", "0.8360519", "-140737488355328", "140737488355328",
    "281474976710656", "140737488355327.999993", "-140737488355327.999993",
    "-140737488355328.000007", "-140737488355328.000008", "10.1", "0.99998",
    "", "-", ".", "+", "-.", "1..2", "1.2.x", "x..", "1e5", "0x10", "+-5",
    "5-", "1,5", " 1", "1 ", "++1", "1" * 70, "0" * 70 + "1",
]

# fixed_math: one byte picks the method (its index modulo 31), then the
# fields separated by '|'.
FIXED_MATH = [
    (0, "1.5|2"), (1, "1|0.00002"), (2, "1|0"), (2, "-140737488355328|-1"), (3, "0.5|0.5"),
    (4, "3|4"), (5, "3|4|10"), (6, "1|2|x"), (7, "1|2|0"), (8, "3|4"), (9, "0|-1"),
    (10, "3.14159"), (11, "1|0|1.5708"), (12, "0|0|3|4"), (13, "90"), (14, "1|2|3|4"),
    (15, "1|2|3|4"), (16, "2.5|-2.5"), (17, "0|10|0|5"), (18, "0|10|0.5"),
    (19, "0|0|2|2"), (19, "1|5|1|9"), (20, "1|2"), (21, "2|1"), (22, "1|1"), (23, "1|1."),
    (24, "0.1|0.10"), (25, "2|47"), (25, "0.5|-1"), (26, "1|2|0.5"),
    (27, "5|0|10|0|100"), (27, "5|3|3|0|1"), (28, "-2.3"), (29, "2147483647.5"),
    (30, "140737488355327.00002"),
]

# call: a run of calls, each [pick, method, argc, arguments...]; see
# make_argument in fuzz_call.cpp for the argument encodings.
NIL = [0]
def text(index):  # one of the fixed texts
    return [7, index]
def small(n):  # a small integer
    return [15, n & 0xFF]
def edge(index):  # an integer at an edge
    return [2, index]
def flag(b):
    return [1, 1 if b else 0]
def obj(index):  # 0, 1 the QxObjects, 2 the FixedMath, 3 a plain object, 4 null
    return [12, index]
def call(pick, method, *args):
    out = [pick, method, len(args)]
    for a in args:
        out += a
    return bytes(out)

CALL = [
    call(0, 15, small(3), small(-2)) + call(0, 12) + call(0, 24),
    call(0, 1, text(3)) + call(0, 21) + call(0, 12) + call(0, 8),
    call(0, 16, small(-1)) + call(0, 18, small(5), small(0)) + call(0, 7),
    call(0, 16, small(2)) + call(0, 7),
    call(0, 0, obj(1)) + call(1, 24),
    call(0, 0, obj(0)) + call(0, 0, obj(2)) + call(0, 0, NIL),
    call(0, 25, edge(6), edge(7)) + call(0, 28, edge(6), edge(6)) + call(0, 24),
    call(0, 11, text(18), text(19)) + call(0, 8),
    call(0, 32, flag(False)) + call(0, 33) + call(0, 34),
    call(0, 15) + call(0, 15, small(1)) + call(0, 15, text(0), [4] + [0] * 8),
    call(0, 15, small(1), small(2), small(3)) + call(0, 15, small(1), small(2), small(3), small(4)),
    call(0, 24, small(1)) + call(0, 1, small(2)) + call(0, 10, [4, 0x40] + [0] * 7),
    call(0, 32, small(1)) + call(0, 15, edge(11), small(-1)),
    call(21, 15, small(3), small(-2)) + call(23, 28, small(1)),
    call(2, 0, text(4), text(0)) + call(2, 2, text(1), text(0)) + call(2, 28, text(5)),
    call(2, 27, small(1), text(0), small(2), text(1), small(3)),
    call(2, 0, text(1)) + call(2, 25, text(0), small(1), small(2)),
    call(2, 19, text(0), text(0), text(1), text(1)) + call(2, 17, text(0), text(1), small(0), small(1)),
    call(2, 10, [14, 1]) + call(2, 10, [14, 0]) + call(2, 10, [6, 0, 20] + list(range(20))),
    call(2, 4, [13, 0], [8, 5]) + call(2, 4, [9], [10]) + call(2, 4, [11, 1], obj(3)),
]

def write(target, items):
    folder = os.path.join(HERE, "corpus", target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for data in items:
        name = hashlib.sha1(data).hexdigest()[:16]
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

write("parse", [t.encode() for t in PARSE])
write("fixed_math", [bytes([62 + i]) + f.encode()
                     for i, f in FIXED_MATH])
write("call", CALL)
