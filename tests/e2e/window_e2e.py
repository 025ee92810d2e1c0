#!/usr/bin/python3
"""The whole window on a real X display, driven by pointer and keyboard as a person would.

Starts the installed program the way its desktop entry does, with a private HOME and a catalogue
of sites served on 127.0.0.1, and walks through a working session: accept the terms, paste two
handles and one invalid entry, close the skipped-entries dialog, scan, stop the second handle,
copy a found profile's address, export CSV, JSON and HTML through the save dialog, restart,
re-check a handle from the history, visit the Network and Sites settings and switch the
language. What the window shows is read from the accessibility bus; every step leaves a
screenshot.

Run it through tests/e2e/run, which provides the X server and the session bus.
"""

import argparse
import csv
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pyatspi

from desktop import Display, StepFailed, Window, text_of, wait_for
from loopback_sites import FOUND_HANDLE, SLOW_HANDLE, LoopbackSites

INVALID_ENTRY = "not/valid"
FOUND_SITES = 3  # Alpha, Beta and Echo
SITE_COUNT = 5

# What the window says, in the language it starts in.
TEXTS = {
    "en": {
        "locale": "en_US.UTF-8",
        "consent_title": "Before you start",
        "understand": "I understand",
        "hint": "Add a handle, or paste a list separated by commas",
        "intro": "Where does this handle appear?",
        "skipped_title": "Some entries were skipped",
        "close": "Close",
        "queued": "Queued",
        "found": "{} found",
        "running": "{} / {} sites",
        "stopped": "Stopped · {} found",
        "stopped_word": "Stopped",
        "scan": "Scan batch",
        "stop": "Stop",
        "copy": "Copy",
        "profile_url": "Profile URL",
        "copied": "Copied to the clipboard.",
        "html": "HTML report",
        "report_lang": "en",
        "report_category": "Developer",
        "saved": "Saved to ",
        "history": "HISTORY",
        "general": "General",
        "about": "About",
        "settings": "Settings",
        "version": "Version",
        "network": "Network",
        "manual_proxy": "Manual proxy",
        "system_proxy": "Use the system's proxy settings",
        "proxy_address": "Proxy address",
        "needs_port": "The address needs a port from 1 to 65535.",
        "sites_page": "Sites",
        "check_sites": "Check all sites",
        "switch_to": "简体中文",
        "other": "zh",
    },
    "zh": {
        "locale": "zh_CN.UTF-8",
        "consent_title": "开始之前",
        "understand": "我明白",
        "hint": "输入用户名，或用逗号分隔粘贴一批",
        "intro": "这个用户名出现在哪里？",
        "skipped_title": "部分输入已跳过",
        "close": "关闭",
        "queued": "排队中",
        "found": "找到 {} 个",
        "running": "{} / {} 个站点",
        "stopped": "已停止 · 找到 {} 个",
        "stopped_word": "已停止",
        "scan": "扫描批次",
        "stop": "停止",
        "copy": "复制",
        "profile_url": "资料地址",
        "copied": "已复制到剪贴板。",
        "html": "HTML 报告",
        "report_lang": "zh-CN",
        "report_category": "开发者",
        "saved": "已保存到 ",
        "history": "历史",
        "general": "通用",
        "about": "关于",
        "settings": "设置",
        "version": "版本",
        "network": "网络",
        "manual_proxy": "手动代理",
        "system_proxy": "使用系统代理设置",
        "proxy_address": "代理地址",
        "needs_port": "地址需要 1 到 65535 之间的端口号。",
        "sites_page": "站点",
        "check_sites": "检查所有站点",
        "switch_to": "English",
        "other": "en",
    },
    "ru": {
        "locale": "ru_RU.UTF-8",
        "consent_title": "Прежде чем начать",
        "understand": "Понятно",
        "hint": "Добавьте имя пользователя или вставьте список через запятую",
        "intro": "Где встречается это имя?",
        "skipped_title": "Некоторые записи пропущены",
        "close": "Закрыть",
        "queued": "В очереди",
        "found": "Найдено: {}",
        "running": "Проверено {} из {}",
        "stopped": "Прервано · найдено: {}",
        "stopped_word": "Прервано",
        "scan": "Проверить список",
        "stop": "Остановить",
        "copy": "Копировать",
        "profile_url": "Адрес профиля",
        "copied": "Скопировано в буфер обмена.",
        "html": "Отчёт HTML",
        "report_lang": "ru",
        "report_category": "Разработка",
        "saved": "Сохранено в ",
        "history": "ИСТОРИЯ",
        "general": "Общие",
        "about": "О программе",
        "settings": "Настройки",
        "version": "Версия",
        "network": "Сеть",
        "manual_proxy": "Прокси вручную",
        "system_proxy": "Системные настройки прокси",
        "proxy_address": "Адрес прокси",
        "needs_port": "В адресе нужен порт от 1 до 65535.",
        "sites_page": "Сайты",
        "check_sites": "Проверить все сайты",
        "switch_to": "English",
        "other": "en",
    },
}

