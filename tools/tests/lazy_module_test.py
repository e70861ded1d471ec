#!/usr/bin/env python3
"""The stubs of lazy_module.py on small programs and modules compiled for each case."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing is left in the source tree
TOOL = pathlib.Path(__file__).resolve().parent.parent / "lazy_module.py"
FLAGS = ["-O1", "-fPIC", "-fvisibility=hidden", "-fvisibility-inlines-hidden", "-std=c++20"]

# The functions of the module: a call that passes every argument register, a variadic call (rax
# counts its vector registers), and one that calls back the program through the module's stubs.
MODULE = r"""
#include <cstdarg>
int HostValue();
inline int Shared(int v) { return v + 1; }
double Mix(int a, int b, int c, int d, int e, int f, double x0, double x1, double x2, double x3,
           double x4, double x5, double x6, double x7, int g) {
  return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g +
         x0 + 10 * x1 + 100 * x2 + 1000 * x3 + 1e4 * x4 + 1e5 * x5 + 1e6 * x6 + 1e7 * x7;
}
double Sum(int n, ...) {
  va_list list;
  va_start(list, n);
  double s = 0;
  for (int i = 0; i < n; ++i) s += va_arg(list, double);
  va_end(list);
  return s;
}
int AskHost() { return HostValue() * 10 + Shared(1); }
int NeverCalledByTheProgram() { return 3; }
"""

# The program, and for the test a loader in place of the platform's: it loads the module named by
# an environment variable and fills the slots from the module's table.
PROGRAM = r"""
#include <dlfcn.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
struct TLazyModule { const char* File; const char* TableSymbol; std::uint64_t Signature;
                     void** Slots; std::uint64_t Count; std::uint64_t Loaded; };
static int gLoads = 0;
extern "C" void KvLoadLazyModule(TLazyModule* m) noexcept {
  if (m->Loaded) return;
  ++gLoads;
  if (std::strcmp(m->File, "libfixture.so") != 0) std::abort();
  void* h = dlopen(std::getenv("FIXTURE_MODULE"), RTLD_NOW | RTLD_LOCAL);
  if (!h) { std::puts(dlerror()); std::exit(3); }
  auto* table = static_cast<std::uint64_t*>(dlsym(h, m->TableSymbol));
  if (!table || table[0] != m->Signature || table[1] != m->Count) std::exit(4);
  for (std::uint64_t i = 0; i < m->Count; ++i) m->Slots[i] = reinterpret_cast<void*>(table[2 + i]);
  m->Loaded = 1;
}
int HostValue() { return 7; }
inline int Shared(int v) { return v + 1; }
double Mix(int, int, int, int, int, int, double, double, double, double, double, double, double,
           double, int);
