"""Stands in for the desktop's file manager in the window tests, and records what it is asked.

    fileManagerStandIn.py bus RECORD       owns org.freedesktop.FileManager1 on the session bus and
                                           appends "ShowItems URI..." to RECORD for each call
    fileManagerStandIn.py open RECORD URI  appends "open URI", as the handler of folders
"""

import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.freedesktop.FileManager1">
  <method name="ShowItems">
    <arg type="as" name="uris" direction="in"/><arg type="s" name="startup" direction="in"/>
  </method>
</interface></node>"""


def record(line):
    with open(sys.argv[2], "a", encoding="utf-8") as out:
        out.write(line + "\n")


def serve():
    def call(connection, sender, path, interface, method, parameters, invocation):
        record(" ".join([method, *parameters.unpack()[0]]))
        invocation.return_value(None)

    def acquired(connection, name):
        interface = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
        connection.register_object("/org/freedesktop/FileManager1", interface, call, None, None)

    Gio.bus_own_name(
        Gio.BusType.SESSION,
        "org.freedesktop.FileManager1",
        Gio.BusNameOwnerFlags.NONE,
        acquired,
        None,
        None,
    )
    GLib.MainLoop().run()


if sys.argv[1] == "bus":
    serve()
else:
    # The desktop hands a local folder as a path or as a URI: recorded as its URI either way.
    record("open " + Gio.File.new_for_commandline_arg(sys.argv[3]).get_uri())
