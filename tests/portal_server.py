#!/usr/bin/env python3
"""A file chooser portal for tests, on the session bus the test started.

  portal_server.py RECORD ANSWER

Owns org.freedesktop.portal.Desktop. Each OpenFile call is appended to RECORD as one JSON line and
answered at once on its request object: ANSWER is a URI to choose, or "cancel". Touches
RECORD.ready once it owns the name.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
CHOOSER = "org.freedesktop.portal.FileChooser"
REQUEST = "org.freedesktop.portal.Request"


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass


class Portal(dbus.service.Object):
    def __init__(self, bus, record, answer):
        super().__init__(bus, "/org/freedesktop/portal/desktop")
        self.bus = bus
        self.record = record
        self.answer = answer

    @dbus.service.method(CHOOSER, in_signature="ssa{sv}", out_signature="o", sender_keyword="sender")
    def OpenFile(self, parent, title, options, sender=None):
        token = str(options.get("handle_token", "t"))
        path = "/org/freedesktop/portal/desktop/request/%s/%s" % (
            sender[1:].replace(".", "_"), token)
        with open(self.record, "a") as f:
            f.write(json.dumps({"title": str(title), "directory": bool(options.get("directory")),
                                "token": token}) + "\n")
        request = Request(self.bus, path)
        if self.answer == "cancel":
            GLib.idle_add(lambda: request.Response(dbus.UInt32(1), {}) and False)
        else:
            uris = dbus.Array([self.answer], signature="s")
            GLib.idle_add(lambda: request.Response(dbus.UInt32(0), {"uris": uris}) and False)
        return path


def main():
    record, answer = sys.argv[1], sys.argv[2]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    Portal(bus, record, answer)
    name = dbus.service.BusName(NAME, bus)  # held while the loop runs
    open(record + ".ready", "w").close()
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
