#!/usr/bin/env python3
"""Makes the stubs through which a program calls the functions of a module it loads on first use.

    lazy_module.py generate --name NAME --file LIBFILE --host-out HOST.S --module-out MODULE.S
                            [--shared-host | --c-names] --module OBJECT...
                            [--static OBJECT-OR-ARCHIVE...]
    lazy_module.py check --module LIB.so --host PROGRAM

generate: the module's objects (--module) leave the program; the program keeps the rest
(--static: its own objects and the archives it links). For every function the module defines
and the program's side calls without defining it, HOST.S gets a stub `sym: jmp *slot(%rip)`;
every slot first leads to a resolver that saves the argument registers and calls
KvLoadLazyModule (platform/lazy_module.h), which loads LIBFILE and fills all slots from the
table that MODULE.S puts into the module. The other way round, the module calls the functions of
the program's side through stubs in MODULE.S that jump through a table HOST.S exports: the
program's objects are built with hidden visibility, so the loader cannot bind them by name.
Data cannot go through a stub: a variable, vtable or type information that one side uses and
only the other defines fails the build here.

--shared-host: the program's side is a shared library that exports its names (libkv_base.so)
and that the libraries above call. HOST.S then has an exported stub for every function the
module defines outright, not only for those the side given calls, and the module binds the
host's functions and data by name (it links the host): no table back. The module must keep its
own definitions to itself (a version script), so that its table names them and not the stubs.
--c-names: the same for a host that is the C face of the module (libQel3.so over
libkv_runtime.so): a stub of every C name the module's objects define, its exports; --static
may then be left out.

check: every undefined dynamic symbol of the module is defined by the program or by one of the
libraries the module needs.
"""
import argparse
import hashlib
import os
import re
import subprocess
import sys

FUNCTION_TYPES = set("TWi")
DATA_TYPES = set("DBRVuGSC")
# Symbols the sanitizers' instrumentation defines in every object (the one-definition-rule
# indicators of globals, the registration of the globals).
SANITIZER_PREFIXES = ("__odr_asan", "__asan_", "___asan_")
# The sanitizers' run-time, which clang links into the executable that loads the module.
SANITIZER_RUNTIME_PREFIXES = ("__asan_", "__ubsan_", "__sanitizer_", "__sancov_", "__lsan_")


def symbols(files, defined):
    """{name: (type, file)} of the global symbols the files define (or leave undefined)."""
    out = {}
    if not files:
        return out
    args = ["nm", "-P", "-A", "--defined-only" if defined else "--undefined-only"]
    text = subprocess.run(args + list(files), check=True, capture_output=True, text=True).stdout
    for line in text.splitlines():
        # "file: name type [value size]"; an archive member reads "lib.a[member.o]: ...".
        where, _, rest = line.rpartition(": ")
        fields = rest.split()
        if len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if defined and (kind not in FUNCTION_TYPES and kind not in DATA_TYPES):
            continue  # local symbols, absolute values, debugging entries
        if not defined and kind not in "Uvw":
            continue
        if defined and kind in DATA_TYPES and name.startswith("DW.ref."):
            continue  # the personality routine's reference, one per object, never shared
        if name.startswith(SANITIZER_PREFIXES):
            continue  # what the address sanitizer adds to each object: no name of the program's
        out.setdefault(name, (kind, where))
    return out


def demangle(name):
    try:
        return subprocess.run(["c++filt", name], check=True, capture_output=True,
                              text=True).stdout.strip()
    except OSError:
        return name


def quoted(name):
    if not re.fullmatch(r"[A-Za-z0-9_.$]+", name):
        sys.exit(f"lazy_module.py: unusable symbol name {name!r}")
    return f'"{name}"'


def signature(exports, imports):
    digest = hashlib.sha256("\n".join(exports + ["--"] + imports).encode()).digest()
    return int.from_bytes(digest[:8], "little")


def function_lines(name, exported=False):
    lines = [f"  .globl {quoted(name)}", f"  .type {quoted(name)}, @function"]
    return lines if exported else lines[:1] + [f"  .hidden {quoted(name)}"] + lines[1:]


