#!/usr/bin/python3
"""Writes three CIFs that show settings no sample CIF is given in.

    /usr/bin/python3 tools/sample-db/derive_settings.py

Each is a published structure of tools/sample-db/cif/ transformed exactly
into another setting of its space group, so that the sample database holds
entries on rhombohedral axes, in origin choice 1 and with unique axis c:

  9010219-rhombohedral.cif   otavite, R -3 c on hexagonal axes -> rhombohedral
                             axes (x_r = x_h + z_h, y_r = -x_h + y_h + z_h,
                             z_r = -y_h + z_h; a_r = (2a_h + b_h + c_h)/3 ...)
  9001432-origin-1.cif       spinel, F d -3 m origin choice 2 -> 1
                             (x1 = x2 + 1/8)
  1000002-unique-axis-c.cif  Sr oxalate, P 1 21/n 1 -> P 1 1 21/n
                             (a' = c, b' = a, c' = b)

The script checks each result: the atoms of the new cell, expanded by the
new setting's operations and brought back to the old axes, are the atoms of
the old cell. Cell constants are written with the precision of the source.
"""
import math
import os

import gemmi

HERE = os.path.dirname(os.path.abspath(__file__))
CIF_DIR = os.path.join(HERE, "cif")


def number(text):
    return gemmi.cif.as_number(text)


def fmt(v, places=5):
    v = v - math.floor(v + 1e-9) if v < -1e-9 or v >= 1 - 1e-9 else v
    if abs(v) < 5e-10:
        v = 0.0
    return f"{v:.{places}f}"


