#!/usr/bin/python3
"""Checks log files written from the HTML and XML templates with real parsers.

Usage: check_markup.py xml|html FILE...
XML files must parse with xml.etree. HTML files must nest every tag properly (void elements
aside) and use only the tags of the built-in templates, so that no log content became markup.
Prints one line per problem and exits 1 when there is any.
"""
import html.parser
import sys
import xml.etree.ElementTree as ElementTree

# The tags of the built-in templates: the classic table and the styled page.
HTML_TAGS = {"html", "head", "meta", "title", "body", "p", "font", "table", "tr", "td", "b", "hr", "a",
             "style", "script", "header", "h1", "div", "input", "label", "thead", "tbody", "th",
             "footer"}
VOID_TAGS = {"meta", "hr", "br", "input"}


class NestingChecker(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.problems = []

    def handle_starttag(self, tag, attrs):
        if tag not in HTML_TAGS:
            self.problems.append(f"unexpected tag <{tag}>")
        if tag not in VOID_TAGS:
            self.stack.append(tag)

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.problems.append(f"</{tag}> closes {self.stack[-1] if self.stack else 'nothing'}")
        else:
            self.stack.pop()


def check_html(path):
    checker = NestingChecker()
    with open(path, encoding="utf-8", errors="replace") as file:
        checker.feed(file.read())
    checker.close()
    if checker.stack:
        checker.problems.append("unclosed " + ", ".join(checker.stack))
    return checker.problems


def check_xml(path):
    try:
        ElementTree.parse(path)
        return []
    except ElementTree.ParseError as error:
        return [str(error)]


def main():
    kind, paths = sys.argv[1], sys.argv[2:]
    check = check_xml if kind == "xml" else check_html
    failed = False
    for path in paths:
        for problem in check(path):
            print(f"{path}: {problem}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