def host_text(prefix, lib_file, exports, imports, sig, exported=False):
    slots, module, table = f"{prefix}_slots", f"{prefix}_module", f"{prefix}_host_table"
    resolve = f"{prefix}_resolve"
    lines = ["# Made by tools/lazy_module.py: the program's stubs of the module " + lib_file + ".",
             "  .text", "  .p2align 4"]
    for i, name in enumerate(exports):
        lines += function_lines(name, exported) + [f"{quoted(name)}:", f"  jmp *{slots}+{8 * i}(%rip)",
                                         f"  .size {quoted(name)}, .-{quoted(name)}"]
    # A slot first leads to its binder, which hands the resolver the slot's address.
    for i in range(len(exports)):
        lines += [f"{prefix}_bind_{i}:", f"  leaq {slots}+{8 * i}(%rip), %r11", f"  jmp {resolve}"]
    # Every register a call may pass arguments in is kept: rdi, rsi, rdx, rcx, r8, r9, rax (the
    # count of vector registers of a variadic call) and xmm0-7; r11 holds the slot.
    lines += [f"  .type {resolve}, @function", f"{resolve}:",
              "  .cfi_startproc",
              "  pushq %rbp", "  .cfi_def_cfa_offset 16", "  .cfi_offset %rbp, -16",
              "  movq %rsp, %rbp", "  .cfi_def_cfa_register %rbp"]
    lines += [f"  pushq %{r}" for r in ("rax", "rdi", "rsi", "rdx", "rcx", "r8", "r9", "r11")]
    lines += ["  subq $128, %rsp"]
    lines += [f"  movdqa %xmm{k}, {16 * k}(%rsp)" for k in range(8)]
    lines += [f"  leaq {module}(%rip), %rdi", "  call KvLoadLazyModule@PLT"]
    lines += [f"  movdqa {16 * k}(%rsp), %xmm{k}" for k in range(8)]
    lines += ["  addq $128, %rsp"]
    lines += [f"  popq %{r}" for r in ("r11", "r9", "r8", "rcx", "rdx", "rsi", "rdi", "rax")]
    lines += ["  popq %rbp", "  .cfi_def_cfa %rsp, 8", "  jmp *(%r11)", "  .cfi_endproc",
              f"  .size {resolve}, .-{resolve}"]
    lines += ["  .section .rodata.str1.1,\"aMS\",@progbits,1",
              f"{prefix}_file:", f"  .string \"{lib_file}\"",
              f"{prefix}_table_name:", f"  .string \"{prefix}_module_table\"",
              "  .data", "  .p2align 3", f"{slots}:"]
    lines += [f"  .quad {prefix}_bind_{i}" for i in range(len(exports))]
    if not exports:
        lines += ["  .quad 0"]
    # The layout of TLazyModule.
    lines += [f"  .type {module}, @object", f"{module}:", f"  .quad {prefix}_file",
              f"  .quad {prefix}_table_name", f"  .quad {sig:#x}", f"  .quad {slots}",
              f"  .quad {len(exports)}", "  .quad 0", f"  .size {module}, .-{module}"]
    # The functions of the program the module calls, exported under one name.
    lines += ["  .section .data.rel.ro,\"aw\"", "  .p2align 3", f"  .globl {table}"]
    # A module over a shared host binds the host by name and never reads the table.
    lines += [f"  .hidden {table}"] if exported else []
    lines += [f"  .type {table}, @object", f"{table}:", f"  .quad {sig:#x}", f"  .quad {len(imports)}"]
    lines += [f"  .quad {quoted(name)}" for name in imports]
    lines += [f"  .size {table}, .-{table}", "  .section .note.GNU-stack,\"\",@progbits", ""]
    return "\n".join(lines)


def module_text(prefix, lib_file, exports, imports, sig):
    table, host = f"{prefix}_module_table", f"{prefix}_host_table"
    lines = ["# Made by tools/lazy_module.py: the table and the program's functions of " + lib_file + ".",
             "  .text", "  .p2align 4"]
    for i, name in enumerate(imports):
        lines += function_lines(name) + [f"{quoted(name)}:", f"  movq {host}@GOTPCREL(%rip), %r11",
                                         f"  jmp *{16 + 8 * i}(%r11)",
                                         f"  .size {quoted(name)}, .-{quoted(name)}"]
    lines += ["  .section .data.rel.ro,\"aw\"", "  .p2align 3", f"  .globl {table}",
              f"  .type {table}, @object", f"{table}:", f"  .quad {sig:#x}", f"  .quad {len(exports)}"]
    lines += [f"  .quad {quoted(name)}" for name in exports]
    lines += [f"  .size {table}, .-{table}", "  .section .note.GNU-stack,\"\",@progbits", ""]
    return "\n".join(lines)


