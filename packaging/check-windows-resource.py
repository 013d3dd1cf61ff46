#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Compiles vorteno.rc with MinGW's windres and reads the compiled resources
back byte by byte: what Explorer shows of vorteno.exe comes from there, and
this machine cannot build the program file itself.

Exits 77 (skipped) where x86_64-w64-mingw32-windres is not installed
(Debian: binutils-mingw-w64-x86-64).
"""

import argparse
import shutil
import struct
import subprocess
import sys
from pathlib import Path

WINDRES = "x86_64-w64-mingw32-windres"
SKIPPED = 77

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
LANG_ITALIAN = 0x0410
# The code pages a string table of this language may be written in:
# Unicode or Windows Latin 1.
STRING_TABLES = {1200: "041004B0", 1252: "041004E4"}
VS_FIXEDFILEINFO_SIGNATURE = 0xFEEF04BD
VFT_APP = 1


class Resource:
    def __init__(self, type_, name, language, data):
        self.type = type_
        self.name = name
        self.language = language
        self.data = data


def align4(offset):
    return (offset + 3) & ~3


def read_id(data, offset):
    """A resource type or name: an ordinal (0xFFFF, number) or a string."""
    (first,) = struct.unpack_from("<H", data, offset)
    if first == 0xFFFF:
        (number,) = struct.unpack_from("<H", data, offset + 2)
        return number, offset + 4
    end = offset
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def read_res(data):
    """The resources of a 32-bit .res file, in file order."""
    resources = []
    offset = 0
    while offset < len(data):
        data_size, header_size = struct.unpack_from("<II", data, offset)
        type_, at = read_id(data, offset + 8)
        name, at = read_id(data, at)
        at = align4(at)
        _data_version, _flags, language = struct.unpack_from("<IHH", data, at)
        body = data[offset + header_size:offset + header_size + data_size]
        # The file opens with an empty entry that marks it as 32-bit.
        if not (data_size == 0 and type_ == 0):
            resources.append(Resource(type_, name, language, body))
        offset = align4(offset + header_size + data_size)
    return resources


def read_version_node(data, offset):
    """One node of VS_VERSIONINFO: (key, value, children, end)."""
    length, value_length, text = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_end = offset + 6
    while struct.unpack_from("<H", data, key_end)[0] != 0:
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    at = align4(key_end + 2)
    if text:
        value = data[at:at + 2 * value_length].decode("utf-16-le").rstrip("\0")
        at += 2 * value_length
    else:
        value = data[at:at + value_length]
        at += value_length
    children = []
    at = align4(at)
    while at < end:
        child = read_version_node(data, at)
        children.append(child)
        at = align4(child[3])
    return key, value, children, end


def read_ico(path):
    """The images of an .ico file, each as its bytes."""
    data = path.read_bytes()
    _reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1:
        raise ValueError(f"{path} is not an icon file")
    images = []
    for index in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * index + 8)
        images.append(data[offset:offset + size])
    return images


def version_numbers(version):
    """"1.00" -> (1, 0, 0, 0), as FILEVERSION writes it."""
    numbers = [int(part) for part in version.split(".")]
    return tuple(numbers + [0] * (4 - len(numbers)))


class Checker:
    def __init__(self):
        self.failures = 0

    def expect(self, condition, message):
        if not condition:
            print("FAIL:", message)
            self.failures += 1
        return condition


def check_version(check, version_resource, version):
    key, fixed, children, _end = read_version_node(version_resource.data, 0)
    check.expect(key == "VS_VERSION_INFO", f"version record is named {key!r}")
    signature, _struct_version, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed, 0)
    file_type = struct.unpack_from("<I", fixed, 36)[0]
    check.expect(signature == VS_FIXEDFILEINFO_SIGNATURE, "no VS_FIXEDFILEINFO in the version record")
    major, minor, patch, build = version_numbers(version)
    expected_ms, expected_ls = (major << 16) | minor, (patch << 16) | build
    check.expect((file_ms, file_ls) == (expected_ms, expected_ls),
                 f"FILEVERSION is {file_ms >> 16},{file_ms & 0xFFFF},{file_ls >> 16},{file_ls & 0xFFFF}, "
                 f"project version is {version}")
    check.expect((product_ms, product_ls) == (expected_ms, expected_ls), "PRODUCTVERSION differs from FILEVERSION")
    check.expect(file_type == VFT_APP, f"FILETYPE is {file_type}, not VFT_APP")

    blocks = {child[0]: child for child in children}
    translations = []
    if check.expect("VarFileInfo" in blocks, "no VarFileInfo block"):
        for child in blocks["VarFileInfo"][2]:
            if child[0] == "Translation":
                value = child[1]
                translations += [struct.unpack_from("<HH", value, at) for at in range(0, len(value), 4)]
    check.expect(len(translations) == 1, f"Translation lists {translations}, not one language")
    if not translations:
        return
    language, code_page = translations[0]
    check.expect(language == LANG_ITALIAN, f"Translation language is 0x{language:04X}, not Italian (0x0410)")
    if not check.expect(code_page in STRING_TABLES, f"Translation code page {code_page} is neither 1200 nor 1252"):
        return

    if not check.expect("StringFileInfo" in blocks, "no StringFileInfo block"):
        return
    tables = {table[0].upper(): table for table in blocks["StringFileInfo"][2]}
    wanted = STRING_TABLES[code_page]
    if not check.expect(list(tables) == [wanted],
                        f"string tables {list(tables)}; Translation 0x0410/{code_page} needs exactly {wanted}"):
        return
    strings = {child[0]: child[1] for child in tables[wanted][2]}
    expected = {
        "CompanyName": "Vorteno",
        "ProductName": "Vorteno",
        "FileVersion": version,
        "ProductVersion": version,
        "InternalName": "vorteno",
        "OriginalFilename": "vorteno.exe",
    }
    for name, value in expected.items():
        check.expect(strings.get(name) == value, f"{name} is {strings.get(name)!r}, not {value!r}")
    check.expect(bool(strings.get("FileDescription")), "FileDescription is empty")


def check_icon(check, resources, ico):
    groups = [r for r in resources if r.type == RT_GROUP_ICON]
    if not check.expect(len(groups) == 1, f"{len(groups)} icon groups, not one"):
        return
    _reserved, kind, count = struct.unpack_from("<HHH", groups[0].data, 0)
    ids = [struct.unpack_from("<H", groups[0].data, 6 + 14 * index + 12)[0] for index in range(count)]
    icons = {r.name: r.data for r in resources if r.type == RT_ICON}
    images = read_ico(ico)
    check.expect(kind == 1, "the icon group is not an icon")
    check.expect(count == len(images), f"the icon group has {count} images, {ico.name} has {len(images)}")
    for image, id_ in zip(images, ids):
        check.expect(icons.get(id_) == image, f"icon image {id_} is not the one of {ico.name}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rc", type=Path, required=True)
    parser.add_argument("--ico", type=Path, required=True)
    parser.add_argument("--version", required=True, help="the project's version, e.g. 1.00")
    parser.add_argument("--preprocessor", required=True, help="a C preprocessor or compiler driver")
    parser.add_argument("--work", type=Path, required=True, help="a scratch directory")
    arguments = parser.parse_args()

    windres = shutil.which(WINDRES)
    if windres is None:
        print(f"{WINDRES} not found (Debian: binutils-mingw-w64-x86-64): skipped")
        return SKIPPED

    arguments.work.mkdir(parents=True, exist_ok=True)
    compiled = arguments.work / "vorteno.res"
    compiled.unlink(missing_ok=True)
    # The build of vorteno.exe preprocesses the same way (gcc -E -xc).
    subprocess.run([windres, f"--preprocessor={arguments.preprocessor}",
                    "--preprocessor-arg=-E", "--preprocessor-arg=-xc", "--preprocessor-arg=-DRC_INVOKED",
                    "-O", "res", "-i", str(arguments.rc), "-o", str(compiled)],
                   check=True, timeout=30)
    resources = read_res(compiled.read_bytes())

    check = Checker()
    for resource in resources:
        check.expect(resource.language == LANG_ITALIAN,
                     f"resource {resource.type}/{resource.name} has language 0x{resource.language:04X}, not 0x0410")
    versions = [r for r in resources if r.type == RT_VERSION]
    if check.expect(len(versions) == 1, f"{len(versions)} version records, not one"):
        check_version(check, versions[0], arguments.version)
    check_icon(check, resources, arguments.ico)

    if check.failures:
        return 1
    print(f"{arguments.rc.name}: {len(resources)} resources, Italian, version {arguments.version}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
