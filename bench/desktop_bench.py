#!/usr/bin/env python3
"""The editor against FeatherPad (and the player) as a user meets them: real programs on a real X
server (Xvfb, with openbox as the window manager), real keys (xdotool), and the CPU time of all of
a program's threads read from /proc. Run by bench/desktop_bench.sh, which installs what it needs.

    bench/desktop_bench.py [--build DIR] [--runs N] [--out FILE] [--wrap]

With --wrap only the editing on the 1 MB page is measured, in windows WRAP_WIDTH pixels wide where
the page's lines wrap (the editor's window at its least width, which is a little wider): the editor
with word wrap on, the same with it off, and FeatherPad with its wrap on, taking turns round by
round. The keys include End after paging, where the caret's line and column take more digits than
the editor's status panels were designed for, and the window's width is read again after them. Each program's wrap and window size are set in its settings
file after a first run has written it (the editor's Editor.ini, FeatherPad's fp.conf).

The programs compared take turns run by run (the order swapped every run), so that a load that
comes and goes on the machine falls on both alike; each figure is set against the other program's
of the same round, and the median of those ratios is reported with their lowest and highest.

CPU time is the sum over the process's threads of /proc/PID/task/*/schedstat (nanoseconds: the
same run time that /proc/PID/stat counts in clock ticks, fine enough for one key; a thread that
ends keeps what it ran). A program is
idle when its CPU time has not grown for a while (long enough to take in the repaint a program
puts off until after a key); a step's time runs to its last growth.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

QUIET_START = 0.4  # seconds without CPU growth that end a start or an open
QUIET_STEP = 0.4  # the same after a key: a repaint comes up to a quarter of a second after it
PAGE_BYTES = 1048576 - 4096  # under the editor's page limit, with room for every key of the run
MATCHES = 50000
TERM, REPLACEMENT = "v100", "v101"
LAST = "zzlast"  # only on the last line: find-next goes over the whole page
# The page's lines (about 70 characters) wrap in this width; it is below the editor's least width,
# so the editor runs at its least width.
WRAP_WIDTH, WRAP_HEIGHT = 400, 700


def page_bytes():
    """An ASCII MML page of PAGE_BYTES with exactly MATCHES of TERM and LAST on its last line."""
    lines = ["#title bench", "<smf>", "<mthd>", "00 01 00 10 01 E0", "</mthd>", "<mtrk>"]
    count, size, channel = 0, 0, 0
    body = []
    while True:
        if len(body) % 41 == 0:
            line = "<%d>=t120 @%d o4 l8" % (channel % 16, channel % 128)
            channel += 1
        elif count < MATCHES:
            line = "c d e f %s g a b >c< r4 %s c8.d16 e4 [f g a]2 %s %s // tag" % ((TERM,) * 4)
            count += 4
        else:
            line = "c d e f g a b >c< r4 c8.d16 e4 [f g a]2 // plain line"
        if size + len(line) + 2 > PAGE_BYTES - 200:
            break
        body.append(line)
        size += len(line) + 2
    assert count == MATCHES, count
    text = "\r\n".join(lines + body + ["</mtrk>", "</smf>", "// " + LAST]) + "\r\n"
    text = text[:-2] + " " * (PAGE_BYTES - len(text)) + "\r\n"
    return text.encode("ascii")


_threads = {}  # pid -> {tid: run time ns}: a thread that ended keeps the time it ran


def cpu_ns(pid):
    seen = _threads.setdefault(pid, {})
    try:
        tids = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return None
    for t in tids:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, t)) as f:
                seen[t] = max(seen.get(t, 0), int(f.read().split()[0]))
        except OSError:
            pass
    return sum(seen.values())


def vm_hwm_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def wait_idle(pid, quiet, limit=120.0):
    """Waits until the CPU time stops growing for `quiet` seconds; (time of the last growth, CPU ns)."""
    last_cpu = cpu_ns(pid)
    last_change = time.monotonic()
    end = last_change + limit
    while time.monotonic() < end:
        time.sleep(0.004)
        c = cpu_ns(pid)
        if c is None:
            raise RuntimeError("the program ended")
        now = time.monotonic()
        if c != last_cpu:
            last_cpu, last_change = c, now
        elif now - last_change >= quiet:
            return last_change, last_cpu
    raise RuntimeError("no quiet %.1f s within %.0f s" % (quiet, limit))


class Display:
    def __init__(self):
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1600x1000x24",
                                      "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                raise RuntimeError("Xvfb gave no display")
            number += chunk
        os.close(r)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        for k in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER"):
            self.env.pop(k, None)
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                              text=True).stdout

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            p.wait()


class Program:
    """One run of a program with its own home (so its settings folder) under `home`."""

    def __init__(self, display, argv, home):
        self.d = display
        env = dict(display.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_RUNTIME_DIR=os.path.join(home, "run"))
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        if not os.path.exists("/dev/snd"):
            # No sound card: a silent default output, as a desktop with one would offer (else the
            # editor starts with its no-MIDI-device message instead of its window).
            with open(os.path.join(home, ".asoundrc"), "w") as f:
                f.write("pcm.!default { type null }\n")
        self.t0 = time.monotonic()
        self.p = subprocess.Popen(argv, env=env, cwd=home, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, start_new_session=True)
        self.pid = self.p.pid
        self.window = None

    def wait_started(self):
        """Seconds from the start to the window mapped and the program idle, and the CPU ms spent."""
        end = time.monotonic() + 60
        while time.monotonic() < end:
            found = self.d.xdotool("search", "--onlyvisible", "--pid", str(self.pid), "--name", ".")
            if found.split():
                self.window = found.split()[-1]
                break
            if self.p.poll() is not None:
                raise RuntimeError("%s ended at start" % self.p.args[0])
            time.sleep(0.01)
        else:
            raise RuntimeError("no window")
        mapped = time.monotonic()
        idle, cpu = wait_idle(self.pid, QUIET_START)
        shown = self.d.xdotool("search", "--onlyvisible", "--pid", str(self.pid), "--name", ".").split()
        if len(shown) != 1:  # a message box in front of the window would take the keys
            names = [self.d.xdotool("getwindowname", w).strip() for w in shown]
            raise RuntimeError("%s shows %d windows at start: %s" % (self.p.args[0], len(shown), names))
        return max(idle, mapped) - self.t0, cpu / 1e6

    def focus(self):
        self.d.xdotool("windowactivate", "--sync", self.window)
        self.d.xdotool("windowfocus", "--sync", self.window)
        wait_idle(self.pid, QUIET_STEP)

    def activate(self, title):
        """Gives the focus to this program's window of this title (a tool window it just opened)."""
        end = time.monotonic() + 10
        while time.monotonic() < end:
            for w in self.d.xdotool("search", "--onlyvisible", "--pid", str(self.pid), "--name", ".").split():
                if self.d.xdotool("getwindowname", w).strip() == title:
                    self.d.xdotool("windowactivate", "--sync", w)
                    wait_idle(self.pid, QUIET_STEP)
                    return
            time.sleep(0.05)
        raise RuntimeError("no window %s" % title)

    def keys(self, *keys, delay=0):
        self.d.xdotool("key", "--clearmodifiers", "--delay", str(delay), *keys)

    def type(self, text):
        self.d.xdotool("type", "--delay", "5", text)

    def step(self, *keys, delay=0):
        """CPU ms and busy ms (from the keys sent to the last CPU growth) of these keys."""
        _, before = wait_idle(self.pid, QUIET_STEP)
        sent = time.monotonic()
        self.keys(*keys, delay=delay)
        last, after = wait_idle(self.pid, QUIET_STEP)
        return (after - before) / 1e6, max(0.0, last - sent) * 1e3

    def close(self):
        """Closes the window as the user does (its settings are written); killed if it stays."""
        if self.p.poll() is None and self.window:
            self.d.xdotool("windowactivate", "--sync", self.window)
            self.d.xdotool("key", "alt+F4")
            try:
                self.p.wait(10)
                return
            except subprocess.TimeoutExpired:
                pass
        self.kill()

    def kill(self):
        if self.p.poll() is None:
            os.killpg(self.pid, signal.SIGKILL)
            self.p.wait()


