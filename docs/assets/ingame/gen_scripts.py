#!/usr/bin/env python3
"""Writes the scene scripts (*.tvs) of the in-game robot screenshots.

Every scene starts a custom game on a real map, so the panels, the sky of the map and its other
sides are there, then paints the whole view window: terrain, no objects, no occupants. The units
are staged by `set ROBOTS` and `set MapLayers 1`; side 1 has the satellite row (UpgradeFlags 1 10)
so every cell of the view is seen. SkinChoice picks the chassis list (1 foot1.dxg, 2 foot2.dxg):
StartCustomGame reloads it.

Screen geometry of the view: the cell at screen row r and column c (b = r mod 2, a = (r - b) / 2)
is map cell (ViewX + a + b + c, ViewY + a - c), its centre at (400 + 100 c + 50 b, 29 r).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
MAP = "четыре стороны.map"
VX, VY = 150, 140

# Unit record fields, as the world numbers them.
F = dict(Life=1, X=2, Y=3, R=4, XX=5, YY=6, Skin=7, Foot=8, Gun1=9, Gun2=10, Gun3=11, Equip1=12,
         Equip2=13, TurretR=15, Fire1=16, Fire2=17, Fire3=18, Order=20, TargetX=22, TargetY=23,
         Speed=24, Wait=25, MaxLife=29, HomeX=30, HomeY=31)

GRASS, EARTH, SAND, STONE, SNOW = (1, 2, 3, 5), (6, 7, 8, 9), (10, 11, 12, 13), (14, 15, 16, 17), (18, 19, 20, 21)
ROAD_X, ROAD_Y, CROSS, PAVED = 24, 25, 26, 27


def cell(r, c):
    b = r % 2
    a = (r - b) // 2
    return VX + a + b + c, VY + a - c


def window():
    for a in range(-4, 12):
        for b in range(2):
            for c in range(-4, 12):
                yield a, b, c, VX + a + b + c, VY + a - c


def variant(family, x, y):
    return family[(x * 7 + y * 13 + (x * y) % 5) % len(family)]


class Scene:
    def __init__(self, name, skin, title, side_bar=True):
        self.name, self.lines = name, []
        self.slots = {}
        self.fires = []
        self.add(f"# {title}")
        self.add(f"set MapName {MAP}")
        self.add(f"set SkinChoice {skin}")
        self.add("call StartCustomGame")
        self.add("set UpgradeFlags 1 10 1")
        self.add(f"set ViewX {VX}")
        self.add(f"set ViewY {VY}")
        self.add("# the pointer rests on the top bar: at a screen edge the view would scroll")
        self.add("mouse 400 8")
        if not side_bar:
            self.add("# the side bar (radar) closed, so the bottom-right unit is not covered")
            self.add("set PanelTable 5 1 0")

    def add(self, line):
        self.lines.append(line)

    def ground(self, terrain):
        """terrain(x, y, a, b, c) gives the tile of every window cell."""
        for a, b, c, x, y in window():
            if not (1 <= x <= 250 and 1 <= y <= 250):
                continue
            for layer, v in ((0, terrain(x, y, a, b, c)), (1, 0), (2, 0), (3, 0)):
                self.add(f"set MapLayers {layer} {x} {y} {v}")

    def unit(self, side, x, y, foot, r, guns=(0, 0, 0), turret=None, skin=0, fire=(0, 0, 0),
             equip=(0, 0), order=10, target=None, speed=10):
        slot = self.slots.get(side, 200) + 1
        self.slots[side] = slot
        tx, ty = target if target else (x, y)
        vals = dict(Life=100, X=x, Y=y, R=r, XX=0, YY=0, Skin=skin, Foot=foot, Gun1=guns[0],
                    Gun2=guns[1], Gun3=guns[2], Equip1=equip[0], Equip2=equip[1],
                    TurretR=turret if turret else r, Fire1=fire[0], Fire2=fire[1], Fire3=fire[2],
                    Order=order, TargetX=tx, TargetY=ty, Speed=speed, Wait=0, MaxLife=100,
                    HomeX=x, HomeY=y)
        for k, v in vals.items():
            self.add(f"set ROBOTS {side} {slot} {F[k]} {v}")
        for k, v in zip(("Fire1", "Fire2", "Fire3"), fire):
            if v:
                self.fires.append(f"set ROBOTS {side} {slot} {F[k]} {v}")
        self.add(f"set MapLayers 1 {x} {y} {(side - 1) * 500 + slot}")
        return slot

    def shot(self, png, frames=1):
        if self.fires:
            # The first frame is drawn before the tick that marks the cells seen, and every tick
            # runs the firing frames on by one: set them again just before the frame that counts.
            self.add("frames 1")
            self.lines += self.fires
            self.fires = []
            frames -= 1
        self.add(f"frames {max(frames, 1)}")
        self.add(f"screenshot {png}")

    def write(self):
        with open(os.path.join(HERE, self.name + ".tvs"), "w", encoding="utf-8") as f:
            f.write("\n".join(self.lines) + "\nquit\n")


# Rows of a grid scene: screen rows 5, 9, 13, 17; eight columns 100 px apart.
GRID_ROWS = (5, 9, 13, 17)


def grid_cells():
    return [[cell(r, c) for c in range(-4, 4)] for r in GRID_ROWS]


def chassis_scene(skin):
    s = Scene(f"chassis_foot{skin}", skin, f"All four chassis (rows) in the eight headings (columns), skin foot{skin}.dxg, standing", side_bar=False)
    bands = (GRASS, SAND, EARTH, SNOW)

    def terrain(x, y, a, b, c):
        r = 2 * a + b
        band = min(3, max(0, (r - 3) // 4))
        return variant(bands[band], x, y)

    s.ground(terrain)
    guns = ((2, 0, 0), (1, 0, 0), (5, 0, 0), (3, 0, 0))
    for k, row in enumerate(grid_cells()):
        for h, (x, y) in enumerate(row):
            s.unit(1, x, y, k + 1, h + 1, guns[k])
    s.shot(f"chassis_foot{skin}.png", 2)
    s.write()


def weapons_scene(name, skin, fits, title):
    s = Scene(name, skin, title, side_bar=False)

    def terrain(x, y, a, b, c):
        r = 2 * a + b
        rx, ry = (x - VX) % 7 == 0, (y - VY) % 5 == 0
        if rx or ry:
            return CROSS if rx and ry else ROAD_Y if rx else ROAD_X
        return variant(STONE if r > 11 else GRASS, x, y)

    s.ground(terrain)
    for k, row in enumerate(grid_cells()):
        foot, guns, equip = fits[k]
        for h, (x, y) in enumerate(row):
            # The chassis turns one step behind the turret: both follow their own heading.
            s.unit(1, x, y, foot, (h + 1) % 8 + 1 if k % 2 else h + 1, guns, turret=h + 1, equip=equip)
    s.shot(name + ".png", 2)
    s.write()


def sides_scene(skin):
    s = Scene(f"sides_foot{skin}", skin, f"The six sides (columns) on four grounds (rows), skin foot{skin}.dxg", side_bar=False)
    bands = (GRASS, SAND, SNOW, STONE) if skin == 1 else (EARTH, PAVED, SNOW, SAND)

    def terrain(x, y, a, b, c):
        r = 2 * a + b
        band = min(3, max(0, (r - 3) // 4))
        fam = bands[band]
        return fam if isinstance(fam, int) else variant(fam, x, y)

    s.ground(terrain)
    fits = (((1, (2, 1, 0), (0, 0))), ((2, (3, 0, 0), (1, 0))), ((3, (5, 4, 0), (0, 0))), ((4, (1, 3, 2), (1, 1))))
    for k, r in enumerate(GRID_ROWS):
        foot, guns, equip = fits[k]
        for side in range(1, 7):
            x, y = cell(r, side - 4)
            h = (side + k) % 8 + 1
            s.unit(side, x, y, foot, h, guns, equip=equip)
        # Two more in the row: the odd headings of sides 1 and 2.
        for j, c in enumerate((-4, 3)):
            x, y = cell(r, c)
            s.unit(1 + j, x, y, foot, (k * 2 + j * 4) % 8 + 1, guns, equip=equip)
    s.shot(f"sides_foot{skin}.png", 2)
    s.write()


def walk_frames_scene(skin):
    s = Scene(f"walk_frames_foot{skin}", skin, f"Walking frames 1, 3, .. 15 (columns) of the four chassis (rows), skin foot{skin}.dxg", side_bar=False)
    s.ground(lambda x, y, a, b, c: variant(EARTH if (2 * a + b) % 8 < 4 else GRASS, x, y))
    guns = ((2, 0, 0), (1, 0, 0), (5, 0, 0), (3, 0, 0))
    for k, row in enumerate(grid_cells()):
        h = (2, 7, 1, 6)[k]
        for j, (x, y) in enumerate(row):
            s.unit(1, x, y, k + 1, h, guns[k], skin=1 + 2 * j)
    s.shot(f"walk_frames_foot{skin}.png", 2)
    s.write()


def fire_frames_scene(skin, name, title, bands, frames):
    s = Scene(name, skin, title, side_bar=False)
    s.ground(lambda x, y, a, b, c: variant(bands[0] if (2 * a + b) % 8 < 4 else bands[1], x, y))
    for k, row in enumerate(grid_cells()):
        for j, (x, y) in enumerate(row):
            h = (2, 6, 1, 7)[k]
            # Fire frames run on by one in the tick after the frame is drawn: set them last.
            s.unit(2 + k, x, y, (3, 1, 2, 4)[k], h, (k + 1, 0, 0), fire=(frames[j], 0, 0))
    s.shot(name + ".png", 2)
    s.write()


def fire_frames_b_scene(skin):
    s = Scene(f"fire_frames_b_foot{skin}", skin, f"Rockets firing frames (row 1), three-mount fits firing (rows 2 to 4), foot{skin}.dxg", side_bar=False)
    s.ground(lambda x, y, a, b, c: variant(SNOW if (2 * a + b) % 8 < 4 else EARTH, x, y))
    frames = (1, 2, 3, 4, 6, 8, 10, 13)
    fits = (((3, (5, 0, 0))), ((1, (1, 5, 0))), ((4, (3, 2, 4))), ((2, (2, 1, 3))))
    for k, row in enumerate(grid_cells()):
        foot, guns = fits[k]
        for j, (x, y) in enumerate(row):
            f = frames[j]
            s.unit(6 - k, x, y, foot, j + 1, guns, fire=(f, f if guns[1] else 0, f if guns[2] else 0))
    s.shot(f"fire_frames_b_foot{skin}.png", 2)
    s.write()


def battle_scene(skin):
    """Two lines that walk at each other and fire as soon as the other side is in range."""
    s = Scene(f"battle_foot{skin}", skin, f"A battle left to the simulation: side 1 against sides 2 to 6, walking and firing, foot{skin}.dxg")

    def terrain(x, y, a, b, c):
        if y == VY + 2 and x == VX + 5:
            return CROSS
        if y == VY + 2:
            return ROAD_X
        if x == VX + 5:
            return ROAD_Y
        if x > VX + 12:
            return variant(SAND, x, y)
        if y > VY + 8:
            return variant(SNOW, x, y)
        if x < VX - 1:
            return variant(EARTH, x, y)
        return variant(GRASS, x, y)

    s.ground(terrain)
    fits = ((1, (2, 0, 0), (0, 0)), (2, (1, 3, 0), (1, 0)), (3, (5, 0, 0), (0, 0)), (4, (3, 4, 0), (1, 1)),
            (1, (4, 0, 0), (0, 0)), (3, (2, 1, 5), (1, 1)), (2, (6, 0, 0), (1, 0)), (4, (1, 0, 0), (0, 0)))
    # Side 1 on the left half walks to +x, the others on the right walk to -x; 6 cells apart.
    for i in range(8):
        foot, guns, equip = fits[i]
        y = VY - 6 + 2 * i
        x1, x2 = VX + 1 + (i % 2), VX + 9 + (i % 2)
        s.unit(1, x1, y, foot, 7, guns, equip=equip, order=0, target=(VX + 16, y))
        foot2, guns2, equip2 = fits[(i + 3) % 8]
        s.unit(2 + i % 5, x2, y, foot2, 3, guns2, equip=equip2, order=0, target=(VX - 6, y))
    s.shot(f"battle_foot{skin}_a.png", 30)
    s.shot(f"battle_foot{skin}_b.png", 25)
    s.shot(f"battle_foot{skin}_c.png", 40)
    s.write()


def fire_frames_late_b_scene(skin):
    s = Scene(f"fire_frames_late_b_foot{skin}", skin, f"Firing frames 12 .. 19 (columns): rockets, and laser, cannon, machine gun in other headings (rows), foot{skin}.dxg", side_bar=False)
    s.ground(lambda x, y, a, b, c: variant(SAND if (2 * a + b) % 8 < 4 else SNOW, x, y))
    fits = ((3, 5, 1), (4, 3, 4), (1, 2, 8), (2, 1, 5))
    for k, row in enumerate(grid_cells()):
        foot, gun, h = fits[k]
        for j, (x, y) in enumerate(row):
            s.unit(6 - k, x, y, foot, h, (gun, 0, 0), fire=(12 + j, 0, 0))
    s.shot(f"fire_frames_late_b_foot{skin}.png", 2)
    s.write()


def field_variant(family, x, y):
    """A variant per cell by a hash, as the map maker picks them: no pattern of its own."""
    h = (x * 374761393 + y * 668265263) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return family[(h ^ (h >> 16)) % len(family)]


def ground_fields_scene():
    s = Scene("ground_fields", 1, "A large field of each ground family: grass, earth, sand, stone, snow", side_bar=False)
    for name, fam in (("grass", GRASS), ("earth", EARTH), ("sand", SAND), ("stone", STONE), ("snow", SNOW)):
        s.add(f"# {name}")
        s.ground(lambda x, y, a, b, c, fam=fam: field_variant(fam, x, y))
        s.shot(f"ground_{name}.png", 2)
    s.write()


def roads_scene():
    """Roads along x and y with cars driving both ways; every other car is parked off the view."""
    s = Scene("roads", 1, "Roads along x and y, a crossing and cars driving both ways in their lanes", side_bar=False)
    roads_x, roads_y = (VY - 1, VY + 4), (VX + 2, VX + 8)

    def terrain(x, y, a, b, c):
        on_x, on_y = y in roads_x, x in roads_y
        if on_x and on_y:
            return CROSS
        if on_x:
            return ROAD_X
        if on_y:
            return ROAD_Y
        return field_variant(GRASS, x, y)

    s.ground(terrain)
    cars = []
    for k, y in enumerate(roads_x):
        for i, x in enumerate(range(VX - 3, VX + 14, 3)):
            if x not in roads_y:
                cars.append((x, y, 4 if (i + k) % 2 == 0 else 2))
    for k, x in enumerate(roads_y):
        for i, y in enumerate(range(VY - 7, VY + 10, 3)):
            if y not in roads_x:
                cars.append((x, y, 3 if (i + k) % 2 == 0 else 1))
    s.add("set CarsOn 1")
    for n in range(1, 501):
        if n <= len(cars):
            x, y, h = cars[n - 1]
            kind = (n - 1) % 5 + 1
        else:
            x, y, h, kind = 2, 2, 1, 1
        for field, v in ((1, kind), (2, x), (3, y), (4, h), (5, 0), (6, 0)):
            s.add(f"set CarTable {n} {field} {v}")
    s.shot("roads_a.png", 3)
    s.shot("roads_b.png", 4)
    s.write()


A_FITS = ((1, (1, 0, 0), (0, 0)), (2, (2, 0, 0), (0, 0)), (3, (3, 0, 0), (0, 0)), (4, (4, 0, 0), (0, 0)))
B_FITS = ((3, (5, 0, 0), (0, 0)), (1, (6, 0, 0), (1, 0)), (2, (1, 0, 0), (1, 1)), (4, (2, 3, 5), (1, 1)))

if __name__ == "__main__":
    for skin in (1, 2):
        chassis_scene(skin)
        sides_scene(skin)
        walk_frames_scene(skin)
        fire_frames_scene(skin, f"fire_frames_foot{skin}", f"Firing frames 1, 2, 3, 4, 6, 8, 10, 13 (columns) of machine gun, cannon, laser, nuke thrower (rows), foot{skin}.dxg",
                          (SAND, STONE), (1, 2, 3, 4, 6, 8, 10, 13))
        fire_frames_b_scene(skin)
        battle_scene(skin)
        fire_frames_scene(skin, f"fire_frames_late_foot{skin}", f"Firing frames 12 .. 19 (columns), after the flash: machine gun, cannon, laser, nuke thrower (rows), foot{skin}.dxg",
                          (GRASS, EARTH), tuple(range(12, 20)))
        fire_frames_late_b_scene(skin)
    ground_fields_scene()
    roads_scene()
    weapons_scene("weapons_a_foot1", 1, A_FITS, "Machine gun, cannon, laser, nuke thrower (rows) in the eight turret headings (columns); rows 2 and 4 turn the chassis one step off the turret, foot1.dxg")
    weapons_scene("weapons_b_foot2", 2, B_FITS, "Rockets; A-bomb with electronics; machine gun with electronics and biochip; cannon, laser, rockets with both (rows), foot2.dxg")
    weapons_scene("weapons_a_foot2", 2, A_FITS, "Machine gun, cannon, laser, nuke thrower (rows) in the eight turret headings (columns), foot2.dxg")
    weapons_scene("weapons_b_foot1", 1, B_FITS, "Rockets; A-bomb with electronics; machine gun with electronics and biochip; cannon, laser, rockets with both (rows), foot1.dxg")
