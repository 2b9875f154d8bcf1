import contextlib
import io
import json
import os
import tempfile
import unittest

import node_engines


class SatisfiesTest(unittest.TestCase):
    def test_ranges_of_the_forms_that_lock_files_hold(self):
        cases = [
            # range, version, allowed
            (">=18", "18.0.0", True),
            (">=18", "17.9.9", False),
            (">= 14", "14.0.0", True),
            (">=v12.22.7", "12.22.7", True),
            (">=v12.22.7", "12.22.6", False),
            (">18.20.4", "18.20.4", False),
            (">18.20", "18.21.0", True),
            (">18.20", "18.20.9", False),
            ("<18", "17.99.0", True),
            ("<18", "18.0.0", False),
            ("<=18.2", "18.2.9", True),
            ("<=18.2", "18.3.0", False),
            ("=18.20.4", "18.20.4", True),
            ("18.20", "18.20.7", True),
            ("18.20", "18.21.0", False),
            ("18.x", "18.99.0", True),
            ("18.*", "19.0.0", False),
            ("*", "0.0.0", True),
            ("", "1.0.0", True),
            ("<*", "1.0.0", False),
            ("^18.0.0 || >=20.0.0", "18.20.4", True),
            ("^18.0.0 || >=20.0.0", "19.0.0", False),
            ("^20.19.0 || >=22.12.0", "18.20.4", False),
            ("^20.19.0 || >=22.12.0", "22.11.0", False),
            ("^0.2.3", "0.2.9", True),
            ("^0.2.3", "0.3.0", False),
            ("^0.0.3", "0.0.4", False),
            ("^0.0", "0.0.9", True),
            ("^0.0", "0.1.0", False),
            ("^13.7", "13.6.0", False),
            ("^13.7", "13.99.0", True),
            ("~18.20.1", "18.20.9", True),
            ("~18.20.1", "18.21.0", False),
            ("~18", "18.99.0", True),
            (">=16 || 14 >=14.17", "14.17.0", True),
            (">=16 || 14 >=14.17", "14.16.9", False),
            (">=16 || 14 >=14.17", "15.0.0", False),
            ("16 - 18.20", "18.20.9", True),
            ("16 - 18.20", "18.21.0", False),
            ("16.1.0 - 18.20.4", "16.0.9", False),
            ("16.1.0 - 18.20.4", "18.20.5", False),
            (">=18.0.0-0", "18.0.0", True),
        ]
        for range_text, version, allowed in cases:
            with self.subTest(range=range_text, version=version):
                self.assertEqual(node_engines.satisfies(version, range_text), allowed)

    def test_unreadable_ranges_are_errors(self):
        for range_text in (">=eighteen", "^1.2.3.4", ">=18 <", None):
            with self.subTest(range=range_text), self.assertRaises(node_engines.RangeError):
                node_engines.satisfies("18.20.4", range_text)


class LowestAllowedTest(unittest.TestCase):
    def test_lowest_release_that_every_range_allows(self):
        cases = [
            ([], "0.0.0"),
            ([">=0.10.0", "<20"], "0.10.0"),
            (["^18.0.0 || >=20.0.0", ">=18.12"], "18.12.0"),
            ([">=16 || 14 >=14.17", "^14.17.0 || ^16.13.0 || >=18.0.0"], "14.17.0"),
            ([">18.20.4"], "18.20.5"),
            ([">=1.0.0-0"], "1.0.0"),
            (["^20.19.0 || >=22.12.0", "^18.0.0 || ^20.0.0 || >=22.0.0"], "20.19.0"),
            (["<18", ">=20"], None),
        ]
        for ranges, lowest in cases:
            with self.subTest(ranges=ranges):
                self.assertEqual(node_engines.lowest_allowed(ranges), lowest)


def lock_with(packages):
    return {"name": "fixture", "lockfileVersion": 3, "packages": {"": {"name": "fixture"}, **packages}}


class CommandTest(unittest.TestCase):
    def run_main(self, lock, *arguments):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "package-lock.json")
            with open(path, "w", encoding="utf-8") as file:
                json.dump(lock, file)
            errors = io.StringIO()
            with contextlib.redirect_stderr(errors), contextlib.redirect_stdout(io.StringIO()):
                code = node_engines.main([arguments[0], path, *arguments[1:]])
            return code, errors.getvalue()

    def test_allows_names_each_package_that_leaves_out_debian_node(self):
        lock = lock_with({
            "node_modules/fits": {"version": "1.0.0", "engines": {"node": ">=18"}},
            "node_modules/no-engines": {"version": "1.0.0"},
            "node_modules/other-engines": {"version": "1.0.0", "engines": {"npm": ">=99"}},
            "node_modules/a/node_modules/too-new": {"version": "2.1.0", "engines": {"node": ">=20"}},
        })
        code, errors = self.run_main(lock, "allows")
        self.assertEqual(code, 1)
        self.assertEqual(errors.splitlines(), [
            f"node_modules/a/node_modules/too-new 2.1.0 wants Node.js '>=20', which leaves out "
            f"{node_engines.DEBIAN_12_NODE} (Debian 12's)"])

    def test_allows_passes_a_lock_that_fits(self):
        lock = lock_with({"node_modules/fits": {"version": "1.0.0", "engines": {"node": "^18.0.0 || >=20"}}})
        self.assertEqual(self.run_main(lock, "allows"), (0, ""))

    def test_needs_stops_an_older_node_with_one_line(self):
        lock = lock_with({
            "node_modules/a": {"version": "1.0.0", "engines": {"node": "^18.0.0 || >=20.0.0"}},
            "node_modules/b": {"version": "1.0.0", "engines": {"node": ">=18.12"}},
        })
        cases = [
            ("v18.11.0", 1, "Node.js 18.12.0 or newer is needed; found 18.11.0\n"),
            ("v12.22.12", 1, "Node.js 18.12.0 or newer is needed; found 12.22.12\n"),
            ("v18.12.0", 0, ""),
            ("v20.20.2\n", 0, ""),
        ]
        for found, code, errors in cases:
            with self.subTest(found=found):
                self.assertEqual(self.run_main(lock, "needs", found), (code, errors))

    def test_bad_input_is_an_error_of_its_own(self):
        cases = [
            (lock_with({"node_modules/a": {"version": "1.0.0", "engines": ["node >=0.4"]}}), "allows"),
            (lock_with({"node_modules/a": {"version": "1.0.0", "engines": {"node": ">=x.y.z.w"}}}), "allows"),
            (lock_with({}), "needs", "not-a-version"),
            ({"name": "fixture", "lockfileVersion": 1, "dependencies": {}}, "allows"),
        ]
        for lock, *arguments in cases:
            with self.subTest(arguments=arguments, lock=lock):
                code, errors = self.run_main(lock, *arguments)
                self.assertEqual(code, 2)
                self.assertTrue(errors.startswith("node_engines.py: "), errors)


if __name__ == "__main__":
    unittest.main()
