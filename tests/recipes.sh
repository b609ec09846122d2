#!/usr/bin/env bash
# The README's recipes, run as the README writes them on the demo song and a
# few small files, each with its output checked: a recipe that the README
# changes without this file, or that stops giving what it says, fails.
#
#   tests/recipes.sh BINARY
#
# Each recipe below is a block: its lines as the README has them (each must
# appear there word for word), lines of the test's own that begin with "T "
# (set-up and looks at what the recipe made), an optional "T| FILTER" that
# the block's output goes through, then "=>" and the output expected, the
# exit status of the block's last command on the last line. Recipes that
# only show a listing in a pager, and those of the Python module and the
# JavaScript module (their own tests run them), are not here.
# Exits 77 (skipped) without jq, xxd or gzip; the pandas recipes are skipped,
# saying so, without /usr/bin/python3's pandas.
set -uo pipefail

binary=$(realpath "$1")
readme=$(realpath "$(dirname "$0")/../README.md")
fixtures=$(realpath "$(dirname "$0")/../examples")
for tool in jq xxd gzip; do
    command -v "$tool" > /dev/null || { echo "no $tool on this machine: the README's recipes are not run"; exit 77; }
done
pandas=no
/usr/bin/python3 -c 'import pandas' 2> /dev/null && pandas=yes

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/songs" "$work/extra"
ln -s "$binary" "$work/bin/smfscan"
export PATH="$work/bin:$PATH" LC_ALL=C.UTF-8
cd "$work" || exit 1

# The files: the demo as song.mid, twice in songs/ beside a broken file (a
# running status error and a note that never ends), and one small clean
# file in extra/.
cp "$fixtures/demo.mid" song.mid
cp song.mid songs/a.mid
cp song.mid songs/b.mid
gzip -c song.mid > song.mid.gz
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\12\0\74\0\220\74\100\0\377\57\0' > songs/broken.mid
printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\17\0\300\5\0\220\105\120\140\200\105\100\0\377\57\0' > extra/one.mid

failures=0
checked=0

