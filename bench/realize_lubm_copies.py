"""realize on the LUBM TBox with k renamed copies of lubm-university0's assertions
(bench/lubm_copies.py), beside Konclude's realization, each a whole process; the last
column is the growth exponent of our time between neighbouring rows (1.0: linear in
the assertions).

Run: build/venv/bin/python bench/realize_lubm_copies.py [k...]   (default: 1 2 5 10 20 50)
"""

import math
import os
import sys
import tempfile

from lubm_copies import write_copies
from whole_process import kelmon, peer

LIMIT = 900


def main():
    ks = [int(a) for a in sys.argv[1:]] or [1, 2, 5, 10, 20, 50]
    lines = ["| k | assertions | kelmon s | Konclude s | ratio | kelmon growth exponent |",
             "| --- | --- | --- | --- | --- | --- |"]
    previous = None
    with tempfile.TemporaryDirectory() as tmp:
        for k in ks:
            path = os.path.join(tmp, f"lubm{k}.owx")
            assertions = write_copies(k, path)
            ours, ok = kelmon("realize", path, limit=LIMIT)
            theirs, peer_ok = peer("realization", "-w", "AUTO", "-i", path, "-o", os.path.join(tmp, "out.owx"),
                                   limit=LIMIT)
            growth = ""
            if previous is not None and ok and previous[1] > 0:
                growth = f"{math.log(ours / previous[1]) / math.log(k / previous[0]):.2f}"
            previous = (k, ours) if ok else None
            lines.append(f"| {k} | {assertions} | {ours:.2f}{'' if ok else ' (failed/limit)'} | "
                         f"{theirs:.2f}{'' if peer_ok else ' (failed/limit)'} | {ours / theirs:.2f} | {growth} |")
            print(lines[-1], flush=True)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