BUTTON = pyatspi.ROLE_PUSH_BUTTON


class Session:
    """One test run: the sites, the private home, the program and its pictures."""

    def __init__(self, prefix, shots, language):
        self.texts = TEXTS[language]
        self.language = language
        self.shots = shots
        self.scratch = Path(tempfile.mkdtemp(prefix="tarnwick-e2e-"))
        self.home = self.scratch / "home"
        self.saved = self.scratch / "saved"
        self.runtime = self.scratch / "runtime"
        for folder in (self.home, self.saved, self.runtime):
            folder.mkdir(mode=0o700)
        self.sites = LoopbackSites()
        self.catalogue = self.scratch / "sites.json"
        self.sites.write_catalogue(self.catalogue)
        self.command = desktop_entry_command(prefix)
        # The window shows the version the installed command line reports, not one of its own.
        self.version = subprocess.run([str(prefix / "bin/tarnwick"), "--version"], check=True,
                                      capture_output=True, text=True).stdout.split()[1]
        self.display = Display()
        self.process = None
        self.window = None
        self.started = time.monotonic()
        self.step_number = 0

    def environment(self):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith("TARNWICK_")
               and key not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LD_LIBRARY_PATH",
                               "WAYLAND_DISPLAY")}
        env.update({
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.home / ".config"),
            "XDG_DATA_HOME": str(self.home / ".local/share"),
            "TARNWICK_SITES": str(self.catalogue),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "LANG": self.texts["locale"],
            "QT_QPA_PLATFORM": "xcb",  # the X server of this run, whatever the caller uses
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "no_proxy": "127.0.0.1,localhost",
            "NO_PROXY": "127.0.0.1,localhost",
        })
        return env

    def start(self):
        with open(self.scratch / "program.log", "ab") as log:
            self.process = subprocess.Popen(self.command, env=self.environment(), stdout=log,
                                            stderr=subprocess.STDOUT, cwd=self.scratch)
        self.window = Window(self.process.pid)

    def close(self):
        """Closes the window the way a window manager's close button does and waits for the
        program to end."""
        wait_for("the window to accept a close request",
                 lambda: self.display.close_window_of(self.process.pid) > 0, 10)
        try:
            code = self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise StepFailed("the program did not end after its window was closed")
        if code != 0:
            raise StepFailed(f"the program ended with exit code {code}")
        self.process = None

    def step(self, name):
        self.step_number += 1
        print(f"[{time.monotonic() - self.started:6.1f} s] {self.step_number:02d} {name}",
              flush=True)

    def shot(self, name):
        path = self.shots / f"{name}-{self.language}.png"
        # Let the last redraw reach the screen before the picture is taken.
        time.sleep(0.4)
        self.display.screenshot(path, self.window.frame())

    def audit(self, screen):
        """Every control on screen can be announced: checked on each screen the walk visits."""
        faults = self.window.unreadable_controls()
        if faults:
            raise StepFailed(f"on {screen}: " + "; ".join(faults))

    def row(self, handle):
        return self.window.find(name="@" + handle)

    def row_says(self, handle, line, timeout=20.0):
        wait_for(f"the row of @{handle} to say {line!r}",
                 lambda: any(node.description == line
                             for node in self.window.nodes(name="@" + handle)), timeout)

    def expect_text(self, text, timeout=10.0):
        wait_for(f"the window to show {text!r}", lambda: text in self.window.texts(), timeout)

    def finish(self, keep):
        if self.process is not None:
            self.process.kill()
            self.process.wait(timeout=10)
        self.sites.stop()
        if keep:
            print(f"kept for a look: {self.scratch}", file=sys.stderr)
        else:
            shutil.rmtree(self.scratch, ignore_errors=True)


