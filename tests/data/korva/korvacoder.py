#!/usr/bin/env python3
"""Reference keystream coder of the Korva container, written separately from
the C++ code so that the tests compare two implementations.

usage: korvacoder.py <password as hex Latin-1 bytes> <data as hex>
prints the coded data as hex.
"""
import struct
import sys

SEED = 4718052


def keystream(password: bytes, count: int) -> bytes:
    state = bytearray(struct.pack("<I", SEED) * 32)
    for pos, byte in enumerate(password[:127]):
        if byte == 0:
            break
        state[pos] ^= byte
    table = state[:127] + bytearray([state[127]])  # position byte follows the table
    k = state[127] & 127

    def step():
        nonlocal k
        i = k
        ti = table[i] if i < 127 else k
        j = (i + ti) & 127
        if j == 127:
            j = 0
        k = j
        table[j] = (table[j] + i + 1) & 0xFF
        return table[j]

    for _ in range(2048):
        step()
    return bytes(step() for _ in range(count))


def main():
    password = bytes.fromhex(sys.argv[1])
    data = bytes.fromhex(sys.argv[2])
    stream = keystream(password, len(data))
    print(bytes(a ^ b for a, b in zip(data, stream)).hex())


if __name__ == "__main__":
    main()
