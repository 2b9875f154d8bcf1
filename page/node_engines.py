#!/usr/bin/env python3
"""Reads the Node.js ranges (engines.node) that the packages of a lock file declare.

  node_engines.py allows LOCK        fails, naming each package, when a range leaves out
                                     the Node.js of Debian 12
  node_engines.py needs LOCK FOUND   fails with one line when FOUND (e.g. v16.20.2) is older
                                     than the lowest version that every range allows

The ranges follow npm's semantic-version grammar: ||, comparator sets, <, <=, >, >=, =,
^, ~, x-ranges (1, 1.x, 1.2.*, *) and hyphen ranges (1.2.3 - 2). A version that is not a
pre-release satisfies a comparator set when it satisfies every comparator in it.
"""
import json
import re
import sys

# The Node.js that Debian 12 ships: the page's tools must run on it.
DEBIAN_12_NODE = "18.20.4"

_WILD = {"x", "X", "*"}
_PARTIAL = re.compile(
    r"^v?(?P<major>\d+|[xX*])(?:\.(?P<minor>\d+|[xX*])(?:\.(?P<patch>\d+|[xX*])"
    r"(?:-(?P<pre>[0-9A-Za-z.-]+))?(?:\+[0-9A-Za-z.-]+)?)?)?$")
_OPERATOR = re.compile(r"^(<=|>=|<|>|=|\^|~>?)?\s*(.*)$")


class RangeError(ValueError):
    pass


def _pre_key(pre):
    # A release sorts after every pre-release of the same numbers; numeric
    # identifiers sort before alphanumeric ones.
    if pre is None:
        return (1, ())
    return (0, tuple((0, int(part), "") if part.isdigit() else (1, 0, part) for part in pre.split(".")))


def version_key(major, minor, patch, pre=None):
    return (major, minor, patch, _pre_key(pre))


def parse_version(text):
    """A full version such as 18.20.4 or v20.20.2, as a comparable key."""
    match = _PARTIAL.match(text.strip())
    if not match or any(match.group(part) in (None, *_WILD) for part in ("major", "minor", "patch")):
        raise RangeError(f"not a version: '{text}'")
    return version_key(int(match["major"]), int(match["minor"]), int(match["patch"]), match["pre"])


def _parse_partial(text, whole):
    match = _PARTIAL.match(text)
    if not match:
        raise RangeError(f"cannot read '{text}' in '{whole}'")
    numbers = []
    for part in ("major", "minor", "patch"):
        value = match.group(part)
        if value is None or value in _WILD:
            break
        numbers.append(int(value))
    return numbers, match["pre"] if len(numbers) == 3 else None


def _floor(numbers, pre=None):
    padded = numbers + [0] * (3 - len(numbers))
    return version_key(*padded, pre)


def _next(numbers):
    # The lowest pre-release above every version that starts with these numbers.
    bumped = numbers[:-1] + [numbers[-1] + 1]
    return _floor(bumped, "0")


def _release(key):
    # The lowest release at or above the key.
    return key[:3] + (_pre_key(None),)


def _caret_ceiling(numbers):
    # ^ leaves the first non-zero number fixed (or the last one given).
    for index, number in enumerate(numbers):
        if number != 0:
            return _next(numbers[:index + 1])
    return _next(numbers)


def _comparators(token, whole):
    """One comparator of a set, as (operator, key) pairs with operators >=, >, <=, <."""
    operator, rest = _OPERATOR.match(token).groups()
    numbers, pre = _parse_partial(rest, whole)
    if not numbers:
        # "*" allows everything; "<*" and ">*" allow nothing.
        return [("<", _floor([], "0"))] if operator in ("<", ">") else [(">=", _floor([], "0"))]
    exact = len(numbers) == 3
    if operator == "^":
        return [(">=", _floor(numbers, pre)), ("<", _caret_ceiling(numbers))]
    if operator in ("~", "~>"):
        return [(">=", _floor(numbers, pre)), ("<", _next(numbers[:2] if len(numbers) > 1 else numbers))]
    if operator == ">=":
        return [(">=", _floor(numbers, pre))]
    if operator == "<":
        return [("<", _floor(numbers, pre if exact else "0"))]
    if operator == ">":
        return [(">", _floor(numbers, pre))] if exact else [(">=", _release(_next(numbers)))]
    if operator == "<=":
        return [("<=", _floor(numbers, pre))] if exact else [("<", _next(numbers))]
    if exact:
        key = _floor(numbers, pre)
        return [(">=", key), ("<=", key)]
    return [(">=", _floor(numbers)), ("<", _next(numbers))]