def write_if_changed(path, text):
    try:
        with open(path) as f:
            if f.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def generate(args):
    module_defs = symbols(args.module, True)
    module_refs = symbols(args.module, False)
    static_defs = symbols(args.static, True)
    static_refs = symbols(args.static, False)

    faults = []
    exports = []
    called = set(static_refs) - set(static_defs)
    if args.shared_host:
        # Whatever the module defines outright, the layers above the host may call.
        called |= {name for name, (kind, _) in module_defs.items() if kind in "Ti"}
    if args.c_names:
        called |= {name for name in module_defs if not name.startswith("_Z")}
    for name in sorted(called):
        if name not in module_defs:
            continue
        kind, where = module_defs[name]
        if kind in FUNCTION_TYPES:
            exports.append(name)
        else:
            faults.append(f"{demangle(name)} ({name}) is data defined only in the module "
                          f"({os.path.basename(where)}) and used by "
                          f"{static_refs[name][1] if name in static_refs else 'the host exports'}: move "
                          "it to a source outside the module, or give its class a key function "
                          "there (platform/class_anchors.cpp)")
    imports = []
    for name in [] if args.shared_host or args.c_names else sorted(set(module_refs) - set(module_defs)):
        if name not in static_defs:
            continue  # a symbol of the libraries the module links
        kind, where = static_defs[name]
        if kind in FUNCTION_TYPES:
            imports.append(name)
        else:
            faults.append(f"{demangle(name)} ({name}) is data of the program ({where}) used by the "
                          f"module ({module_refs[name][1]}): the module cannot reach it, reach it "
                          "through a function")
    if faults:
        sys.exit("lazy_module.py: the module cannot be split off:\n  " + "\n  ".join(faults))
    prefix = f"kv_lazy_{args.name}"
    sig = signature(exports, imports)
    write_if_changed(args.host_out, host_text(prefix, args.file, exports, imports, sig,
                                              args.shared_host or args.c_names))
    write_if_changed(args.module_out, module_text(prefix, args.file, exports, imports, sig))


def dynamic(path, defined):
    args = ["nm", "-D", "--defined-only" if defined else "--undefined-only", path]
    text = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    names = set()
    for line in text.splitlines():
        fields = line.split()
        if not fields:
            continue
        if not defined and fields[0] == "w":
            continue  # weak: may stay unresolved
        names.add(fields[-1].split("@")[0])
    return names


def needed_libraries(path):
    text = subprocess.run(["ldd", path], check=True, capture_output=True, text=True).stdout
    out = []
    for line in text.splitlines():
        m = re.search(r"=>\s*(\S+)\s+\(", line)
        if m and os.path.exists(m.group(1)):
            out.append(m.group(1))
    return out


def check(args):
    provided = dynamic(args.host, True)
    for lib in needed_libraries(args.module):
        provided |= dynamic(lib, True)
    missing = sorted(n for n in dynamic(args.module, False) - provided if not n.startswith(SANITIZER_RUNTIME_PREFIXES))
    if missing:
        sys.exit(f"lazy_module.py: {args.module} needs symbols that neither {args.host} nor its "
                 "libraries define:\n  " + "\n  ".join(f"{demangle(n)} ({n})" for n in missing))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    gen = sub.add_parser("generate")
    gen.add_argument("--name", required=True)
    gen.add_argument("--file", required=True)
    gen.add_argument("--host-out", required=True)
    gen.add_argument("--module-out", required=True)
    mode = gen.add_mutually_exclusive_group()
    mode.add_argument("--shared-host", action="store_true")
    mode.add_argument("--c-names", action="store_true")
    gen.add_argument("--module", nargs="+", required=True)
    gen.add_argument("--static", nargs="+", default=[])
    chk = sub.add_parser("check")
    chk.add_argument("--module", required=True)
    chk.add_argument("--host", required=True)
    args = parser.parse_args()
    generate(args) if args.command == "generate" else check(args)


if __name__ == "__main__":
    main()
