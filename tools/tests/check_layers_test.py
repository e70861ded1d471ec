#!/usr/bin/env python3
"""The layering check on small trees made for each case."""
import contextlib
import io
import pathlib
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing is left in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import check_layers  # noqa: E402


class CheckLayersTest(unittest.TestCase):
    def check(self, files):
        """Runs the check over a tree of {path: text}; its exit code and fault lines."""
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                path = pathlib.Path(root, rel)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                code = check_layers.main(root)
        return code, [line for line in out.getvalue().splitlines() if not line.startswith("layering:")]

    # Layers and what each library declares it links.
    TREE = {
        "platform/CMakeLists.txt": "kv_module(platform LIBRARY kv_platform_full)\n",
        "core/CMakeLists.txt": "kv_module(core LIBRARY kv_core_objects DEPS kv_platform_full)\n",
        "runtime/image/CMakeLists.txt": "kv_module(runtime_image DEPS kv_core)\n",
        "runtime/vm/CMakeLists.txt": "kv_module(runtime_vm DEPS kv_runtime_image TEST_DEPS kv_runtime_api)\n",
        "runtime/io/CMakeLists.txt": "kv_module(runtime_io DEPS kv_runtime_vm)\n",
        "runtime/sets/CMakeLists.txt": "kv_module(runtime_sets DEPS kv_runtime_vm)\n",
        "runtime/api/CMakeLists.txt": "kv_module(runtime_api ERROR_NAMES\n  DEPS kv_runtime_io  # the files\n"
                                      "       kv_runtime_sets)\n",
        # kv_core is the interface the layers link, made of the core's objects.
        "cmake/core.cmake": "add_library(kv_core INTERFACE)\n"
                            "target_link_libraries(kv_core INTERFACE \"$<IF:$<BOOL:X>,kv_core_objects,kv_base>\")\n"
                            "add_library(kv_base SHARED $<TARGET_OBJECTS:kv_core_objects>)\n",
        "graphics/CMakeLists.txt": "kv_module(graphics DEPS kv_core)\n",
    }

    def test_includes_of_what_the_library_links_pass(self):
        code, faults = self.check({
            **self.TREE,
            "core/a.h": '#include "platform/b.h"\n',
            # Through the interface library and the layers below the one named.
            "runtime/vm/c.cpp": '#include "runtime/vm/c.h"\n#include "runtime/image/d.h"\n'
                                '#include "core/a.h"\n#include "platform/b.h"\n#include <vector>\n',
            "runtime/api/f.h": '#include "runtime/io/g.h"\n#include "runtime/sets/h.h"\n',
            # The tests include what their programs link, and the test support.
            "runtime/vm/tests/c_test.cpp": '#include "tests/support/temp_dir.h"\n#include <unistd.h>\n'
                                           '#include "runtime/api/f.h"\n',
            "platform/e.cpp": "#include <QImage>\n#include <sys/stat.h>\n#include <ffi.h>\n",
            "tests/support/temp_dir.cpp": '#include "runtime/api/f.h"\n#include <unistd.h>\n',
        })
        self.assertEqual((code, faults), (0, []))

    def test_includes_of_what_the_library_does_not_link_fail(self):
        cases = [
            ("core/a.cpp", '#include "runtime/vm/opcodes.h"\n', "core includes runtime/vm/opcodes.h"),
            # A test beside a layer's code may not reach past what its programs link either.
            ("core/tests/a_test.cpp", '#include "graphics/kgr_view.h"\n', "core includes graphics/kgr_view.h"),
            ("runtime/vm/a.cpp", '#include "runtime/api/program_run.h"\n', "of layer runtime/api"),
            # Siblings that neither links.
            ("runtime/io/a.cpp", '#include "runtime/sets/set_heap.h"\n', "of layer runtime/sets"),
            ("graphics/a.h", '#include "runtime/image/kvx.h"\n', "of layer runtime/image"),
        ]
        for rel, text, fault in cases:
            with self.subTest(rel=rel):
                code, faults = self.check({**self.TREE, rel: text})
                self.assertEqual(code, 1)
                self.assertEqual(len(faults), 1)
                self.assertIn(f"{rel}:1:", faults[0])
                self.assertIn(fault, faults[0])

    def test_aggregates_deliverables_and_their_load_sources(self):
        tree = {
            **self.TREE,
            # An aggregate of the sub-layers that exist, as the top folders make theirs.
            "shell/CMakeLists.txt": "set(_layers)\nforeach(_layer console module)\n"
                                    "  list(APPEND _layers kv_shell_${_layer})\nendforeach()\n"
                                    "kv_module(shell DEPS ${_layers})\n"
                                    "kv_load_source(Qel3 ${CMAKE_CURRENT_SOURCE_DIR}/load/qel3_load.cpp)\n",
            "shell/console/CMakeLists.txt": "kv_module(shell_console DEPS kv_graphics)\n",
            "shell/module/CMakeLists.txt": "kv_module(shell_module DEPS kv_shell_console)\n"
                                           "kv_part_of(Qel3 kv_shell_module)\n",
            "cmake/deliverables.cmake": "get_property(_parts GLOBAL PROPERTY KV_LAYERS_Qel3)\n"
                                        "kv_shared_library(Qel3 LAYERS ${_parts} kv_runtime_api LINKS kv_base)\n",
            "bench/CMakeLists.txt": "add_executable(bench_shell shell.cpp)\n"
                                    "target_link_libraries(bench_shell PRIVATE kv_shell)\n",
            "shell/b.h": '#include "shell/module/m.h"\n#include "graphics/v.h"\n',
            # Compiled into the deliverable: what it is made of.
            "shell/load/qel3_load.cpp": '#include "runtime/api/f.h"\n',
        }
        self.assertEqual(self.check(tree), (0, []))
        code, faults = self.check({**tree, "shell/module/x.cpp": '#include "runtime/api/f.h"\n'})
        self.assertEqual(code, 1)
        self.assertEqual(len(faults), 1)
        self.assertIn("shell/module/x.cpp:1: shell/module includes runtime/api/f.h", faults[0])

    def test_libraries_that_link_each_other_in_a_circle_fail(self):
        code, faults = self.check({
            **self.TREE,
            "runtime/image/CMakeLists.txt": "kv_module(runtime_image DEPS kv_core)\n"
                                            "target_link_libraries(kv_runtime_image PUBLIC kv_runtime_io)\n",
        })
        self.assertEqual(code, 1)
        self.assertEqual(sorted(faults), [f"{lib} links itself through the libraries it links"
                                          for lib in ("kv_runtime_image", "kv_runtime_io", "kv_runtime_vm")])

    def test_platform_headers_outside_platform_fail(self):
        for header in ["QImage", "QtCore/QString", "qglobal.h", "Qsci/qsciscintilla.h", "unistd.h",
                       "sys/wait.h", "dlfcn.h", "iconv.h", "ffi.h", "libxml/tree.h", "ibase.h",
                       "firebird/Interface.h", "sqlite3.h", "shapefil.h", "zip.h", "pcre2.h",
                       "openssl/md5.h"]:
            with self.subTest(header=header):
                code, faults = self.check({**self.TREE, "graphics/a.cpp": f"#include <{header}>\n"})
                self.assertEqual(code, 1)
                self.assertEqual(faults, [f"graphics/a.cpp:1: graphics includes <{header}>, "
                                          "which only platform/ includes"])

    def test_the_files_allowed_by_design_keep_only_their_own_header(self):
        model = {"runtime/model/CMakeLists.txt": "kv_module(runtime_model)\n"}
        code, faults = self.check({**model, "runtime/model/xml_writer.cpp": "#include <libxml/xmlwriter.h>\n"})
        self.assertEqual((code, faults), (0, []))
        code, faults = self.check({**model, "runtime/model/xml_writer.cpp": "#include <unistd.h>\n",
                                   "runtime/model/class_model.cpp": "#include <libxml/tree.h>\n"})
        self.assertEqual(code, 1)
        self.assertEqual(len(faults), 2)

    def test_layer_folders_have_a_row_in_the_layout_table(self):
        readme = ("# Title\n\n## Layout\n\n| folder | what |\n|---|---|\n| `core/` | containers |\n"
                  "| `runtime/vm/` | the interpreter |\n")
        tree = {"README.md": readme, "core/CMakeLists.txt": "kv_module(core DEPS kv_platform)\n",
                "runtime/vm/CMakeLists.txt": "kv_module(runtime_vm)\n"}
        self.assertEqual(self.check(tree), (0, []))
        cases = [
            ({"graphicsdb/store/CMakeLists.txt": "kv_module(graphicsdb_store)\n"},
             ["README.md: the layout table has no row for graphicsdb/store/"]),
            ({"README.md": readme + "| `shell/gone/` | removed |\n"},
             ["README.md: the layout table names shell/gone/, which does not exist"]),
            # Tables of other sections are not the layout table.
            ({"README.md": readme + "\n## Formats\n\n| `core/` | a field |\n| `gone/` | a field |\n",
              "graphics/CMakeLists.txt": "kv_module(graphics)\n"},
             ["README.md: the layout table has no row for graphics/"]),
        ]
        for extra, expected in cases:
            with self.subTest(extra=list(extra)):
                self.assertEqual(self.check({**tree, **extra}), (1, expected))


if __name__ == "__main__":
    unittest.main()
