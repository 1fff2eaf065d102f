#!/usr/bin/env python3
"""A desktop notification service for tests, on the session bus the test started.

  notification_server.py RECORD [--absent] [--late SECONDS] [--lock FILE]

Owns org.freedesktop.Notifications and appends each Notify call to RECORD as one JSON line, then
touches RECORD.ready. With --absent it stays on the bus without the name, so that calls find no
service. With --late it answers each call that many seconds late, as a busy desktop may; with
--lock it appends "free" or "held" to RECORD.lock at each call, as it finds FILE's lock then.
"""
import fcntl
import json
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, record, late, lock):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.record = record
        self.late = late
        self.lock = lock
        self.next_id = 1

    def lock_state(self):
        try:
            with open(self.lock, "a", encoding="utf-8") as f:
                fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
                fcntl.flock(f, fcntl.LOCK_UN)
                return "free"
        except OSError:
            return "held"

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, timeout):
        call = {
            "app_name": str(app_name),
            "app_icon": str(app_icon),
            "summary": str(summary),
            "body": str(body),
            "actions": [str(a) for a in actions],
            "hints": {str(k): str(v) for k, v in hints.items()},
        }
        if self.lock:
            with open(self.record + ".lock", "a", encoding="utf-8") as out:
                out.write(self.lock_state() + "\n")
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(json.dumps(call, sort_keys=True) + "\n")
        time.sleep(self.late)
        self.next_id += 1
        return self.next_id - 1

    @dbus.service.method(NAME, out_signature="ssss")
    def GetServerInformation(self):
        return ("test", "tests", "1", "1.2")


def option(name, default):
    args = sys.argv[2:]
    return args[args.index(name) + 1] if name in args else default


def main():
    record = sys.argv[1]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if "--absent" not in sys.argv[2:]:
        name = dbus.service.BusName(NAME, bus, do_not_queue=True)
        server = Server(bus, record, float(option("--late", "0")), option("--lock", ""))
        assert name and server
    open(record + ".ready", "w", encoding="utf-8").close()
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
