#!/usr/bin/python3
"""Writes data/ATMDAT2.txt, the checker's element data, from published tables.

    /usr/bin/python3 tools/make_atmdat.py           # writes data/ATMDAT2.txt
    /usr/bin/python3 tools/make_atmdat.py OUTFILE

Sources, pinned to the Debian packages python3-gemmi 0.5.7 and
python3-pymatgen 2022.11.7 (the script refuses other versions, so that the
file is reproduced exactly):

  rbd   bond (covalent) radius: Cordero et al., Dalton Trans. 2008, 2832, as
        tabulated by gemmi; carbon takes Cordero's sp3 value 0.76 (gemmi
        carries the sp2 value 0.73), and Lu 1.87 and Hf 1.75 are put back
        in place (gemmi has them exchanged); Bk to Lr, which Cordero does not cover,
        have Pyykkoe's single-bond radii, also from gemmi's table. The alkali
        and alkaline-earth metals take, where larger, Shannon's ionic radius
        in their highest coordination + 1.40 (O2-) - 0.66 (Cordero's O).
  rme   metallic radius (12-coordinate) from pymatgen; elements without one
        take their bond radius.
  rvw   van der Waals radius: Bondi, J. Phys. Chem. 1964, 68, 441, for the 38
        elements he lists (below); the others from the table of pymatgen,
        which is the CRC Handbook's "Bondi and later workers" compilation
        (Mantina et al. 2009 for the main-group elements Bondi left out).
        Lr, missing there, takes the value of No. Metals (class 2) take
        instead Shannon's crystal radius (Acta Cryst. A32 (1976) 751, from
        pymatgen) of their usual cation in the highest coordination listed,
        since the checker uses a metal's rvw only for its contacts as a cation
        or metal (see LARGE_CATIONS below).
  rct   cation radius: Shannon's effective ionic radius, Acta Cryst. A32
        (1976) 751, from pymatgen, for the oxidation state and coordination
        chosen per element in CATION below (six-fold, high spin, unless noted).
  rng   anion radius: Shannon's radius of the anion where Shannon lists one
        (O, F, Cl, Br, I, S, Se, Te, and N in four-fold coordination). For the
        elements that the checker may treat as anions but Shannon does not
        list (H, B, C, Si, Ge, Sn, P, As, Sb), the radius is derived from a
        published binary compound: its metal-anion distance less the Shannon
        radius of the metal (table ANION_DERIVED). Elements that never act as
        anions take their van der Waals radius.
  elNeg Pauling electronegativity from pymatgen (0 where there is none:
        He, Ne, Ar); three columns hold two decimals below 1 and one above.
  atWeight standard atomic weight from pymatgen; mass number of the longest
        lived isotope for elements without a standard weight.

The bonding class natTable (column 18) decides which rules of the checker
judge an element (see the NAT table below and the file's comment lines).
Tolerances (columns 66-76) are left blank, which means the defaults .3, .4,
.3, .3, except where TOLERANCES gives other values.
"""
import os
import sys
from decimal import Decimal, ROUND_HALF_EVEN

import gemmi
import pymatgen.core
from pymatgen.core.periodic_table import Element

VERSION = "v1.1.0"   # six characters, shown by the checker at start

SYMBOLS = """H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co
Ni Cu Zn Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe
Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl
Pb Bi Po At Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr""".split()

# Where gemmi's copy of Cordero's table differs from the paper: carbon is
# given there as sp2, and Lu and Hf are exchanged.
CORDERO_FIXES = {"C": 0.76, "Lu": 1.87, "Hf": 1.75}

BONDI = {"H": 1.20, "He": 1.40, "Li": 1.82, "C": 1.70, "N": 1.55, "O": 1.52, "F": 1.47,
         "Ne": 1.54, "Na": 2.27, "Mg": 1.73, "Si": 2.10, "P": 1.80, "S": 1.80, "Cl": 1.75,
         "Ar": 1.88, "K": 2.75, "Ni": 1.63, "Cu": 1.40, "Zn": 1.39, "Ga": 1.87, "As": 1.85,
         "Se": 1.90, "Br": 1.85, "Kr": 2.02, "Pd": 1.63, "Ag": 1.72, "Cd": 1.58, "In": 1.93,
         "Sn": 2.17, "Te": 2.06, "I": 1.98, "Xe": 2.16, "Pt": 1.72, "Au": 1.66, "Hg": 1.55,
         "Tl": 1.96, "Pb": 2.02, "U": 1.86}

