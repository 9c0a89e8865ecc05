#!/usr/bin/env bash
# The package's build takes Debian's hardening flags and keeps warnings as
# warnings, while a development build configured with QOR_WERROR (as the
# Makefile configures it) makes them errors, and one without it does not: a
# package build is configured (not built) beside this one, and every
# compile and link command it would run is read.
#
# usage: package_flags.sh SOURCE_DIR DEVELOPMENT_BUILD_DIR WERROR(0|1)
set -euo pipefail
source=$1 development=$2 werror=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_PACKAGE_BUILD=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure"; }

# Every compile of the programs' own sources.
/usr/bin/python3 - "$work/build/compile_commands.json" "$development/compile_commands.json" "$werror" <<'PY'
import json, re, sys
package = json.load(open(sys.argv[1]))
development = json.load(open(sys.argv[2]))
werror = sys.argv[3] == "1"
assert package, "no compile commands"
for entry in package:
    words = entry["command"].split()
    for flag in ("-D_FORTIFY_SOURCE=2", "-fstack-protector-strong", "-O2", "-Werror=format-security"):
        assert flag in words, f"{entry['file']}: no {flag}"
    assert "-Werror" not in words, f"{entry['file']}: -Werror in the package build"
assert not any("/tests/" in e["file"] for e in package), "the package build compiles the tests"
for entry in development:
    has = "-Werror" in entry["command"].split()
    assert has == werror, f"{entry['file']}: {'no ' if werror else ''}-Werror in the development build"
print(f"{len(package)} package compiles hardened, {len(development)} development compiles "
      f"{'with' if werror else 'without'} -Werror")
PY

# The two programs link with -z relro and -z now.
for program in qor qortool; do
  line=$(grep -A6 "^build [^:]*/$program: CXX_EXECUTABLE_LINKER" "$work/build/build.ninja" | grep 'LINK_FLAGS')
  [[ $line == *"-Wl,-z,relro"* && $line == *"-Wl,-z,now"* ]] || fail "$program links without -z relro -z now: $line"
done
echo "package build flags checked"
