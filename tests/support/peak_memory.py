#!/usr/bin/env python3
"""Runs a program with this script's standard input and error, reads its
standard output through a pipe without keeping it, and reports on standard
output its exit status, the lines it wrote and its peak resident memory in
KiB, one number a line.

Usage: peak_memory.py PROGRAM [ARGUMENTS...]
"""
import resource
import subprocess
import sys

child = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE)
lines = 0
while True:
    chunk = child.stdout.read(1 << 16)
    if not chunk:
        break
    lines += chunk.count(b"\n")
status = child.wait()
print(status)
print(lines)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
