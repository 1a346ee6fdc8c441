#!/usr/bin/python3
"""Writes data/SPGR.txt and data/hmskr.txt from gemmi's space-group tables.

Run with the system Python, which has python3-gemmi:

    /usr/bin/python3 tools/make_spgr.py            # writes into data/
    /usr/bin/python3 tools/make_spgr.py OUTDIR     # writes into OUTDIR

SPGR.txt holds one block per space-group key:

    key line     "P21/c 14"       a symbol listed in one setting only, or
                 "Fd-3m C 227"    a symbol with its setting word (N, C, r, h)
    count line   "4"
    positions    "x,y,z", "-x,1/2+y,1/2-z", ...

The file carries no comment lines (both programs would take a comment that
holds a blank for a key line), so it is documented here:

* Keys are the normalised symbols that the query program forms of an entry's
  symbol and setting key: no blanks, every capital after the first character
  made small, the cubic 3 with its bar, then " N"/" C" for origin choice 1/2
  and " r"/" h" for rhombohedral/hexagonal axes. Groups that have two origin
  choices or two kinds of axes are listed only with their setting word.
* Every gemmi setting is listed (monoclinic unique axes a, b, c with their
  cell choices as full symbols, the six orthorhombic settings, origin
  choices, R on both axes, the centred triclinic and monoclinic cells), the
  old orthorhombic symbols as gemmi names them (Cmca, Ccca, Abm2) and also
  the newer ones with "e" (Cmce, Ccce, Aem2). Not listed: gemmi's few
  PDB-only oddities ("P 21212(a)", "I 2 3a", "A b a m").
* The short monoclinic symbols that a question may type (P21/c, C2/c, Pm,
  P21/n, B2/b, ...) are listed too, and the short symbol of every setting
  with unique axis b (I2/m, P2/n, I2, Im, ...). A short symbol means the
  setting with unique axis b when there is one, else unique axis c, else a
  (B2 is B112, P21/b is P1121/b). Its block repeats the positions of that
  full symbol.
* I1n1, In11 and I11n, which gemmi does not list, are built from their Hall
  symbols (I -2yac, I -2xbc, I -2ab); they are group 8 with a shifted origin.
* Positions are written with the translation first ("1/2-x", "1/4+y") and
  single-digit fractions, no decimal point and no blank. Writing the
  translation first lets the CIF writer fold its centring half into it
  ("1/2+1/2-x" becomes "-x", "1/2+1/4+y" becomes "3/4+y") and keeps each part
  to one fraction, which is all the checker's position parser reads.
* Lattices C, I and F are listed without their centring translations (the
  CIF writer and the checker add them); P, A, B and R on hexagonal axes are
  listed in full, centring included, since nothing adds them later. Of each
  coset the representative with the smallest translation is written.

hmskr.txt gets one row per SPGR.txt key: the number right-aligned in three
columns, a blank and the key.

src/query/writers/space_group_names.inc gets one row per SPGR.txt key: the
key, the Hall symbol of the same operations and the Hermann-Mauguin symbol
with blanks and the setting (":1", ":2", ":H", ":R"), which the CIF writer
adds to the short symbol so that readers which take the name rather than the
operator list build the same cell. The two fixed-column tables have no room
for them. For each key the script checks that the Hall symbol gives exactly
the operations of the key's block. The query program reads only the first 14
characters of a row and at most 800 rows; the script stops with an error if
either limit would be broken.
"""
import copy
import os
import sys
from fractions import Fraction

import gemmi

DEN = gemmi.Op.DEN
HMSKR_WIDTH = 14
HMSKR_MAX_ROWS = 800

# Symbols gemmi lists for the PDB's sake only.
SKIPPED_HM = {"P 21212(a)", "C 2 2 21a)", "C 2 2 2a", "F 2 2 2a", "I 2 2 2a",
              "P 42 21 2a", "I 2 3a", "A b a m"}

