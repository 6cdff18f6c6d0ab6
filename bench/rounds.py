"""Whole processes measured in interleaved rounds, for the compare scripts: one run
of each program per round, so a busy moment of the machine hits all of them alike,
after three rounds that only warm the caches."""
import os
import statistics
import time

WARM_UP = 3


def measure(cmd):
    """Wall time in ms, CPU time in ms and peak resident memory in MB of one whole
    process. What it prints (hsetroot lists the outputs) is dropped."""
    start = time.perf_counter()
    pid = os.posix_spawnp(cmd[0], cmd, os.environ,
                          file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(" ".join(cmd) + " failed")
    return elapsed, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss / 1024


def run(cmd):
    """Wall time in ms and peak resident memory in MB of one whole process."""
    elapsed, _, peak = measure(cmd)
    return elapsed, peak


def medians(programs, runs):
    """{name: (median ms, median MB)} of `runs` interleaved rounds of `programs`,
    a {name: argument vector}."""
    samples = {p: ([], []) for p in programs}
    for round_ in range(runs + WARM_UP):
        for p, cmd in programs.items():
            t, m = run(cmd)
            if round_ >= WARM_UP:
                samples[p][0].append(t)
                samples[p][1].append(m)
    return {p: (statistics.median(t), statistics.median(m)) for p, (t, m) in samples.items()}