run_block() { # the block's lines, the output expected
    local block=$1 expected=$2 script="" filter="cat" line
    while IFS= read -r line; do
        if [[ $line == "T| "* ]]; then
            filter=${line#T| }
        elif [[ $line == "T "* ]]; then
            script+="${line#T }"$'\n'
        else
            if ! grep -qF -- "$line" "$readme"; then
                echo "FAIL: this recipe line is not in the README: $line"
                failures=$((failures + 1))
                return
            fi
            script+="$line"$'\n'
        fi
    done <<< "$block"
    local out status actual
    out=$(cd "$work" && bash -c "$script" 2>&1)
    status=$?
    actual="$(printf '%s\n' "$out" | eval "$filter")"$'\n'"status $status"
    checked=$((checked + 1))
    # For whoever writes a new recipe here: the block as it runs now.
    if [[ -n ${RECIPES_SHOW:-} ]]; then printf '%s\n=>\n%s\n---\n' "$block" "$actual" >> "$RECIPES_SHOW"; fi
    if [[ $actual != "$expected" ]]; then
        echo "FAIL: the recipe"
        sed 's/^/    /' <<< "$block"
        echo "  gives what the test does not expect:"
        diff <(echo "$expected") <(echo "$actual") | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}

# Reads the blocks from standard input: lines up to "=>", then the expected
# output up to a line "---".
run_blocks() {
    local block="" expected="" part=block line
    while IFS= read -r line; do
        if [[ $part == block && $line == "=>" ]]; then
            part=expected
        elif [[ $part == expected && $line == "---" ]]; then
            run_block "$block" "${expected%$'\n'}"
            block="" expected="" part=block
        elif [[ $part == block ]]; then
            block+="${block:+$'\n'}$line"
        else
            expected+="$line"$'\n'
        fi
    done
}

run_blocks <<'RECIPES'
smfscan /j song.mid | jq -c 'select(.channel == 9 and has("end")) | {tick, ms, bar, key, velocity}'
=>
{"tick":0,"ms":0,"bar":"1:01:000","key":36,"velocity":100}
{"tick":0,"ms":0,"bar":"1:01:000","key":42,"velocity":80}
{"tick":480,"ms":500,"bar":"1:02:000","key":38,"velocity":100}
{"tick":480,"ms":500,"bar":"1:02:000","key":46,"velocity":80}
{"tick":720,"ms":750,"bar":"1:02:240","key":49,"velocity":112}
status 0
---
smfscan /j song.mid | jq -j 'select(.bytes) | .bytes' | xxd -r -p > copy.mid
cmp song.mid copy.mid
=>

status 0
---
smfscan song.mid | grep -a 'F0_sts'
=>
        0 F0_sts l=5 7e 7f  9  1 f7 ;univ:non-realtime GM on
        0 F0_sts l=10 41 10 42 12 40  0 7f  0 41 f7 ;Roland GS reset 
        0 F0_sts l=8 43 10 4c  0  0 7e  0 f7 ;Yamaha XG on
        0 F0_sts l=7 7f 7f  4  1  0 64 f7 ;univ:realtime master volume 100
status 0
---
smfscan song.mid | grep -a ' ch=9 '
=>
        0 ch=9 progc p=  0 GM pf grand piano   LA acou piano 1 PCM a piano 1  
        0 ch=9 nt_on k=x24 v=x64  C 2 (GM) Bass Drum 1
        0 ch=9 ----- k=x2a v=x50  F#2 (GM) Closed Hi-Hat
      240 ch=9 ----- k=x2a v=x 0  F#2 (GM) Closed Hi-Hat
        0 ch=9 ----- k=x24 v=x 0  C 2 (GM) Bass Drum 1
      240 ch=9 ----- k=x26 v=x64  D 2 (GM) Acoustic Snare
        0 ch=9 ----- k=x2e v=x50  A#2 (GM) Open Hi-Hat
      240 ch=9 ----- k=x26 v=x 0  D 2 (GM) Acoustic Snare
        0 ch=9 ----- k=x2e v=x 0  A#2 (GM) Open Hi-Hat
        0 ch=9 ----- k=x31 v=x70  C#3 (GM) Crash Cymbal 1
      480 ch=9 ----- k=x31 v=x 0  C#3 (GM) Crash Cymbal 1
status 0
---
smfscan /t song.mid | awk -v ch=9 '
        $2 ~ /^ch=/ && $3 != "-----" { kind = $3 }
        $2 == "ch=" ch && ($3 == "-----" ? kind : $3) ~ /^(nt_on|n_off)$/'
=>
        0 ch=9 nt_on k=x24 v=x64  C 2 (GM) Bass Drum 1
        0 ch=9 ----- k=x2a v=x50  F#2 (GM) Closed Hi-Hat
      240 ch=9 ----- k=x2a v=x 0  F#2 (GM) Closed Hi-Hat
      240 ch=9 ----- k=x24 v=x 0  C 2 (GM) Bass Drum 1
      480 ch=9 ----- k=x26 v=x64  D 2 (GM) Acoustic Snare
      480 ch=9 ----- k=x2e v=x50  A#2 (GM) Open Hi-Hat
      720 ch=9 ----- k=x26 v=x 0  D 2 (GM) Acoustic Snare
      720 ch=9 ----- k=x2e v=x 0  A#2 (GM) Open Hi-Hat
      720 ch=9 ----- k=x31 v=x70  C#3 (GM) Crash Cymbal 1
     1200 ch=9 ----- k=x31 v=x 0  C#3 (GM) Crash Cymbal 1
status 0
---
smfscan /n song.mid | jq -c 'select(.channel == 9) | {start, key, duration}'
=>
{"start":0,"key":36,"duration":240}
{"start":0,"key":42,"duration":240}
{"start":480,"key":38,"duration":240}
{"start":480,"key":46,"duration":240}
{"start":720,"key":49,"duration":480}
status 0
---
T cd songs
for f in *.mid; do smfscan "$f" > "${f%.mid}.txt" || echo "$f: status $?" >&2; done
T ls; tail -n 1 broken.txt
=>
a.mid
a.txt
b.mid
b.txt
broken.mid
broken.txt
---------- track 0 end
status 0
---
gzip -dc song.mid.gz | smfscan -
T| sha256sum
=>
248d448a1fa134ce4e157571b77adfe35f991d08c18e6d7cf59702be4e29f9b0  -
status 0
---
T smfscan song.mid | sed '1s/.*/filename=-/' | sha256sum
=>
248d448a1fa134ce4e157571b77adfe35f991d08c18e6d7cf59702be4e29f9b0  -
status 0
---
gzip -dc song.mid.gz | smfscan /j - > song.jsonl
T jq -c 'select(.kind == "exit")' song.jsonl
=>
{"n":65,"kind":"exit","exit":0,"size":322}
status 0
---
T f=songs/broken.mid
smfscan "$f" > out.txt || tail -n 1 out.txt
=>

status 0
---
T f=song.mid.gz
smfscan "$f" > out.txt || tail -n 1 out.txt
=>
smfscan:this file is not midi file
status 0
---
smfscan /i songs/ extra/one.mid > summary.jsonl
T jq -c '[.file, .status, .notes, .polyphony, .end_ms]' summary.jsonl
=>
["songs/a.mid",0,9,5,4222]
["songs/b.mid",0,9,5,4222]
["songs/broken.mid",0,1,1,0]
["extra/one.mid",0,1,1,500]
status 0
---
smfscan /i songs > songs.jsonl
jq -s 'length, (map(select(.status == 0)) | length)' songs.jsonl
jq -c 'select(.warnings != {}) | {file, warnings}' songs.jsonl
jq -r 'select(.drums) | .file' songs.jsonl
jq -r '.sha256' songs.jsonl | sort | uniq -d
=>
3
3
{"file":"songs/broken.mid","warnings":{"running_status_error":1,"note_unterminated":1}}
songs/a.mid
songs/b.mid
193b3b77bef9b9a8198edbc55430e2f07a0ea161d8350f3d17757fad68184b74
status 0
---
smfscan /v songs/ extra/one.mid
=>
songs/broken.mid:22: error: running_status_error: track 0, tick 0: data byte x3c where no running status is in effect
songs/broken.mid:24: warning: note_unterminated: track 0, tick 0: the note of key x3c on channel 0 never ends: no note-off before the track's end
status 1
---
smfscan /v songs/ || { echo "broken MIDI files above"; exit 1; }
=>
songs/broken.mid:22: error: running_status_error: track 0, tick 0: data byte x3c where no running status is in effect
songs/broken.mid:24: warning: note_unterminated: track 0, tick 0: the note of key x3c on channel 0 never ends: no note-off before the track's end
broken MIDI files above
status 1
---
smfscan /n songs/ extra/one.mid > notes.jsonl
T jq -r '.file' notes.jsonl | uniq -c
=>
      9 songs/a.mid
      9 songs/b.mid
      1 songs/broken.mid
      1 extra/one.mid
status 0
---
smfscan /n song.mid | jq -c 'select(.channel == 9) | [.start, .key, .drum, .duration]'
=>
[0,36,"(GM) Bass Drum 1",240]
[0,42,"(GM) Closed Hi-Hat",240]
[480,38,"(GM) Acoustic Snare",240]
[480,46,"(GM) Open Hi-Hat",240]
[720,49,"(GM) Crash Cymbal 1",480]
status 0
---
smfscan /n song.mid | jq -s -c 'sort_by(-.duration_ms) | .[:5][] | {track, name, start_bar, duration_ms}'
=>
{"track":1,"name":"C 4","start_bar":"1:01:000","duration_ms":500}
{"track":1,"name":"E 4","start_bar":"1:01:000","duration_ms":500}
{"track":1,"name":"G 4","start_bar":"1:01:000","duration_ms":500}
{"track":1,"name":"C 5","start_bar":"1:02:240","duration_ms":500}
{"track":2,"name":"C#3","start_bar":"1:02:240","duration_ms":500}
status 0
---
smfscan /n song.mid | jq -c 'select(.flags | index("unterminated")) | {track, channel, name, start}'
T smfscan /n songs/broken.mid | jq -c 'select(.flags | index("unterminated")) | {track, channel, name, start}'
=>
{"track":0,"channel":0,"name":"C 4","start":0}
status 0
---
T touch -d 2000-01-01 last.jsonl
find songs -name '*.mid' -newer last.jsonl > list && smfscan /i @list
T| jq -r '.file' | sort
=>
songs/a.mid
songs/b.mid
songs/broken.mid
status 0
---
T touch -d 2000-01-01 last.jsonl
find songs -name '*.mid' -newer last.jsonl | smfscan /i @-
T| jq -r '.file' | sort
=>
songs/a.mid
songs/b.mid
songs/broken.mid
status 0
---
RECIPES

if [[ $pandas == yes ]]; then
    run_blocks <<'RECIPES'
T smfscan /j song.mid > song.jsonl
T /usr/bin/python3 - <<'PY'
import pandas as pd
df = pd.read_json("song.jsonl", lines=True)        # smfscan /j song.mid > song.jsonl
print(df.groupby("kind").size())                    # the records of each kind
T PY
=>
kind
controller        9
end               3
exit              1
file              1
header            8
meta             13
note             18
pressure_bend     3
program           2
sysex             4
track             3
dtype: int64
status 0
---
T smfscan /n song.mid > notes.jsonl
T /usr/bin/python3 - <<'PY'
import pandas as pd
notes = pd.read_json("notes.jsonl", lines=True)     # smfscan /n song.mid > notes.jsonl
print(notes.groupby("channel")["duration_ms"].agg(["count", "mean", "max"]))
T PY
=>
         count   mean  max
channel                   
0            4  500.0  500
9            5  300.0  500
status 0
---
RECIPES
else
    echo "no pandas for /usr/bin/python3 on this machine: the pandas recipes are not run"
fi

echo "$checked recipes run, $failures failed"
[[ $failures == 0 ]]
