#!/usr/bin/env python3
"""Derives the region mask runs (geo/data/region-mask-runs.txt) from Natural Earth.

The region is the 1:10m admin-0 polygon of mainland China as published in the npm
package world-atlas (countries-10m.json, feature id "156"); Taiwan, Hong Kong and Macao
are features of their own and stay outside. A cell of 1/128 degree belongs to the region
when its centre lies inside one of the feature's polygons (inside its outer ring and
outside its holes). Polygons are taken one at a time: at this scale an island's polygon
can lie inside the coarse mainland ring, and an even-odd rule over all rings at once would
cut such islands out (Xiamen would be lost).

Run once, with world-atlas installed somewhere outside the repository:
    npm install --prefix /tmp/atlas world-atlas
    python3 tools/region-mask/make_region_mask.py \
        /tmp/atlas/node_modules/world-atlas/countries-10m.json geo/data/region-mask-runs.txt
"""

import json
import math
import sys

ROWS = 4608          # 18 N to 54 N in 1/128 degree
COLUMNS = 8192       # 72 E to 136 E in 1/128 degree
CELL = 1.0 / 128.0
SOUTH = 18.0
WEST = 72.0
FEATURE_ID = "156"


def decode_arcs(topology):
    """Absolute positions of every arc (TopoJSON arcs are quantised and delta coded)."""
    transform = topology.get("transform")
    arcs = []
    for arc in topology["arcs"]:
        points = []
        x = y = 0
        for position in arc:
            if transform:
                x += position[0]
                y += position[1]
                sx, sy = transform["scale"]
                tx, ty = transform["translate"]
                points.append((x * sx + tx, y * sy + ty))
            else:
                points.append((position[0], position[1]))
        arcs.append(points)
    return arcs


def ring_points(ring, arcs):
    points = []
    for index in ring:
        arc = arcs[index] if index >= 0 else list(reversed(arcs[~index]))
        # Consecutive arcs share their joining point.
        points.extend(arc if not points else arc[1:])
    return points


def feature_polygons(topology, feature_id):
    """The feature's polygons, each a list of rings (outer ring first, then holes)."""
    arcs = decode_arcs(topology)
    for geometry in topology["objects"]["countries"]["geometries"]:
        if str(geometry.get("id")) != feature_id:
            continue
        polygons = geometry["arcs"] if geometry["type"] == "MultiPolygon" else [geometry["arcs"]]
        return [[ring_points(ring, arcs) for ring in polygon] for polygon in polygons]
    raise SystemExit("feature %s not found" % feature_id)


def row_crossings(rings):
    """For each mask row, the longitudes where the rings cross the row's centre line."""
    crossings = [[] for _ in range(ROWS)]
    for ring in rings:
        for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
            if y0 == y1:
                continue
            low, high = min(y0, y1), max(y0, y1)
            # Rows whose centre latitude c satisfies low <= c < high (half-open, so a
            # vertex on a centre line is counted once).
            first = max(0, math.ceil((low - SOUTH) / CELL - 0.5))
            last = min(ROWS - 1, math.ceil((high - SOUTH) / CELL - 0.5) - 1)
            for row in range(first, last + 1):
                c = SOUTH + (row + 0.5) * CELL
                if not (low <= c < high):
                    continue
                crossings[row].append(x0 + (c - y0) * (x1 - x0) / (y1 - y0))
    return crossings


def row_spans(xs):
    """Cell spans [first, last] whose centres lie between pairs of crossings."""
    xs = sorted(xs)
    spans = []
    for west, east in zip(xs[0::2], xs[1::2]):
        # Cell k's centre is WEST + (k + 0.5) * CELL; inside when west < centre < east.
        first = max(0, math.floor((west - WEST) / CELL - 0.5) + 1)
        last = min(COLUMNS - 1, math.ceil((east - WEST) / CELL - 0.5) - 1)
        if last >= first:
            spans.append((first, last))
    return spans


def union_runs(spans):
    """Overlapping or touching spans merged into runs (first cell, count)."""
    runs = []
    for first, last in sorted(spans):
        if runs and first <= runs[-1][1] + 1:
            runs[-1] = (runs[-1][0], max(runs[-1][1], last))
        else:
            runs.append((first, last))
    return [(first, last - first + 1) for first, last in runs]


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as source:
        topology = json.load(source)
    spans = [[] for _ in range(ROWS)]
    for polygon in feature_polygons(topology, FEATURE_ID):
        for row, xs in enumerate(row_crossings(polygon)):
            spans[row].extend(row_spans(xs))
    cells = 0
    with open(sys.argv[2], "w", encoding="ascii") as out:
        out.write("# Region mask: cells of 1/128 degree whose centre lies in mainland China\n")
        out.write("# (Natural Earth 1:10m admin-0, world-atlas countries-10m.json, id 156).\n")
        out.write("# Made by tools/region-mask/make_region_mask.py. Each line: row, then pairs of\n")
        out.write("# first cell and cell count; row 0 starts at 18 N, cell 0 at 72 E.\n")
        for row in range(ROWS):
            runs = union_runs(spans[row])
            if not runs:
                continue
            cells += sum(count for _, count in runs)
            out.write("%d %s\n" % (row, " ".join("%d %d" % run for run in runs)))
    print("%d cells set" % cells)


if __name__ == "__main__":
    main()
