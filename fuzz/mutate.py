#!/usr/bin/env python3
"""Makes the same mutated inputs from the same seed files every time.

The test command runs each fuzz target over these and its seeds, once each, so
that a tree gives one result: a coverage-guided search takes other paths from
run to run (threads, timers), and a test that fails when it happens to find
something is no test. The search itself is scripts/fuzz.sh --long.

Usage: mutate.py OUT_DIR COUNT SEED_FILE...
"""
import random
import sys

# Values that headers' sizes, counts and offsets break on.
BOUNDARIES = [0, 1, 0x7F, 0x80, 0xFF, 0x100, 0x3FFF, 0x4000, 0x7FFF, 0x8000, 0xFFFF,
              0x10000, 0x3FFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]


def mutate_once(rng, data):
    if not data:
        return bytearray(rng.randbytes(rng.randint(1, 16)))
    n = len(data)
    kind = rng.randrange(8)
    if kind == 0:  # a flipped bit
        i = rng.randrange(n)
        data[i] ^= 1 << rng.randrange(8)
    elif kind == 1:  # a byte of any value
        data[rng.randrange(n)] = rng.randrange(256)
    elif kind == 2:  # a 16- or 32-bit number at a boundary, either byte order
        width = rng.choice([2, 4])
        if n >= width:
            i = rng.randrange(n - width + 1)
            value = rng.choice(BOUNDARIES) & ((1 << (8 * width)) - 1)
            data[i:i + width] = value.to_bytes(width, rng.choice(["little", "big"]))
    elif kind == 3:  # cut short
        del data[rng.randrange(n):]
    elif kind == 4:  # a run taken out
        i = rng.randrange(n)
        del data[i:i + rng.randint(1, 64)]
    elif kind == 5:  # a run copied elsewhere
        i, j = rng.randrange(n), rng.randrange(n)
        data[j:j] = data[i:i + rng.randint(1, 64)]
    elif kind == 6:  # a run of one byte
        i = rng.randrange(n)
        data[i:i + rng.randint(1, 32)] = bytes([rng.choice([0, 0xFF, 0x20])]) * rng.randint(1, 32)
    else:  # bytes added at the end
        data += rng.randbytes(rng.randint(1, 32))
    return data


def main():
    out, count, seeds = sys.argv[1], int(sys.argv[2]), sorted(sys.argv[3:])
    contents = []
    for path in seeds:
        with open(path, "rb") as f:
            contents.append(f.read())
    if not contents:
        contents = [b""]
    rng = random.Random(1)
    for i in range(count):
        data = bytearray(contents[i % len(contents)])
        for _ in range(rng.randint(1, 4)):
            data = mutate_once(rng, data)
        with open(f"{out}/mutant-{i:05d}", "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
