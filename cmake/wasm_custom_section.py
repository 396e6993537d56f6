"""Appends a custom section to a WebAssembly module, in place.

    wasm_custom_section.py MODULE NAME TEXT

A custom section may stand anywhere in a module and is ignored when the
module runs; a host reads it with WebAssembly.Module.customSections. The
module's backend is named this way, since the linker of the toolchain keeps
no section of its own making through link-time optimisation.
"""
import sys


def leb128(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def main(path, name, text):
    name_bytes = name.encode()
    payload = leb128(len(name_bytes)) + name_bytes + text.encode()
    with open(path, "rb") as module:
        data = module.read()
    if data[:4] != b"\0asm":
        sys.exit(f"{path} is not a WebAssembly module")
    with open(path, "ab") as module:
        module.write(b"\0" + leb128(len(payload)) + payload)


if __name__ == "__main__":
    main(*sys.argv[1:])
