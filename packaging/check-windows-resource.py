#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks what Explorer and the Windows loader read of vorteno.exe and
vorteno.com: their icon, version record (each names its own file), language
and manifest.

  --rc vorteno.rc   compiles the resource script with MinGW's windres, once
                    for each program, and reads the compiled resources back
                    byte by byte;
  --exe vorteno.exe [vorteno.com]
                    reads them from the built programs themselves, and
                    checks what they import and how they are linked.

Exits 77 (a failure for CTest) where what it reads with is missing: for --rc
x86_64-w64-mingw32-windres (Debian: binutils-mingw-w64-x86-64), for --exe
pefile (Debian: python3-pefile).
"""

import argparse
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

WINDRES = "x86_64-w64-mingw32-windres"
SKIPPED = 77

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
WINDOWS_SETTINGS = {
    "dpiAwareness": ("http://schemas.microsoft.com/SMI/2016/WindowsSettings", "PerMonitorV2"),
    "activeCodePage": ("http://schemas.microsoft.com/SMI/2019/WindowsSettings", "UTF-8"),
}
# Runtime libraries of the compiler, Qt or ICU: a program that imports one
# does not start on a machine without them.
NOT_ON_WINDOWS = re.compile(r"^(lib|qt|icu)", re.IGNORECASE)
# The window's program is for the desktop, the command line's for the console.
SUBSYSTEMS = {"vorteno.exe": (2, "the desktop's"), "vorteno.com": (3, "the console's")}
# What the resource script is compiled with for each.
SCRIPT_DEFINES = {"vorteno.exe": [], "vorteno.com": ["-DVORTENO_CONSOLE_PROGRAM"]}
# ASLR with 64-bit addresses, and no code run from data pages.
HARDENING = {"IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE": "ASLR",
             "IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA": "high-entropy ASLR",
             "IMAGE_DLLCHARACTERISTICS_NX_COMPAT": "DEP"}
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


def read_pe_resources(pe):
    """The resources of a program file, as read_res gives those of a .res."""
    resources = []
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return resources
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name_entry in type_entry.directory.entries:
            name = name_entry.id if name_entry.id is not None else str(name_entry.name)
            for language_entry in name_entry.directory.entries:
                location = language_entry.data.struct
                resources.append(Resource(type_entry.id, name, language_entry.id,
                                          pe.get_data(location.OffsetToData, location.Size)))
    return resources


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


def check_version(check, version_resource, version, file_name):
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
        "OriginalFilename": file_name,
    }
    for name, value in expected.items():
        check.expect(strings.get(name) == value, f"{name} is {strings.get(name)!r}, not {value!r}")
    check.expect(bool(strings.get("FileDescription")), "FileDescription is empty")
    return strings.get("FileDescription")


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


def check_manifest(check, resources):
    manifests = [r for r in resources if r.type == RT_MANIFEST]
    if not check.expect([r.name for r in manifests] == [CREATEPROCESS_MANIFEST_RESOURCE_ID],
                        f"manifests {[r.name for r in manifests]}, not the one the loader reads (1)"):
        return
    root = ElementTree.fromstring(manifests[0].data)
    systems = [element.get("Id") for element in root.iter("{urn:schemas-microsoft-com:compatibility.v1}supportedOS")]
    check.expect(WINDOWS_10_AND_11 in systems, f"supportedOS {systems} does not name Windows 10 and 11")
    for name, (namespace, wanted) in WINDOWS_SETTINGS.items():
        values = [element.text for element in root.iter(f"{{{namespace}}}{name}")]
        check.expect(values == [wanted], f"{name} is {values}, not {wanted}")


def check_program(check, pe, file_name):
    """How the program is linked: alone, for its subsystem, hardened."""
    imported = [entry.dll.decode() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])]
    foreign = [name for name in imported if NOT_ON_WINDOWS.match(name)]
    check.expect(not foreign, f"imports {foreign}, which Windows does not have")
    subsystem, meaning = SUBSYSTEMS[file_name]
    check.expect(pe.OPTIONAL_HEADER.Subsystem == subsystem,
                 f"subsystem {pe.OPTIONAL_HEADER.Subsystem}, not {meaning} ({subsystem})")
    for flag, meaning in HARDENING.items():
        check.expect(getattr(pe.OPTIONAL_HEADER, flag), f"built without {meaning} ({flag})")
    return imported


def compiled_resources(arguments, file_name):
    """The resources of the script as compiled for one program."""
    arguments.work.mkdir(parents=True, exist_ok=True)
    compiled = arguments.work / f"{file_name}.res"
    compiled.unlink(missing_ok=True)
    # The build of the programs preprocesses the same way (gcc -E -xc).
    defines = [f"--preprocessor-arg={define}" for define in SCRIPT_DEFINES[file_name]]
    subprocess.run([shutil.which(WINDRES), f"--preprocessor={arguments.preprocessor}",
                    "--preprocessor-arg=-E", "--preprocessor-arg=-xc", "--preprocessor-arg=-DRC_INVOKED", *defines,
                    "-O", "res", "-i", str(arguments.rc), "-o", str(compiled)],
                   check=True, timeout=30)
    return read_res(compiled.read_bytes())


def check_resources(check, resources, file_name, arguments):
    """What one program carries; its FileDescription."""
    for resource in resources:
        check.expect(resource.language == LANG_ITALIAN,
                     f"{file_name}: resource {resource.type}/{resource.name} has language "
                     f"0x{resource.language:04X}, not 0x0410")
    versions = [r for r in resources if r.type == RT_VERSION]
    description = None
    if check.expect(len(versions) == 1, f"{file_name}: {len(versions)} version records, not one"):
        description = check_version(check, versions[0], arguments.version, file_name)
    check_icon(check, resources, arguments.ico)
    check_manifest(check, resources)
    return description


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--rc", type=Path, help="the resource script")
    source.add_argument("--exe", type=Path, nargs="+", help="the built programs")
    parser.add_argument("--ico", type=Path, required=True)
    parser.add_argument("--version", required=True, help="the project's version, e.g. 1.00")
    parser.add_argument("--preprocessor", help="with --rc: a C preprocessor or compiler driver")
    parser.add_argument("--work", type=Path, help="with --rc: a scratch directory")
    arguments = parser.parse_args()
    if arguments.rc and not (arguments.preprocessor and arguments.work):
        parser.error("--rc needs --preprocessor and --work")

    check = Checker()
    if arguments.exe:
        try:
            import pefile
        except ImportError:
            print("pefile not found (Debian: python3-pefile)")
            return SKIPPED
        programs = {}
        for exe in arguments.exe:
            if not check.expect(exe.name in SUBSYSTEMS, f"{exe.name} is neither of {list(SUBSYSTEMS)}"):
                continue
            pe = pefile.PE(str(exe))
            imported = check_program(check, pe, exe.name)
            programs[exe.name] = (read_pe_resources(pe), imported)
    else:
        if shutil.which(WINDRES) is None:
            print(f"{WINDRES} not found (Debian: binutils-mingw-w64-x86-64)")
            return SKIPPED
        programs = {name: (compiled_resources(arguments, name), None) for name in SCRIPT_DEFINES}

    descriptions = {name: check_resources(check, resources, name, arguments)
                    for name, (resources, _imported) in programs.items()}
    if len(descriptions) > 1:
        check.expect(len(set(descriptions.values())) == len(descriptions),
                     f"the programs share one FileDescription: {descriptions}")

    if check.failures:
        return 1
    for name, (resources, imported) in programs.items():
        print(f"{name}: {len(resources)} resources, Italian, version {arguments.version}, "
              f"OriginalFilename {name}, \"{descriptions[name]}\", manifest for Windows 10 and 11")
        if imported is not None:
            print(f"{name} imports {', '.join(imported)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
