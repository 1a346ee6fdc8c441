#!/usr/bin/python3
"""Runs two builds of the programs over the same inputs and compares what they
write, byte for byte, dates and times aside.

    tools/compare_outputs.py BEFORE_APPS AFTER_APPS [--entries N] [--keep DIR]

BEFORE_APPS and AFTER_APPS are folders holding kavro4 and lumet9 (a build's
apps folder). The inputs: the published sample CIFs, the CIFs the sample
database was built from, and every sample entry extracted by kavro4 in each
format (.out, .cif, .jst). lumet9 --batch checks them all in every output
mode, as a table and as JSON, keeping every report; --database checks every
sample entry with --reports, and a database of N entries (default 100000,
the sample entries replicated as the benchmarks build them) as a table and
as JSON. Prints the differences and exits 1 when there are any.
"""
import argparse
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODES = ["none", "minimum", "standard", "maximum"]
# The date and time a report or a transcript gives: " Date: 2027/01/03    Time: 06:44:27" and
# "(Ver 4.1) 2027/01/03  06:50:36".
DATE_TIME = re.compile(rb"\d{4}/\d\d/\d\d( +Time:)? +\d\d:\d\d:\d\d")


def sample_entries(path):
    """The entries of a database file: (accession, record lines less the number)."""
    entries = []
    with open(path, "rb") as f:
        for line in f.read().split(b"\n"):
            line = line.rstrip(b"\r")
            if len(line) < 13 or line.startswith(b"*"):
                continue
            acc = line[:8]
            if not entries or entries[-1][0] != acc:
                entries.append((acc, []))
            entries[-1][1].append(line[8:])
    return entries


def write_large_database(folder, total):
    """The benchmarks' large database: sample entries cycled under fresh numbers."""
    a = sample_entries(os.path.join(TOP, "data", "LYRD", "ORSA.txt"))
    b = sample_entries(os.path.join(TOP, "data", "LYRD", "ORSB.txt"))
    in_a = total * len(a) // (len(a) + len(b))
    for name, sample, count, prefix in (("ORSA.txt", a, in_a, "CR"), ("ORSB.txt", b, total - in_a, "BM")):
        with open(os.path.join(folder, name), "wb") as out:
            for i in range(count):
                acc = ("%s%06d" % (prefix, i % 1000000)).encode()
                for line in sample[i % len(sample)][1]:
                    out.write(acc + line + b"\r\n")


def tables(root):
    os.makedirs(os.path.join(root, "LYRD", "Working"))
    for t in ("ATMDAT2.txt", "SPGR.txt", "hmskr.txt", "Code-N.txt"):
        shutil.copy(os.path.join(TOP, "data", t), root)


def run(cmd, cwd, out_path):
    with open(out_path, "wb") as out:
        r = subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT)
    with open(out_path, "ab") as out:
        out.write(b"exit status %d\n" % r.returncode)


def run_side(apps, root, entries):
    kavro4, lumet9 = os.path.join(apps, "kavro4"), os.path.join(apps, "lumet9")
    out = os.path.join(root, "out")
    os.makedirs(out)
    files = os.path.join(root, "files")
    tables(files)
    shutil.copy(os.path.join(TOP, "data", "LYRD", "ORSA.txt"), os.path.join(files, "LYRD"))
    shutil.copy(os.path.join(TOP, "data", "LYRD", "ORSB.txt"), os.path.join(files, "LYRD"))
    working = os.path.join(files, "LYRD", "Working")
    numbers = sorted({e[0].decode() for name in ("ORSA.txt", "ORSB.txt")
                      for e in sample_entries(os.path.join(TOP, "data", "LYRD", name))})
    for fmt in ("std", "cif", "jst"):
        run([kavro4, "--batch", "--data", "LYRD", "--format", fmt] + numbers, files, os.path.join(out, "kavro4-%s.txt" % fmt))
    # Each format's files under a name of their own, so that every one writes its own report.
    for name in sorted(os.listdir(working)):
        shutil.move(os.path.join(working, name), os.path.join(working, name.rsplit(".", 1)[-1] + "_" + name))
    for sub, prefix in (("/work/shared/cif-samples", "pub_"), (os.path.join(TOP, "tools", "sample-db", "cif"), "db_")):
        for name in sorted(os.listdir(sub)):
            if name.endswith(".cif"):
                shutil.copy(os.path.join(sub, name), os.path.join(working, prefix + name))
    checked = sorted(n for n in os.listdir(working) if not n.endswith(".tlr"))
    for mode in MODES:
        for fmt in ("table", "json"):
            extra = ["--json"] if fmt == "json" else []
            run([lumet9, "--batch", "--data", "LYRD", "--mode", mode, "--jobs", "4"] + extra + checked, files,
                os.path.join(out, "batch-%s-%s.txt" % (mode, fmt)))
        reports = os.path.join(out, "reports-%s" % mode)
        os.makedirs(reports)
        for n in os.listdir(working):
            if n.endswith(".tlr"):
                shutil.move(os.path.join(working, n), reports)
        for fmt in ("table", "json"):
            extra = ["--json"] if fmt == "json" else []
            run([lumet9, "--batch", "--data", "LYRD", "--database", "--reports", "--mode", mode, "--jobs", "4"] + extra,
                files, os.path.join(out, "database-%s-%s.txt" % (mode, fmt)))
        db_reports = os.path.join(out, "database-reports-%s" % mode)
        os.makedirs(db_reports)
        for n in os.listdir(working):
            if n.endswith(".tlr"):
                shutil.move(os.path.join(working, n), db_reports)
    if entries > 0:
        large = os.path.join(root, "large")
        tables(large)
        write_large_database(os.path.join(large, "LYRD"), entries)
        for fmt in ("table", "json"):
            extra = ["--json"] if fmt == "json" else []
            run([lumet9, "--batch", "--data", "LYRD", "--database", "--jobs", "8"] + extra, large,
                os.path.join(out, "large-database-%s.txt" % fmt))
        shutil.rmtree(large)
    return out


def without_date(path):
    with open(path, "rb") as f:
        return DATE_TIME.sub(b"(date and time)", f.read())


def compare(a, b, rel=""):
    differences = []
    cmp = filecmp.dircmp(a, b)
    for n in cmp.left_only + cmp.right_only:
        differences.append("only on one side: " + os.path.join(rel, n))
    for n in cmp.common_files:
        if without_date(os.path.join(a, n)) != without_date(os.path.join(b, n)):
            differences.append("differs: " + os.path.join(rel, n))
    for d in cmp.common_dirs:
        differences += compare(os.path.join(a, d), os.path.join(b, d), os.path.join(rel, d))
    return differences


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("before")
    p.add_argument("after")
    p.add_argument("--entries", type=int, default=100000)
    p.add_argument("--keep", help="folder for both sides' outputs (kept)")
    args = p.parse_args()
    root = args.keep or tempfile.mkdtemp(prefix="lyrd_compare_")
    sides = []
    for name, apps in (("before", args.before), ("after", args.after)):
        side = os.path.join(root, name)
        if os.path.exists(side):
            shutil.rmtree(side)
        sides.append(run_side(os.path.abspath(apps), side, args.entries))
    differences = compare(*sides)
    files = sum(len(fs) for _, _, fs in os.walk(sides[0]))
    for d in differences:
        print(d)
    print("%d files compared, %d differ" % (files, len(differences)))
    if not args.keep:
        shutil.rmtree(root)
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