def _comparator_set(text, whole):
    hyphen = re.fullmatch(r"(\S+)\s+-\s+(\S+)", text)
    if hyphen:
        low, low_pre = _parse_partial(hyphen[1], whole)
        high, high_pre = _parse_partial(hyphen[2], whole)
        upper = [] if not high else \
            [("<=", _floor(high, high_pre))] if len(high) == 3 else [("<", _next(high))]
        return [(">=", _floor(low, low_pre))] + upper
    # An operator may stand apart from its version (">= 14").
    text = re.sub(r"(<=|>=|<|>|=|\^|~>?)\s+", r"\1", text)
    comparators = []
    for token in text.split():
        comparators += _comparators(token, whole)
    return comparators or [(">=", _floor([]))]


def parse_range(text):
    """A range as a list of comparator sets, each a list of (operator, key)."""
    if not isinstance(text, str):
        raise RangeError(f"not a range: {text!r}")
    return [_comparator_set(part.strip(), text) for part in text.split("||")]


_TESTS = {
    ">=": lambda key, bound: key >= bound,
    ">": lambda key, bound: key > bound,
    "<=": lambda key, bound: key <= bound,
    "<": lambda key, bound: key < bound,
}


def satisfies(version, range_text):
    key = parse_version(version)
    return any(all(_TESTS[operator](key, bound) for operator, bound in comparator_set)
               for comparator_set in parse_range(range_text))


def _text(key):
    return ".".join(str(number) for number in key[:3])


def lowest_allowed(ranges):
    """The lowest release that every range allows, or None when they share none.

    The ranges allow a union of intervals; the lowest release in it is 0.0.0 or
    the lowest release at or above one of the lower bounds.
    """
    parsed = [parse_range(text) for text in ranges]
    candidates = {_floor([])}
    for comparator_sets in parsed:
        for comparator_set in comparator_sets:
            for operator, bound in comparator_set:
                if operator == ">=":
                    candidates.add(_release(bound))
                elif operator == ">":
                    major, minor, patch, _ = bound
                    candidates.add(version_key(major, minor, patch + 1)
                                   if bound[3] == _pre_key(None) else _release(bound))
    for candidate in sorted(candidates):
        text = _text(candidate)
        if all(satisfies(text, range_text) for range_text in ranges):
            return text
    return None


def node_ranges(lock):
    """(package path, version, engines.node) of every package in the lock that names one."""
    packages = lock.get("packages") if isinstance(lock, dict) else None
    if not isinstance(packages, dict):
        raise RangeError("the lock file has no packages object (lockfileVersion 2 or 3 has one)")
    found = []
    for path, package in packages.items():
        engines = package.get("engines")
        if engines is None:
            continue
        if not isinstance(engines, dict):
            raise RangeError(f"{path}: engines is not an object: {engines!r}")
        if "node" in engines:
            found.append((path or "(the page)", package.get("version", "?"), engines["node"]))
    return found


def packages_leaving_out(lock, version):
    return [(path, package_version, wanted) for path, package_version, wanted in node_ranges(lock)
            if not satisfies(version, wanted)]


def _read_lock(path):
    with open(path, encoding="utf-8") as file:
        return json.load(file)


def _allows(lock_path):
    lock = _read_lock(lock_path)
    left_out = packages_leaving_out(lock, DEBIAN_12_NODE)
    for path, package_version, wanted in left_out:
        print(f"{path} {package_version} wants Node.js '{wanted}', which leaves out "
              f"{DEBIAN_12_NODE} (Debian 12's)", file=sys.stderr)
    if left_out:
        return 1
    print(f"{len(node_ranges(lock))} packages of {lock_path} allow Node.js {DEBIAN_12_NODE}")
    return 0


def _needs(lock_path, found):
    ranges = [wanted for _, _, wanted in node_ranges(_read_lock(lock_path))]
    lowest = lowest_allowed(ranges)
    if lowest is None:
        print(f"{lock_path}: no Node.js version satisfies every package", file=sys.stderr)
        return 1
    if parse_version(found) < parse_version(lowest):
        print(f"Node.js {lowest} or newer is needed; found {found.strip().lstrip('v')}", file=sys.stderr)
        return 1
    return 0


def main(arguments):
    try:
        if len(arguments) == 2 and arguments[0] == "allows":
            return _allows(arguments[1])
        if len(arguments) == 3 and arguments[0] == "needs":
            return _needs(arguments[1], arguments[2])
    except (OSError, json.JSONDecodeError, RangeError) as error:
        print(f"node_engines.py: {error}", file=sys.stderr)
        return 2
    print("usage: node_engines.py allows LOCK | needs LOCK FOUND", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
