#!/usr/bin/env python3
"""Plays the web build in WebKit (WebKitGTK's MiniBrowser, driven by WebKitWebDriver) as a player would: the main
scene comes up, the day's gift is claimed and closed, taps throw knives that stick, and a reload finds the coins.
Safari's engine, for the checks Chromium cannot make. Run under a display (xvfb-run -a when there is none):

    xvfb-run -a /usr/bin/python3 scripts/webkit-play.py [--web-dir build/web] [--screenshot build/web-test/webkit.png]

Needs webkit2gtk-driver and python3-selenium (Debian packages). Exits 1 when a step fails, saying which."""
import argparse
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.webkitgtk.options import Options

ROOT = Path(__file__).resolve().parent.parent
# The game's reference canvas, letterboxed into the page's canvas.
REFERENCE = (540, 960)
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


def say(text):
    print("webkit-play: " + text, flush=True)


def wait(what, condition, timeout=60.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            if condition():
                return True
        except Exception:  # the page between two documents, or the runtime not up yet
            pass
        time.sleep(0.25)
    raise RuntimeError(what + ": not within %.0f s" % timeout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web-dir", default=str(ROOT / "build" / "web"))
    parser.add_argument("--screenshot", default=str(ROOT / "build" / "web-test" / "webkit.png"))
    parser.add_argument("--port", type=int, default=4471, help="WebKitWebDriver's port")
    options = parser.parse_args()
    if not shutil.which("WebKitWebDriver") or not Path(MINIBROWSER).exists():
        say("WebKitWebDriver or MiniBrowser missing (apt-get install webkit2gtk-driver)")
        return 1

    server = subprocess.Popen([sys.executable, str(ROOT / "scripts" / "web-serve.py"), "--dir", options.web_dir],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    driver_process = subprocess.Popen(["WebKitWebDriver", "--port=%d" % options.port],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    browser = None
    try:
        url = None
        while url is None:
            line = server.stdout.readline()
            if not line:
                raise RuntimeError("the server did not start")
            found = re.search(r"(http://\S+)", line)
            url = found.group(1) if found else None
        time.sleep(1.0)
        browser_options = Options()
        browser_options.binary_location = MINIBROWSER
        browser_options.add_argument("--automation")
        browser = webdriver.Remote("http://127.0.0.1:%d" % options.port, options=browser_options)
        say(browser.execute_script("return navigator.userAgent"))

        def state():
            return browser.execute_script("return Module.knifeState()")

        def main_scene():
            return browser.execute_script("return !!(window.knife && knife.mainSceneUp())")

        def tap(name):
            place = browser.execute_script("return Module.knifeWidget(arguments[0])", name)
            if not place:
                raise RuntimeError("no widget \"%s\" on screen to tap" % name)
            box = browser.execute_script(
                "const b = document.querySelector('canvas').getBoundingClientRect(); return [b.width, b.height]")
            scale = min(box[0] / REFERENCE[0], box[1] / REFERENCE[1])
            x = (box[0] - REFERENCE[0] * scale) / 2 + (place["x"] + place["w"] / 2) * scale
            y = (box[1] - REFERENCE[1] * scale) / 2 + (place["y"] + place["h"] / 2) * scale
            canvas = browser.find_element("css selector", "canvas")
            ActionChains(browser).move_to_element_with_offset(canvas, int(x - box[0] / 2), int(y - box[1] / 2)) \
                .click().perform()

        started = time.monotonic()
        browser.get(url + "?ads=never")
        wait("the main scene", main_scene)
        say("main scene after %.1f s" % (time.monotonic() - started))

        # A tap while a screen still settles lands on nothing: tap again, as a player would.
        for _ in range(8):
            if "DailyGiftScreen" not in state()["screens"]:
                break
            time.sleep(0.6)
            tap("DailyGift1" if state()["coins"] == 0 else "DailyGiftClose")
            time.sleep(0.6)
        coins = state()["coins"]
        if coins <= 0 or "DailyGiftScreen" in state()["screens"]:
            raise RuntimeError("the day's gift: %d coins, screens %s" % (coins, state()["screens"]))
        say("the day's gift claimed: %d coins" % coins)

        wait("play ready", lambda: state()["throwAllowed"])
        hits = state()["targetHits"]
        for _ in range(3):
            tap("PlayArea")
            time.sleep(0.7)
        stuck = state()["targetHits"] - hits
        if stuck < 1:
            raise RuntimeError("three taps, no knife stuck: %s" % state())
        say("three taps: %d stuck (taps during the boss entrance throw nothing)" % stuck)
        frames = browser.execute_script("return knife.frameStats(30)")
        say("frames: median %.1f ms, 99th percentile %.1f ms over %d" %
            (frames["median"], frames["p99"], frames["frames"]))
        Path(options.screenshot).parent.mkdir(parents=True, exist_ok=True)
        browser.save_screenshot(options.screenshot)

        wait("the save sent to IndexedDB",
             lambda: browser.execute_script("return Module.knifeStorage.flushes > 0 && !Module.knifeStorage.inFlight"))
        browser.refresh()
        wait("the main scene after a reload", main_scene)
        again = state()["coins"]
        if again != coins:
            raise RuntimeError("after a reload %d coins, not %d" % (again, coins))
        say("after a reload: %d coins, the save found" % again)
        say("screenshot " + options.screenshot)
        return 0
    except Exception as error:  # every failure is one line naming the step
        say("FAILED " + str(error))
        return 1
    finally:
        if browser is not None:
            browser.quit()
        driver_process.kill()
        server.kill()


if __name__ == "__main__":
    sys.exit(main())
