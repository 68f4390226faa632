#!/usr/bin/python3
"""Prints a deb-src line for every deb source the machine's apt configuration names.

Reads one-line files (*.list) and deb822 files (*.sources) given on the command line; the output is a
private sources list for `apt-get source`, so the machine's own configuration stays as it is.
"""
import sys


def one_line(text):
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        if line.startswith("deb "):
            yield "deb-src " + line[len("deb "):]


def stanzas(text):
    fields, key = {}, None
    for raw in text.splitlines() + [""]:
        if raw.startswith("#"):
            continue
        if not raw.strip():
            if fields:
                yield fields
            fields, key = {}, None
        elif raw[0] in " \t" and key:
            fields[key] += " " + raw.strip()
        elif ":" in raw:
            key, value = raw.split(":", 1)
            key = key.strip().lower()
            fields[key] = value.strip()


def deb822(text):
    for f in stanzas(text):
        if "deb" not in f.get("types", "").split() or f.get("enabled", "yes").lower() == "no":
            continue
        options = f" [signed-by={f['signed-by']}]" if f.get("signed-by", "").startswith("/") else ""
        for uri in f.get("uris", "").split():
            for suite in f.get("suites", "").split():
                yield f"deb-src{options} {uri} {suite} {f.get('components', '')}".rstrip()


def main(paths):
    for path in paths:
        with open(path, encoding="utf-8") as file:
            text = file.read()
        lines = deb822(text) if path.endswith(".sources") else one_line(text)
        for line in lines:
            print(line)


if __name__ == "__main__":
    main(sys.argv[1:])
