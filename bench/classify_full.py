"""Full classification (default bounds) of every corpus ontology beside the Konclude
peer (`Konclude classification -w AUTO -i FILE -o OUT`) when it is installed: whole
process wall time, CPU time and peak resident memory with their ratios, the
`complete` flag, the pairs left undecided, the reference lines missed and invented,
and the saturation-only time for comparison; writes a table
(bench/results/classify_full.md) and a plot (bench/results/classify_full.png).
Each figure is the median of RUNS runs. The table ends with the interpreter's own
start (`python -c pass`, part of every kelmon time) and the speed-up of galen
from one worker to all of them (the process pinned to one CPU with taskset, so
the pool starts one worker).

Run: scripts/bench-classify full
"""

import os
import shutil
import statistics
import sys
import tempfile

from whole_process import CORPUS, ROOT, measured

OUT = os.path.join(ROOT, "bench", "results")
RUNS = 3
LIMIT = 600
# Prints: classes, complete, undecided pairs, then the reference lines missed and invented.
KELMON = """
import os, sys, kelmon
sys.path.insert(0, sys.argv[3])
from taxonomy_lines import reference_lines, taxonomy_lines
c = kelmon.classify(sys.argv[1], saturation_only=sys.argv[2] == "1")
name = os.path.basename(sys.argv[1]).rsplit(".", 1)[0]
try:
    ref = reference_lines(name)
except FileNotFoundError:
    ref = None
got = taxonomy_lines(c)
missed, invented = ("-", "-") if ref is None else (len(ref - got), len(got - ref))
print(len(c.classes), c.complete, c.timed_out_pairs, missed, invented)
"""
TESTS = os.path.join(ROOT, "tests")


def median_run(argv):
    """Medians over RUNS runs of (wall, CPU, peak MiB), and the last run's output;
    None for the output when a run failed or passed LIMIT."""
    runs = []
    for _ in range(RUNS):
        wall, cpu, peak, ok, out = measured(argv, LIMIT)
        if not ok:
            return (wall, cpu, peak), None
        runs.append((wall, cpu, peak))
    return tuple(statistics.median(r[i] for r in runs) for i in range(3)), out


def kelmon_run(path, saturation_only):
    figures, out = median_run([sys.executable, "-c", KELMON, path, "1" if saturation_only else "0", TESTS])
    return figures, (out.split() if out is not None else None)


# Konclude reads no Manchester syntax (it logs parse errors and writes an empty
# taxonomy), so a .omn row times it on the same ontology in another syntax.
PEER_SYNTAXES = (".rdf", ".owx", ".ofn")


def peer_input(path):
    stem, ext = os.path.splitext(path)
    if ext != ".omn":
        return path
    return next((stem + e for e in PEER_SYNTAXES if os.path.exists(stem + e)), None)


def konclude_run(path):
    exe = shutil.which("Konclude")
    path = peer_input(path)
    if exe is None or path is None:
        return None
    with tempfile.TemporaryDirectory() as tmp:
        figures, out = median_run([exe, "classification", "-w", "AUTO", "-i", path, "-o",
                                   os.path.join(tmp, "out.owx")])
    return figures if out is not None else None


def worker_speedup(name="galen.owx"):
    """Whole-process seconds of galen on one CPU and on all of them, or None without taskset."""
    taskset = shutil.which("taskset")
    path = os.path.join(CORPUS, name)
    if taskset is None or not os.path.exists(path):
        return None
    cpus = os.cpu_count() or 1
    runs = []
    for cpu_list in ("0", f"0-{cpus - 1}"):
        wall, _, _, ok, out = measured([taskset, "-c", cpu_list, sys.executable, "-c", KELMON, path, "0", TESTS],
                                       LIMIT)
        # Under the global deadline both may take the same time: the pairs left
        # undecided then tell how much of the work each got through.
        runs.append((wall, out.split()[2] if ok else "?"))
    (one, left_one), (every, left_every) = runs
    return name, cpus, one, every, (left_one, left_every)


def ratio(ours, theirs):
    return f"{ours / theirs:.2f}" if theirs else "-"


