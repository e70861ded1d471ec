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

    def test_includes_that_point_down_or_stay_in_the_layer_pass(self):
        code, faults = self.check({
            "core/a.h": '#include "platform/b.h"\n',
            "runtime/vm/c.cpp": '#include "runtime/vm/c.h"\n#include "runtime/image/d.h"\n'
                                '#include "core/a.h"\n#include <vector>\n',
            "runtime/vm/tests/c_test.cpp": '#include "tests/support/temp_dir.h"\n#include <unistd.h>\n',
            "platform/e.cpp": "#include <QImage>\n#include <sys/stat.h>\n#include <ffi.h>\n",
            "tests/support/temp_dir.cpp": '#include "runtime/api/f.h"\n#include <unistd.h>\n',
        })
        self.assertEqual((code, faults), (0, []))

    def test_includes_that_point_up_or_sideways_fail(self):
        cases = [
            ("core/a.cpp", '#include "runtime/vm/opcodes.h"\n', "core includes runtime/vm/opcodes.h"),
            # A test beside a layer's code may not reach above its layer either.
            ("core/tests/a_test.cpp", '#include "graphics/kgr_view.h"\n', "core includes graphics/kgr_view.h"),
            ("runtime/vm/a.cpp", '#include "runtime/api/program_run.h"\n', "of layer runtime/api"),
            ("runtime/io/a.cpp", '#include "runtime/sets/set_heap.h"\n', "of layer runtime/sets"),
        ]
        for rel, text, fault in cases:
            with self.subTest(rel=rel):
                code, faults = self.check({rel: text})
                self.assertEqual(code, 1)
                self.assertEqual(len(faults), 1)
                self.assertIn(f"{rel}:1:", faults[0])
                self.assertIn(fault, faults[0])

    def test_platform_headers_outside_platform_fail(self):
        for header in ["QImage", "QtCore/QString", "qglobal.h", "Qsci/qsciscintilla.h", "unistd.h",
                       "sys/wait.h", "dlfcn.h", "iconv.h", "ffi.h", "libxml/tree.h", "ibase.h",
                       "firebird/Interface.h", "sqlite3.h", "shapefil.h", "zip.h", "pcre2.h",
                       "openssl/md5.h"]:
            with self.subTest(header=header):
                code, faults = self.check({"graphics/a.cpp": f"#include <{header}>\n"})
                self.assertEqual(code, 1)
                self.assertEqual(faults, [f"graphics/a.cpp:1: graphics includes <{header}>, "
                                          "which only platform/ includes"])

    def test_the_files_allowed_by_design_keep_only_their_own_header(self):
        code, faults = self.check({"runtime/model/xml_writer.cpp": "#include <libxml/xmlwriter.h>\n"})
        self.assertEqual((code, faults), (0, []))
        code, faults = self.check({"runtime/model/xml_writer.cpp": "#include <unistd.h>\n",
                                   "runtime/model/class_model.cpp": "#include <libxml/tree.h>\n"})
        self.assertEqual(code, 1)
        self.assertEqual(len(faults), 2)

    def test_layer_folders_have_a_rank_and_a_row_in_the_layout_table(self):
        readme = ("# Title\n\n## Layout\n\n| folder | what |\n|---|---|\n| `core/` | containers |\n"
                  "| `runtime/vm/` | the interpreter |\n")
        tree = {"README.md": readme, "core/CMakeLists.txt": "kv_module(core DEPS kv_platform)\n",
                "runtime/vm/CMakeLists.txt": "kv_module(runtime_vm)\n"}
        self.assertEqual(self.check(tree), (0, []))
        cases = [
            ({"graphicsdb/store/CMakeLists.txt": "kv_module(graphicsdb_store)\n"},
             ["README.md: the layout table has no row for graphicsdb/store/"]),
            ({"core/odd/CMakeLists.txt": "kv_module(core_odd)\n"},
             ["core/odd/CMakeLists.txt: layer core/odd has no rank in RANKS"]),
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
