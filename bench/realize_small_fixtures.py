"""Realization of small test documents whose search once ran away (in time or in
memory), each in a fresh interpreter: CPU seconds of the child (median of --repeat
runs), its peak resident MiB, and the answer ("undecided" when the call warned that
a bound cut it short). Two settings per document:

  default   kelmon.realize(path) with the default bounds (clock included)
  no-clock  no wall-clock bound left to decide anything, the tableau's work pinned
            at --work (as tests/test_nominal_counts_inverse_pairs.py asks)

A memory regression shows as peak MiB far above the ~40 MiB an interpreter with
kelmon loaded takes; nominal_counts_inverse_pairs.ofn once took 1 GiB at default
bounds and 3.9 GiB without a clock.

Each run is held to --cap-mb of address space (prlimit): a run past it fails and its row
shows ">limit".

Run: build/venv/bin/python bench/realize_small_fixtures.py [FILE ...] [--repeat 3]
     [--limit 600] [--work 3000000] [--cap-mb 6000]
     (default FILE: tests/data/nominal_counts_inverse_pairs.ofn)
"""

import argparse
import os
import sys

from whole_process import ROOT, repeated

sys.path.insert(0, os.path.join(ROOT, "tests"))
from clockless_calls import NO_CLOCK  # noqa: E402

DEFAULT_FILES = [os.path.join(ROOT, "tests", "data", "nominal_counts_inverse_pairs.ofn")]

PROGRAM = ("import kelmon, sys, warnings\n"
           "with warnings.catch_warnings(record=True) as w:\n"
           "    warnings.simplefilter('always')\n"
           "    r = kelmon.realize(sys.argv[1])\n"
           "print('undecided' if w else sum(len(v) for v in r.values()))\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("files", nargs="*", default=DEFAULT_FILES)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--limit", type=float, default=600)
    parser.add_argument("--work", type=int, default=3_000_000)
    parser.add_argument("--cap-mb", type=int, default=6000)
    args = parser.parse_args()
    settings = {
        "default": {},
        "no-clock": {**NO_CLOCK, "KELMON_MAX_TABLEAU_WORK": str(args.work), "KELMON_ID_SHALLOW_MS": "0"},
    }
    print("| document | setting | types (or undecided) | CPU s | peak MiB |")
    print("|---|---|---|---|---|")
    saved = dict(os.environ)
    try:
        for path in args.files:
            for name, env in settings.items():
                os.environ.clear()
                os.environ.update({**saved, **env})
                argv = ["prlimit", f"--as={args.cap_mb * 1024 * 1024}", sys.executable, "-c", PROGRAM, path]
                shown, peak, answer = repeated(argv, args.limit, args.repeat)
                print(f"| {os.path.basename(path)} | {name} | {answer} | {shown} | {peak:.0f} |", flush=True)
    finally:
        os.environ.clear()
        os.environ.update(saved)


if __name__ == "__main__":
    main()