def main():
    rows = []
    for name in sorted(os.listdir(CORPUS)):
        path = os.path.join(CORPUS, name)
        full_fig, full = kelmon_run(path, False)
        sat_fig, _ = kelmon_run(path, True)
        peer_fig = konclude_run(path)
        if full is None:
            print(f"{name}: kelmon failed or ran past {LIMIT} s")
            continue
        classes, complete, undecided, missed, invented = full
        rows.append((name, classes, complete, undecided, missed, invented, full_fig, sat_fig[0], peer_fig))
        peer = "-" if peer_fig is None else f"{peer_fig[0]:.2f} s {peer_fig[2]:.0f} MiB"
        print(f"{name:<24} {classes:>6} classes  full {full_fig[0]:7.2f} s cpu {full_fig[1]:7.2f} s "
              f"{full_fig[2]:6.0f} MiB  complete {complete:<5} undecided {undecided:>5} "
              f"missed {missed} invented {invented}  saturation-only {sat_fig[0]:6.2f} s  konclude {peer}")
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "classify_full.md"), "w") as f:
        f.write("| ontology | classes | complete | undecided pairs | missed / invented lines | kelmon s | CPU s "
                "| peak MiB | Konclude s | CPU s | peak MiB | wall ratio | CPU ratio | memory ratio "
                "| saturation-only s |\n"
                "|---|---:|---|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n")
        for name, classes, complete, undecided, missed, invented, (wall, cpu, peak), sat_s, peer_fig in rows:
            pw, pc, pm = peer_fig if peer_fig is not None else (None, None, None)
            shown = "- | - | -" if peer_fig is None else f"{pw:.2f} | {pc:.2f} | {pm:.0f}"
            f.write(f"| {name} | {classes} | {complete} | {undecided} | {missed} / {invented} | {wall:.2f} | "
                    f"{cpu:.2f} | {peak:.0f} | {shown} | {ratio(wall, pw)} | {ratio(cpu, pc)} | "
                    f"{ratio(peak, pm)} | {sat_s:.2f} |\n")
    (python_s, _, _), _ = median_run([sys.executable, "-c", "pass"])
    line = f"Python start alone (`python -c pass`, inside every kelmon time): {python_s:.3f} s"
    print(line)
    with open(os.path.join(OUT, "classify_full.md"), "a") as f:
        f.write(f"\n{line}\n")
        f.write("\nKonclude reads no Manchester syntax: on the .omn rows it classifies the same ontology's "
                f"{' / '.join(PEER_SYNTAXES)} file instead.\n")
    speedup = worker_speedup()
    if speedup is not None:
        name, cpus, one, every, left = speedup
        line = (f"{name}: 1 worker {one:.2f} s ({left[0]} pairs undecided), {cpus} workers {every:.2f} s "
                f"({left[1]} pairs undecided), speed-up {one / every:.2f}")
        print(line)
        with open(os.path.join(OUT, "classify_full.md"), "a") as f:
            f.write(f"\nWorkers (whole process, default bounds): {line}\n")
    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib missing: table written, no plot", file=sys.stderr)
        return
    fig, axes = plt.subplots(3, 1, figsize=(9, 10), sharex=True)
    xs = range(len(rows))
    for k, (ax, label) in enumerate(zip(axes, ("whole process, s", "CPU, s", "peak resident, MiB"))):
        ax.bar([x - 0.2 for x in xs], [r[6][k] for r in rows], width=0.4, label="kelmon full")
        ax.bar([x + 0.2 for x in xs], [r[8][k] if r[8] else 0 for r in rows], width=0.4, label="konclude")
        ax.set_yscale("log")
        ax.set_ylabel(label)
    axes[0].legend()
    axes[-1].set_xticks(list(xs))
    axes[-1].set_xticklabels([r[0] for r in rows], rotation=60, ha="right", fontsize=7)
    fig.tight_layout()
    fig.savefig(os.path.join(OUT, "classify_full.png"), dpi=120)
    print(f"wrote {OUT}/classify_full.md and classify_full.png")


if __name__ == "__main__":
    main()
