#!/usr/bin/python3
"""What a screen reader is told about a running program, read through AT-SPI.

  screen_reader.py tree PID SECONDS
      Prints the program's accessible tree, one node a line, indented two spaces a level:
      its role, its name in quotes and, for a node with text, 'text' and the whole text in
      quotes. Waits up to SECONDS for the program to show up on the accessibility bus.
  screen_reader.py press PID NAME SECONDS
      Presses the program's push button named NAME through its accessible action, as a
      screen reader or a switch device would, without touching keyboard or mouse.
  screen_reader.py fill PID TEXT SECONDS
      Puts TEXT into the name field of the program's open dialog (the editable text inside a
      dialog), as a screen reader's user would, waiting up to SECONDS for the dialog.
  screen_reader.py shown PID ROLE NAME SECONDS
      Waits up to SECONDS for a node of ROLE named NAME ("push button" "OK"); exits 0 once
      the program has one, 1 if not.
  screen_reader.py announced PID NAME SECONDS
      Prints "listening" once it listens, then waits up to SECONDS for the program to announce
      that a label's name changed to NAME; exits 0 if it did, 1 if not.

Apart from press and fill, it only reads: it never acts on the program.
"""

import os
import sys
import time

import pyatspi
from gi.repository import GLib


def find_program(pid, seconds):
    deadline = time.monotonic() + seconds
    while True:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.get_process_id() == pid:
                return application
        if time.monotonic() > deadline:
            sys.exit(f"no program with process id {pid} on the accessibility bus")
        time.sleep(0.2)


def find_node(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for child in node:
        found = find_node(child, role, name) if child is not None else None
        if found is not None:
            return found
    return None


def wait_for_node(pid, seconds, pick, what):
    """The first node that pick accepts, looked for until SECONDS have passed."""
    deadline = time.monotonic() + seconds
    while True:
        found = pick(find_program(pid, seconds))
        if found is not None:
            return found
        if time.monotonic() > deadline:
            sys.exit(f"no {what}")
        time.sleep(0.2)


def press(pid, name, seconds):
    button = wait_for_node(pid, seconds, lambda program: find_node(program, "push button", name),
                           f"push button named {name}")
    action = button.queryAction()
    for index in range(action.nActions):
        if action.getName(index).lower() == "press":
            action.doAction(index)
            return
    sys.exit(f"the push button {name} has no press action")


def find_dialog_field(node, in_dialog=False):
    in_dialog = in_dialog or node.getRoleName() in ("dialog", "file chooser")
    if in_dialog and node.getRoleName() == "text" and node.getState().contains(pyatspi.STATE_EDITABLE):
        return node
    for child in node:
        found = find_dialog_field(child, in_dialog) if child is not None else None
        if found is not None:
            return found
    return None


def fill(pid, text, seconds):
    field = wait_for_node(pid, seconds, find_dialog_field, "editable field in a dialog")
    field.queryEditableText().setTextContents(text)
    said = field.queryText().getText(0, -1)
    # Qt's dialog selects a typed file of the folder it shows in its list, and the selection
    # then shows as the file's name alone.
    if said not in (text, os.path.basename(text)):
        sys.exit(f"the dialog's field holds {said!r}, not {text!r}")


def relations(node):
    """What the node is the label for, or labelled by, as ' label-for "NAME"' and the like."""
    kinds = {pyatspi.RELATION_LABEL_FOR: "label-for", pyatspi.RELATION_LABELLED_BY: "labelled-by"}
    said = ""
    for relation in node.getRelationSet():
        kind = kinds.get(relation.getRelationType())
        if kind is not None:
            for index in range(relation.getNTargets()):
                said += f' {kind} "{relation.getTarget(index).name}"'
    return said


def describe(node):
    line = f'{node.getRoleName()} "{node.name}"' + relations(node)
    try:
        text = node.queryText()
    except NotImplementedError:
        return line
    return line + f' text "{text.getText(0, -1)}"'


def print_tree(node, depth=0):
    print("  " * depth + describe(node))
    for child in node:
        if child is not None:
            print_tree(child, depth + 1)


def wait_for_announcement(pid, name, seconds):
    heard = []

    def on_name_changed(event):
        source = event.source
        try:
            if source.get_process_id() == pid and source.getRoleName() == "label" and source.name == name:
                heard.append(True)
                pyatspi.Registry.stop()
        except GLib.Error:
            pass  # a node that went away meanwhile, such as one of the closed dialog's

    pyatspi.Registry.registerEventListener(on_name_changed, "object:property-change:accessible-name")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    print("listening", flush=True)
    pyatspi.Registry.start()
    return bool(heard)


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    if command == "tree":
        print_tree(find_program(pid, float(sys.argv[3])))
    elif command == "press":
        press(pid, sys.argv[3], float(sys.argv[4]))
    elif command == "shown":
        role, name = sys.argv[3], sys.argv[4]
        wait_for_node(pid, float(sys.argv[5]), lambda program: find_node(program, role, name), f"{role} named {name}")
    elif command == "fill":
        fill(pid, sys.argv[3], float(sys.argv[4]))
    elif command == "announced":
        find_program(pid, float(sys.argv[4]))
        sys.exit(0 if wait_for_announcement(pid, sys.argv[3], float(sys.argv[4])) else 1)
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
