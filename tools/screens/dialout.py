"""The schedules of a dial-out destination (the context's PN), one shape for
the phone, network and printer pages: the kinds of its three schedules on
one line, the first to the third from the left, and under each kind in use
its start and stop times (hhmm), weekdays and holidays."""

# A kind governs the lines of its times: the page is built again after it.
KINDS = ["LIS_PHONE_SCHEDULE_TYPE", "GEF_Get_mmi_fld", "PUF_Save_and_force"]
# Under the kinds: label, parameter, token, list (the weekday letters), width.
TIMES = (("FPH_Start", "comm_phone_sched_start", "TI", None, 7),
         ("FPH_Stop", "comm_phone_sched_stop", "TI", None, 7),
         ("FPH_Sched_days_label", "comm_phone_sched_days", "ON", "FPH_Weekday_letters", 7),
         ("FPH_Holidays", "comm_phone_sched_hdays", "ON", None, 8))


def schedules(s, r, vif):
    """Row r the kinds, rows r+1..r+4 the times; vif shows a schedule's
    times while its kind says it is in use."""
    s.fixed(r, 1, 9, "FPH_Schedules")
    for i, (label, *_rest) in enumerate(TIMES, 1):
        s.fixed(r + i, 1, 9, label)
    for k in range(1, 4):
        c = 2 + 9 * k
        s.var(r, c, 8, "LI", p="comm_phone_sched_type", o=k, e=True, stop=True, ids=KINDS)
        for i, (_label, p, t, lis, w) in enumerate(TIMES, 1):
            s.var(r + i, c, w, t, p=p, o=k, e=True, stop=True, ids=[vif, lis, "GEF_Get_mmi_fld", "PUF_Put_mmi_fld"])