def desktop_entry_command(prefix):
    """The program's command line as the installed desktop entry starts it."""
    entries = sorted((prefix / "share/applications").glob("*.desktop"))
    if not entries:
        raise StepFailed(f"no desktop entry under {prefix}/share/applications")
    for line in entries[0].read_text().splitlines():
        if line.startswith("Exec="):
            return [word for word in shlex.split(line[len("Exec="):]) if not word.startswith("%")]
    raise StepFailed(f"{entries[0]} has no Exec line")


def accept_terms(s):
    s.step("the consent gate: accept the terms")
    s.expect_text(s.texts["consent_title"], timeout=30)
    s.expect_text("Tarnwick " + s.version)
    button = s.window.find(BUTTON, s.texts["understand"])
    s.shot("consent-gate")
    s.audit("the consent gate")
    s.display.click(button)
    s.window.gone(BUTTON, s.texts["understand"])


def add_handles(s):
    s.step("the empty window: paste two handles and one invalid entry")
    field = s.window.find(pyatspi.ROLE_TEXT, s.texts["hint"])
    s.expect_text(s.texts["intro"])
    s.shot("empty-window")
    s.audit("the empty window")
    pasted = f"{FOUND_HANDLE}, {SLOW_HANDLE}, {INVALID_ENTRY}"
    s.display.set_clipboard(pasted)
    s.display.click(field)
    s.display.key("ctrl+v")
    wait_for("the pasted text in the handle field", lambda: text_of(field) == pasted)
    s.display.key("Return")

    s.step("the skipped-entries dialog names the invalid entry; close it")
    s.expect_text(s.texts["skipped_title"])
    if not any(text.endswith(INVALID_ENTRY) for text in s.window.texts()):
        raise StepFailed(f"the skipped-entries dialog does not name {INVALID_ENTRY!r}")
    s.shot("skipped-entries")
    s.audit("the skipped-entries dialog")
    s.display.click(s.window.find(BUTTON, s.texts["close"]))
    s.window.gone(name=s.texts["skipped_title"])
    s.row_says(FOUND_HANDLE, s.texts["queued"])
    s.row_says(SLOW_HANDLE, s.texts["queued"])
    if text_of(field) != "":
        raise StepFailed("the handle field still holds the added handles")


def scan_and_stop(s):
    s.step("scan with Ctrl+Return; stop while the second handle runs")
    s.display.key("ctrl+Return")
    s.row_says(FOUND_HANDLE, s.texts["found"].format(FOUND_SITES))
    s.row_says(SLOW_HANDLE, s.texts["running"].format(0, SITE_COUNT))
    s.window.find(pyatspi.ROLE_PROGRESS_BAR)
    s.shot("scanning")
    s.audit("the window while scanning")
    s.display.click(s.window.find(BUTTON, s.texts["stop"]))
    s.row_says(SLOW_HANDLE, s.texts["stopped"].format(0))
    s.window.find(BUTTON, s.texts["scan"])


