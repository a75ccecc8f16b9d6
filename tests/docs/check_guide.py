#!/usr/bin/env python3
"""Checks the user guide as built: every link and image of every page reaches a file (and the
element a #fragment names), every page has the guide's style sheet and navigation bar, and no
page shows text meant for the product's developers (build targets, source folders).

Usage: check_guide.py GUIDE_DIR
"""
import html.parser
import pathlib
import sys
import urllib.parse

# Words that belong to the source tree, not to a user's guide.
DEVELOPER_TEXT = ("update_config_reference", "viewer/core", "ConfigKeyTable.cpp", "orxconfigref",
                  "engine/")


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.ids, self.text = [], set(), []
        self.has_nav = self.has_style = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        for name in ("id", "name"):
            if attrs.get(name):
                self.ids.add(attrs[name])
        for name in ("href", "src"):
            if attrs.get(name):
                self.links.append(attrs[name])
        self.has_nav |= tag == "nav"
        self.has_style |= tag == "link" and attrs.get("href") == "guide.css"

    def handle_data(self, data):
        self.text.append(data)


def parse(path):
    page = Page()
    page.feed(path.read_text(encoding="utf-8"))
    return page


def problems(guide):
    pages = {path: parse(path) for path in sorted(guide.glob("*.html"))}
    if not pages:
        yield f"{guide}: no pages"
    for path, page in pages.items():
        if not (page.has_nav and page.has_style):
            yield f"{path.name}: not a complete page (navigation bar and guide.css)"
        text = "".join(page.text)
        for word in DEVELOPER_TEXT:
            if word in text:
                yield f"{path.name}: developer text '{word}'"
        for link in page.links:
            parts = urllib.parse.urlsplit(link)
            if parts.scheme or parts.netloc:
                continue
            target = (path.parent / urllib.parse.unquote(parts.path)).resolve() if parts.path \
                else path
            if not target.is_file():
                yield f"{path.name}: '{link}' leads nowhere"
            elif parts.fragment and target.suffix == ".html":
                ids = pages[target].ids if target in pages else parse(target).ids
                if parts.fragment not in ids:
                    yield f"{path.name}: '{link}' names no element of {target.name}"


def main(argv):
    found = list(problems(pathlib.Path(argv[1]).resolve()))
    for problem in found:
        print(problem)
    print(f"check_guide: {len(found)} problem(s)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
