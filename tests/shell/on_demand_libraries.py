#!/usr/bin/env python3
"""The game program does not link the libraries it loads at their first use (runtime/LibraryOnDemand.h,
sdk/core/CurlOnDemand.cpp, net/crypto/CryptoOnDemand.cpp): a run that never needs them maps none
of them.

usage: on_demand_libraries.py PROGRAM
"""
import subprocess
import sys

ON_DEMAND = ("libcurl", "libsquish", "libminizip", "libcrypto")


def main():
    program = sys.argv[1]
    out = subprocess.run(["readelf", "-d", program], capture_output=True, text=True, check=True).stdout
    needed = [line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line]
    if not needed:
        sys.exit(f"{program}: no libraries named: not a dynamically linked program")
    linked = [name for name in needed if name.startswith(ON_DEMAND)]
    if linked:
        sys.exit(f"{program} links what it loads at the first use: {', '.join(linked)}")
    print(f"{program}: {len(needed)} libraries linked, none of {', '.join(ON_DEMAND)}")


if __name__ == "__main__":
    main()
