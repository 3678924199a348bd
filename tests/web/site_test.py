#!/usr/bin/env python3
"""Checks the page's ZIP against its installed folder, and that two builds make
the same ZIP.

The ZIP must hold exactly the installed files, byte for byte, every entry
dated alike and readable by all. Packing two copies of the folder whose files
carry different times (as two builds' would) must give the same bytes, dated
with the release or with SOURCE_DATE_EPOCH when set.

Usage: site_test.py SITE_DIR ZIP
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

MAKE_ZIP = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "web", "make_zip.py")


def files_of(folder):
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder).replace(os.sep, "/")] = f.read()
    return found


def pack(folder, output, epoch, environment):
    subprocess.run([sys.executable, MAKE_ZIP, folder, output, str(epoch)], check=True,
                   env=environment)
    with open(output, "rb") as f:
        return f.read()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    site, built = sys.argv[1], sys.argv[2]
    failures = []
    expected = files_of(site)
    with zipfile.ZipFile(built) as archive:
        entries = archive.infolist()
        held = {e.filename: archive.read(e) for e in entries}
    if held != expected:
        failures.append("the ZIP holds %s, the folder %s" % (sorted(held), sorted(expected)))
    dates = {e.date_time for e in entries}
    modes = {e.external_attr >> 16 for e in entries}
    if len(dates) != 1 or modes != {0o100644}:
        failures.append("the ZIP's entries are dated %r with modes %r"
                        % (sorted(dates), sorted(oct(m) for m in modes)))

    environment = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    root = tempfile.mkdtemp(prefix="quorvel-site-")
    try:
        copies = []
        for n, stamp in enumerate((1_000_000_000, 1_700_000_000)):
            copy = os.path.join(root, "build%d" % n)
            shutil.copytree(site, copy)
            for name in expected:
                os.utime(os.path.join(copy, name), (stamp, stamp))
            copies.append(copy)
        release = 1_766_361_600  # a day's midnight, UTC
        first = pack(copies[0], os.path.join(root, "a.zip"), release, environment)
        second = pack(copies[1], os.path.join(root, "b.zip"), release, environment)
        if first != second:
            failures.append("two copies of the folder with other file times give other ZIPs")
        given = dict(environment, SOURCE_DATE_EPOCH="1700000000")
        pack(copies[0], os.path.join(root, "c.zip"), release, given)
        for name, epoch in (("a.zip", release), ("c.zip", 1_700_000_000)):
            with zipfile.ZipFile(os.path.join(root, name)) as archive:
                dated = {e.date_time for e in archive.infolist()}
            if dated != {time.gmtime(epoch)[:6]}:
                failures.append("%s is dated %r, not %r" % (name, sorted(dated),
                                                           time.gmtime(epoch)[:6]))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for failure in failures:
        print("site_test: FAILED: %s" % failure, file=sys.stderr)
    if failures:
        return 1
    print("site_test: the ZIP holds the installed page, the same from two builds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
