"""Reads and works the window's page through the accessibility bus, as a screen reader does.

    atspi.py tree               the page's accessible objects, as JSON on standard output
    atspi.py press NAME         does the default action of the page's button named NAME
    atspi.py focus NAME         moves the keyboard focus to the page's field named NAME

Run with Debian's Python, which has pyatspi. Exits 1 when the page or the object is not there.
"""

import json
import sys

import pyatspi
from pyatspi.role import Role


def page_documents():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        found = pyatspi.findAllDescendants(app, lambda a: a.getRole() == pyatspi.ROLE_DOCUMENT_WEB)
        yield from found


def role_of(accessible):
    # pyatspi's name of the role's number, not at-spi2-core's: 2.56 calls a push button "button".
    return str(Role(int(accessible.getRole()))).removeprefix("ROLE_").lower().replace("_", " ")


def describe(accessible):
    attributes = dict(a.split(":", 1) for a in accessible.getAttributes() if ":" in a)
    entry = {"role": role_of(accessible), "name": accessible.name, "attributes": attributes}
    if "live" in attributes:
        text = accessible.queryText()
        entry["text"] = text.getText(0, text.characterCount)
    return entry


def walk(accessible, out):
    out.append(describe(accessible))
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            walk(child, out)


def find(name, roles):
    for document in page_documents():
        found = pyatspi.findDescendant(
            document, lambda a: a.name == name and a.getRole() in roles
        )
        if found is not None:
            return found
    sys.exit(f"no {name!r} on the page")


def main(args):
    if args[0] == "tree":
        out = []
        for document in page_documents():
            walk(document, out)
        if not out:
            sys.exit("no page on the accessibility bus")
        json.dump(out, sys.stdout)
    elif args[0] == "press":
        find(args[1], (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)).queryAction().doAction(0)
    elif args[0] == "focus":
        # WebKit offers no editable text to the bus: the text itself is typed as keys.
        find(args[1], (pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT)).queryComponent().grabFocus()
    else:
        sys.exit(__doc__)


main(sys.argv[1:])