# Short monoclinic symbols of the question expansions.
SHORT_MONOCLINIC = [
    "P2", "P21", "C2", "A2", "B2", "Pm", "Pc", "Pa", "Pb", "Pn", "Cm", "Am", "Bm",
    "Cc", "Cn", "Aa", "An", "Bb", "Bn", "Ic", "Ia", "Ib", "In",
    "P2/m", "P21/m", "C2/m", "A2/m", "P2/c", "P2/a", "P2/b", "P21/c", "P21/a",
    "P21/b", "P21/n", "C2/c", "C2/n", "A2/a", "A2/n", "B2/b", "B2/n", "I2/a",
    "I2/b", "I2/c",
]

# Monoclinic settings that gemmi lacks: (full symbol, Hall symbol).
EXTRA_MONOCLINIC = [("I 1 n 1", "I -2yac"), ("I n 1 1", "I -2xbc"), ("I 1 1 n", "I -2ab")]

SETTING_WORD = {"1": "N", "2": "C", "H": "h", "R": "r"}

# The query program's bar rule for the cubic symbols.
BARRED = {"Pm3": "Pm-3", "Pn3": "Pn-3", "Fm3": "Fm-3", "Fd3": "Fd-3", "Im3": "Im-3",
          "Pa3": "Pa-3", "Ia3": "Ia-3", "Pm3m": "Pm-3m", "Pn3n": "Pn-3n",
          "Pm3n": "Pm-3n", "Pn3m": "Pn-3m", "Fm3m": "Fm-3m", "Fm3c": "Fm-3c",
          "Fd3m": "Fd-3m", "Fd3c": "Fd-3c", "Im3m": "Im-3m", "Ia3d": "Ia-3d"}


def normalised(hm, setting=""):
    """The symbol as the query program normalises it, with its setting word."""
    s = hm[0] + hm[1:].replace(" ", "")
    s = s[0] + "".join(c.lower() if "A" <= c <= "Z" else c for c in s[1:])
    s = BARRED.get(s, s)
    return s + " " + setting if setting else s


def fraction_text(t):
    f = Fraction(t % DEN, DEN)
    if f.numerator > 9 or f.denominator > 9:
        raise SystemExit(f"translation {f} has more than one digit")
    return f"{f.numerator}/{f.denominator}"


def position_text(rot, tran):
    parts = []
    for r in range(3):
        text = fraction_text(tran[r]) if tran[r] % DEN else ""
        for c, var in enumerate("xyz"):
            k = rot[r][c] // DEN
            if rot[r][c] % DEN or abs(k) > 1:
                raise SystemExit(f"rotation element {rot[r][c]} is not -1, 0 or 1")
            if k == 1:
                text += ("+" if text else "") + var
            elif k == -1:
                text += "-" + var
        parts.append(text)
    return ",".join(parts)


def positions(ops, lattice, hexagonal_r):
    """Position texts: coset representatives for C, I and F, all ops otherwise."""
    cen = [list(c) for c in ops.cen_ops]
    with_centring = lattice in "PAB" or (lattice == "R" and hexagonal_r)
    out = []
    for op in ops.sym_ops:
        if with_centring:
            for c in cen:
                out.append(position_text(op.rot, [(t + v) % DEN for t, v in zip(op.tran, c)]))
        else:
            candidates = [[(t + v) % DEN for t, v in zip(op.tran, c)] for c in cen]
            best = min(candidates, key=lambda t: (sum(t), t))
            out.append(position_text(op.rot, best))
    if with_centring:
        # gemmi lists ops by symmetry op first; list them by centring first so
        # that the block reads as the primitive part followed by its copies.
        n = len(ops.sym_ops)
        m = len(cen)
        out = [out[i * m + j] for j in range(m) for i in range(n)]
    check_folding(out, lattice)
    return out


