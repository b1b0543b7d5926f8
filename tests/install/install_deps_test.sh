#!/usr/bin/env bash
# tools/install-deps.sh against stand-ins for dpkg-query, apt-get and sudo on
# PATH, case by case: which packages it finds installed (whatever their
# triggers' state), what it asks apt for, and that apt waits for the package
# database's lock instead of failing when another apt holds it.
#   install_deps_test.sh REPO
set -uo pipefail
script=$1/tools/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
mkdir "$work/bin"
# dpkg-query -W -f=FORMAT PACKAGE: the status in $work/status.<package>
# ("installed" when there is none), in the field the format asks for.
cat >"$work/bin/dpkg-query" <<'STANDIN'
#!/usr/bin/env bash
state=installed
[ -f "$STANDIN_DIR/status.$3" ] && state=$(cat "$STANDIN_DIR/status.$3")
case "$2" in
  '-f=${db:Status-Status}') echo -n "$state" ;;
  '-f=${Status}') echo -n "install ok $state" ;;
  *) echo "dpkg-query stand-in: unexpected format $2" >&2; exit 2 ;;
esac
STANDIN
cat >"$work/bin/apt-get" <<'STANDIN'
#!/usr/bin/env bash
echo "$*" >>"$STANDIN_DIR/apt.log"
STANDIN
cat >"$work/bin/sudo" <<'STANDIN'
#!/usr/bin/env bash
exec "$@"
STANDIN
chmod +x "$work/bin/"*

# route | package: its state, space-separated | the apt-get install line, or "none"
cases=(
    "play||none"
    "play|libsdl2-dev:triggers-pending|none"
    "play|libpng-dev:triggers-awaited cmake:installed|none"
    "play|libsdl2-dev:not-installed|-o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends libsdl2-dev"
    "play|g++:half-configured libx11-dev:unpacked|-o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends g++ libx11-dev"
    "play|libasound2-dev:config-files|-o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends libasound2-dev"
    "package|dpkg-dev:not-installed file:not-installed|-o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends dpkg-dev file"
    "play|dpkg-dev:not-installed lintian:not-installed|none"
    "package|lintian:not-installed xvfb:not-installed emscripten:not-installed|none"
)
for case in "${cases[@]}"; do
    IFS='|' read -r route states want <<<"$case"
    rm -f "$work"/status.* "$work/apt.log"
    for state in $states; do echo -n "${state#*:}" >"$work/status.${state%%:*}"; done
    STANDIN_DIR=$work PATH="$work/bin:$PATH" "$script" "$route" >"$work/out" 2>&1
    status=$?
    got=none
    [ -f "$work/apt.log" ] && got=$(grep ' install ' "$work/apt.log")
    updated=yes
    if [ "$want" != none ]; then grep -qx -- "-o DPkg::Lock::Timeout=600 update -qq" "$work/apt.log" || updated=no; fi
    if [ "$status" -eq 0 ] && [ "$got" = "$want" ] && [ "$updated" = yes ]; then
        echo "ok   $route $states"
    else
        echo "FAIL $route $states: status $status, apt-get $got (want $want)$([ "$updated" = no ] && echo ', no update that waits for the lock'): $(cat "$work/out")"
        failures=$((failures + 1))
    fi
done

if "$script" bogus >"$work/out" 2>&1 || ! grep -q "^usage: tools/install-deps.sh" "$work/out"; then
    echo "FAIL: an unknown route is not refused with the usage"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
