#!/usr/bin/env python3
"""Authoring aid for the 30 maze files lvl01.txt .. lvl30.txt.

Not part of the build: the maze text files are the sources the data
generator compiles.  This script made their first drafts (fixed seeds, so it
writes the same files every time); edit the text files by hand freely after.

    python3 author_mazes.py          # rewrites lvl01.txt .. lvl30.txt here

Worlds 1-5 are street mazes (blocks between corridors, many loops, few or no
dead ends); worlds 6-10 are lattice mazes whose corridors wind longer and end
in more dead ends the later the world.
"""
import os
import random

ROWS, COLS = 15, 20
HOME = (4, 9)        # the enemies' home and the exit approach, cell 89
GATE = (5, 9)        # the locked gate under it, cell 109
LEFT_MOUTH, RIGHT_MOUTH = (7, 0), (7, 19)

# The same names as data/art/worlds.txt and the music scores give them.
WORLD_NAMES = ["The Brick Cellars", "The Mossy Depths", "The Frozen Halls", "The Sun Temple",
               "The Iron Works", "The Circuit Core", "The Crystal Grotto", "The Lava Forge",
               "The Old Manor", "The Void Citadel"]


def open_cells(grid):
    return {(r, c) for r in range(ROWS) for c in range(COLS) if grid[r][c] != '#' and grid[r][c] != 'G'}


def connected(cells):
    if not cells:
        return False
    start = next(iter(cells))
    seen = {start}
    todo = [start]
    while todo:
        r, c = todo.pop()
        for n in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)):
            if n in cells and n not in seen:
                seen.add(n)
                todo.append(n)
    return len(seen) == len(cells)


def degree(cells, cell):
    r, c = cell
    return sum(n in cells for n in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)))


def street_maze(rng, dense, p_remove, dead_ends):
    """Corridors along chosen rows and columns; some segments removed."""
    while True:
        rows = [1]
        for lo, hi, opts in ((1, 7, [[3, 5], [4], [3, 5], [4], [3], [5]]),
                             (7, 13, [[9, 11], [10], [9, 11], [10], [9], [11]])):
            choice = rng.choice(opts[:4] if dense else opts[1:])
            rows += choice
            rows.append(hi)
        rows = sorted(set(rows))
        cols = [1]
        gaps = [2, 3, 3] if dense else [3, 3, 4, 5]
        while True:
            c = cols[-1] + rng.choice(gaps)
            if c > 16:
                break
            cols.append(c)
        cols.append(18)
        cells = set()
        segments = []
        for r in rows:
            for a, b in zip(cols, cols[1:]):
                segments.append([(r, c) for c in range(a + 1, b)])
        for c in cols:
            for a, b in zip(rows, rows[1:]):
                segments.append([(r, c) for r in range(a + 1, b)])
        for r in rows:
            for c in range(1, 19):
                cells.add((r, c))
        for c in cols:
            for r in range(1, 14):
                cells.add((r, c))
        # The way to the home cell: a stub up column 9 when no street passes it.
        if HOME not in cells:
            r = HOME[0]
            while (r, 9) not in cells:
                cells.add((r, 9))
                r -= 1
        cells.discard(GATE)
        cells |= {LEFT_MOUTH, RIGHT_MOUTH}
        keep = {LEFT_MOUTH, RIGHT_MOUTH, (7, 1), (7, 18), HOME}
        rng.shuffle(segments)
        for seg in segments:
            seg = [x for x in seg if x in cells]
            if not seg or any(x in keep for x in seg) or rng.random() > p_remove:
                continue
            trial = cells - set(seg)
            ends = set()
            for (r, c) in seg:
                for n in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)):
                    if n in trial:
                        ends.add(n)
            need = 2 if not dead_ends else 1
            if any(degree(trial, e) < need for e in ends if e not in (LEFT_MOUTH, RIGHT_MOUTH)):
                continue
            if not connected(trial):
                continue
            cells = trial
        grid = [['#'] * COLS for _ in range(ROWS)]
        for (r, c) in cells:
            grid[r][c] = '.'
        return grid