def set_ini(path, values):
    """Sets {(section, key): value} in an INI file, adding what it lacks; other lines stay as they are."""
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    newline = "\r\n" if "\r\n" in text else "\n"
    lines = text.splitlines()
    todo = dict(values)
    out, section = [], None

    def flush(section):
        for (sec, key), value in list(todo.items()):
            if sec == section:
                out.append("%s=%s" % (key, value))
                del todo[(sec, key)]

    for line in lines:
        stripped = line.strip()
        if stripped.startswith("[") and stripped.endswith("]"):
            flush(section)
            section = stripped[1:-1]
        elif "=" in line and (section, line.split("=", 1)[0].strip()) in todo:
            key = line.split("=", 1)[0].strip()
            line = "%s=%s" % (key, todo.pop((section, key)))
        out.append(line)
    flush(section)
    for sec in sorted({sec for sec, _ in todo}):
        out.append("[%s]" % sec)
        flush(sec)
    with open(path, "wb") as f:
        f.write((newline.join(out) + newline).encode("latin-1"))


class Editor:
    """What differs between the editors: the keys of their commands, and where their settings are.
    wrap None leaves the program's own settings; True or False sets its word wrap and gives it a
    window WRAP_WIDTH pixels wide."""

    def __init__(self, name, argv, wrap=None):
        self.name, self.argv, self.wrap = name, argv, wrap

    def configure(self, home):
        pass


