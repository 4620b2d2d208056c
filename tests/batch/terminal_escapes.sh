#!/usr/bin/env bash
# Labels' control characters never reach a terminal raw: on a terminal
# every format shows them escaped (CSV and the table as \x1B and \u{009B},
# JSON Lines as JSON's own \u001b and \u009b, so that each line still reads
# back as the same object), while into a file or a pipe every byte stays as
# it is. The terminal is a pseudo-terminal (tests/support/terminal.py).
# Usage: terminal_escapes.sh BINARY
set -u
binary=$1
terminal="$(dirname "$0")/../support/terminal.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "$*"; failed=1; }

# A title (OSC ... BEL), a colour (CSI), C1 controls as characters
# (U+009B, U+0085), DEL, a tab and a quoted line break.
printf '%s\n' 'label,chiastic,r' \
    $'title \e]0;owned\a,2 2,10' \
    $'red \e[31mred,2 2,10' \
    $'c1 \xc2\x9b31m \xc2\x85 del \x7f tab \t,2 2,10' \
    $'"two\r\nlines",2 2,10' >"$work/table.csv"

# FILE: no control byte but CR and LF, valid UTF-8, no C1 character.
clean() {
    python3 - "$1" <<'PY'
import sys
raw = open(sys.argv[1], "rb").read()
bad = [b for b in raw if (b < 0x20 and b not in b"\r\n") or b == 0x7F]
text = raw.decode("utf-8")  # raises on invalid UTF-8
c1 = [c for c in text if 0x80 <= ord(c) <= 0x9F]
sys.exit(1 if bad or c1 else 0)
PY
}

for format in csv jsonl table; do
    "$binary" --format "$format" "$work/table.csv" >"$work/$format.file" 2>&1 ||
        fail "$format: the file run failed"
    grep -q $'\e' "$work/$format.file" && [ "$format" = table ] &&
        fail "table: a raw ESC in a file"
    if [ "$format" != table ]; then
        grep -q $'\e]0;owned\a' "$work/$format.file" ||
            [ "$format" = jsonl ] || fail "$format: the file's label bytes changed"
        grep -aq $'\xc2\x9b31m' "$work/$format.file" || fail "$format: the file's C1 bytes changed"
    fi
    "$binary" --format "$format" "$work/table.csv" 2>&1 | cat >"$work/$format.pipe"
    cmp -s "$work/$format.file" "$work/$format.pipe" || fail "$format: a pipe gets other bytes"

    python3 "$terminal" --screen "$work/$format.screen" "$work/$format.raw" \
        "$binary" --progress never --format "$format" "$work/table.csv" </dev/null ||
        fail "$format: the terminal run failed"
    clean "$work/$format.raw" || fail "$format: control bytes reached the terminal: $(cat -v "$work/$format.raw")"
done

grep -qF 'title \x1B]0;owned\x07,' "$work/csv.screen" || fail "csv: the title not shown escaped"
grep -qF 'c1 \u{009B}31m \u{0085} del \x7F tab \x09,' "$work/csv.screen" ||
    fail "csv: the C1 controls not shown escaped: $(cat "$work/csv.screen")"
# Each JSON line on the terminal reads back as the object of the file.
python3 - "$work/jsonl.file" "$work/jsonl.screen" <<'PY' || fail "jsonl: the terminal's objects differ"
import json, sys
file_lines = open(sys.argv[1], encoding="utf-8").read().split("\n")[:-1]
screen_lines = [l for l in open(sys.argv[2], encoding="utf-8").read().split("\n") if l]
assert len(file_lines) == len(screen_lines) == 4
for f, s in zip(file_lines, screen_lines):
    assert json.loads(f) == json.loads(s)
assert "\\u009b31m" in screen_lines[2] and "\\u007f" in screen_lines[2]
PY
# A passage's labels come out in its structure and its dropped labels:
# escaped as the label is on a terminal, byte for byte into a file.
printf '%s\n' 'label,passage,r' \
    $'title,A\e]0;owned\a B\xc2\x85 C\xc2\x9b B\xc2\x85 A\e]0;owned\a Z\x7f,10' >"$work/passage.csv"
for format in csv jsonl table; do
    "$binary" --format "$format" "$work/passage.csv" >"$work/passage.$format.file" 2>&1 ||
        fail "passage $format: the file run failed"
    python3 "$terminal" --screen "$work/passage.$format.screen" "$work/passage.$format.raw" \
        "$binary" --progress never --format "$format" "$work/passage.csv" </dev/null ||
        fail "passage $format: the terminal run failed"
    clean "$work/passage.$format.raw" ||
        fail "passage $format: control bytes reached the terminal: $(cat -v "$work/passage.$format.raw")"
done
grep -qF $'A\e]0;owned\a 1-5; B\xc2\x85 2-4,C\xc2\x9b Z\x7f,passage' "$work/passage.csv.file" ||
    fail "passage csv: the file's labels changed: $(cat -v "$work/passage.csv.file")"
for format in csv table; do
    grep -qF 'A\x1B]0;owned\x07 1-5; B\u{0085} 2-4' "$work/passage.$format.screen" ||
        fail "passage $format: the structure not shown escaped: $(cat "$work/passage.$format.screen")"
    grep -qF 'C\u{009B} Z\x7F' "$work/passage.$format.screen" ||
        fail "passage $format: the dropped labels not shown escaped: $(cat "$work/passage.$format.screen")"
done
python3 - "$work/passage.jsonl.file" "$work/passage.jsonl.screen" <<'PY' ||
import json, sys
file_line = open(sys.argv[1], encoding="utf-8").read().split("\n")[0]
screen_line = [l for l in open(sys.argv[2], encoding="utf-8").read().split("\n") if l][0]
got = json.loads(file_line)
assert got == json.loads(screen_line)
assert got["structure"] == "A\x1b]0;owned\x07 1-5; B\u0085 2-4"
assert got["structure_levels"][1]["label"] == "B\u0085"
assert got["dropped"] == ["C\u009b", "Z\x7f"]
# The structure's text, its levels' labels and the dropped labels, each
# escaped on the screen.
# The passage itself is echoed too: two more.
assert screen_line.count("\\u0085") == 4 and "\\u009b" in screen_line, screen_line
assert "\\u007f" in screen_line, screen_line
PY
    fail "passage jsonl: the terminal's object differs"
exit "$failed"