def lattice_maze(rng, braid, loops, winding):
    """A spanning tree over the odd cells, then some dead ends braided shut."""
    nodes = [(r, c) for r in range(1, 14, 2) for c in range(1, 18, 2) if (r, c) != GATE]
    nodeset = set(nodes)
    opened = set(nodes)

    def nbrs(n):
        r, c = n
        out = []
        for dr, dc in ((-2, 0), (2, 0), (0, -2), (0, 2)):
            m = (r + dr, c + dc)
            if m in nodeset:
                out.append(m)
        return out

    # Growing tree: newest-first makes long winding corridors, random makes
    # short branches.
    start = rng.choice(nodes)
    seen = {start}
    active = [start]
    while active:
        idx = len(active) - 1 if rng.random() < winding else rng.randrange(len(active))
        cur = active[idx]
        fresh = [m for m in nbrs(cur) if m not in seen]
        if not fresh:
            active.pop(idx)
            continue
        m = rng.choice(fresh)
        opened.add(((cur[0] + m[0]) // 2, (cur[1] + m[1]) // 2))
        seen.add(m)
        active.append(m)
    # The stub from the home cell's upper neighbour, the tunnel approaches.
    opened |= {HOME, (7, 18), LEFT_MOUTH, RIGHT_MOUTH}

    def walls_of(n):
        r, c = n
        out = []
        for m in nbrs(n):
            w = ((r + m[0]) // 2, (c + m[1]) // 2)
            if w not in opened:
                out.append(w)
        return out

    dead = [n for n in nodes if degree(opened, n) == 1]
    rng.shuffle(dead)
    for n in dead:
        if degree(opened, n) == 1 and rng.random() < braid:
            ws = walls_of(n)
            if ws:
                opened.add(rng.choice(ws))
    for _ in range(loops):
        n = rng.choice(nodes)
        ws = walls_of(n)
        if ws:
            opened.add(rng.choice(ws))
    grid = [['#'] * COLS for _ in range(ROWS)]
    for (r, c) in opened:
        grid[r][c] = '.'
    return grid


def finish(grid):
    grid[GATE[0]][GATE[1]] = 'G'
    grid[HOME[0]][HOME[1]] = ' '
    grid[LEFT_MOUTH[0]][LEFT_MOUTH[1]] = '='
    grid[RIGHT_MOUTH[0]][RIGHT_MOUTH[1]] = '='
    return grid


def is_open(grid, r, c):
    return 0 <= r < ROWS and 0 <= c < COLS and grid[r][c] in '. ='


def visible(grid, r, c):
    return grid[r][c] in '#G' and any(is_open(grid, r + dr, c + dc) for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1)))


def views(grid, rng):
    v = [['-'] * COLS for _ in range(ROWS)]
    for side in ((1, 0), (18, 19)):
        placed = False
        for col in side:
            for r in (6, 8):
                if visible(grid, r, col):
                    v[r][col] = 'T'
                    placed = True
            if placed:
                break
    for group in (((4, 8), (4, 10)), ((5, 8), (5, 10)), (GATE,)):
        cands = [(r, c) for (r, c) in group if visible(grid, r, c)]
        if cands:
            for (r, c) in cands:
                v[r][c] = 'X'
            break
    # Pictures and alternative walls go where the player walks (not on walls
    # seen only from inside a tunnel mouth).
    free = [(r, c) for r in range(ROWS) for c in range(COLS)
            if v[r][c] == '-' and grid[r][c] == '#' and any(
                0 <= r + dr < ROWS and 0 <= c + dc < COLS and grid[r + dr][c + dc] in '. '
                for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1)))]
    rng.shuffle(free)
    pics = []
    order = list('1234567')
    rng.shuffle(order)
    for (r, c) in free:
        if len(pics) == 6:
            break
        if all(abs(r - pr) + abs(c - pc) >= 5 for (pr, pc) in pics):
            pics.append((r, c))
            v[r][c] = order[len(pics) - 1]
    for (r, c) in free:
        if v[r][c] == '-' and rng.random() < 0.14:
            v[r][c] = rng.choice('NSEW')
    return v


def stats(grid):
    cells = open_cells(grid) - {LEFT_MOUTH, RIGHT_MOUTH}
    edges = sum(((r, c + 1) in cells) + ((r + 1, c) in cells) for (r, c) in cells)
    dead = sum(degree(cells, x) == 1 for x in cells)
    return len(cells), edges - len(cells) + 1, dead


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    seen = set()
    for level in range(1, 31):
        world = (level - 1) // 3
        step = (level - 1) % 3
        seed = 1000 + level
        while True:
            rng = random.Random(seed)
            if world < 5:
                dense = world < 3
                p_remove = [0.10, 0.2, 0.3, 0.2, 0.3][world] + 0.05 * step
                grid = street_maze(rng, dense, p_remove, dead_ends=world >= 3)
            else:
                k = world - 5
                braid = [0.45, 0.35, 0.3, 0.22, 0.15][k] - 0.03 * step
                loops = [4, 3, 3, 2, 2][k]
                winding = [0.5, 0.6, 0.75, 0.85, 0.95][k]
                grid = lattice_maze(rng, braid, loops, winding)
            grid = finish(grid)
            key = ''.join(''.join(row) for row in grid)
            pellets = key.count('.')
            if pellets >= 111 and key not in seen:
                break
            seed += 100
        seen.add(key)
        v = views(grid, rng)
        n, loopcount, dead = stats(grid)
        print(f"level {level:2}: open {n:3} pellets {pellets:3} loops {loopcount:3} dead ends {dead:2}")
        with open(os.path.join(here, f"lvl{level:02}.txt"), "w") as f:
            f.write(f"# Level {level}: world {world + 1}, {WORLD_NAMES[world]}, maze {step + 1} of 3.\n")
            f.write("# The format is described in README.md beside this file.\n")
            f.write("cells\n")
            for row in grid:
                f.write(''.join(row) + "\n")
            f.write("views\n")
            for row in v:
                f.write(''.join(row) + "\n")


if __name__ == "__main__":
    main()