def check_folding(texts, lattice):
    """The CIF writer adds 1/2 to the translated parts and folds only
    1/2+1/2 (C), and also 1/2+1/4 and 1/2+3/4 (I, F)."""
    allowed = {"C": {"", "1/2"}, "I": {"", "1/4", "1/2", "3/4"}, "F": {"", "1/4", "1/2", "3/4"}}
    translated = {"C": (0, 1), "I": (0, 1, 2), "F": (0, 1, 2)}
    if lattice not in allowed:
        return
    for text in texts:
        parts = text.split(",")
        for i in translated[lattice]:
            head = parts[i][:3] if parts[i][1:2] == "/" else ""
            if head not in allowed[lattice]:
                raise SystemExit(f"{lattice} lattice position {text}: the CIF writer cannot fold {head}")


def short_monoclinic_settings():
    """Short symbol -> full gemmi symbol of the setting it stands for."""
    full_names = {}
    for sg in gemmi.spacegroup_table():
        if 3 <= sg.number <= 15:
            full_names.setdefault(sg.hm.replace(" ", ""), sg.hm)
    for hm, _ in EXTRA_MONOCLINIC:
        full_names.setdefault(hm.replace(" ", ""), hm)
    # Every setting with unique axis b also has its short symbol: the full
    # symbol without its two 1s (I 1 2/m 1 is I2/m, P 1 2/n 1 is P2/n).
    shorts = list(SHORT_MONOCLINIC)
    for full in full_names.values():
        words = full.split(" ")
        if len(words) == 4 and words[1] == "1" and words[3] == "1":
            short = words[0] + words[2]
            if short not in shorts:
                shorts.append(short)
    result = {}
    for short in shorts:
        lattice, rest = short[0], short[1:]
        for form in (f"{lattice}1{rest}1", f"{lattice}11{rest}", f"{lattice}{rest}11"):
            if form in full_names:
                result[short] = full_names[form]
                break
        else:
            raise SystemExit(f"no setting for {short}")
    return result


def number_of(ops):
    """Space-group number of a set of ops, trying origin shifts of quarters."""
    sg = gemmi.find_spacegroup_by_ops(ops)
    if sg:
        return sg.number
    quarters = [Fraction(i, 4) for i in range(4)]
    for sx in quarters:
        for sy in quarters:
            for sz in quarters:
                shifted = copy.deepcopy(ops)
                shifted.change_basis_forward(gemmi.Op(f"x+{sx},y+{sy},z+{sz}"))
                sg = gemmi.find_spacegroup_by_ops(shifted)
                if sg:
                    return sg.number
    raise SystemExit("group not found")


