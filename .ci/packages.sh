# Sourced by the CI scripts: installing the Debian packages a stage needs.

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# install_missing WHO PACKAGE...: installs those of the packages that are not
# installed yet (apt-get update first), saying so with WHO in front.
install_missing() {
    local who=$1 p
    shift
    local missing=()
    for p in "$@"; do
        # The status is taken whole, not piped into grep -q: under pipefail a
        # reader that stops at its match can fail the line.
        case $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true) in
        *"install ok installed"*) ;;
        *) missing+=("$p") ;;
        esac
    done
    [ "${#missing[@]}" -gt 0 ] || return 0
    echo "$who installing: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
