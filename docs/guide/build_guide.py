#!/usr/bin/env python3
"""Assembles the user guide: wraps the hand-written chapters (HTML body fragments) and the chapters
kept as Markdown pages, rendered to HTML, into pages with the guide's style and navigation bar.
A complete HTML page (one that starts with <!DOCTYPE) is copied as it is.

Usage: build_guide.py SOURCE_DIR OUTPUT_DIR [NAME.html=PAGE.md ...]
"""
import html
import pathlib
import re
import shutil
import sys

import markdown

GUIDE = "OrxLog user guide"
NAV = [
    ("index.html", "Contents"),
    ("getting-started.html", "Getting started"),
    ("configuration.html", "Configuration keys"),
    ("viewer.html", "The viewer"),
    ("server.html", "The server"),
    ("orxlogcat.html", "orxlogcat"),
    ("shipping.html", "Shipping logs onward"),
]

PAGE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>{title}</title>
<link rel="stylesheet" href="guide.css">
</head>
<body>
{nav}
{body}
</body>
</html>
"""


def nav_bar():
    links = " ".join(f'<a href="{href}">{html.escape(label)}</a>' for href, label in NAV)
    return f"<nav>{links}</nav>"


def page(title, body):
    full_title = title if title == GUIDE else f"{title} — {GUIDE}"
    return PAGE.format(title=html.escape(full_title), nav=nav_bar(), body=body)


def chapter(fragment, fallback_title):
    heading = re.search(r"<h1>(.*?)</h1>", fragment, re.DOTALL)
    title = re.sub(r"<[^>]+>", "", heading.group(1)) if heading else fallback_title
    return page(html.unescape(title), fragment.strip())


def render(markdown_path):
    text = pathlib.Path(markdown_path).read_text(encoding="utf-8")
    heading = re.search(r"^# (.+)$", text, re.MULTILINE)
    title = heading.group(1) if heading else pathlib.Path(markdown_path).stem
    return page(title, markdown.markdown(text, extensions=["tables", "fenced_code", "toc"]))


def main(argv):
    if len(argv) < 3 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) > 1 and argv[1] in ("-h", "--help") else 2
    source, output = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    output.mkdir(parents=True, exist_ok=True)
    for path in sorted(source.glob("*.html")):
        text = path.read_text(encoding="utf-8")
        if not text.lstrip().startswith("<!DOCTYPE"):
            text = chapter(text, path.stem)
        (output / path.name).write_text(text, encoding="utf-8")
    shutil.copyfile(source / "guide.css", output / "guide.css")
    for mapping in argv[3:]:
        name, _, markdown_path = mapping.partition("=")
        (output / name).write_text(render(markdown_path), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
