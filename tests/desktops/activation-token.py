#!/usr/bin/env python3
"""Asks the Wayland compositor for an activation token, as a launcher does for
the program it starts, and prints it. Speaks the wire protocol itself, so the
test needs no Wayland bindings: wl_display.get_registry, a sync to learn the
globals, then xdg_activation_v1.get_activation_token and commit."""
import os
import socket
import struct
import sys

DISPLAY, REGISTRY, SYNC, ACTIVATION, TOKEN = 1, 2, 3, 4, 5


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def request(sock, obj, opcode, args=b""):
    sock.sendall(struct.pack("<II", obj, (8 + len(args)) << 16 | opcode) + args)


def events(sock):
    buffer = b""
    while True:
        while len(buffer) >= 8:
            obj, word = struct.unpack_from("<II", buffer)
            size = word >> 16
            if len(buffer) < size:
                break
            yield obj, word & 0xFFFF, buffer[8:size]
            buffer = buffer[size:]
        chunk = sock.recv(65536)
        if not chunk:
            sys.exit("the compositor closed the connection")
        buffer += chunk


def read_string(args, at):
    length = struct.unpack_from("<I", args, at)[0]
    text = args[at + 4 : at + 4 + length - 1].decode()
    return text, at + 4 + length + (-length % 4)


def main():
    path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"])
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(path)
    request(sock, DISPLAY, 1, struct.pack("<I", REGISTRY))
    request(sock, DISPLAY, 0, struct.pack("<I", SYNC))
    activation = None
    for obj, opcode, args in events(sock):
        if obj == DISPLAY and opcode == 0:
            sys.exit("protocol error: " + read_string(args, 8)[0])
        if obj == REGISTRY and opcode == 0:
            name = struct.unpack_from("<I", args)[0]
            interface, at = read_string(args, 4)
            if interface == "xdg_activation_v1":
                activation = name
        if obj == SYNC:
            break
    if activation is None:
        sys.exit("the compositor offers no xdg_activation_v1")
    request(sock, REGISTRY, 0,
            struct.pack("<I", activation) + string("xdg_activation_v1") + struct.pack("<II", 1, ACTIVATION))
    request(sock, ACTIVATION, 1, struct.pack("<I", TOKEN))
    request(sock, TOKEN, 3)
    for obj, opcode, args in events(sock):
        if obj == DISPLAY and opcode == 0:
            sys.exit("protocol error: " + read_string(args, 8)[0])
        if obj == TOKEN and opcode == 0:
            print(read_string(args, 0)[0])
            return


main()
