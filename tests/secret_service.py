#!/usr/bin/env python3
"""A keyring for tests: the Secret Service on the session bus the test started, in memory.

  secret_service.py RECORD

Owns org.freedesktop.secrets with one collection (the alias "default"), plain sessions only. Each
stored item is appended to RECORD as one JSON line (its attributes and its secret), so a test can
see where a password went. Touches RECORD.ready once it owns the name.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE = "org.freedesktop.Secret.Service"
COLLECTION = "org.freedesktop.Secret.Collection"
ITEM = "org.freedesktop.Secret.Item"
PROPS = "org.freedesktop.DBus.Properties"
ROOT = "/org/freedesktop/secrets"
LOGIN = ROOT + "/collection/login"


class NotSupported(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.NotSupported"


class Item(dbus.service.Object):
    def __init__(self, bus, path, attributes, secret):
        super().__init__(bus, path)
        self.attributes = attributes
        self.secret = secret

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Locked": False, "Attributes": dbus.Dictionary(self.attributes, signature="ss"),
                "Label": "item"}


class Keyring(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, ROOT)
        self.bus = bus
        self.record = record
        self.items = []
        self.sessions = 0
        # libsecret stores through the alias's own path.
        self.collections = [Collection(bus, self, LOGIN), Collection(bus, self, ROOT + "/aliases/default")]

    @dbus.service.method(SERVICE, in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, _input):
        if algorithm != "plain":
            raise NotSupported("plain only")
        self.sessions += 1
        return dbus.String("", variant_level=1), dbus.ObjectPath(ROOT + "/session/%d" % self.sessions)

    @dbus.service.method(SERVICE, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        found = [i.__dbus_object_path__ for i in self.items
                 if all(i.attributes.get(k) == v for k, v in attributes.items())]
        return dbus.Array(found, signature="o"), dbus.Array([], signature="o")

    @dbus.service.method(SERVICE, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        out = {}
        for i in self.items:
            if i.__dbus_object_path__ in items:
                out[i.__dbus_object_path__] = (session, dbus.ByteArray(b""),
                                               dbus.ByteArray(i.secret), "text/plain")
        return dbus.Dictionary(out, signature="o(oayays)")

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        return dbus.Array(objects, signature="o"), dbus.ObjectPath("/")

    @dbus.service.method(SERVICE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(LOGIN if name == "default" else "/")

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Collections": dbus.Array([LOGIN], signature="o")}

    def store(self, attributes, secret, replace):
        attributes = {str(k): str(v) for k, v in attributes.items()}
        same = [i for i in self.items if i.attributes == attributes]
        if same and replace:
            same[0].secret = secret
            item = same[0]
        else:
            item = Item(self.bus, LOGIN + "/%d" % (len(self.items) + 1), attributes, secret)
            self.items.append(item)
        with open(self.record, "a") as f:
            f.write(json.dumps({"attributes": attributes, "secret": secret.decode()}) + "\n")
        return item.__dbus_object_path__


class Collection(dbus.service.Object):
    def __init__(self, bus, keyring, path):
        super().__init__(bus, path)
        self.keyring = keyring

    @dbus.service.method(COLLECTION, in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        attributes = properties.get(ITEM + ".Attributes", {})
        path = self.keyring.store(attributes, bytes(secret[2]), bool(replace))
        return dbus.ObjectPath(path), dbus.ObjectPath("/")

    @dbus.service.method(PROPS, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(PROPS, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Locked": False, "Label": "Login",
                "Items": dbus.Array([i.__dbus_object_path__ for i in self.keyring.items],
                                    signature="o")}


def main():
    record = sys.argv[1]
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    keyring = Keyring(bus, record)
    name = dbus.service.BusName("org.freedesktop.secrets", bus)
    open(record + ".ready", "w").close()
    GLib.MainLoop().run()
    del name, keyring


if __name__ == "__main__":
    main()
