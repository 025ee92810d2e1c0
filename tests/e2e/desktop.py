"""What a person at an X display does and sees: pointer, keys and clipboard through the X server,
the window's controls through the accessibility bus (AT-SPI), pictures of the screen.

Every wait is bounded: `wait_for` gives up after its timeout with a message naming what it
waited for, so a broken window fails the test instead of hanging it.
"""

import subprocess
import time

import pyatspi
from Xlib import X, display, protocol


class StepFailed(Exception):
    pass


def wait_for(what, probe, timeout=15.0, interval=0.1):
    """Calls probe until it returns something true and returns that; fails after timeout."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # the tree changes under us while the window redraws
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise StepFailed(f"timed out after {timeout:.0f} s waiting for {what}{detail}")
        time.sleep(interval)


def _showing(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def walk(node, depth=0):
    """Every descendant of node that is on screen, depth first; hidden subtrees are left out."""
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        if not _showing(child):
            continue
        yield child
        if depth < 40:
            yield from walk(child, depth + 1)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


# What a person operates; each needs a name to be announced by.
_CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_SLIDER,
}


def _has_action(node, name):
    try:
        actions = node.queryAction()
    except NotImplementedError:
        return False
    return any(actions.getName(index) == name for index in range(actions.nActions))


def text_of(node):
    """The text a text field holds."""
    text = node.queryText()
    return text.getText(0, text.characterCount)


class Window:
    """One running program, found on the accessibility bus by its process id."""

    def __init__(self, pid, timeout=30.0):
        self.pid = pid
        self.app = wait_for(f"process {pid} on the accessibility bus", self._find_app, timeout)

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.pid and app.childCount > 0:
                return app
        return None

    def nodes(self, role=None, name=None):
        found = []
        for node in walk(self.app):
            if role is not None and node.getRole() != role:
                continue
            if name is not None and node.name != name:
                continue
            found.append(node)
        return found

    def find(self, role=None, name=None, timeout=15.0):
        kind = str(role).lower().removeprefix("role_").replace("_", " ") if role else "control"
        what = (f"a {kind}"
                + (f" named {name!r}" if name is not None else ""))
        return wait_for(what, lambda: next(iter(self.nodes(role, name)), None), timeout)

    def gone(self, role=None, name=None, timeout=15.0):
        wait_for(f"{name!r} to disappear", lambda: not self.nodes(role, name), timeout)

    def texts(self):
        """Every name and description on screen, for checks of what the window says."""
        shown = []
        for node in walk(self.app):
            if node.name:
                shown.append(node.name)
            if node.description:
                shown.append(node.description)
        return shown

    def unreadable_controls(self):
        """Controls a screen reader could not announce or use: no name, or an enabled button
        without a press."""
        faults = []
        for node in walk(self.app):
            role = node.getRole()
            if role not in _CONTROL_ROLES:
                continue
            label = f"{node.getRoleName()} at {extents(node)[:2]}"
            if not node.name:
                faults.append(f"{label} has no name")
            enabled = node.getState().contains(pyatspi.STATE_ENABLED)
            if role == pyatspi.ROLE_PUSH_BUTTON and enabled and not _has_action(node, "Press"):
                faults.append(f"{label} {node.name!r} has no Press action")
        return faults

    def frame(self):
        """The main window's box on the screen."""
        tops = [self.app.getChildAtIndex(index) for index in range(self.app.childCount)]
        frames = [node for node in tops if node is not None and node.getRole() == pyatspi.ROLE_FRAME]
        return max((extents(node) for node in frames), key=lambda box: box[2] * box[3])


class Display:
    """The X server the program draws on: input, clipboard and screenshots."""

    def __init__(self):
        self._x = display.Display()

    def click(self, node):
        x, y, width, height = extents(node)
        if width <= 0 or height <= 0:
            raise StepFailed(f"{node.name!r} has no area on the screen to click")
        self.click_at(x + width // 2, y + height // 2)

    def click_at(self, x, y):
        _xdotool("mousemove", "--sync", str(x), str(y))
        time.sleep(0.05)
        _xdotool("click", "1")

    def key(self, *keys):
        _xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        _xdotool("type", "--delay", "15", text)

    def set_clipboard(self, text):
        # xclip answers the one paste that follows and then exits.
        subprocess.Popen(["xclip", "-selection", "clipboard", "-loops", "1"],
                         stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL).communicate(text.encode(), timeout=5)

    def clipboard(self):
        done = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                              timeout=5)
        return done.stdout.decode() if done.returncode == 0 else None

    def screenshot(self, path, box):
        x, y, width, height = box
        subprocess.run(["import", "-silent", "-window", "root", "-crop",
                        f"{width}x{height}+{x}+{y}", "+repage", str(path)], check=True,
                       timeout=30)

    def close_window_of(self, pid):
        """Asks each top-level window of pid to close, as a window manager does for its close
        button (WM_DELETE_WINDOW)."""
        root = self._x.screen().root
        pid_atom = self._x.intern_atom("_NET_WM_PID")
        protocols = self._x.intern_atom("WM_PROTOCOLS")
        delete = self._x.intern_atom("WM_DELETE_WINDOW")
        asked = 0
        for window in root.query_tree().children:
            prop = window.get_full_property(pid_atom, X.AnyPropertyType)
            if prop is None or list(prop.value) != [pid]:
                continue
            attributes = window.get_attributes()
            if attributes.map_state != X.IsViewable:
                continue
            event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                                 data=(32, [delete, X.CurrentTime, 0, 0, 0]))
            window.send_event(event)
            asked += 1
        self._x.flush()
        return asked


def _xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, timeout=30)