def blocks():
    """(key, number, position texts) in output order."""
    by_hm = {}
    result = []
    alt_after = {}  # old symbol with ext -> newer names
    for name in ["A e m 2", "B m e 2", "B 2 e m", "C 2 m e", "C m 2 e", "A e 2 m",
                 "A e a 2", "B b e 2", "B 2 e b", "C 2 c e", "C c 2 e", "A e 2 a",
                 "C m c e", "C c m e", "A e m a", "A e a m", "B b e m", "B m e b",
                 "C m m e", "A e m m", "B m e m", "C c c e:1", "C c c e:2",
                 "A e a a:1", "A e a a:2", "B b e b:1", "B b e b:2"]:
        sg = gemmi.find_spacegroup_by_name(name)
        hm = name.split(":")[0]
        ext = name.split(":")[1] if ":" in name else ""
        alt_after.setdefault((sg.hm, sg.ext.strip("\0")), []).append((hm, ext))

    shorts = short_monoclinic_settings()
    short_after = {}
    for short, full in shorts.items():
        short_after.setdefault(full, []).append(short)

    table = [sg for sg in gemmi.spacegroup_table() if sg.hm not in SKIPPED_HM]
    extras = {}
    for hm, hall in EXTRA_MONOCLINIC:
        ops = gemmi.symops_from_hall(hall)
        extras.setdefault(number_of(ops), []).append((hm, hall, ops))

    def add(hm, ext, number, ops, hall, full_hm=None):
        setting = SETTING_WORD.get(ext, "")
        key = normalised(hm, setting)
        texts = positions(ops, hm[0], ext == "H")
        if set(gemmi.symops_from_hall(hall)) != set(ops):
            raise SystemExit(f"{key}: Hall symbol {hall} gives other operations")
        name = (full_hm or hm) + (" :" + ext if ext else "")
        result.append((key, number, texts, hall, name))

    for number in range(1, 231):
        for sg in [s for s in table if s.number == number]:
            ext = sg.ext.strip("\0")
            ops = sg.operations()
            add(sg.hm, ext, number, ops, sg.hall)
            for hm2, ext2 in alt_after.get((sg.hm, ext), []):
                add(hm2, ext2, number, ops, sg.hall)
            for short in short_after.get(sg.hm, []):
                add(short, "", number, ops, sg.hall, sg.hm)
        for hm, hall, ops in extras.get(number, []):
            add(hm, "", number, ops, hall)
            for short in short_after.get(hm, []):
                add(short, "", number, ops, hall, hm)
    return result


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    all_blocks = blocks()
    keys = [k for k, _, _, _, _ in all_blocks]
    dupes = {k for k in keys if keys.count(k) > 1}
    if dupes:
        raise SystemExit(f"duplicate keys: {sorted(dupes)}")
    symbols_with_setting = {k.split(" ")[0] for k in keys if " " in k}
    clash = symbols_with_setting & {k for k in keys if " " not in k}
    if clash:
        raise SystemExit(f"symbols listed both with and without a setting: {sorted(clash)}")

    spgr = []
    for key, number, texts, _, _ in all_blocks:
        spgr.append(f"{key} {number}")
        spgr.append(str(len(texts)))
        spgr.extend(texts)
    with open(os.path.join(out_dir, "SPGR.txt"), "w", newline="\n") as f:
        f.write("\n".join(spgr) + "\n")

    rows = []
    for key, number, _, _, _ in all_blocks:
        row = f"{number:3d} {key}"
        if len(row) > HMSKR_WIDTH:
            raise SystemExit(f"hmskr.txt row '{row}' is longer than {HMSKR_WIDTH} characters")
        rows.append(row)
    if len(rows) > HMSKR_MAX_ROWS:
        raise SystemExit(f"hmskr.txt would hold {len(rows)} rows, more than {HMSKR_MAX_ROWS}")
    header = [
        "* hmskr.txt: space-group numbers and normalised symbols, one row per key",
        "* of SPGR.txt, in the same order. Columns 1-3 hold the number, column 4 a",
        "* blank, columns 5-14 the symbol (no blanks inside, capitals after the first",
        "* character made small, cubic 3 with its bar) and, for a group with origin",
        "* choices or rhombohedral axes, a blank and the setting: N origin choice 1,",
        "* C origin choice 2, r rhombohedral axes, h hexagonal axes. Such groups are",
        "* listed only with the setting (R3 r and R3 h, no plain R3).",
        "* Only the first 14 characters of a row are read; every key fits in them.",
        f"* {len(rows)} rows (the program holds 800). Written by tools/make_spgr.py",
        f"* from the space-group tables of gemmi {gemmi.__version__}.",
    ]
    with open(os.path.join(out_dir, "hmskr.txt"), "w", newline="\n") as f:
        f.write("\n".join(header + rows) + "\n")
    names_path = os.path.join(out_dir, "space_group_names.inc") if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src", "query", "writers", "space_group_names.inc")
    with open(names_path, "w", newline="\n") as f:
        f.write("// The Hall and Hermann-Mauguin names of every key of SPGR.txt, written by\n")
        f.write(f"// tools/make_spgr.py from the space-group tables of gemmi {gemmi.__version__}.\n")
        for key, _, _, hall, name in all_blocks:
            f.write("{" + ", ".join(c_string(t) for t in (key, hall, name)) + "},\n")
    print(f"{len(all_blocks)} blocks; longest hmskr row {max(len(r) for r in rows)} characters")


if __name__ == "__main__":
    main()
