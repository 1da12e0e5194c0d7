#!/usr/bin/env bash
# Our reduction of a 4000 x 3000 JPEG (decode, 640 x 480 and 120 x 90 with Lanczos-3, two JPEG
# writes at quality 90) against the vips CLI's single resize of the same file to 640 x 480 with
# its Lanczos-3 kernel, one thread each, on the same machine in the same run.
# Usage: compare_reduction.sh BUILD_DIR (a build with -DGARVEX_BENCH=ON)
set -euo pipefail
bench=$1/bench/photos/bench_reduction
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$bench" --write-source "$tmp"
"$bench" --benchmark_min_time=1 --benchmark_format=json >"$tmp/ours.json" 2>/dev/null

# vips: the best of 7 whole runs of the command, `vips avg` of the same file (it decodes it whole
# and does next to nothing else), and `vips --version` (the process start alone, taken off both).
VIPS_CONCURRENCY=1 /usr/bin/python3 - "$tmp" <<'PY' >"$tmp/vips.txt"
import subprocess, sys, time
tmp = sys.argv[1]
def best(args):
    times = []
    for _ in range(7):
        t = time.perf_counter()
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
        times.append((time.perf_counter() - t) * 1000)
    return min(times)
src = f"{tmp}/source.jpg"
print(best(["vips", "resize", src, f"{tmp}/vips.jpg[Q=90]", "0.16", "--kernel", "lanczos3"]))
print(best(["vips", "avg", src]))
print(best(["vips", "--version"]))
PY

/usr/bin/python3 - "$tmp/ours.json" "$tmp/vips.txt" <<'PY'
import json, sys
ours = {b["name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]}
resize, decode, start = (float(x) for x in open(sys.argv[2]))
resize -= start
decode -= start
print(f"vips process start, taken off its figures: {start:.0f} ms\n")
print("| step | ours | vips |")
print("|---|---|---|")
print(f"| whole: decode, resample, write | {ours['BM_ReductionWhole']:.0f} ms (two pictures) "
      f"| {resize:.0f} ms (`vips resize`, one picture) |")
print(f"| decode 4000 x 3000 | {ours['BM_ReductionDecode']:.0f} ms | {decode:.0f} ms (`vips avg`) |")
print(f"| resample to 640 x 480 | {ours['BM_ReductionResample/640']:.0f} ms | |")
print(f"| resample to 120 x 90 | {ours['BM_ReductionResample/120']:.0f} ms | |")
print(f"| encode 640 x 480 + 120 x 90 | {ours['BM_ReductionEncode/640'] + ours['BM_ReductionEncode/120']:.1f} ms | |")
print(f"| resample + write (whole less decode) | "
      f"{ours['BM_ReductionWhole'] - ours['BM_ReductionDecode']:.0f} ms (two pictures) | {resize - decode:.0f} ms (one picture) |")
PY
