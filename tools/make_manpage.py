"""Writes the man page splinter(6) from README.md's table of flags, so the two never drift apart.

Run: python3 tools/make_manpage.py README.md VERSION OUT.6
"""

import re
import sys


def Roff(text):
    """Markdown inline text to roff: `code` in bold, escapes for the characters roff reads."""
    text = text.replace("\\", "\\e").replace("\\e|", "|")
    parts = re.split(r"(`[^`]*`)", text)
    out = []
    for part in parts:
        if part.startswith("`") and part.endswith("`") and len(part) > 1:
            out.append("\\fB" + part[1:-1].replace("-", "\\-") + "\\fR")
        else:
            out.append(part)
    text = "".join(out)
    return re.sub(r"^([.'])", r"\\&\1", text, flags=re.M)


def FlagRows(readme):
    """The rows of the table under '## Flags', as (flag, meaning)."""
    section = readme.split("\n## Flags\n", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        cells = re.split(r"(?<!\\)\|", line.strip())
        if len(cells) != 4 or cells[1].strip() in ("flag", "") or set(cells[1].strip()) <= set("-"):
            continue
        rows.append((cells[1].strip(), cells[2].strip().replace("\\|", "|")))
    return section, rows


def Main(readme_path, version, out_path):
    with open(readme_path) as f:
        readme = f.read()
    section, rows = FlagRows(readme)
    after = [p.strip() for p in section.split("\n\n") if p.strip() and not p.strip().startswith(("|", "```"))]
    lines = [
        '.TH SPLINTER 6 "" "splinter %s" "Games"' % version,
        ".SH NAME",
        "splinter \\- throw knives into a turning log",
        ".SH SYNOPSIS",
        ".B splinter",
        "[\\fIOPTIONS\\fR]",
        ".SH DESCRIPTION",
        Roff(readme.split("\n\n", 2)[1].replace("\n", " ")),
        ".PP",
        "Mouse or touch throws; Space, Enter and Up throw too. Escape (or a game controller's B or Back) is the "
        "back key: twice quits. Tab and the arrow keys (a controller's D-pad or stick) move a focus ring over "
        "the buttons and Enter (A) presses. F11 or Alt+Enter toggles fullscreen.",
        ".SH OPTIONS",
    ]
    for flag, meaning in rows:
        lines += [".TP", Roff(flag), Roff(meaning)]
    if after:
        lines += [".SH EXIT STATUS"] + [Roff(p.replace("\n", " ")) + "\n.PP" for p in after[:1]]
    lines += [
        ".SH FILES",
        ".TP",
        "\\fI~/.local/share/splinter\\fR",
        "The profile: progress, settings and the window's place (see \\fB\\-\\-profile\\fR).",
        ".TP",
        "\\fI~/.cache/splinter\\fR",
        "Pictures and sounds kept across launches (see \\fB\\-\\-cache\\fR).",
        ".TP",
        "\\fI/usr/share/splinter\\fR",
        "The design data and art (see \\fB\\-\\-data\\fR).",
    ]
    with open(out_path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    Main(*sys.argv[1:4])
