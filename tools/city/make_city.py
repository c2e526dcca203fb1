#!/usr/bin/env python3
"""Writes the city's dressing prefabs from one description of its street grid.

The city is a square grid: roads every 60 m from -180 to 180 on both axes, 12 m wide, with a block
of 48 m between each pair. Everything here is derived from that grid, so the roads, the pavements,
the buildings and the traffic loops always line up. The files it writes are plain prefabs and are
committed; run this again (python3 tools/city/make_city.py) only when the look of the city changes.

  CityBuildings.json  the 32 buildings (their colliders keep the cars on the roads) with floors,
                      corner pillars, parapets and roof furniture, and a landmark per district
  CityStreets.json    pavements, centre lines, zebra crossings, street lamps and trees
  CityEdges.json      the barriers round the city and the walls that keep the player inside
  CityTraffic.json    traffic cars on loops round every other block, in the right-hand lanes, in
                      one group per district (levels hide a group by its path)
  CityPedestrians.json  people walking round the pavements of the same blocks
"""
import json
import os
import random

ROAD_STEP = 60.0
ROAD_MIN, ROAD_MAX = -180.0, 180.0
ROAD_WIDTH = 12.0
ROADS = [ROAD_MIN + i * ROAD_STEP for i in range(7)]
CELLS = [(a + b) / 2 for a, b in zip(ROADS, ROADS[1:])]  # block centres: -150 .. 150
# Centre cells stay open squares for the missions (the bank, the station and two free plazas).
OPEN_CELLS = {(30.0, 30.0), (-30.0, 30.0), (30.0, -30.0), (-30.0, -30.0)}
HERE = os.path.dirname(os.path.abspath(__file__))
PREFABS = os.path.join(HERE, "..", "..", "assets", "prefabs")

rng = random.Random(7)


def r(v):
    return round(v, 3)


