#!/usr/bin/env bash
# Keeps the layers of src/ pointing one way: each folder may include only the
# folders below it (and itself), and only src/io/ may include the system's own
# headers for files, descriptors and consoles. src/tables/ is data and includes
# nothing of the project but other tables.
#
#   tests/check_layers.sh SRC_DIR          check the tree, list every breach
#   tests/check_layers.sh --self-test      plant breaches in a scratch tree and
#                                          check that each one is caught
set -u

# folder: the folders it may include besides itself, bottom layer first.
allowed() {
    case $1 in
    io) echo "" ;;
    core) echo "io" ;;
    tables) echo "" ;;
    text) echo "io tables" ;;
    decoders) echo "io core tables text" ;;
    smf) echo "io core tables text decoders" ;;
    cli) echo "io core tables text decoders smf" ;;
    web) echo "io core tables text decoders smf" ;;
    python) echo "io core tables text decoders smf" ;;
    *) return 1 ;;
    esac
}
# System headers that tie a file to one platform.
platform_headers='unistd\.h|fcntl\.h|windows\.h|io\.h|sys/[a-z_]+\.h|signal\.h|csignal'

check() {
    local src=$1 bad=0 file folder line target
    while IFS= read -r -d '' file; do
        folder=${file#"$src"/}
        folder=${folder%%/*}
        if ! allowed "$folder" >/dev/null; then
            echo "$file: folder '$folder' is not one of the layers"
            bad=1
            continue
        fi
        local ok=" $folder $(allowed "$folder") "
        while IFS= read -r line; do
            if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^/\"]+)/ ]]; then
                target=${BASH_REMATCH[1]}
                if [[ $ok != *" $target "* ]]; then
                    echo "$file: '$folder' may not include '$target': $line"
                    bad=1
                fi
            elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\" ]]; then
                echo "$file: include without its folder: $line"
                bad=1
            elif [[ $folder != io && $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<($platform_headers)\> ]]; then
                echo "$file: only io/ may include system headers: $line"
                bad=1
            fi
        done <"$file"
    done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
    return $bad
}

self_test() {
    local status=0
    tmp=$(mktemp -d) || exit 1
    trap 'rm -rf "$tmp"' EXIT
    mkdir -p "$tmp"/{io,core,tables,text,decoders,smf,cli,web,python}
    printf '#include "io/writer.h"\n#include <cstdint>\n' >"$tmp/core/a.h"
    printf '#include "io/writer.h"\n#include "tables/t.h"\n' >"$tmp/text/c.h"
    printf '#include "core/a.h"\n#include "tables/t.h"\n#include "text/c.h"\n' >"$tmp/decoders/d.cpp"
    printf '#include "smf/s.h"\n#include "text/c.h"\n' >"$tmp/web/w.cpp"
    printf '#include "smf/s.h"\n#include "io/writer.h"\n#include <Python.h>\n' >"$tmp/python/m.cpp"
    printf '#include <unistd.h>\n' >"$tmp/io/w.cpp"
    check "$tmp" >/dev/null || { echo "self-test: a clean tree was refused"; status=1; }
    # Each breach alone must be caught.
    local breach
    for breach in 'io/x.h:#include "core/a.h"' 'core/x.h:#include "tables/t.h"' \
        'tables/x.h:#include "core/a.h"' 'tables/x.h:#include "io/writer.h"' 'tables/x.h:#include "text/c.h"' \
        'text/x.h:#include "core/a.h"' 'text/x.h:#include "decoders/d.h"' 'decoders/x.cpp:#include "smf/s.h"' \
        'web/x.cpp:#include "cli/run.h"' 'smf/x.cpp:#include "web/w.h"' \
        'python/x.cpp:#include "cli/run.h"' 'python/x.cpp:#include "web/w.h"' 'web/x.cpp:#include "python/m.h"' \
        'smf/x.cpp:#include "python/m.h"' 'python/x.cpp:#include <fcntl.h>' \
        'smf/x.cpp:#include "cli/run.h"' 'core/x.cpp:#include <unistd.h>' \
        'cli/x.cpp:#include <windows.h>' 'smf/x.cpp:#include "local.h"' 'driver/x.cpp:#include <cstdio>'; do
        local path=${breach%%:*} text=${breach#*:}
        mkdir -p "$tmp/$(dirname "$path")"
        printf '%s\n' "$text" >"$tmp/$path"
        if check "$tmp" >/dev/null; then
            echo "self-test: not caught: $path: $text"
            status=1
        fi
        rm -f "$tmp/$path"
        rmdir "$tmp/driver" 2>/dev/null
    done
    [[ $status -eq 0 ]] && echo "self-test passed"
    return $status
}

case ${1:-} in
--self-test) self_test ;;
"") echo "usage: check_layers.sh SRC_DIR | --self-test" >&2; exit 2 ;;
*) check "$1" && echo "layers: every include points down" ;;
esac
