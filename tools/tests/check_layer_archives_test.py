#!/usr/bin/env python3
"""The one-copy check on small builds compiled for each case: a layer archive, shared objects and
programs laid out as the build lays them out (lib/static/, lib/, bin/)."""
import contextlib
import io
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing is left in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import check_layer_archives  # noqa: E402

COMPILER = shutil.which("g++")
LAYER = "namespace kv { int counter = 0; int Count() { return ++counter; } }\n"
USER = "namespace kv {{ int Count(); }}\nextern \"C\" int {name}() {{ return kv::Count(); }}\n"
MAIN = "namespace kv { int Count(); }\nint main() { return kv::Count() - 1; }\n"


@unittest.skipUnless(COMPILER, "no C++ compiler")
class CheckLayerArchivesTest(unittest.TestCase):
    def setUp(self):
        self.dir = pathlib.Path(tempfile.mkdtemp())
        for sub in ("lib/static", "bin", "src"):
            (self.dir / sub).mkdir(parents=True)
        self.compile("layer", LAYER, "-c", "-o", "src/layer.o")
        subprocess.run(["ar", "rcs", "lib/static/libkv_counter.a", "src/layer.o"], cwd=self.dir, check=True)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def compile(self, name, text, *args):
        source = self.dir / "src" / f"{name}.cpp"
        source.write_text(text)
        subprocess.run([COMPILER, "-fPIC", str(source), *args], cwd=self.dir, check=True)

    def library(self, name, *links):
        """lib/lib<name>.so exporting <name>(); with no links it holds the layer's code itself."""
        self.compile(name, USER.format(name=name), "-shared", "-o", f"lib/lib{name}.so",
                     *(links or ("lib/static/libkv_counter.a",)), "-Wl,-rpath,$ORIGIN")

    def check(self):
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = check_layer_archives.main([str(self.dir)])
        return code, [line for line in err.getvalue().splitlines() if line.startswith("libkv_")]

    def test_a_layer_in_one_library_that_the_others_link_passes(self):
        self.library("Base")
        self.library("Upper", "-Llib", "-lBase")
        self.compile("tool", MAIN, "-o", "bin/tool", "-Llib", "-lBase", "-Wl,-rpath,$ORIGIN/../lib")
        # A program apart from the libraries may hold its own copy.
        self.compile("apart", MAIN, "-o", "bin/apart", "lib/static/libkv_counter.a")
        self.assertEqual(self.check(), (0, []))

    def test_a_layer_in_two_libraries_or_in_a_program_and_its_library_fails(self):
        self.library("Base")
        self.library("Copy")
        code, faults = self.check()
        self.assertEqual(code, 1)
        self.assertEqual(faults, ["libkv_counter.a(layer.o): in libBase.so, libCopy.so"])
        os.remove(self.dir / "lib" / "libCopy.so")
        # A program that folds the layer in and also needs the library that holds it.
        self.compile("tool", MAIN, "-o", "bin/tool", "lib/static/libkv_counter.a", "-Wl,--no-as-needed",
                     "-Llib", "-lBase", "-Wl,-rpath,$ORIGIN/../lib")
        code, faults = self.check()
        self.assertEqual(code, 1)
        self.assertEqual(faults, ["libkv_counter.a(layer.o): in libBase.so, tool"])

    def test_a_plugin_a_test_loads_is_checked_beside_the_libraries(self):
        self.library("Base")
        (self.dir / "test_libs" / "stand_in").mkdir(parents=True)
        # A plug-in that links the library, and a stand-in of its name that holds the layer in its
        # place, pass.
        self.compile("Plugin", USER.format(name="Plugin"), "-shared", "-o", "test_libs/libPlugin.so",
                     "-Llib", "-lBase", "-Wl,-rpath,$ORIGIN/../lib")
        self.compile("Base", USER.format(name="Base"), "-shared", "-o", "test_libs/stand_in/libBase.so",
                     "lib/static/libkv_counter.a")
        self.assertEqual(self.check(), (0, []))
        # One that folds the layer in beside the library fails, wherever it lies.
        self.compile("Folded", USER.format(name="Folded"), "-shared", "-o", "test_libs/libFolded.so",
                     "lib/static/libkv_counter.a")
        code, faults = self.check()
        self.assertEqual(code, 1)
        self.assertEqual(faults, ["libkv_counter.a(layer.o): in libBase.so, libFolded.so"])


if __name__ == "__main__":
    unittest.main()
