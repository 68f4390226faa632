#!/usr/bin/env bash
# Unpacks the Debian source packages of the web build's libraries into $1/src, through a private apt
# sources list made from the machine's own deb lines; the machine's apt configuration is not touched.
set -euo pipefail
cache="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"
apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache/src"

lists=()
[ -f /etc/apt/sources.list ] && lists+=(/etc/apt/sources.list)
for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && lists+=("$f")
done
/usr/bin/python3 "$here/deb_src_lines.py" "${lists[@]}" >"$apt_dir/sources.list"

apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=-"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o "APT::Get::List-Cleanup=0")
apt-get "${apt_options[@]}" update -qq
cd "$cache/src"
apt-get "${apt_options[@]}" source -qq "$@"
