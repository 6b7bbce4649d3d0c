"""What the generators read from the rest of the tree: the catalogue's auth
letters and titles, and the address parameter behind a board-point map."""
import os


def titles(folder, *groups):
    """(NN, nnnn) -> (auth letter, title) of the catalogue's slots of the groups."""
    out = {}
    prefixes = tuple("%02d-" % g for g in groups)
    for line in open(os.path.join(folder, "catalogue.txt"), encoding="utf-8"):
        body = line.split("//")[0].strip()
        if body.startswith(prefixes):
            out[(int(body[:2]), int(body[3:7]))] = (body[8], body.split('"')[1])
    return out


def point_address_param(folder, m):
    """The address parameter of the point type of board-point map m (the
    parameter a map's point keeps its address in), by their names."""
    parms = os.path.join(folder, "..", "..", "Database", "parms")
    rows = {}
    for path in os.listdir(parms):
        if path.endswith(".tbl"):
            for line in open(os.path.join(parms, path), encoding="utf-8"):
                f = [x.strip() for x in line.split("|")]
                if len(f) > 13 and f[0].isdigit():
                    rows[f[1]] = f
    by_num = {int(f[0]): name for name, f in rows.items()}
    types = {}
    for line in open(os.path.join(parms, "bptypes.def"), encoding="utf-8"):
        f = line.strip().split("|")
        if len(f) > 6 and f[0].isdigit() and f[6].isdigit():
            types[f[0]] = types[f[1]] = by_num[int(f[6])]
    row = rows.get(m)
    if not row or row[11] != "map" or row[12] not in types:
        raise ValueError("%s is no board-point map of a point type" % m)
    return types[row[12]]