class Vexmora(Editor):
    def configure(self, home):
        if self.wrap is None:
            return
        set_ini(os.path.join(home, ".config", "VexmoraEditor", "Editor.ini"),
                {("N8", "ImageIndex"): 0 if self.wrap else 1,
                 ("Form1", "Width"): WRAP_WIDTH, ("Form1", "Height"): WRAP_HEIGHT})

    def find_next_setup(self, run):
        run.keys("ctrl+f")
        run.activate("検索")
        run.keys("ctrl+a")
        run.type(LAST)
        run.keys("Return")
        wait_idle(run.pid, QUIET_STEP)
        run.keys("Escape")
        run.focus()

    def find_next(self, run):
        run.keys("ctrl+Home")
        return run.step("F3")

    def replace_all(self, run):
        run.keys("ctrl+Home", "ctrl+r")
        run.activate("置換")
        run.keys("ctrl+a")
        run.type(TERM)
        run.keys("Tab", "ctrl+a")
        run.type(REPLACEMENT)
        run.keys("Tab", "Tab", "Tab")  # to the replace-all button
        wait_idle(run.pid, QUIET_STEP)
        done = run.step("space")
        run.keys("Escape")
        run.focus()
        return done


class FeatherPad(Editor):
    def configure(self, home):
        if self.wrap is None:
            return
        size = "@Size(%d %d)" % (WRAP_WIDTH, WRAP_HEIGHT)
        set_ini(os.path.join(home, ".config", "featherpad", "fp.conf"),
                {("text", "noWrap"): "false" if self.wrap else "true",
                 ("window", "size"): size, ("window", "startSize"): size})

    def find_next_setup(self, run):
        run.keys("ctrl+f")
        time.sleep(0.3)
        run.type(LAST)
        run.keys("Escape")
        wait_idle(run.pid, QUIET_STEP)

    def find_next(self, run):
        run.keys("ctrl+Home", "ctrl+f")
        done = run.step("Return")
        run.keys("Escape")
        return done

    def replace_all(self, run):
        run.keys("ctrl+Home", "ctrl+r")  # the replacement dock, its own search field focused
        time.sleep(0.3)
        run.keys("ctrl+a")
        run.type(TERM)
        run.keys("Tab", "ctrl+a")
        run.type(REPLACEMENT)
        wait_idle(run.pid, QUIET_STEP)
        done = run.step("F10")  # the dock's "Replace all"
        run.keys("Escape")
        wait_idle(run.pid, QUIET_STEP)
        return done


