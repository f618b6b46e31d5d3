"""realize on the LUBM TBox with k renamed copies of lubm-university0's assertions
(bench/lubm_copies.py), beside Konclude's realization, each a whole process: wall time,
CPU time (user + system) and peak resident memory of each, and the growth exponent of
our CPU time between neighbouring rows (1.0: linear in the assertions).

Run: build/venv/bin/python bench/realize_lubm_copies.py [k...]   (default: 1 2 5 10 20 50)
"""

import math
import os
import sys
import tempfile

from lubm_copies import write_copies
from whole_process import kelmon_argv, measured, peer_binary

LIMIT = 900


def main():
    ks = [int(a) for a in sys.argv[1:]] or [1, 2, 5, 10, 20, 50]
    lines = ["| k | assertions | kelmon s | kelmon CPU s | kelmon MiB | Konclude s | Konclude CPU s | Konclude MiB "
             "| wall ratio | kelmon CPU growth exponent |",
             "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"]
    print("\n".join(lines), flush=True)
    previous = None
    with tempfile.TemporaryDirectory() as tmp:
        for k in ks:
            path = os.path.join(tmp, f"lubm{k}.owx")
            assertions = write_copies(k, path)
            ours, ours_cpu, ours_mib, ok, _ = measured(kelmon_argv("realize", path), LIMIT)
            theirs, theirs_cpu, theirs_mib, peer_ok, _ = measured(
                [peer_binary(), "realization", "-w", "AUTO", "-i", path, "-o", os.path.join(tmp, "out.owx")], LIMIT)
            growth = ""
            if previous is not None and ok and previous[1] > 0:
                growth = f"{math.log(ours_cpu / previous[1]) / math.log(k / previous[0]):.2f}"
            previous = (k, ours_cpu) if ok else None
            lines.append(f"| {k} | {assertions} | {ours:.2f}{'' if ok else ' (failed/limit)'} | {ours_cpu:.2f} | "
                         f"{ours_mib:.0f} | {theirs:.2f}{'' if peer_ok else ' (failed/limit)'} | {theirs_cpu:.2f} | "
                         f"{theirs_mib:.0f} | {ours / theirs:.2f} | {growth} |")
            print(lines[-1], flush=True)
            os.remove(path)


if __name__ == "__main__":
    main()
