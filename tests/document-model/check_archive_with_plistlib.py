#!/usr/bin/env python3
"""Checks the playlist archive against an independent reader and writer: Python's plistlib.

Usage: check_archive_with_plistlib.py PROBE   (PROBE is the playlist_archive_probe program)
"""
import plistlib
import subprocess
import sys
import tempfile
import os

UID = plistlib.UID
probe = sys.argv[1]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run_probe(*args):
    return subprocess.run([probe, *args], capture_output=True, text=True)


def written_archive_is_keyed_archive(tmp, urls):
    path = os.path.join(tmp, "written.tvxplaylist")
    result = run_probe("write", path, *urls)
    check(result.returncode == 0, "probe write failed")
    with open(path, "rb") as f:
        data = f.read()
    check(data.startswith(b"bplist00"), "not a binary plist")
    top = plistlib.loads(data)
    check(top.get("$archiver") == "NSKeyedArchiver", "$archiver")
    check(top.get("$version") == 100000, "$version")
    objects = top["$objects"]
    check(objects[0] == "$null", "$objects does not start with $null")
    root_uid = top["$top"]["root"]
    check(isinstance(root_uid, UID), "$top root is not a UID")

    def obj(uid):
        check(isinstance(uid, UID), f"not a UID: {uid!r}")
        return objects[uid.data]

    root = obj(root_uid)
    root_class = obj(root["$class"])
    check(root_class == {"$classname": "NSMutableArray",
                         "$classes": ["NSMutableArray", "NSArray", "NSObject"]},
          f"root class {root_class!r}")
    items = [obj(u) for u in root["NS.objects"]]
    check(len(items) == len(urls), "item count")
    item_classes = {item["$class"].data for item in items}
    check(len(item_classes) == 1, "PlaylistItem class entry is not shared")
    check(obj(items[0]["$class"]) == {"$classname": "PlaylistItem",
                                      "$classes": ["PlaylistItem", "NSObject"]},
          "PlaylistItem class entry")
    url_classes = set()
    for item, expected in zip(items, urls):
        if expected == "<none>":
            check("URL" not in item, "an item without URL has a URL entry")
            continue
        url = obj(item["URL"])
        url_classes.add(url["$class"].data)
        check(obj(url["$class"]) == {"$classname": "NSURL", "$classes": ["NSURL", "NSObject"]},
              "NSURL class entry")
        check(obj(url["NS.base"]) == "$null", "NS.base is not $null")
        check(obj(url["NS.relative"]) == expected, f"NS.relative {obj(url['NS.relative'])!r} != {expected}")
    check(len(url_classes) == 1, "NSURL class entry is not shared")
    class_entries = [o for o in objects if isinstance(o, dict) and "$classname" in o]
    names = [c["$classname"] for c in class_entries]
    check(sorted(names) == ["NSMutableArray", "NSURL", "PlaylistItem"], f"class entries {names}")


def platform_shaped_archive_is_read(tmp):
    # What the platform's archiver may write: an immutable array root, class entries without
    # $classes, shared UIDs for classes, URLs and items, and a URL relative to a base URL.
    objects = [
        "$null",
        {"NS.objects": [UID(2), UID(8), UID(2), UID(9)], "$class": UID(10)},
        {"URL": UID(3), "$class": UID(7)},
        {"NS.base": UID(4), "NS.relative": UID(6), "$class": UID(5)},
        {"NS.base": UID(0), "NS.relative": "file:///home/u/Movies/", "$class": UID(5)},
        {"$classname": "NSURL"},
        "trip%201.MOV",
        {"$classname": "PlaylistItem", "$classes": ["PlaylistItem", "NSObject"]},
        {"URL": UID(11), "$class": UID(7)},
        {"$class": UID(7)},
        {"$classname": "NSArray", "$classes": ["NSArray", "NSObject"]},
        {"NS.base": UID(0), "NS.relative": UID(12), "$class": UID(5)},
        "file:///media/sd/DCIM/0001.AVI",
    ]
    top = {"$archiver": "NSKeyedArchiver", "$version": 100000,
           "$top": {"root": UID(1)}, "$objects": objects}
    path = os.path.join(tmp, "platform.tvxplaylist")
    with open(path, "wb") as f:
        plistlib.dump(top, f, fmt=plistlib.FMT_BINARY)
    result = run_probe("read", path)
    check(result.returncode == 0, f"platform archive rejected: {result.stderr}")
    expected = ["file:///home/u/Movies/trip%201.MOV", "file:///media/sd/DCIM/0001.AVI",
                "file:///home/u/Movies/trip%201.MOV", "<none>"]
    check(result.stdout.split() == expected, f"platform archive read as {result.stdout.split()}")


def foreign_archives_are_rejected(tmp):
    cases = {
        "root of another class": {"$archiver": "NSKeyedArchiver", "$version": 100000,
                                  "$top": {"root": UID(1)},
                                  "$objects": ["$null", {"$class": UID(2)}, {"$classname": "NSDictionary"}]},
        "XML plist": None,
        "array of other objects": {"$archiver": "NSKeyedArchiver", "$version": 100000,
                                   "$top": {"root": UID(1)},
                                   "$objects": ["$null", {"NS.objects": [UID(3)], "$class": UID(2)},
                                                {"$classname": "NSArray"}, "just a string"]},
    }
    for name, top in cases.items():
        path = os.path.join(tmp, "foreign.plist")
        with open(path, "wb") as f:
            if top is None:
                plistlib.dump({"$archiver": "NSKeyedArchiver"}, f, fmt=plistlib.FMT_XML)
            else:
                plistlib.dump(top, f, fmt=plistlib.FMT_BINARY)
        result = run_probe("read", path)
        check(result.returncode == 1 and result.stderr.strip() == "The file is not a TVX Player playlist.",
              f"{name}: not rejected (rc {result.returncode}, {result.stderr!r})")


SMALL = ["file:///home/u/a.MOV", "file:///home/u/b%20c.AVI", "<none>",
         "file:///home/u/a.MOV", "file:///home/u/%C3%A9t%C3%A9.MOV", "file:///home/u/bad%FF%FE.MOV"]

with tempfile.TemporaryDirectory() as tmp:
    written_archive_is_keyed_archive(tmp, SMALL)
    # More than 65536 objects and a file past 64 KB: references and offsets of four bytes.
    written_archive_is_keyed_archive(tmp, SMALL + [f"file:///m/{i}.MOV" for i in range(30000)])
    platform_shaped_archive_is_read(tmp)
    foreign_archives_are_rejected(tmp)

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
