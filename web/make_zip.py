#!/usr/bin/env python3
"""Packs a folder into a ZIP that two builds make byte for byte alike: entries in
name order, every one dated with the given time (SOURCE_DATE_EPOCH when set),
plain files readable by all, no owner or builder's times inside.

Usage: make_zip.py FOLDER ZIP EPOCH
"""

import os
import sys
import time
import zipfile


def main():
    folder, output, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", epoch))
    # A ZIP's dates start in 1980 and have no time zone: the UTC time stands.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    names = []
    for top, folders, files in os.walk(folder):
        folders.sort()
        for name in files:
            names.append(os.path.relpath(os.path.join(top, name), folder))
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in sorted(names):
            entry = zipfile.ZipInfo(name.replace(os.sep, "/"), stamp)
            entry.external_attr = 0o100644 << 16
            entry.create_system = 3  # Unix, so that the mode above is read
            with open(os.path.join(folder, name), "rb") as source:
                data = source.read()
            # Stored where deflating gains nothing (the .gz files, the icons).
            gains = len(data) > 0 and not name.endswith((".gz", ".png"))
            entry.compress_type = zipfile.ZIP_DEFLATED if gains else zipfile.ZIP_STORED
            archive.writestr(entry, data, compresslevel=9 if gains else None)
    os.replace(partial, output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