def copy_found_address(s):
    s.step("select a found result and copy its address")
    s.display.click(s.row(FOUND_HANDLE))
    cell = s.window.find(pyatspi.ROLE_TABLE_CELL, "Alpha Code")
    s.display.click(cell)
    address = s.sites.profile_url("Alpha", FOUND_HANDLE)
    wait_for("the detail pane to show the profile address",
             lambda: text_of(s.window.find(pyatspi.ROLE_TEXT, s.texts["profile_url"])) == address)
    s.display.click(s.window.find(BUTTON, s.texts["copy"]))
    wait_for("the profile address on the clipboard", lambda: s.display.clipboard() == address)
    s.expect_text(s.texts["copied"])
    s.shot("results")
    s.audit("the results with the detail pane")


def export_reports(s):
    formats = [("CSV", "csv"), ("JSON", "json"), (s.texts["html"], "html")]
    for caption, extension in formats:
        s.step(f"export {extension.upper()} through the save dialog")
        s.display.click(s.window.find(BUTTON, caption))
        dialog = s.window.find(pyatspi.ROLE_DIALOG)
        wait_for("the suggested file name",
                 lambda: any(f".{extension}" in text_of(node)
                             for node in s.window.nodes(pyatspi.ROLE_TEXT)
                             if node.getState().contains(pyatspi.STATE_FOCUSED)))
        if extension == "csv":
            s.shot("save-dialog")
            s.audit("the save dialog")
        target = s.saved / f"ravelin report.{extension}"
        s.display.key("ctrl+a")
        s.display.type(str(target))
        s.display.key("Return")
        wait_for(f"{target.name} to be written", lambda: target.exists() and target.stat().st_size)
        s.expect_text(s.texts["saved"] + str(target))
        wait_for("the save dialog to close", lambda: dialog.getState().contains(
            pyatspi.STATE_DEFUNCT) or not s.window.nodes(pyatspi.ROLE_DIALOG))
        check_report(s, target, extension)


def check_report(s, path, extension):
    """The report holds every result of the batch: the five of the found handle (the stopped
    handle had none yet)."""
    address = s.sites.profile_url("Alpha", FOUND_HANDLE)
    text = path.read_text(encoding="utf-8-sig")
    if extension == "csv":
        rows = list(csv.reader(text.splitlines()))
        results = rows[1:]
        if (rows[0][:2] != ["handle", "site"] or len(results) != SITE_COUNT
                or {row[0] for row in results} != {FOUND_HANDLE}
                or not any(address in row for row in results)):
            raise StepFailed(f"{path.name} does not hold the batch's results: {rows}")
    elif extension == "json":
        json.loads(text)
        if text.count(f"/{FOUND_HANDLE}") < SITE_COUNT or address not in text:
            raise StepFailed(f"{path.name} does not hold the batch's results")
    elif address not in text or not text.lstrip().lower().startswith("<!doctype html"):
        raise StepFailed(f"{path.name} is not a report naming {address}")
    elif (f'lang="{s.texts["report_lang"]}"' not in text
          or s.texts["report_category"] not in text):
        raise StepFailed(f"{path.name} is not in the window's language")


def restart_and_recheck(s):
    s.step("close the window and start the program again")
    s.close()
    s.start()
    s.step("the history lists both handles; re-check one")
    # An empty batch with a history opens on the history tab.
    tab = s.window.find(name=f"{s.texts['history']} 2", timeout=30)
    states = tab.getState()
    if not (states.contains(pyatspi.STATE_SELECTED) or states.contains(pyatspi.STATE_CHECKED)):
        raise StepFailed(f"the history tab is not the selected one ({tab.getRoleName()})")
    wait_for("the history rows", lambda: _history_line(s, FOUND_HANDLE, s.texts["found"].format(
        FOUND_SITES)) and _history_line(s, SLOW_HANDLE, s.texts["stopped_word"]))
    s.shot("history")
    s.audit("the history")
    s.display.click(s.row(FOUND_HANDLE))
    s.row_says(FOUND_HANDLE, s.texts["queued"])
    s.display.click(s.window.find(BUTTON, s.texts["scan"]))
    s.row_says(FOUND_HANDLE, s.texts["found"].format(FOUND_SITES))


