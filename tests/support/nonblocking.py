#!/usr/bin/env python3
"""Runs a program with its standard input a pipe in non-blocking mode, as
another program that set O_NONBLOCK on a shared descriptor leaves it, and
feeds it this script's standard input in small pieces with pauses between,
so that its reads find nothing there at times. With --output its standard
output is such a pipe too, read slowly, so that its writes find the pipe
full at times. The program's output is copied to this script's standard
output; the script exits with the program's status (128 + the signal).

Usage: nonblocking.py [--output] [--piece BYTES] [--pause SECONDS] PROGRAM [ARGUMENTS...]
"""
import argparse
import os
import subprocess
import sys
import threading
import time


def feed(descriptor, data, piece, pause):
    try:
        for at in range(0, len(data), piece):
            os.write(descriptor, data[at:at + piece])
            time.sleep(pause)
    except BrokenPipeError:
        pass  # the program stopped reading; its status says why
    finally:
        os.close(descriptor)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--output", action="store_true")
    parser.add_argument("--piece", type=int, default=16)
    parser.add_argument("--pause", type=float, default=0.005)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    data = sys.stdin.buffer.read()

    read_end, write_end = os.pipe()
    os.set_blocking(read_end, False)
    output = None
    if options.output:
        output, program_output = os.pipe()
        os.set_blocking(program_output, False)
    child = subprocess.Popen(options.command, stdin=read_end,
                             stdout=program_output if options.output else None)
    os.close(read_end)
    feeder = threading.Thread(target=feed,
                              args=(write_end, data, options.piece, options.pause))
    feeder.start()
    if options.output:
        os.close(program_output)
        while True:
            chunk = os.read(output, 4096)
            if not chunk:
                break
            sys.stdout.buffer.write(chunk)
            time.sleep(options.pause)
        os.close(output)
    status = child.wait()
    feeder.join()
    sys.stdout.buffer.flush()
    sys.exit(128 - status if status < 0 else status)


main()
