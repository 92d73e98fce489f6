"""Stands in for the desktop portal's file chooser on the session bus, and records what it is asked.

    portalStandIn.py RECORD PATH   owns org.freedesktop.portal.Desktop, offers FileChooser version 3,
                                   answers every OpenFile with PATH and appends "OpenFile TITLE"
                                   to RECORD; then starts the rest of its arguments, if any, and
                                   ends when that program ends

Started before the program on the program's session bus, as a desktop's portal is.
"""

import subprocess
import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.freedesktop.portal.FileChooser">
  <method name="OpenFile">
    <arg type="s" name="parent_window" direction="in"/><arg type="s" name="title" direction="in"/>
    <arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/>
  </method>
  <property name="version" type="u" access="read"/>
</interface></node>"""

record_file, chosen = sys.argv[1], sys.argv[2]


def call(connection, sender, path, interface, method, parameters, invocation):
    _, title, options = parameters.unpack()
    with open(record_file, "a", encoding="utf-8") as out:
        out.write(f"{method} {title}\n")
    # The request's path is the one the caller expects from its name and its token.
    token = options.get("handle_token", "t")
    handle = f"/org/freedesktop/portal/desktop/request/{sender[1:].replace('.', '_')}/{token}"
    invocation.return_value(GLib.Variant("(o)", (handle,)))
    results = {"uris": GLib.Variant("as", [Gio.File.new_for_path(chosen).get_uri()])}
    connection.emit_signal(
        sender,
        handle,
        "org.freedesktop.portal.Request",
        "Response",
        GLib.Variant("(ua{sv})", (0, results)),
    )


def acquired(connection, name):
    interface = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    connection.register_object(
        "/org/freedesktop/portal/desktop",
        interface,
        call,
        lambda *args: GLib.Variant("u", 3),
        None,
    )
    if len(sys.argv) > 3:
        program = subprocess.Popen(sys.argv[3:])
        GLib.child_watch_add(GLib.PRIORITY_DEFAULT, program.pid, lambda *args: loop.quit())


loop = GLib.MainLoop()
Gio.bus_own_name(
    Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE, acquired, None, None
)
loop.run()