# Cation radius: (oxidation state, coordination). Default: the highest common
# oxidation state of pymatgen in six-fold coordination. Listed here are the
# elements where another state is the usual one in minerals and inorganic
# solids; the centres of oxo-anions, which take their four-fold radius since
# the checker uses rct for them when they hold three or more oxygens; and Li,
# Be, Al, Fe and Ag, which sit in four-fold sites as often as in six-fold
# ones: the checker accepts a bond from rct + rng - 0.3 to rct + rng + 0.4,
# and only the four-fold radius makes that window hold both (Al-O 1.74 and
# 1.91, Fe-O 1.86 and 2.15, Li-O 1.96 and 2.16). Hg2+ takes its two-fold
# radius: linear Hg(II) is the rule (HgO 2.03, HgCl2 2.25, Hg-C 2.08, Hg-Si
# 2.49), and the six-fold radius put those bonds below the lower limit.
CATION = {
    "B": (3, "IV"), "C": (4, "IV"), "N": (5, "VI"), "Si": (4, "IV"), "P": (5, "IV"),
    "S": (6, "IV"), "Cl": (7, "IV"), "Ge": (4, "IV"), "As": (5, "IV"), "Se": (6, "IV"),
    "Br": (7, "IV"), "I": (7, "VI"), "Te": (6, "VI"), "Sb": (5, "VI"), "Sn": (4, "VI"),
    "Xe": (8, "VI"), "V": (5, "VI"), "Cr": (3, "VI"), "Mn": (2, "VI"), "Fe": (3, "IV"),
    "Li": (1, "IV"), "Be": (2, "IV"), "Al": (3, "IV"), "Ag": (1, "IV"),
    "Co": (2, "VI"), "Cu": (2, "VI"), "Pd": (2, "VI"), "Pt": (2, "VI"), "Au": (3, "VI"),
    "Hg": (2, "II"), "Tl": (1, "VI"), "Pb": (2, "VI"), "Ce": (3, "VI"), "Eu": (3, "VI"),
    "Yb": (3, "VI"), "Ra": (2, "VIII"), "U": (6, "VI"), "Np": (5, "VI"), "Pu": (4, "VI"),
    "Am": (3, "VI"), "Cm": (3, "VI"), "Bk": (3, "VI"), "Cf": (3, "VI"), "No": (2, "VI"),
    "Ir": (4, "VI"), "Re": (4, "VI"), "Tb": (3, "VI"), "Pr": (3, "VI"), "Ti": (4, "VI"),
    "Po": (4, "VI"), "At": (7, "VI"), "O": None, "F": None, "H": None,
}
# No Shannon radius at all: the noble gases but Xe (never cations) take their
# bond radius; Es to Lr take the radius of Cf3+.
CATION_AS_CF = {"Es", "Fm", "Md", "Lr"}

ANION_SHANNON = {"O": (-2, "VI"), "F": (-1, "VI"), "Cl": (-1, "VI"), "Br": (-1, "VI"),
                 "I": (-1, "VI"), "S": (-2, "VI"), "Se": (-2, "VI"), "Te": (-2, "VI"),
                 "N": (-3, "IV")}
# Anion radius = metal-anion distance of a published binary compound less the
# Shannon radius (six-fold) of its metal.
ANION_DERIVED = {
    "H": ("LiH", 2.042, "Li", 1),      # rock salt, a = 4.084
    "B": ("MgB2", 2.506, "Mg", 2),     # a = 3.086, c = 3.524
    "C": ("TiC", 2.164, "Ti", 4),      # rock salt, a = 4.328
    "Si": ("Mg2Si", 2.750, "Mg", 2),   # antifluorite, a = 6.351
    "Ge": ("Mg2Ge", 2.765, "Mg", 2),   # antifluorite, a = 6.385
    "Sn": ("Mg2Sn", 2.929, "Mg", 2),   # antifluorite, a = 6.765
    "P": ("GaP", 2.360, "Ga", 3),      # sphalerite, a = 5.4505
    "As": ("GaAs", 2.448, "Ga", 3),    # sphalerite, a = 5.6533
    "Sb": ("GaSb", 2.640, "Ga", 3),    # sphalerite, a = 6.0959
}