def median(values):
    return statistics.median(values) if values else float("nan")


def turns(items, i):
    """The order of the programs in round i: swapped every round."""
    return list(items) if i % 2 == 0 else list(reversed(items))


def ratios(ours, theirs):
    """Round by round, ours over theirs (a round where theirs is 0 is left out)."""
    return [a / b for a, b in zip(ours, theirs) if b]


def spread(values, fmt="%.2f"):
    """Median and lowest-highest of a list, as "m (lo-hi)"."""
    if not values:
        return "n/a"
    return (fmt + " (" + fmt + "-" + fmt + ")") % (median(values), min(values), max(values))


def start_once(display, argv, work):
    """Start to idle (s) and VmHWM (MB) with an empty settings folder and after one run."""
    out = {}
    home = tempfile.mkdtemp(dir=work)
    try:
        for kind in ("empty", "again"):
            run = Program(display, argv, home)
            try:
                seconds, _ = run.wait_started()
                out[kind] = (seconds, vm_hwm_kb(run.pid) / 1024)
            finally:
                run.close()
    finally:
        shutil.rmtree(home, ignore_errors=True)
    return out


def measure_start(display, programs, runs, work):
    """{name: {kind: ([seconds per round], [MB per round])}}, the programs taking turns."""
    out = {name: {"empty": ([], []), "again": ([], [])} for name, _ in programs}
    for i in range(runs):
        for name, argv in turns(programs, i):
            for kind, (seconds, mb) in start_once(display, argv, work).items():
                out[name][kind][0].append(seconds)
                out[name][kind][1].append(mb)
    return out


def edit_once(display, editor, page, work):
    """Open to idle and the keys in one session on a fresh copy of the page: {name: median}."""
    samples = {}

    def add(name, value):
        samples.setdefault(name, []).append(value)

    home = tempfile.mkdtemp(dir=work)
    path = os.path.join(home, "page.mml")
    with open(path, "wb") as f:
        f.write(page)
    # A first run leaves the settings a user has; the measured one opens the page.
    first = Program(display, editor.argv, home)
    try:
        first.wait_started()
    finally:
        first.close()
    editor.configure(home)
    run = Program(display, editor.argv + [path], home)
    try:
        seconds, cpu = run.wait_started()
        add("open 1 MB to idle (s)", seconds)
        add("open 1 MB CPU (ms)", cpu)
        width = run.d.xdotool("getwindowgeometry", run.window).split("Geometry:")[-1].strip()
        add("window width (px)", float(width.split("x")[0]) if "x" in width else float("nan"))
        run.focus()
        run.keys("ctrl+Home")
        run.d.xdotool("key", "--delay", "1", "--repeat", "160", "Page_Down")
        add("first key after 160 PageDown (ms)", run.step("Right")[0])
        # End on a line far down the page: the caret's column and line take more digits than the
        # status panels' design texts.
        add("End after 160 PageDown (ms)", run.step("End")[0])
        add("first key after End (ms)", run.step("x")[0])
        for _ in range(3):
            add("letter (ms)", run.step("x")[0])
            add("undo (ms)", run.step("ctrl+z")[0])
            add("Enter (ms)", run.step("Return")[0])
            add("Backspace (ms)", run.step("BackSpace")[0])
        add("burst 50 letters, per key (ms)", run.step(*["x"] * 50)[0] / 50)
        add("burst 50 Backspace, per key (ms)", run.step(*["BackSpace"] * 50)[0] / 50)
        add("burst 50 Enter, per key (ms)", run.step(*["Return"] * 50)[0] / 50)
        add("burst 50 Backspace, per key (ms)", run.step(*["BackSpace"] * 50)[0] / 50)
        run.keys("ctrl+a")
        cpu, busy = run.step("Delete")
        add("Delete of select-all CPU (ms)", cpu)
        add("Delete of select-all busy (ms)", busy)
        cpu, busy = run.step("ctrl+z")
        add("undo select-all Delete CPU (ms)", cpu)
        add("undo select-all Delete busy (ms)", busy)
        run.keys("ctrl+Home")
        editor.find_next_setup(run)
        cpu, busy = editor.find_next(run)
        add("find-next to last line CPU (ms)", cpu)
        add("find-next to last line busy (ms)", busy)
        cpu, busy = editor.replace_all(run)
        add("replace-all 50,000 CPU (ms)", cpu)
        add("replace-all 50,000 busy (ms)", busy)
        cpu, busy = run.step("ctrl+z")
        add("undo replace-all CPU (ms)", cpu)
        add("undo replace-all busy (ms)", busy)
        # No key changes the window's size: the same width as at the open.
        width = run.d.xdotool("getwindowgeometry", run.window).split("Geometry:")[-1].strip()
        add("window width after the keys (px)", float(width.split("x")[0]) if "x" in width else float("nan"))
    finally:
        run.kill()  # the page is modified: no save question
    shutil.rmtree(home, ignore_errors=True)
    return {k: median(v) for k, v in samples.items()}