def _history_line(s, handle, status):
    return any((node.description or "").startswith(status + " · ")
               for node in s.window.nodes(name="@" + handle))


def settings_and_language(s):
    s.step("open the settings with Ctrl+Comma: General, then About, Network and Sites")
    s.display.key("ctrl+comma")
    s.window.find(name=s.texts["general"])
    s.shot("settings-general")
    s.audit("the settings, General")
    s.display.click(s.window.find(name=s.texts["about"]))
    s.expect_text(s.texts["version"])
    for shown in ("v" + s.version, s.version):
        s.expect_text(shown)
    s.shot("settings-about")
    s.audit("the settings, About")

    s.step("the Network page: a manual proxy's address is checked as it is typed")
    s.display.click(s.window.find(pyatspi.ROLE_PAGE_TAB, s.texts["network"]))
    s.display.click(s.window.find(pyatspi.ROLE_RADIO_BUTTON, s.texts["manual_proxy"]))
    # The field, not its section label (in Chinese the two read the same).
    s.display.click(wait_for("the proxy address field", lambda: next(iter(
        node for node in s.window.nodes(name=s.texts["proxy_address"])
        if node.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)), None)))
    s.display.type("socks5h://127.0.0.1")
    s.expect_text(s.texts["needs_port"])
    s.shot("settings-network")
    s.audit("the settings, Network")
    # Back to the default, so the language switch below is all that this walk stores.
    s.display.click(s.window.find(pyatspi.ROLE_RADIO_BUTTON, s.texts["system_proxy"]))

    s.step("the Sites page")
    # The settings' page tab, not the results' column of the same name.
    s.display.click(s.window.find(pyatspi.ROLE_PAGE_TAB, s.texts["sites_page"]))
    s.window.find(BUTTON, s.texts["check_sites"])
    s.shot("settings-sites")
    s.audit("the settings, Sites")

    other = TEXTS[s.texts["other"]]
    s.step(f"switch the language to {s.texts['switch_to']}")
    s.display.click(s.window.find(name=s.texts["general"]))
    s.display.click(s.window.find(name=s.texts["switch_to"]))
    s.expect_text(other["general"])
    s.display.click(s.window.find(BUTTON, other["close"]))
    s.expect_text(other["scan"])
    s.shot("after-language-switch")
    s.close()
    stored = (s.home / ".config/Brackenfold/Tarnwick.conf").read_text()
    if f"language={s.texts['other']}" not in stored:
        raise StepFailed(f"the language choice was not stored: {stored!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--prefix", required=True, type=Path, help="the installation to run")
    parser.add_argument("--shots", required=True, type=Path, help="folder for the screenshots")
    parser.add_argument("--language", choices=sorted(TEXTS), default="en")
    arguments = parser.parse_args()
    arguments.shots.mkdir(parents=True, exist_ok=True)
    for old in arguments.shots.glob(f"*-{arguments.language}.png"):
        old.unlink()  # the folder holds this run's pictures only, ready to become the gallery

    session = Session(arguments.prefix.resolve(), arguments.shots, arguments.language)
    failed = True
    try:
        session.start()
        for walk in (accept_terms, add_handles, scan_and_stop, copy_found_address,
                     export_reports, restart_and_recheck, settings_and_language):
            walk(session)
        failed = False
    except Exception as failure:  # a failed step, or a tool that broke under it
        print(f"FAIL: {failure}", file=sys.stderr)
        if session.window is not None and session.process is not None:
            try:
                session.shot("failed")
                print("shown:", session.window.texts(), file=sys.stderr)
            except Exception as error:  # the picture is a help, not the verdict
                print(f"(no failure screenshot: {error})", file=sys.stderr)
        log = session.scratch / "program.log"
        if log.exists():
            sys.stderr.write(log.read_text(errors="replace")[-4000:])
        return 1
    finally:
        session.finish(keep=failed)
    print(f"ok: {session.step_number} steps, screenshots in {arguments.shots}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
