#!/usr/bin/env python3
"""Loads the map page, with Leaflet beside it, in Debian's headless Chromium, runs the
application's script texts in it (map-check.js) and checks what the page wrote back."""

import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def main():
    page_dir, texts_tool, check_js = sys.argv[1:4]
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("chromium is not installed")
        return SKIP
    with tempfile.TemporaryDirectory(prefix="tvx-map-page-") as work:
        site = os.path.join(work, "site")
        shutil.copytree(page_dir, site)
        subprocess.run([texts_tool, os.path.join(site, "map-texts.js")], check=True)
        shutil.copy(check_js, os.path.join(site, "map-check.js"))
        with open(os.path.join(site, "GMap.html"), encoding="utf-8") as f:
            page = f.read()
        if "</body>" not in page:
            print("GMap.html has no </body>")
            return 1
        page = page.replace("</body>",
                            '<script src="map-texts.js"></script>\n'
                            '<script src="map-check.js"></script>\n</body>')
        test_page = os.path.join(site, "map-check.html")
        with open(test_page, "w", encoding="utf-8") as f:
            f.write(page)

        args = [chromium, "--headless", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                # Nothing may resolve: the page must not need any host.
                "--host-resolver-rules=MAP * ~NOTFOUND",
                "--user-data-dir=" + os.path.join(work, "profile"),
                "--window-size=800,600", "--dump-dom"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args.append("file://" + test_page)
        run = subprocess.run(args, capture_output=True, text=True, timeout=90)

    match = re.search(r'<pre id="tvx-results">(.*?)</pre>', run.stdout, re.S)
    if not match:
        print("the page wrote no results; chromium said:")
        print(run.stderr[-4000:])
        return 1
    results = json.loads(html.unescape(match.group(1)))
    for failure in results["failures"]:
        print("FAIL:", failure)
    if results["failures"] or not results.get("done"):
        return 1
    print("the map page works in Chromium")
    return 0


if __name__ == "__main__":
    sys.exit(main())