# Bonding classes. 0: covalent framework elements, each of which the checker
# re-classifies by its neighbours (B, C, Si, P, As, Ge, Sb, Te, Sn); 1: anion
# formers (H, N, O, F, S, Se, Cl, Br, I, and D), also re-classified by their
# neighbours, and the noble gases and At, which bond only covalently and keep
# class 1 with the anion radius as their drawn size; 2: every metal, which the
# checker turns into class 3 when it holds three or more anions and into
# class 0 for Hg-Hg and Ga-Ga bonds. Classes 3 and 4 are defaults only of the
# extra symbols below: no element needs them, since the checker assigns them
# from the neighbours (class 3 to cations with three or more anions, class 4 to
# the centres of oxo-anions such as SiO4, PO4, SO4).
NAT0 = {"B", "C", "Si", "P", "As", "Ge", "Sb", "Te", "Sn"}
NAT1 = {"H", "N", "O", "F", "S", "Se", "Cl", "Br", "I", "He", "Ne", "Ar", "Kr", "Xe", "Rn", "At"}

# Tolerances (tolCatLow, tolCatHigh, tolAnLow, tolAnHigh); None keeps the
# default. Large cations reach coordination numbers of 8 to 12, where their
# bonds are 0.15 to 0.3 A longer than the six-fold radius gives; the soft
# anions S, Se and Te bond to metals in four-fold and covalent coordination,
# shorter than the six-fold ionic sums.
TOLERANCES = {
    "K": (None, .6, None, None), "Rb": (None, .6, None, None), "Cs": (None, .6, None, None),
    "Ba": (None, .6, None, None), "Sr": (None, .6, None, None), "Pb": (None, .6, None, None),
    "Tl": (None, .6, None, None), "Fr": (None, .6, None, None), "Ra": (None, .6, None, None),
    "S": (None, None, .5, None), "Se": (None, None, .5, None), "Te": (None, None, .5, None),
}

# Metals (class 2). Their rvw serves only contacts in which the metal is a
# cation or a metal: cation-anion pairs beyond the bond window, cation-cation
# pairs across shared polyhedra, metal-metal pairs. The neutral-atom van der
# Waals radius (K 2.75, Ca 2.31, Fe 2.04) is far too large there: it put
# every long bond of an 8- to 12-coordinated cation and every cation-cation
# distance of a close-packed oxide below the warning limit. A metal takes
# instead Shannon's crystal radius (Acta Cryst. A32 (1976) 751) of its usual
# cation (the state of CATION) in the highest coordination Shannon lists, the
# largest size the ion has in a crystal; where Shannon lists no radius the
# van der Waals radius stays.
#
# The large cations below are bonded to anions well beyond their covalent
# radius (K-O 2.7-3.2 A), yet the checker counts the anions of a metal within
# rbd(M) + rbd(X) + 0.3 to decide whether it is an ionic cation. Their rbd is
# therefore raised, where it is smaller, to Shannon's ionic radius of the
# cation in its highest coordination plus the radius of O2- (1.40, six-fold)
# less Cordero's radius of oxygen (0.66): the window then reaches 0.3 A past
# the mean M-O bond of the highest coordination.
LARGE_CATIONS = {"Li", "Na", "K", "Rb", "Cs", "Fr", "Be", "Mg", "Ca", "Sr", "Ba", "Ra"}
OXIDE_SHANNON = 1.40
rbd_oxygen = 0.66

# Entries 105 to 108: symbols for sites that are no single element. They carry
# a nominal weight above 0, so that the checker picks a representative image
# for such an atom; the formula check leaves them out of the cell weight.
EXTRA = [
    # symbol, nat, rbd, rme, rvw, rct, rng, elNeg, weight, meaning
    ("M", 3, 1.40, 1.40, 1.80, 0.75, 1.40, 1.5, 50.0, "mixed cation site"),
    ("X", 1, 0.90, 0.90, 1.70, 0.30, 1.60, 3.0, 30.0, "mixed anion site"),
    ("Lp", 4, 0.10, 0.10, 0.10, 0.10, 0.10, 0.0, 0.1, "lone electron pair"),
    ("Q", 4, 0.10, 0.10, 0.10, 0.10, 0.10, 0.0, 0.1, "dummy atom"),
]


def shannon(sym, ox, cn):
    data = Element(sym).data["Shannon radii"][str(ox)][cn]
    entry = data.get("High Spin", data.get(""))
    if entry is None:
        entry = next(iter(data.values()))
    return entry["ionic_radius"]


def default_cation(sym):
    states = Element(sym).data.get("Common oxidation states") or []
    ox = max((s for s in states if s > 0), default=None)
    return (ox, "VI") if ox else None


