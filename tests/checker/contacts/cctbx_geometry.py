# Bond distances and angles of a CIF with their standard uncertainties, by
# cctbx from a diagonal covariance of the fractional coordinates and of the
# cell constants (the uncertainties the file gives): the test-time oracle of
# the checker's propagation. Prints "D label1 label2 distance text" and
# "A label1 label2 label3 angle text" rows, text as libtbx formats a value
# with its uncertainty.
import re
import sys

import iotbx.cif
from cctbx import crystal
from libtbx.utils import format_float_with_standard_uncertainty
from scitbx.array_family import flex

path, cutoff = sys.argv[1], float(sys.argv[2])
cell_in_radians = len(sys.argv) > 3 and sys.argv[3] == "radians"
model = iotbx.cif.reader(file_path=path).model()
block = model[list(model.keys())[0]]
xs = list(iotbx.cif.reader(file_path=path).build_crystal_structures().values())[0]


def su_of(text):
    m = re.match(r"^\s*[-+]?(\d*)\.?(\d*)\((\d+)\)", text)
    if not m:
        return 0.0
    return int(m.group(3)) / 10.0 ** len(m.group(2))


labels = list(block["_atom_site_label"])
sus = []
for k in range(len(labels)):
    sus.append([su_of(block["_atom_site_fract_" + c][k]) for c in "xyz"])
for sc in xs.scatterers():
    sc.flags.set_grad_site(True)
param_map = xs.parameter_map()
n = param_map.n_parameters
cov = flex.double(n * (n + 1) // 2, 0)
# Packed upper triangle: element (i, i) sits at i*n - i*(i-1)/2.
for i_seq, sc in enumerate(xs.scatterers()):
    k = labels.index(sc.label)
    start = param_map[i_seq].site
    for c in range(3):
        p = start + c
        cov[p * n - p * (p - 1) // 2] = sus[k][c] ** 2
cell_su = [su_of(block[t]) for t in ("_cell_length_a", "_cell_length_b", "_cell_length_c",
                                     "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma")]
if cell_in_radians:
    import math
    cell_su = cell_su[:3] + [s * math.pi / 180 for s in cell_su[3:]]
cell_cov = flex.double(21, 0)
for p in range(6):
    cell_cov[p * 6 - p * (p - 1) // 2] = cell_su[p] ** 2
pairs = xs.pair_asu_table(distance_cutoff=cutoff)
sites = xs.sites_frac()
distances = crystal.calculate_distances(pairs, sites, covariance_matrix=cov,
                                        cell_covariance_matrix=cell_cov, parameter_map=param_map)
for d in distances:
    print("D", labels[d.i_seq], labels[d.j_seq], repr(d.distance),
          format_float_with_standard_uncertainty(d.distance, d.variance ** 0.5))
angles = crystal.calculate_angles(pairs, sites, skip_j_seq_less_than_i_seq=False, covariance_matrix=cov,
                                  cell_covariance_matrix=cell_cov, parameter_map=param_map)
for a in angles:
    j, i, k = a.i_seqs
    print("A", labels[j], labels[i], labels[k], repr(a.angle),
          format_float_with_standard_uncertainty(a.angle, max(a.variance, 0) ** 0.5))
# The file's own geometry rows: "P bond", "P angle", "P hbond" with the labels
# and the values as published.
def loop_rows(tags):
    if tags[0] not in block:
        return []
    columns = [list(block[t]) if t in block else None for t in tags]
    return list(zip(*[c for c in columns if c is not None]))


for r in loop_rows(["_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "_geom_bond_distance"]):
    print("P bond", *r)
for r in loop_rows(["_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2",
                    "_geom_angle_atom_site_label_3", "_geom_angle"]):
    print("P angle", *r)
for r in loop_rows(["_geom_hbond_atom_site_label_D", "_geom_hbond_atom_site_label_H",
                    "_geom_hbond_atom_site_label_A", "_geom_hbond_distance_DH", "_geom_hbond_distance_HA",
                    "_geom_hbond_distance_DA", "_geom_hbond_angle_DHA"]):
    print("P hbond", *r)
