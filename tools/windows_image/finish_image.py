#!/usr/bin/env python3
"""Finishes a linked PE image: file characteristics, load configuration
directory, Authenticode signature, header checksum.

The linker marks the image "COFF line numbers stripped"; the PE format
deprecates that flag and its stripped-local-symbols sibling (both should be
zero), so they are cleared, leaving the flags the image is meant to carry.

The linker leaves the load configuration directory empty even when the image
defines `_load_config_used`; its address comes from the symbol table (nm) and
its size from the structure's own first field.

The signing key is a self-signed test certificate made on first use in
--key-dir. The checksum is computed last, over the signed file, because the
signature is appended to it (the signature's own hash skips the checksum).

    finish_image.py --nm PATH --osslsigncode PATH --openssl PATH --key-dir DIR IMAGE
"""
import argparse
import struct
import subprocess
import sys
from pathlib import Path

PE_SIGNATURE_OFFSET_FIELD = 0x3C
CHECKSUM_OFFSET_IN_OPTIONAL_HEADER = 64
LOAD_CONFIG_DIRECTORY_INDEX = 10
LOAD_CONFIG_SYMBOLS = ("__load_config_used", "_load_config_used")  # i386 adds an underscore
CHARACTERISTICS_OFFSET_IN_FILE_HEADER = 18
DEPRECATED_FILE_FLAGS = 0x0004 | 0x0008  # line numbers stripped, local symbols stripped


def make_test_certificate(openssl: str, key_dir: Path) -> tuple[Path, Path]:
    key, cert = key_dir / "mervolt-test.key", key_dir / "mervolt-test.crt"
    if key.is_file() and cert.is_file():
        return key, cert
    key_dir.mkdir(parents=True, exist_ok=True)
    subprocess.run([openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256",
                    "-days", "3650", "-subj", "/CN=Mervolt test signing",
                    "-addext", "extendedKeyUsage=codeSigning",
                    "-keyout", str(key), "-out", str(cert)],
                   check=True, capture_output=True)
    return key, cert


def sign(osslsigncode: str, key: Path, cert: Path, image: Path) -> None:
    signed = image.with_suffix(image.suffix + ".signed")
    signed.unlink(missing_ok=True)
    subprocess.run([osslsigncode, "sign", "-certs", str(cert), "-key", str(key),
                    "-h", "sha256", "-n", "Mervolt", "-in", str(image), "-out", str(signed)],
                   check=True, capture_output=True)
    signed.replace(image)


def optional_header_offset(data: bytes) -> int:
    (pe_offset,) = struct.unpack_from("<I", data, PE_SIGNATURE_OFFSET_FIELD)
    if data[pe_offset:pe_offset + 4] != b"PE\0\0":
        raise ValueError("not a PE image")
    return pe_offset + 4 + 20


def checksum_offset(data: bytes) -> int:
    return optional_header_offset(data) + CHECKSUM_OFFSET_IN_OPTIONAL_HEADER


def symbol_address(nm: str, image: Path, names: tuple[str, ...]) -> int | None:
    listing = subprocess.run([nm, str(image)], check=True, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2] in names:
            return int(fields[0], 16)
    return None


def rva_to_offset(data: bytes, rva: int) -> int:
    optional = optional_header_offset(data)
    sections, header_size = struct.unpack_from("<H12xH", data, optional - 20 + 2)
    table = optional + header_size
    for index in range(sections):
        size, address, _, raw = struct.unpack_from("<IIII", data, table + 40 * index + 8)
        if address <= rva < address + size:
            return raw + rva - address
    raise ValueError(f"address {rva:#x} lies in no section")


def clear_deprecated_flags(image: Path) -> None:
    data = bytearray(image.read_bytes())
    field = optional_header_offset(data) - 20 + CHARACTERISTICS_OFFSET_IN_FILE_HEADER
    (flags,) = struct.unpack_from("<H", data, field)
    struct.pack_into("<H", data, field, flags & ~DEPRECATED_FILE_FLAGS)
    image.write_bytes(data)


def fill_load_config(nm: str, image: Path) -> None:
    address = symbol_address(nm, image, LOAD_CONFIG_SYMBOLS)
    if address is None:
        return
    data = bytearray(image.read_bytes())
    optional = optional_header_offset(data)
    (magic,) = struct.unpack_from("<H", data, optional)
    image_base = struct.unpack_from("<I" if magic == 0x10B else "<Q", data,
                                    optional + (28 if magic == 0x10B else 24))[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rva = address - image_base
    (size,) = struct.unpack_from("<I", data, rva_to_offset(data, rva))
    struct.pack_into("<II", data, directories + 8 * LOAD_CONFIG_DIRECTORY_INDEX, rva, size)
    image.write_bytes(data)


def pe_checksum(data: bytes, field: int) -> int:
    """The image checksum: 16-bit one's-complement-style sum without the field, plus the length."""
    padded = data[:field] + b"\0\0\0\0" + data[field + 4:]
    padded += b"\0" * (len(padded) % 2)
    total = 0
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return ((total & 0xFFFF) + (total >> 16) + len(data)) & 0xFFFFFFFF


def fill_checksum(image: Path) -> None:
    data = bytearray(image.read_bytes())
    field = checksum_offset(data)
    struct.pack_into("<I", data, field, pe_checksum(bytes(data), field))
    image.write_bytes(data)


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--nm", required=True)
    parser.add_argument("--osslsigncode", required=True)
    parser.add_argument("--openssl", required=True)
    parser.add_argument("--key-dir", required=True, type=Path)
    parser.add_argument("image", type=Path)
    args = parser.parse_args()
    try:
        clear_deprecated_flags(args.image)
        fill_load_config(args.nm, args.image)
        key, cert = make_test_certificate(args.openssl, args.key_dir)
        sign(args.osslsigncode, key, cert, args.image)
        fill_checksum(args.image)
    except subprocess.CalledProcessError as failure:
        print(f"{failure.cmd[0]} failed: {failure.stderr.decode(errors='replace')}", file=sys.stderr)
        return 1
    except ValueError as failure:
        print(f"{args.image}: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