def cation_radius(sym, rbd):
    if sym in CATION_AS_CF:
        return shannon("Cf", 3, "VI")
    choice = CATION.get(sym, default_cation(sym))
    if choice is None:
        return rbd
    ox, cn = choice
    try:
        return shannon(sym, ox, cn)
    except (KeyError, TypeError):
        return rbd


def cation_choice(sym):
    if sym in CATION_AS_CF:
        return ("Cf", 3)
    choice = CATION.get(sym, default_cation(sym))
    return (sym, choice[0]) if choice else None


def crystal_radius_highest_cn(sym):
    """Shannon's crystal radius of the element's usual cation in the highest
    coordination Shannon lists for it, or None where he lists none."""
    choice = cation_choice(sym)
    if choice is None:
        return None
    el, ox = choice
    try:
        table = Element(el).data["Shannon radii"][str(ox)]
    except (KeyError, TypeError):
        return None
    cn = max(table, key=ROMAN.get)
    data = table[cn]
    entry = data.get("High Spin", data.get(""))
    if entry is None:
        entry = next(iter(data.values()))
    return entry["crystal_radius"], entry["ionic_radius"], cn


ROMAN = {"I": 1, "II": 2, "III": 3, "IIIPY": 3, "IV": 4, "IVPY": 4, "IVSQ": 4, "V": 5, "VI": 6, "VII": 7,
         "VIII": 8, "IX": 9, "X": 10, "XI": 11, "XII": 12, "XIV": 14}


def anion_radius(sym, rvw):
    if sym in ANION_SHANNON:
        return shannon(sym, *ANION_SHANNON[sym])
    if sym in ANION_DERIVED:
        _, distance, metal, ox = ANION_DERIVED[sym]
        return distance - shannon(metal, ox, "VI")
    return rvw


def rounded(v, places):
    return Decimal(repr(v)).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_EVEN)


def radius_text(v):
    return f"{rounded(v, 2):4.2f}"


def elneg_text(v):
    if v is None:
        return "0.0"
    if v < 1:
        return f"{rounded(v, 2):.2f}"[1:]   # ".98"
    return f"{rounded(v, 1):3.1f}"


def weight_text(v):
    for places in (4, 3, 2, 1):
        t = f"{rounded(v, places):.{places}f}"
        if len(t) <= 6:
            return f"{t:>6}"
    raise SystemExit(f"atomic weight {v} does not fit")


def tol_text(v):
    return "  " if v is None else f"{rounded(v, 1):.1f}"[1:].rjust(2)


def line(number, sym, nat, rbd, rme, rvw, rct, rng, elneg, weight, tols=(None,) * 4):
    text = " " * 7 + f"{sym:<2}" + " " * 3 + f"{number:3d}" + " " * 2 + str(nat)
    text += "  " + radius_text(rbd) + "  " + radius_text(rme) + "  " + radius_text(rvw)
    text += "  " + radius_text(rct) + "  " + radius_text(rng) + "  " + elneg
    text += " " * 5 + weight_text(weight)
    text += " " + tol_text(tols[0]) + " " + tol_text(tols[1]) + " " + tol_text(tols[2]) + " " + tol_text(tols[3])
    assert len(text) == 76, (sym, len(text), text)
    return text


