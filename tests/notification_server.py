#!/usr/bin/env python3
"""A desktop notification service for tests, on the session bus the test started.

  notification_server.py RECORD [--absent]

Owns org.freedesktop.Notifications and appends each Notify call to RECORD as one JSON line, then
touches RECORD.ready. With --absent it stays on the bus without the name, so that calls find no
service.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.record = record
        self.next_id = 1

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
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(json.dumps(call, sort_keys=True) + "\n")
        self.next_id += 1
        return self.next_id - 1

    @dbus.service.method(NAME, out_signature="ssss")
    def GetServerInformation(self):
        return ("test", "tests", "1", "1.2")


def main():
    record = sys.argv[1]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if "--absent" not in sys.argv[2:]:
        name = dbus.service.BusName(NAME, bus, do_not_queue=True)
        server = Server(bus, record)
        assert name and server
    open(record + ".ready", "w", encoding="utf-8").close()
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