def cell_of(block):
    return [number(block.find_value(f"_cell_{t}")) for t in
            ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma")]


def expanded(sites, ops):
    """All images in the cell: (element, rounded fractional position)."""
    out = set()
    for el, xyz in sites:
        for op in ops:
            p = [c - math.floor(c) for c in op.apply_to_xyz(xyz)]
            out.add((el, tuple(round(c % 1.0, 3) % 1.0 for c in p)))
    return out


def atom_table(block):
    t = block.find("_atom_site_", ["label", "fract_x", "fract_y", "fract_z", "?type_symbol"])
    return t


def check(old_sites, old_ops, new_sites, new_ops, back, lattice=((0, 0, 0),)):
    """`lattice`: translations of the old cell that the new cell does not hold."""
    a = expanded(old_sites, old_ops)
    b = set()
    for el, xyz in new_sites:
        for op in new_ops:
            q = back(op.apply_to_xyz(xyz))
            for t in lattice:
                b.add((el, tuple(round((c + d) % 1.0, 3) % 1.0 for c, d in zip(q, t))))
    if a != b:
        raise SystemExit(f"transformed structure differs: {sorted(a ^ b)[:6]}")


def set_symmetry(block, sg):
    for tag in ("_symmetry_space_group_name_H-M", "_symmetry_space_group_name_Hall", "_space_group_IT_number",
                "_symmetry_Int_Tables_number", "_[local]_cod_cif_authors_sg_H-M", "_space_group_name_H-M_alt",
                "_space_group_name_Hall"):
        if block.find_pair(tag):
            block.find_pair_item(tag).erase()
    block.set_pair("_symmetry_space_group_name_H-M", gemmi.cif.quote(sg.xhm().replace(":", " :")))
    block.set_pair("_symmetry_space_group_name_Hall", gemmi.cif.quote(sg.hall))
    block.set_pair("_space_group_IT_number", str(sg.number))
    values = [gemmi.cif.quote(op.triplet()) for op in sg.operations()]
    for tag in ("_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"):
        loop = block.find_loop(tag).get_loop()
        if loop is not None:
            loop.set_all_values([values])
            return
    loop = block.init_loop("_symmetry_equiv_pos_", ["as_xyz"])
    for v in values:
        loop.add_row([v])


def write(block, doc, name, note, source):
    block.name = name
    path = os.path.join(CIF_DIR, name + ".cif")
    doc.write_file(path)
    with open(path) as f:
        text = f.read()
    header = (f"# Derived from {source} by tools/sample-db/derive_settings.py:\n# {note}\n"
              "# The same published structure, written in another setting of its space group.\n")
    with open(path, "w") as f:
        f.write(header + text)


def set_coordinates(block, t, coords):
    for row, (_, xyz) in zip(t, coords):
        for k in range(3):
            row[1 + k] = fmt(xyz[k])


def rhombohedral():
    src = "9010219-synthesized.cif"
    doc = gemmi.cif.read(os.path.join(CIF_DIR, src))
    block = doc.sole_block()
    a, _, c, _, _, _ = cell_of(block)
    ar = math.sqrt(a * a / 3 + c * c / 9)
    alpha = math.degrees(math.acos((2 * c * c - 3 * a * a) / (2 * c * c + 6 * a * a)))
    t = atom_table(block)
    old = [(r[4] if r.has(4) else r[0], [number(r[1]), number(r[2]), number(r[3])]) for r in t]
    new = [(el, [x + z, -x + y + z, -y + z]) for el, (x, y, z) in old]
    for tag, v in (("length_a", ar), ("length_b", ar), ("length_c", ar)):
        block.set_pair(f"_cell_{tag}", f"{v:.4f}")
    for tag in ("angle_alpha", "angle_beta", "angle_gamma"):
        block.set_pair(f"_cell_{tag}", f"{alpha:.3f}")
    block.set_pair("_cell_volume", f"{ar ** 3 * math.sqrt(1 - 3 * math.cos(math.radians(alpha)) ** 2 + 2 * math.cos(math.radians(alpha)) ** 3):.3f}")
    sg_old = gemmi.find_spacegroup_by_name("R -3 c:H")
    sg_new = gemmi.find_spacegroup_by_name("R -3 c:R")
    set_symmetry(block, sg_new)
    set_coordinates(block, t, new)
    # back to hexagonal axes: x_h = (2x_r - y_r - z_r)/3 ...
    back = lambda p: [(2 * p[0] - p[1] - p[2]) / 3, (p[0] + p[1] - 2 * p[2]) / 3, (p[0] + p[1] + p[2]) / 3]
    check(old, sg_old.operations(), new, sg_new.operations(), back,
          ((0, 0, 0), (2 / 3, 1 / 3, 1 / 3), (1 / 3, 2 / 3, 2 / 3)))
    write(block, doc, "9010219-rhombohedral", "hexagonal axes to rhombohedral axes (obverse setting)", src)


def origin_one():
    src = "9001432-initially-annealed.cif"
    doc = gemmi.cif.read(os.path.join(CIF_DIR, src))
    block = doc.sole_block()
    t = atom_table(block)
    old = [(r[4] if r.has(4) else r[0], [number(r[1]), number(r[2]), number(r[3])]) for r in t]
    new = [(el, [v + 0.125 for v in xyz]) for el, xyz in old]
    sg_old = gemmi.find_spacegroup_by_name("F d -3 m:2")
    sg_new = gemmi.find_spacegroup_by_name("F d -3 m:1")
    set_symmetry(block, sg_new)
    set_coordinates(block, t, new)
    check(old, sg_old.operations(), new, sg_new.operations(), lambda p: [v - 0.125 for v in p])
    write(block, doc, "9001432-origin-1", "origin choice 2 to origin choice 1 (x1 = x2 + 1/8)", src)


def unique_axis_c():
    src = "1000002-test-hm.cif"
    doc = gemmi.cif.read(os.path.join(CIF_DIR, src))
    block = doc.sole_block()
    cell = {t: block.find_value(f"_cell_{t}") for t in
            ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma")}
    # a' = c, b' = a, c' = b; alpha' = gamma, beta' = alpha, gamma' = beta
    for new_tag, old_tag in (("length_a", "length_c"), ("length_b", "length_a"), ("length_c", "length_b"),
                             ("angle_alpha", "angle_gamma"), ("angle_beta", "angle_alpha"),
                             ("angle_gamma", "angle_beta")):
        block.set_pair(f"_cell_{new_tag}", cell[old_tag])
    t = block.find("_atom_site_", ["label", "fract_x", "fract_y", "fract_z", "?type_symbol"])
    raw = [(r[1], r[2], r[3]) for r in t]
    old = [(r[4] if r.has(4) else r[0], [number(r[1]), number(r[2]), number(r[3])]) for r in t]
    new = [(el, [z, x, y]) for el, (x, y, z) in old]
    for row, (x, y, z) in zip(t, raw):  # keep the values with their uncertainties
        row[1], row[2], row[3] = z, x, y
    sg_old = gemmi.find_spacegroup_by_name("P 1 21/n 1")
    sg_new = gemmi.find_spacegroup_by_name("P 1 1 21/n")
    set_symmetry(block, sg_new)
    check(old, sg_old.operations(), new, sg_new.operations(), lambda p: [p[1], p[2], p[0]])
    write(block, doc, "1000002-unique-axis-c", "unique axis b to unique axis c (a' = c, b' = a, c' = b)", src)


def main():
    rhombohedral()
    origin_one()
    unique_axis_c()
    print("3 CIFs written to", CIF_DIR)


if __name__ == "__main__":
    main()
