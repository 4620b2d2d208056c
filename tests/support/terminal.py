#!/usr/bin/env python3
"""Runs a program on a pseudo-terminal: its standard output and standard
error are the terminal (or, with --stderr FILE, standard error goes to
FILE), its standard input is this script's. Writes the bytes the terminal
received to RAW and, with --screen SCREEN, the screen they leave, one line
of text a line: a small emulation of a terminal of unbounded width, where
a carriage return goes back to the line's start, a line feed down to the
next line's, ESC [ K clears to the line's end, other escape sequences do
nothing and every other character overwrites the cell under the cursor.
Exits with the program's status (128 + the signal).

Usage: terminal.py [--stderr FILE] [--screen SCREEN] RAW PROGRAM [ARGUMENTS...]
"""
import argparse
import os
import pty
import re
import subprocess
import sys


def screen_of(raw):
    lines = [[]]
    row = col = 0
    text = raw.decode("utf-8", errors="replace")
    at = 0
    while at < len(text):
        c = text[at]
        at += 1
        if c == "\r":
            col = 0
        elif c == "\n":
            row += 1
            col = 0
            while len(lines) <= row:
                lines.append([])
        elif c == "\x1b":
            sequence = re.match(r"\[[0-9;?]*[@-~]", text[at:])
            if sequence:
                at += sequence.end()
                if sequence.group().endswith("K"):
                    del lines[row][col:]
        else:
            line = lines[row]
            while len(line) < col:
                line.append(" ")
            if col < len(line):
                line[col] = c
            else:
                line.append(c)
            col += 1
    return ["".join(line).rstrip(" ") for line in lines]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stderr")
    parser.add_argument("--screen")
    parser.add_argument("raw")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()

    controller, terminal = pty.openpty()
    error = open(options.stderr, "wb") if options.stderr else terminal
    child = subprocess.Popen(options.command, stdout=terminal, stderr=error,
                             close_fds=True)
    os.close(terminal)
    raw = bytearray()
    while True:
        try:
            chunk = os.read(controller, 65536)
        except OSError:  # EIO: every writer has closed the terminal
            break
        if not chunk:
            break
        raw += chunk
    status = child.wait()
    os.close(controller)
    with open(options.raw, "wb") as out:
        out.write(raw)
    if options.screen:
        with open(options.screen, "w", encoding="utf-8") as out:
            out.write("\n".join(screen_of(bytes(raw))) + "\n")
    sys.exit(128 - status if status < 0 else status)


main()
