#!/usr/bin/env python3
"""The layer check on small trees: it passes the real order and names the edge that breaks it."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-layers")


def write(root, path, text=""):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as out:
        out.write(text)


def dot(edges, libraries, executables=()):
    lines = ['digraph "Zentu" {']
    ids = {}
    for i, name in enumerate(list(libraries) + list(executables)):
        ids[name] = f"node{i}"
        shape = "egg" if name in executables else "octagon"
        lines.append(f'    "node{i}" [ label = "{name}", shape = {shape} ];')
    for a, b in edges:
        lines.append(f'    "{ids[a]}" -> "{ids[b]}"  // {a} -> {b}')
    lines.append("}")
    return "\n".join(lines) + "\n"


class LayerCheck(unittest.TestCase):
    def run_check(self, files, edges, libraries, executables=()):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                write(root, path, text)
            write(root, "deps.dot", dot(edges, libraries, executables))
            result = subprocess.run([sys.executable, SCRIPT, "--dot", os.path.join(root, "deps.dot"), "--source", root],
                                    capture_output=True, text=True)
            return result.returncode, result.stderr

    base_files = {
        "platform/db/Query.h": "",
        "app/shared/Session.h": '#include "platform/db/Query.h"\n',
        "app/base/BaseMaster.h": '#include "app/shared/Session.h"\n',
        "accounts/core/dmAccounts.h": '#include "app/base/BaseMaster.h"\n',
        "shipping/core/S_DataModule.h": '#include "accounts/core/dmAccounts.h"\n',
        "app/MainForm.h": '#include "accounts/core/dmAccounts.h"\n#include "shipping/core/S_DataModule.h"\n',
        "app/tests/MainFormTest.cpp": '#include "app/MainForm.h"\n',
    }
    libraries = ["platform_db", "app_shared", "app_base", "accounts_core", "shipping_core", "app_shell", "testkit"]
    edges = [("app_shared", "platform_db"), ("app_base", "app_shared"), ("accounts_core", "app_base"),
             ("shipping_core", "accounts_core"), ("app_shell", "shipping_core"), ("app_shell", "accounts_core"),
             ("testkit", "app_shell"), ("app_shell_test", "testkit")]

    def test_the_order_passes(self):
        code, errors = self.run_check(self.base_files, self.edges, self.libraries, ["app_shell_test"])
        self.assertEqual(code, 0, errors)

    def test_a_fault_names_its_edge(self):
        cases = [
            ("an upward include",
             {"app/base/PreviewRBForm.cpp": '#include "app/MainForm.h"\n'}, [],
             "app_base -> app_shell: includes app/MainForm.h (app/base/PreviewRBForm.cpp:1) a library above it"),
            ("an upward link", {}, [("company", "app_shell")], "company -> app_shell: links a library above it"),
            ("a subsystem including the shell",
             {"shipping/core/S_LkpDataModule.cpp": '#include "app/MainForm.h"\n'}, [],
             "shipping_core -> app_shell: includes app/MainForm.h (shipping/core/S_LkpDataModule.cpp:1) a library above it"),
            ("a circle in one level", {}, [("company", "accounts_core"), ("accounts_core", "company")],
             "circle: accounts_core -> company -> accounts_core"),
            ("test support in the program", {}, [("app_base", "testkit")], "app_base -> testkit: links test support"),
            ("a library of no layer", {}, [("reports_misc", "app_shared")], "reports_misc: a library of no layer"),
        ]
        for name, files, extra_edges, expected in cases:
            with self.subTest(name):
                libraries = self.libraries + [x for e in extra_edges for x in e if x not in self.libraries]
                code, errors = self.run_check({**self.base_files, **files}, self.edges + extra_edges,
                                              list(dict.fromkeys(libraries)), ["app_shell_test"])
                self.assertEqual(code, 1)
                self.assertIn(expected, errors)


if __name__ == "__main__":
    unittest.main()