def box(name, pos, scale, material, collider=False, mesh="box", rot=None):
    o = {"name": name, "position": [r(p) for p in pos], "scale": [r(s) for s in scale],
         "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material]}]}
    if rot:
        o["rotation"] = rot
    if collider:
        o["components"].append({"type": "BoxCollider"})
    return o


def group(name, children):
    return {"name": name, "children": children}


# --- buildings -------------------------------------------------------------------------------------
GLASS = ["#41586e", "#3b4d5c", "#56708a", "#4a5f52", "#5b6470"]
ROOF = "#585d66"
FLOOR = 3.4  # metres a storey: a concrete band and a strip of windows


def building(i, cx, cz, w, h, d, wall):
    """One block: a glass core (its collider stops cars), a concrete band under every storey's
    windows, four corner pillars, a parapet, and a roof with a plant room."""
    glass = GLASS[(i * 3) % len(GLASS)]
    parts = [box("Core", (0, h / 2, 0), (w, h, d), glass, collider=True)]
    floors = max(2, int(h // FLOOR))
    for f in range(floors):
        y = f * (h / floors)
        band = 1.6 if f == 0 else 1.1
        parts.append(box(f"Floor{f}", (0, y + band / 2, 0), (w + 0.3, band, d + 0.3), wall))
    for k, (sx, sz) in enumerate([(-1, -1), (1, -1), (1, 1), (-1, 1)]):
        parts.append(box(f"Pillar{k}", (sx * (w / 2 - 0.5), h / 2, sz * (d / 2 - 0.5)), (1.3, h, 1.3), wall))
    parts.append(box("Parapet", (0, h + 0.3, 0), (w + 0.4, 0.6, d + 0.4), wall))
    parts.append(box("Roof", (0, h + 0.35, 0), (w - 1.0, 0.6, d - 1.0), ROOF))
    px, pz = rng.uniform(-w / 5, w / 5), rng.uniform(-d / 5, d / 5)
    parts.append(box("PlantRoom", (px, h + 1.6, pz), (w * 0.3, 2.2, d * 0.25), "#8d9299"))
    if i % 3 == 0:
        parts.append(box("WaterTank", (-px, h + 2.2, -pz), (3, 3.4, 3), "#7a6654", mesh="cylinder"))
    # The entrance: a dark door and an awning on the side that faces the nearest east-west road.
    door_z = d / 2 + 0.2 if cz < 0 else -(d / 2 + 0.2)
    parts.append(box("Door", (0, 1.3, door_z), (3.2, 2.6, 0.2), "#2d2f33"))
    parts.append(box("Awning", (0, 2.9, door_z + (0.6 if door_z > 0 else -0.6)), (4.4, 0.2, 1.2), "#b03a2e"))
    o = group(f"Block{i}", parts)
    o["position"] = [r(cx), 0, r(cz)]
    return o


def landmarks():
    """One thing per district that a player can steer by."""
    out = []
    # North-west: a television tower on the corner block.
    out.append(group("TvTower", [
        box("Shaft", (0, 35, 0), (3.2, 70, 3.2), "#d9dde3", mesh="cylinder"),
        box("Pod", (0, 60, 0), (11, 6, 11), "#c0c8d4", mesh="sphere"),
        box("Mast", (0, 76, 0), (0.6, 14, 0.6), "#e04040", mesh="cylinder"),
        box("Beacon", (0, 83.5, 0), (1.4, 1.4, 1.4), "#ff3030 emissive #ff2020 1.2", mesh="sphere"),
    ]))
    out[-1]["position"] = [-150, 33.6, 150]
    # North-east: a clock tower over the low block at the edge of the city.
    out.append(group("ClockTower", [
        box("Tower", (0, 9, 0), (7, 18, 7), "#c9a27a"),
        box("Face", (0, 14, 3.6), (4.5, 4.5, 0.2), "#f4f0e4", mesh="cylinder", rot=[90, 0, 0]),
        box("Spire", (0, 21, 0), (7.6, 6, 7.6), "#5d6b4f", mesh="wedge"),
    ]))
    out[-1]["position"] = [150, 8.6, -90]
    # South-east: a stadium bowl on the roof of the wide block.
    out.append(group("Stadium", [
        box("Bowl", (0, 2.5, 0), (30, 5, 30), "#e8e8e8", mesh="cylinder"),
        box("Pitch", (0, 5.05, 0), (22, 0.1, 22), "#4f9a45", mesh="cylinder"),
    ]))
    out[-1]["position"] = [-30, 8.6, 90]
    # South-west: a domed hall.
    out.append(group("Dome", [
        box("Drum", (0, 2, 0), (20, 4, 20), "#e0d8c8", mesh="cylinder"),
        box("Cap", (0, 4, 0), (20, 12, 20), "#6c8fa8", mesh="sphere"),
    ]))
    out[-1]["position"] = [-150, 8.6, -150]
    return group("Landmarks", out)


# The building plots: centre x, centre z, width, height, depth, wall colour. The plots and their
# colliders are where they have always been; the missions' routes are laid out around them.
PLOTS = [
    (-150, -150, 30, 8, 30, "#c9b79c"), (-150, -90, 36, 13, 36, "#9aa6b8"), (-150, -30, 42, 18, 42, "#d0d4dc"),
    (-150, 30, 30, 23, 30, "#a8b4c0"), (-150, 90, 36, 28, 36, "#c0a090"), (-150, 150, 42, 33, 42, "#a89c90"),
    (-90, -150, 36, 13, 30, "#b8c4b0"), (-90, -90, 42, 18, 36, "#c9b79c"), (-90, -30, 30, 23, 42, "#9aa6b8"),
    (-90, 30, 36, 28, 30, "#d0d4dc"), (-90, 90, 42, 33, 36, "#a8b4c0"), (-90, 150, 30, 8, 42, "#c0a090"),
    (-30, -150, 42, 18, 30, "#d6c6a8"), (-30, -90, 30, 23, 36, "#b8c4b0"), (-30, 90, 30, 8, 36, "#d0d4dc"),
    (-30, 150, 36, 13, 42, "#a8b4c0"), (30, -150, 30, 23, 30, "#a89c90"), (30, -90, 36, 28, 36, "#d6c6a8"),
    (30, 90, 36, 13, 36, "#9aa6b8"), (30, 150, 42, 18, 42, "#d0d4dc"), (90, -150, 36, 28, 30, "#c0a090"),
    (90, -90, 42, 33, 36, "#a89c90"), (90, -30, 30, 8, 42, "#d6c6a8"), (90, 30, 36, 13, 30, "#b8c4b0"),
    (90, 90, 42, 18, 36, "#c9b79c"), (90, 150, 30, 23, 42, "#9aa6b8"), (150, -150, 42, 33, 30, "#a8b4c0"),
    (150, -90, 30, 8, 36, "#c0a090"), (150, -30, 36, 13, 42, "#a89c90"), (150, 30, 42, 18, 30, "#d6c6a8"),
    (150, 90, 30, 23, 36, "#b8c4b0"), (150, 150, 36, 28, 42, "#c9b79c"),
]


# --- streets ---------------------------------------------------------------------------------------
PAVEMENT = "#a9aaa4"
KERB = "#d4d4cc"
LINE = "#f2f0e6"


def streets():
    pav, lines, zebras, lamps, trees = [], [], [], [], []
    inner = ROAD_STEP - ROAD_WIDTH  # 48 m of pavement and plot between two roads
    for ix, cx in enumerate(CELLS):
        for iz, cz in enumerate(CELLS):
            n = f"{ix}_{iz}"
            pav.append(box(f"Pavement{n}", (cx, 0.03, cz), (inner, 0.06, inner), PAVEMENT))
            pav.append(box(f"Kerb{n}", (cx, 0.025, cz), (inner + 0.6, 0.05, inner + 0.6), KERB))
            # Lamps on two corners, facing the road.
            for k, (sx, sz) in enumerate([(-1, -1), (1, 1)]):
                x, z = cx + sx * (inner / 2 - 1), cz + sz * (inner / 2 - 1)
                lamps.append(group(f"Lamp{n}_{k}", [
                    box("Pole", (0, 3, 0), (0.25, 6, 0.25), "#3a3f47", mesh="cylinder"),
                    box("Arm", (-sx * 0.8, 5.9, 0), (1.8, 0.15, 0.15), "#3a3f47"),
                    box("Light", (-sx * 1.6, 5.75, 0), (0.7, 0.25, 0.4), "#fff6d8 emissive #ffe9a8 0.8"),
                ]))
                lamps[-1]["position"] = [r(x), 0, r(z)]
            # Trees in the middle of two pavement sides.
            for k, (x, z) in enumerate([(cx, cz - inner / 2 + 1.5), (cx - inner / 2 + 1.5, cz)]):
                s = rng.uniform(0.85, 1.2)
                trees.append(group(f"Tree{n}_{k}", [
                    box("Trunk", (0, 1.2 * s, 0), (0.35, 2.4 * s, 0.35), "#6b4a2f", mesh="cylinder"),
                    box("Crown", (0, 3.2 * s, 0), (2.6 * s, 2.8 * s, 2.6 * s),
                        ["#4c8a3c", "#5c9a44", "#3f7a3a"][k % 3], mesh="sphere"),
                ]))
                trees[-1]["position"] = [r(x), 0, r(z)]
    # Centre lines between crossings, and a zebra crossing at every side of every crossing.
    seg = ROAD_STEP - ROAD_WIDTH - 6
    for road in ROADS:
        for c in CELLS:
            lines.append(box(f"LineNS{int(road)}_{int(c)}", (road, 0.03, c), (0.3, 0.02, seg), LINE))
            lines.append(box(f"LineEW{int(road)}_{int(c)}", (c, 0.031, road), (seg, 0.02, 0.3), LINE))
    for rx in ROADS:
        for rz in ROADS:
            for k, (dx, dz, sx, sz) in enumerate([(0, 7.5, ROAD_WIDTH - 1, 2.4), (7.5, 0, 2.4, ROAD_WIDTH - 1)]):
                if abs(rz + dz) > ROAD_MAX or abs(rx + dx) > ROAD_MAX:
                    continue
                zebras.append(box(f"Zebra{int(rx)}_{int(rz)}_{k}", (rx + dx, 0.029, rz + dz), (sx, 0.02, sz),
                                  "#e9e9e2"))
    return group("CityStreets", [group("Pavements", pav), group("CentreLines", lines),
                                 group("Crossings", zebras), group("Lamps", lamps), group("Trees", trees)])


# --- edges -----------------------------------------------------------------------------------------
def edges():
    """A ring of concrete barriers just outside the outer roads and, behind them, tall walls the
    player cannot see or cross, so nothing drives or walks off the world."""
    e = ROAD_MAX + ROAD_WIDTH / 2 + 2.0
    length = 2 * e + 2
    out = []
    for name, pos, scale in [("North", (0, 0, e), (length, 1, 1)), ("South", (0, 0, -e), (length, 1, 1)),
                             ("East", (e, 0, 0), (1, 1, length)), ("West", (-e, 0, 0), (1, 1, length))]:
        out.append(box(f"Barrier{name}", (pos[0], 0.5, pos[2]), scale, "#d8d6cf", collider=True))
        out.append({"name": f"Wall{name}", "position": [pos[0], 6, pos[2]], "scale": [scale[0], 12, scale[2]],
                    "components": [{"type": "BoxCollider"}]})
    return group("CityEdges", out)


# --- traffic and people ----------------------------------------------------------------------------
CAR_COLOURS = ["#d0a020", "#3a6fb0", "#b83a32", "#e8e8e8", "#2f7a4a", "#6b6f78", "#8a4fa0", "#d87a2a"]
DISTRICTS = {(-1, -1): "SouthWest", (-1, 1): "NorthWest", (1, -1): "SouthEast", (1, 1): "NorthEast"}
# Blocks left without a city loop: the one level 1's own traffic group circles, and those whose lanes
# the robbers' getaway loop of level 1 drives (the outer lanes of the square from 0 to 120).
NO_LOOP_CELLS = {(90.0, -30.0), (150.0, 30.0), (30.0, 150.0), (-30.0, 90.0)}
LANE = 3.0     # m from a road's centre line to the middle of its right-hand lane
CORNER = 8.0   # m cut off each corner, so cars turn on a diagonal instead of on the spot


def loop_cells():
    """Every other block, like the black squares of a board: each road then carries traffic one
    way only next to a loop, and loops never share a lane."""
    for ix, cx in enumerate(CELLS):
        for iz, cz in enumerate(CELLS):
            if (ix + iz) % 2 == 0 and (cx, cz) not in NO_LOOP_CELLS:
                yield ix, iz, cx, cz


def block_loop(cx, cz):
    """Clockwise seen from above, in the lanes next to the block: north up its west side, east
    along its north side, south down its east side and west along its south side."""
    h = ROAD_STEP / 2 - LANE  # from the block's centre to the middle of the lane: 27 m
    c = CORNER
    pts = [(-h + c, -h), (-h, -h + c), (-h, h - c), (-h + c, h), (h - c, h), (h, h - c), (h, -h + c), (h - c, -h)]
    return [[r(cx + x), 0, r(cz + z)] for x, z in pts]


def loop_length(pts):
    total = 0.0
    for a, b in zip(pts, pts[1:] + pts[:1]):
        total += ((a[0] - b[0]) ** 2 + (a[2] - b[2]) ** 2) ** 0.5
    return total


def traffic():
    groups = {name: [] for name in DISTRICTS.values()}
    k = 0
    for ix, iz, cx, cz in loop_cells():
        pts = block_loop(cx, cz)
        district = DISTRICTS[(1 if cx > 0 else -1, 1 if cz > 0 else -1)]
        for j, share in enumerate([0.0, 0.5]):
            car = {"prefab": "TrafficCar", "name": f"Car{ix}{iz}{'AB'[j]}", "position": pts[0],
                   "components": [{"type": "SplineMover", "points": pts, "closed": True,
                                   "startDistance": r(share * loop_length(pts))}],
                   "overrides": {"Body": {"components": [
                       {"type": "MeshRenderer", "materials": [CAR_COLOURS[k % len(CAR_COLOURS)]]}]}}}
            groups[district].append(car)
            k += 1
    return group("CityTraffic", [group(name, cars) for name, cars in groups.items()])


SHIRTS = ["#c0392b", "#2e86c1", "#27ae60", "#f1c40f", "#8e44ad", "#e67e22", "#ecf0f1", "#34495e"]
SKIN = ["#f0c8a0", "#c68c5a", "#8d5524", "#e0ac69"]


def person(name, at, shirt, skin, path):
    """A walker: legs, body, arms and head round a MyWayPoint that walks the path's points."""
    parts = [
        box("LegL", (-0.12, 0.45, 0), (0.18, 0.9, 0.2), "#2c3e50"),
        box("LegR", (0.12, 0.45, 0), (0.18, 0.9, 0.2), "#2c3e50"),
        box("Body", (0, 1.2, 0), (0.5, 0.65, 0.28), shirt),
        box("Head", (0, 1.7, 0), (0.3, 0.3, 0.3), skin, mesh="sphere"),
    ]
    o = group(name, parts)
    o["position"] = at
    o["components"] = [{"type": "MyWayPoint", "path": path, "speed": 1.4, "minDistance": 0.4, "reverse": True}]
    return o


def pedestrians():
    walks = []
    k = 0
    for ix, iz, cx, cz in loop_cells():
        h = (ROAD_STEP - ROAD_WIDTH) / 2 - 1.8  # the middle of the pavement between kerb and trees
        corners = [(-h, -h), (-h, h), (h, h), (h, -h)]
        name = f"Walk{ix}_{iz}"
        pts = [{"name": f"P{i}", "position": [r(cx + x), 0, r(cz + z)]} for i, (x, z) in enumerate(corners)]
        people = []
        for j, start in enumerate([0, 2]):
            x, z = corners[start]
            people.append(person(f"Person{j}", [r(cx + x), 0, r(cz + z)], SHIRTS[k % len(SHIRTS)],
                                 SKIN[k % len(SKIN)], f"./{name}/Path"))
            k += 1
        walks.append(group(name, [group("Path", pts)] + people))
    return group("CityPedestrians", walks)


def write(name, obj, comment):
    path = os.path.join(PREFABS, name + ".json")
    with open(path, "w") as f:
        for line in comment.strip().splitlines():
            f.write("// " + line + "\n")
        json.dump(obj, f, indent=1)
        f.write("\n")


def main():
    blocks = [building(i, *p) for i, p in enumerate(PLOTS)]
    write("CityBuildings", group("CityBuildings", blocks + [landmarks()]),
          "The city's buildings, written by tools/city/make_city.py: each block's glass core carries the\n"
          "collider; floors, pillars and roofs are dressing. The four centre plots are left open.")
    write("CityStreets", streets(),
          "Pavements, centre lines, crossings, lamps and trees of the street grid, written by\n"
          "tools/city/make_city.py. Dressing only: nothing here collides.")
    write("CityEdges", edges(),
          "The edge of the world, written by tools/city/make_city.py: barriers round the outer roads and\n"
          "invisible walls behind them.")
    write("CityTraffic", traffic(),
          "Traffic round every other block of the city, written by tools/city/make_city.py: two cars a\n"
          "loop in the right-hand lanes, one group per district (SouthWest, NorthWest, SouthEast,\n"
          "NorthEast), so a level can hide the group in its way.")
    write("CityPedestrians", pedestrians(),
          "People walking round the pavements of the blocks that have traffic, written by\n"
          "tools/city/make_city.py.")


if __name__ == "__main__":
    main()