double Sum(int n, ...);
int AskHost();
bool Mapped() { return dlopen(std::getenv("FIXTURE_MODULE"), RTLD_NOW | RTLD_NOLOAD) != nullptr; }
int main() {
  std::printf("%d %d\n", Mapped(), Shared(1));
  std::printf("%.1f\n", Mix(1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 7, 8, 9));
  std::printf("%d\n", Mapped());
  std::printf("%.2f\n", Sum(3, 0.25, 0.5, 1.0));
  std::printf("%d %d\n", AskHost(), gLoads);
}
"""


# The same loader in a shared library that exports the stubs (--shared-host), and a program over
# that library that calls the module through them.
SHARED_HOST = PROGRAM.split("int HostValue()")[0].replace(
    'extern "C" void KvLoadLazyModule', 'extern "C" __attribute__((visibility("default"))) void KvLoadLazyModule'
) + '__attribute__((visibility("default"))) int HostValue() { return 7; }\n'
OVER_SHARED_HOST = "#include <dlfcn.h>\n#include <cstdio>\n#include <cstdlib>\n" + PROGRAM[
    PROGRAM.index("inline int Shared"):].replace("gLoads);", "1);")


class LazyModuleTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = pathlib.Path(self.dir.name)

    def tearDown(self):
        self.dir.cleanup()

    def compile(self, name, text):
        source = self.root / f"{name}.cpp"
        source.write_text(text)
        obj = self.root / f"{name}.o"
        subprocess.run(["g++", *FLAGS, "-c", str(source), "-o", str(obj)], check=True)
        return obj

    def generate(self, module, static, *options):
        """Runs the generator; its exit code, message and the two assembly texts."""
        host_s, module_s = self.root / "host.S", self.root / "module.S"
        run = subprocess.run([sys.executable, str(TOOL), "generate", "--name", "fixture", "--file",
                              "libfixture.so", "--host-out", str(host_s), "--module-out",
                              str(module_s), *options, "--module", *map(str, module), "--static",
                              *map(str, static)], capture_output=True, text=True)
        texts = [p.read_text() if p.exists() else "" for p in (host_s, module_s)]
        return run.returncode, run.stderr, *texts

    def test_program_calls_the_module_loaded_on_first_call(self):
        module_o = self.compile("module", MODULE)
        program_o = self.compile("program", PROGRAM)
        # The program's side comes as an archive, as the layers do.
        archive = self.root / "libprogram.a"
        subprocess.run(["ar", "rcs", str(archive), str(program_o)], check=True)
        code, err, host_s, module_s = self.generate([module_o], [archive])
        self.assertEqual((code, err), (0, ""))
        # Stubs only for what the program calls and does not define itself.
        for name in ("_Z3Mixiiiiiiddddddddi", "_Z3Sumiz", "_Z7AskHostv"):
            self.assertIn(f'"{name}":', host_s)
        self.assertNotIn("NeverCalledByTheProgram", host_s)
        self.assertNotIn("_Z6Sharedi", host_s + module_s)
        self.assertIn('"_Z9HostValuev":', module_s)

        lib = self.root / "libfixture.so"
        subprocess.run(["g++", "-shared", "-o", str(lib), str(module_o), str(self.root / "module.S")],
                       check=True)
        exe = self.root / "program"
        subprocess.run(["g++", "-rdynamic", "-o", str(exe), str(self.root / "host.S"), str(archive),
                        "-ldl"], check=True)
        run = subprocess.run([str(exe)], capture_output=True, text=True, env={"FIXTURE_MODULE": str(lib)})
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(run.stdout.splitlines(),
                         ["0 2", f"{1 + 4 + 9 + 16 + 25 + 36 + 63 + 87654321.0:.1f}", "1", "1.75",
                          "72 1"])

        check = subprocess.run([sys.executable, str(TOOL), "check", "--module", str(lib), "--host",
                                str(exe)], capture_output=True, text=True)
        self.assertEqual((check.returncode, check.stderr), (0, ""))
        # A program that does not export the table the module calls back through fails the check.
        bare = self.root / "bare"
        subprocess.run(["g++", "-o", str(bare), str(self.root / "host.S"), str(archive), "-ldl"],
                       check=True)
        check = subprocess.run([sys.executable, str(TOOL), "check", "--module", str(lib), "--host",
                                str(bare)], capture_output=True, text=True)
        self.assertNotEqual(check.returncode, 0)
        self.assertIn("kv_lazy_fixture_host_table", check.stderr)

    def test_shared_host_exports_a_stub_of_every_function_of_the_module(self):
        module_o = self.compile("module", MODULE)
        host_o = self.compile("host", SHARED_HOST)
        code, err, host_s, module_s = self.generate([module_o], [host_o], "--shared-host")
        self.assertEqual((code, err), (0, ""))
        # Every function the module defines outright, not only those the host calls; the module
        # binds the host's functions by name, with no table back.
        self.assertIn('"_Z23NeverCalledByTheProgramv":', host_s)
        self.assertNotIn('.hidden "', host_s)
        self.assertNotIn("_Z9HostValuev", module_s)

        host_lib = self.root / "libhost.so"
        subprocess.run(["g++", "-shared", "-o", str(host_lib), str(host_o), str(self.root / "host.S"),
                        "-ldl"], check=True)
        script = self.root / "module.map"
        script.write_text("{ local: _Z*; };\n")
        lib = self.root / "libfixture.so"
        subprocess.run(["g++", "-shared", "-o", str(lib), str(module_o), str(self.root / "module.S"),
                        str(host_lib), f"-Wl,--version-script={script}"], check=True)
        exported = subprocess.run(["nm", "-D", "--defined-only", str(host_lib)], check=True,
                                  capture_output=True, text=True).stdout
        self.assertIn("_Z7AskHostv", exported)
        exe = self.root / "program"
        subprocess.run(["g++", "-o", str(exe), str(self.compile("program", OVER_SHARED_HOST)),
                        str(host_lib), f"-Wl,-rpath,{self.root}", "-ldl"], check=True)
        run = subprocess.run([str(exe)], capture_output=True, text=True, env={"FIXTURE_MODULE": str(lib)})
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(run.stdout.splitlines(),
                         ["0 2", f"{1 + 4 + 9 + 16 + 25 + 36 + 63 + 87654321.0:.1f}", "1", "1.75",
                          "72 1"])
        check = subprocess.run([sys.executable, str(TOOL), "check", "--module", str(lib), "--host",
                                str(host_lib)], capture_output=True, text=True)
        self.assertEqual((check.returncode, check.stderr), (0, ""))

    def test_data_that_only_one_side_defines_fails(self):
        cases = [
            ("a variable of the module",
             "int Counter = 1;\n", "extern int Counter;\nint Read() { return Counter; }\n",
             "Counter"),
            ("the type information of a class whose key function is in the module",
             "struct Base { virtual ~Base(); virtual int F() { return 1; } };\nBase::~Base() {}\n",
             "struct Base { virtual ~Base(); virtual int F() { return 1; } };\n"
             "struct Derived : Base { int F() override { return 2; } };\n"
             "Base* Make() { return new Derived; }\n",
             "typeinfo for Base"),
            ("a variable of the program",
             "extern int HostCounter;\nint Read() { return HostCounter; }\n",
             "int HostCounter = 2;\n",
             "HostCounter"),
        ]
        for label, module, static, named in cases:
            with self.subTest(label):
                code, err, host_s, _ = self.generate([self.compile("m", module)],
                                                     [self.compile("s", static)])
                self.assertNotEqual(code, 0)
                self.assertIn(named, err)
                self.assertEqual(host_s, "")


if __name__ == "__main__":
    unittest.main()