HEADER = f"""* ATMDAT2.txt, element data of the checker LUMET9 ({VERSION})
* One row per element in the order of atomic number, H to Lr, then D as 104
* and four symbols for sites that are no single element: M mixed cation site,
* X mixed anion site, Lp lone electron pair, Q dummy atom. Entries above 104
* are left out of the formula check and the cell weight.
* Columns: 8-9 symbol, 13-15 atomic number, 18 bonding class natTable,
* 21-24 bond radius rbd, 27-30 metallic radius rme, 33-36 van der Waals
* radius rvw, 39-42 cation radius rct, 45-48 anion radius rng, all in A;
* 51-53 Pauling electronegativity, 59-64 atomic weight, 66-67 69-70 72-73
* 75-76 bond tolerances: below and above as cation, below and above as
* anion; two blanks give the defaults .3 .4 .3 .3.
* Bonding classes: 0 for the covalent framework elements B C Si P As Ge Sb
* Te Sn, which the checker re-classifies by their neighbours: anion when only
* metals surround them, oxo-anion centre class 4 when three or more oxygens
* do. 1 for the anion formers H D N O F S Se Cl Br I, also re-classified by
* their neighbours: covalent when bonded to a framework element, and for the
* noble gases and At, which form covalent bonds only and are drawn with the
* anion radius. 2 for every metal: the checker makes it class 3 when it has
* three or more anion neighbours, and class 0 for Hg-Hg and Ga-Ga bonds.
* No element has class 3 or 4 by default; M is 3, a cation whatever its
* neighbours, and Lp and Q are 4, which gives them no bond to any cation.
* Radii: rbd Cordero et al. 2008, carbon sp3, Bk to Lr Pyykkoe 2009; rme
* 12-coordinate metallic radii, the bond radius for non-metals; rvw Bondi
* 1964, completed from the CRC Handbook compilation; rct Shannon 1976
* effective ionic radii, usual oxidation state, six-fold high spin, and
* four-fold for the oxo-anion centres B C Si P S Cl Ge As Se Br and for Li Be
* Al Fe3+ Ag+, found in four- and six-fold sites alike, two-fold for Hg2+,
* mostly linear; rng Shannon
* 1976 anion radii, N four-fold; for H B C Si Ge Sn P As Sb the metal-anion
* distance of LiH MgB2 TiC Mg2Si Mg2Ge Mg2Sn GaP GaAs GaSb less the metal's
* radius; elements that never form anions take rvw, never cations rbd.
* Metals: rvw is Shannon's crystal radius of the usual cation in its highest
* coordination, since a metal's rvw serves only its contacts as a cation or
* metal; the neutral-atom radius made every long bond of a large cation and
* every cation-cation distance a warning. Li Na K Rb Cs Fr Be Mg Ca Sr Ba Ra
* take as rbd, where larger than Cordero's, Shannon's ionic radius in the
* highest coordination + 1.40 for O2- - 0.66 for Cordero's O, so that their
* anions within rbd + rbd of the anion + 0.3 are counted and they are judged
* as cations.
* Larger tolerances: .6 above for the large cations K Rb Cs Sr Ba Pb Tl Fr Ra,
* whose bonds are long in high coordination; .5 below as anion for S Se Te,
* whose bonds to metals in four-fold coordination are short.
* Written by tools/make_atmdat.py from gemmi and pymatgen data."""


def main():
    if gemmi.__version__ != "0.5.7" or pymatgen.core.__version__ != "2022.11.7":
        raise SystemExit("needs python3-gemmi 0.5.7 and python3-pymatgen 2022.11.7")
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "ATMDAT2.txt")
    rows = []
    values = {}
    for number, sym in enumerate(SYMBOLS, start=1):
        data = Element(sym).data
        rbd = CORDERO_FIXES.get(sym, float(gemmi.Element(sym).covalent_r))
        rbd = float(rounded(rbd, 2))
        metallic = data.get("Metallic radius")
        rme = metallic if isinstance(metallic, (int, float)) else rbd
        if sym in BONDI:
            rvw = BONDI[sym]
        else:
            v = data.get("Van der waals radius")
            rvw = v if isinstance(v, (int, float)) else Element("No").data["Van der waals radius"]
        rct = cation_radius(sym, rbd)
        rng = anion_radius(sym, rvw)
        nat = 0 if sym in NAT0 else 1 if sym in NAT1 else 2
        if nat == 2:
            shannon_cr = crystal_radius_highest_cn(sym)
            if shannon_cr is not None:
                cr, ir, _ = shannon_cr
                rvw = cr
                if sym in LARGE_CATIONS:
                    rbd = max(rbd, float(rounded(ir + OXIDE_SHANNON - rbd_oxygen, 2)))
        elneg = elneg_text(data.get("X") if isinstance(data.get("X"), (int, float)) else None)
        weight = float(data["Atomic mass"])
        tols = TOLERANCES.get(sym, (None,) * 4)
        values[sym] = (nat, rbd, rme, rvw, rct, rng, elneg, weight, tols)
        rows.append(line(number, sym, nat, rbd, rme, rvw, rct, rng, elneg, weight, tols))
    # D: hydrogen's radii and class, the weight of deuterium.
    nat, rbd, rme, rvw, rct, rng, elneg, _, tols = values["H"]
    rows.append(line(104, "D", nat, rbd, rme, rvw, rct, rng, elneg, 2.01410178, tols))
    for i, (sym, nat, rbd, rme, rvw, rct, rng, elneg, weight, _) in enumerate(EXTRA, start=105):
        rows.append(line(i, sym, nat, rbd, rme, rvw, rct, rng, elneg_text(elneg) if elneg else "0.0", weight))
    assert len(rows) == 108
    with open(out, "w", newline="\n") as f:
        f.write(HEADER + "\n" + "\n".join(rows) + "\n")
    print(f"{len(rows)} rows written to {out}")


if __name__ == "__main__":
    main()