def measure_editing(display, editors, page, runs, work):
    """{editor name: {figure: [value per round]}}, the editors taking turns session by session."""
    out = {e.name: {} for e in editors}
    for i in range(runs):
        for editor in turns(editors, i):
            for k, v in edit_once(display, editor, page, work).items():
                out[editor.name].setdefault(k, []).append(v)
    return out


def wrap_figures(display, binaries, runs, work, say):
    """The editor with word wrap on, with it off, and FeatherPad with its wrap on, all in windows
    WRAP_WIDTH pixels wide, taking turns round by round on the 1 MB page."""
    argv = [os.path.join(binaries, "VexmoraEditor")]
    wrapped = Vexmora("VexmoraEditor wrap", argv, wrap=True)
    plain = Vexmora("VexmoraEditor no wrap", argv, wrap=False)
    feather = FeatherPad("FeatherPad wrap", [shutil.which("featherpad") or "featherpad"], wrap=True)
    say("medians of %d rounds, the programs taking turns; ratios: median (lowest-highest) of the "
        "rounds' own ratios; Xvfb + openbox; CPU of all threads; windows %d px wide"
        % (runs, WRAP_WIDTH))
    edits = measure_editing(display, [wrapped, plain, feather], page_bytes(), runs, work)
    w, n, f = edits[wrapped.name], edits[plain.name], edits[feather.name]
    say("")
    say("%-36s %18s %18s %18s %22s %22s" % ("1 MB page", "Vexmora wrap", "Vexmora no wrap", "FeatherPad wrap",
                                           "wrap / no wrap", "wrap / FeatherPad"))
    for name in w:
        say("%-36s %18s %18s %18s %22s %22s"
            % (name, spread(w[name], "%.1f"), spread(n.get(name, []), "%.1f"), spread(f.get(name, []), "%.1f"),
               spread(ratios(w[name], n.get(name, []))), spread(ratios(w[name], f.get(name, [])))))
    goals = ["first key after 160 PageDown (ms)", "End after 160 PageDown (ms)", "first key after End (ms)",
             "undo select-all Delete CPU (ms)",
             "replace-all 50,000 CPU (ms)", "undo replace-all CPU (ms)"]
    say("")
    for name in goals:
        to_plain = median(ratios(w[name], n[name]))
        to_feather = median(ratios(w[name], f[name]))
        say("target %s: at most 1.5x no wrap: %s (%.2fx); at most FeatherPad's: %s (%.2fx)"
            % (name, "met" if to_plain <= 1.5 else "NOT met", to_plain,
               "met" if to_feather <= 1.0 else "NOT met", to_feather))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(here, "..", "build"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--out")
    ap.add_argument("--wrap", action="store_true",
                    help="the editor with wrap on and off against FeatherPad with wrap on, %d px wide" % WRAP_WIDTH)
    args = ap.parse_args()
    binaries = os.path.join(os.path.abspath(args.build), "bin")
    editor = Vexmora("VexmoraEditor", [os.path.join(binaries, "VexmoraEditor")])
    player = [os.path.join(binaries, "VexmoraPlayer")]
    feather = FeatherPad("FeatherPad", [shutil.which("featherpad") or "featherpad"])
    work = tempfile.mkdtemp(prefix="desktop_bench.")
    display = Display()
    lines = []

    def say(text):
        print(text, flush=True)
        lines.append(text)

    def finish():
        display.close()
        shutil.rmtree(work, ignore_errors=True)
        if args.out:
            with open(args.out, "w") as f:
                f.write("\n".join(lines) + "\n")

    if args.wrap:
        try:
            wrap_figures(display, binaries, args.runs, work, say)
        finally:
            finish()
        return
    try:
        say("medians of %d rounds, the programs taking turns; ratios: median (lowest-highest) of the "
            "rounds' own ratios; Xvfb + openbox; CPU of all threads" % args.runs)
        names = ("VexmoraEditor", "VexmoraPlayer", "FeatherPad")
        starts = measure_start(display, list(zip(names, (editor.argv, player, feather.argv))),
                               args.runs, work)
        say("")
        say("%-30s %14s %14s %14s %18s %18s" % ("start", "VexmoraEditor", "VexmoraPlayer", "FeatherPad",
                                               "editor/player", "editor/FeatherPad"))
        for kind, label in (("empty", "empty settings"), ("again", "after one run")):
            for index, (what, fmt) in enumerate((("to idle (s), ", "%.3f"), ("VmHWM (MB), ", "%.1f"))):
                row = [starts[n][kind][index] for n in names]
                say("%-30s %14s %14s %14s %18s %18s" % ((what + label,) + tuple(fmt % median(v) for v in row)
                                                        + (spread(ratios(row[0], row[1])),
                                                           spread(ratios(row[0], row[2])))))
        page = page_bytes()
        edits = measure_editing(display, [editor, feather], page, args.runs, work)
        ours, theirs = edits[editor.name], edits[feather.name]
        say("")
        say("%-36s %14s %14s %18s" % ("1 MB page", "VexmoraEditor", "FeatherPad", "ratio"))
        for name in ours:
            say("%-36s %14.3f %14.3f %18s" % (name, median(ours[name]), median(theirs.get(name, [])),
                                              spread(ratios(ours[name], theirs.get(name, [])))))

        def ratio(name):
            return median(ratios(ours[name], theirs[name]))

        e, p = starts["VexmoraEditor"]["empty"], starts["VexmoraPlayer"]["empty"]
        start_ratio = median(ratios(e[0], p[0]))
        say("")
        say("targets: start within 1.2x of the player: %s (%.2fx); at most 70 MB at start: %s"
            % ("met" if start_ratio <= 1.2 else "NOT met", start_ratio,
               "met" if median(e[1]) <= 70 else "NOT met"))
        single = ["letter (ms)", "Enter (ms)", "Backspace (ms)", "undo (ms)"]
        worst = max(ratio(k) for k in single)
        find = ratio("find-next to last line CPU (ms)")
        say("targets: each single key and undo at most 1.2x FeatherPad: %s (worst %.2fx); "
            "find-next at most FeatherPad's: %s (%.2fx)"
            % ("met" if worst <= 1.2 else "NOT met", worst, "met" if find <= 1.0 else "NOT met", find))
        cpu = ["find-next to last line CPU (ms)", "Delete of select-all CPU (ms)",
               "undo select-all Delete CPU (ms)"]
        worst = max(ratio(k) for k in cpu)
        # The busy time holds the window system's round trips as well, so it is set against
        # FeatherPad's for the same key in the same round: what lies beyond that is work put off
        # until after it.
        busy = [k.replace("CPU", "busy") for k in cpu]
        later = max(median([a - b for a, b in zip(ours[k], theirs[k])]) for k in busy)
        say("targets: find-next and select-all Delete (and its undo) at most 1.2x FeatherPad: %s "
            "(worst %.2fx); busy at most 50 ms beyond FeatherPad's after those keys: %s (%+.0f ms)"
            % ("met" if worst <= 1.2 else "NOT met", worst, "met" if later <= 50 else "NOT met",
               later))
    finally:
        finish()


if __name__ == "__main__":
    sys.exit(main())
