#!/usr/bin/env python3
"""The files the page loads, followed from index.html: each page's src and
href, each script's imports, workers, importScripts, fetches and the .wasm
it names, each style's url() and @import. Prints them, one a line,
relative to the site; fails, naming the reference, where one is not a
file of the site. Usage: page_files.py SITE"""
import posixpath
import re
import sys
from pathlib import Path

HTML = [re.compile(r'''\b(?:src|href)\s*=\s*["']([^"']+)["']''')]
SCRIPT = [
    re.compile(r'''\bimport\s*(?:[\w*{}\s,]+from\s*)?["']([^"']+)["']'''),
    re.compile(r'''\bexport\s+[\w*{}\s,]+from\s*["']([^"']+)["']'''),
    re.compile(r'''\bimport\(\s*["']([^"']+)["']'''),
    re.compile(r'''\bnew\s+(?:Shared)?Worker\(\s*["']([^"']+)["']'''),
    re.compile(r'''\bnew\s+URL\(\s*["']([^"']+)["']'''),
    re.compile(r'''\bfetch\(\s*["']([^"']+)["']'''),
    re.compile(r'''["']([\w./-]+\.wasm)["']'''),
]
IMPORT_SCRIPTS = re.compile(r'''\bimportScripts\(([^)]*)\)''')
QUOTED = re.compile(r'''["']([^"']+)["']''')
STYLE = [re.compile(r'''url\(\s*["']?([^"')]+)["']?\s*\)'''),
         re.compile(r'''@import\s+["']([^"']+)["']''')]


def references(name, text):
    """The references of one file of the site, as written."""
    suffix = posixpath.splitext(name)[1]
    if suffix == '.html':
        return [m for p in HTML for m in p.findall(text)]
    if suffix in ('.js', '.mjs'):
        found = [m for p in SCRIPT for m in p.findall(text)]
        for arguments in IMPORT_SCRIPTS.findall(text):
            found += QUOTED.findall(arguments)
        return found
    if suffix == '.css':
        return [m for p in STYLE for m in p.findall(text)]
    return []


def local(reference):
    """A reference to a file of the site: no address elsewhere, no data,
    no fragment of this page."""
    return not (reference.startswith(('#', '/')) or re.match(r'^[a-zA-Z][\w+.-]*:', reference))


def main():
    site = Path(sys.argv[1])
    seen = {'index.html'}
    pending = ['index.html']
    failed = False
    while pending:
        name = pending.pop()
        path = site / name
        if not path.is_file():
            continue
        text = path.read_text(encoding='utf-8', errors='replace')
        for reference in references(name, text):
            if not local(reference):
                continue
            target = posixpath.normpath(posixpath.join(posixpath.dirname(name),
                                                       re.split(r'[?#]', reference)[0]))
            if target.startswith('..') or not (site / target).is_file():
                print(f'{name} loads {reference}, which is not a file of {site}', file=sys.stderr)
                failed = True
            elif target not in seen:
                seen.add(target)
                pending.append(target)
    if not (site / 'index.html').is_file():
        print(f'no index.html in {site}', file=sys.stderr)
        failed = True
    print('\n'.join(sorted(seen)))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
