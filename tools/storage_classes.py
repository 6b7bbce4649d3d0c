#!/usr/bin/env python3
"""Assign storage classes in the definition source (Database/parms/*.tbl).

Usage: storage_classes.py [--src Database/parms] [--check]

Rewrites flags A and B of every row by the rules below and marks every row
whose flags change with `f` in the chosen column. Idempotent: running it on
its own output changes nothing. --check only reports the rows it would change.

Rules, first match wins:
- the image's own attribute arrays (parm_*), the change stamps (quik_prc,
  quik_prl) and end_of_db: static, no usage letter, not loadable;
- runtime-only (usage R): rows already R, the runtime tables the start-up
  rebuilds (board-point maps and allocation tables, calculation dependency
  tables) and the runtime statuses named in RUNTIME_NAMES;
- heap (m; octl_generic_value each-row, e): names, alarm and history
  configuration, ownership tables, per-case, per-point and per-node tables,
  and tables of 200 elements or more;
- static otherwise; settings (usage C) keep a change stamp (t).
Every stored row but the parm_ arrays is in the local-set save (w) and, except
the unit's address and connection settings, in the local-set load (a).
Usage H for the unit identity that a clear or a settings-file load keeps.
"""
import argparse
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_dict  # noqa: E402

PARM_ARRAYS = {1000, 1001, 4780, 4781, 4782, 4783, 4784, 4785, 4786, 4787}
STATIC_BOOKKEEPING = PARM_ARRAYS | {4790, 4791, 9899}
HELD = {4793, 4794, 4795, 4796}
EACHROW = {4370}
# Runtime tables the start-up rebuilds from stored parameters.
REBUILT = set(range(4741, 4758)) | {4761, 4762, 4763, 4764, 4766, 4767, 4768, 4770, 4771, 4772,
                                     4775, 4776, 4777, 4779, 5289} | set(range(5411, 5419))
# Runtime statuses not marked R in the source.
RUNTIME_NAMES = re.compile(
    r"^(octl_dir_result.*|dbsy_.*_pending|.*_time_remaining|hvac_ct_nvo.*|hvcr_nvounitstatus_.*"
    r"|octl_dc_system_temps|octl_dc_input_val[12]|octl_generic_timestamp|.*_nsetbk_active"
    r"|rfsg_night_setbk_active|rfct_clean_oi_active|syst_io_countdown|syst_pending_dialog_snum"
    r"|octl_halvo_.*_in|octl_hist_data_.*)$")
HEAP_FAMILIES = {"acfg", "alma", "almb", "almc", "almd", "almg", "almh", "almi", "alml", "almm", "almn",
                 "almp", "almr", "alms", "almu", "alog", "boot", "hist", "audt"}
# First dimension kinds of per-point and per-node tables; any dimension CA
# (per case).
PER_POINT_KINDS = {"ANLG", "DIGI", "OCTL", "BPIDX", "NADDR", "Covra", "NODE", "CALPT", "MISOI", "MISRO",
                   "MISSI", "MISVO", "LDP", "RCOND"}
HEAP_MIN_ELEMS = 200
# The unit's address and connection settings stay out of the local-set load.
NOT_LOCAL_LOAD = re.compile(
    r"^(ethe_.*|syst_uconn_.*|syst_auth_level|syst_connect_origin|syst_address_of_velkor"
    r"|syst_num_of_velkors|syst_store_id[12]|comm_(data_bits|parity|stop_bits|uart_baud|line_type"
    r"|ether_addr|ethernet_type|net_port|modem_.*|netmo_unit_addr|init_string|phone_baud))$")

USAGE = "RVHCP"


def classify(r, dims):
    pnum, name = r["pnum"], r["name"]
    fa, fb = r["fa_letters"], r["fb_letters"]
    others_a = "".join(c for c in fa if c not in USAGE)
    usage = "".join(c for c in fa if c in USAGE)
    keep_b = "".join(c for c in fb if c in "lsf")  # loadable, simple, flash stay as they are
    kinds = [dims[d][0] for d in r["dims"]]
    elems = 1
    for d in r["dims"]:
        elems *= dims[d][1]
    if pnum in STATIC_BOOKKEEPING:
        return others_a, "s" + ("aw" if pnum not in PARM_ARRAYS else "")
    if usage == "R" or pnum in REBUILT or r["imode"] == 0 or RUNTIME_NAMES.match(name):
        return "R" + others_a, keep_b
    if pnum in HELD:
        usage = "H"
    elif not usage:
        usage = "C"
    family = name.split("_", 1)[0]
    heap = (pnum in EACHROW or family in HEAP_FAMILIES or "CA" in kinds
            or (kinds and kinds[0] in PER_POINT_KINDS) or r["vkind"] == gen_dict.VKINDS.index("NAME")
            or (r["dtype"] == 5 and re.search(r"(^|_)name", name)) or elems >= HEAP_MIN_ELEMS)
    b = keep_b.replace("s", "")
    if heap:
        b += ("e" if pnum in EACHROW else "") + "m"
        if "t" in fb:
            b += "t"
    else:
        b += "s"
        if (usage == "C" and family != "quik") or "t" in fb:
            b += "t"
    b += "w" if NOT_LOCAL_LOAD.match(name) else "aw"
    return usage + others_a, b


def order(letters, table):
    return "".join(c for c in table if c in letters) or "-"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", default="Database/parms")
    ap.add_argument("--check", action="store_true")
    a = ap.parse_args()
    dims = gen_dict.load_dims(os.path.join(a.src, "dims.def"))
    dims_by_name = {d[0]: i for i, d in enumerate(dims)}
    changed = 0
    for path in sorted(glob.glob(os.path.join(a.src, "*.tbl"))):
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        header = next((ln for ln in lines if ln.startswith("# number|")), None)
        cols = [c.strip() for c in header[2:].split("|")] if header else None
        out = []
        for n, line in enumerate(lines, 1):
            if not line.strip() or line.lstrip().startswith("#"):
                out.append(line)
                continue
            r = gen_dict.parse_row(line, "%s:%d" % (os.path.basename(path), n), dims_by_name)
            f = line.split("|")
            ia, ib, ic = cols.index("flagsA"), cols.index("flagsB"), cols.index("chosen")
            r["fa_letters"] = "" if f[ia].strip() == "-" else f[ia].strip()
            r["fb_letters"] = "" if f[ib].strip() == "-" else f[ib].strip()
            na, nb = classify(r, dims)
            na, nb = order(na, "RVHCPLIB"), order(nb, "eflsmawt")
            if na != (f[ia].strip() or "-") or nb != (f[ib].strip() or "-"):
                changed += 1
                if a.check:
                    print("%s: %d %s %s|%s -> %s|%s" % (os.path.basename(path), r["pnum"], r["name"],
                                                        f[ia], f[ib], na, nb))
                f[ia], f[ib] = na, nb
                ch = f[ic].strip()
                if ch != "*" and "f" not in ch:
                    ch = "f" + ("" if ch == "-" else ch)
                    f[ic] = "".join(c for c in gen_dict.CHOSEN_LETTERS if c in ch)
                line = "|".join(f)
            out.append(line)
        if not a.check:
            text = "\n".join(out)
            with open(path, encoding="utf-8") as fh:
                if fh.read() != text:
                    with open(path + ".tmp", "w", encoding="utf-8") as w:
                        w.write(text)
                    os.replace(path + ".tmp", path)
    print("storage_classes: %d rows %s" % (changed, "would change" if a.check else "changed"))


if __name__ == "__main__":
    main()
