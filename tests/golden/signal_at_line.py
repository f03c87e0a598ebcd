#!/usr/bin/env python3
"""Runs a program and sends it a signal at a fixed place of its standard output.

    signal_at_line.py LINE SIGNAL STDOUT_FILE -- PROGRAM ARGS...

The program writes its log to standard output one line per write. Here that
is a pipe that holds one packet: the program's next line waits in it until it
is read, and the line after that blocks the program inside its write. Lines
are read one at a time until LINE has been read; then the program is let run
until the thread that writes the log is held in the write to standard output
(seen in /proc), which is the write of the second line after LINE, and the signal is
sent. Every run is held at the same place, so the program meets the signal at
the same place too. The rest of the output is then read freely.

Standard error is inherited (the caller sends it to a file). Writes what was
read to STDOUT_FILE and ends with the program's exit code, 128 + N when a
signal N ended it, as a shell reports it; 70 when LINE never came.
"""
import fcntl
import os
import select
import signal
import subprocess
import sys
import time


def held_in_stdout_write(pid):
    """Whether one of the program's threads is blocked writing to a pipe on fd 1."""
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return False
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/syscall") as f:
                words = f.read().split()
        except OSError:
            continue
        # x86_64 and aarch64 numbers of write(2); its first argument is the fd.
        if len(words) < 2 or words[0] not in ("1", "64") or words[1] != "0x1":
            continue
        try:
            with open(f"/proc/{pid}/task/{task}/wchan") as f:
                wchan = f.read()
        except OSError:
            return True
        if wchan in ("", "0") or "pipe_write" in wchan:
            return True
    return False


def main():
    if len(sys.argv) < 6 or sys.argv[4] != "--":
        sys.stderr.write(__doc__)
        return 64
    target, signame, out_file = sys.argv[1:4]
    command = sys.argv[5:]
    signum = getattr(signal, signame)
    wanted = target.encode() + b"\n"

    # A pipe in packet mode (one write, one packet) of one page: one packet.
    read_end, write_end = os.pipe2(os.O_DIRECT | os.O_CLOEXEC)
    fcntl.fcntl(write_end, fcntl.F_SETPIPE_SZ, 4096)
    program = subprocess.Popen(command, stdout=write_end)
    os.close(write_end)

    out = bytearray()
    sent = False
    seen = False
    deadline = time.monotonic() + 120
    while True:
        if seen and not sent:
            if held_in_stdout_write(program.pid):
                program.send_signal(signum)
                sent = True
            elif program.poll() is not None or time.monotonic() > deadline:
                break
            else:
                time.sleep(0.002)
                continue
        ready, _, _ = select.select([read_end], [], [], 0.05)
        if not ready:
            if program.poll() is not None and not select.select([read_end], [], [], 0)[0]:
                break
            if time.monotonic() > deadline:
                break
            continue
        packet = os.read(read_end, 65536)
        if not packet:
            break
        out += packet
        if not seen and (out == wanted or out.endswith(b"\n" + wanted)):
            seen = True
    if program.poll() is None:
        program.kill()
    os.close(read_end)
    code = program.wait()
    with open(out_file, "wb") as f:
        f.write(out)
    if not sent:
        sys.stderr.write("signal_at_line: the line never came; no signal was sent\n")
        return 70
    return 128 - code if code < 0 else code


if __name__ == "__main__":
    sys.exit(main())
