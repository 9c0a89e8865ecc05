#!/usr/bin/env bash
# The Debian package as a new shop meets it: built with cpack from the build
# tree, its control fields and file list read with dpkg-deb, lintian without
# errors, then unpacked and its own qortool and qor run: a working folder
# made (with the installed pictures) and a script played on it, and the
# desktop menu's start (--default-folder) making $HOME/QOR.
#
# usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/qor_*_amd64.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Control fields.
[ "$(dpkg-deb -f "$deb" Package)" = qor ] || fail "Package"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "Architecture"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in fonts-liberation2 fonts-dejavu-core 'libqt6widgets6 (>=' 'libqt6gui6 (>=' 'libarchive13 (>=' 'libc6 (>='; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed"
done
[ "$(dpkg-deb -f "$deb" Suggests)" = zstd ] || fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"

# Lintian: no errors (warnings and notes are printed for the reader).
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
! grep -q '^E:' "$work/lintian.txt" || fail "lintian errors"
grep -q 'no-copyright-file\|no-changelog' "$work/lintian.txt" && fail "no copyright or changelog"

# Files, where desktops and man find them.
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
for file in ./usr/bin/qor ./usr/bin/qortool ./usr/share/applications/qor.desktop \
  ./usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/qor.png \
  ./usr/share/qor/pictures/{companylogo.gif,larrow.jpg,rarrow.jpg,VISA.jpg,MASTERCARD2.jpg,interac.jpg} \
  ./usr/share/qor/pictures/{cheque.jpg,QOR_small.gif,PHOTO2a.jpg,aboutqor.jpg,crsmall.ico} \
  ./usr/share/doc/qor/copyright ./usr/share/doc/qor/changelog.gz \
  ./usr/lib/systemd/user/qor-backup.service ./usr/lib/systemd/user/qor-backup.timer \
  ./usr/share/man/man1/qor.1.gz ./usr/share/man/man1/qortool.1.gz; do
  grep -qx -- "$file" "$work/files" || fail "no $file in the package"
done

dpkg-deb -x "$deb" "$work/root"
bin=$work/root/usr/bin
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/qor.desktop" || fail "desktop entry"
fi
grep -qx 'Exec=qor --default-folder' "$work/root/usr/share/applications/qor.desktop" || fail "Exec line"
for page in qor qortool; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page(1): $warnings"
done
"$bin/qor" --version | grep -q '^qor [0-9]' || fail "qor --version"
"$bin/qortool" --version | grep -q '^qortool [0-9]' || fail "qortool --version"

# The packaged qortool makes a folder, without a word about a desktop it
# lacks, with the packaged pictures; the packaged qor plays a script on it.
env -u XDG_RUNTIME_DIR -u DISPLAY "$bin/qortool" init "$work/shop" >/dev/null 2>"$work/init.err" || fail "qortool init"
[ ! -s "$work/init.err" ] || fail "qortool init said: $(cat "$work/init.err")"
for picture in "$work"/root/usr/share/qor/pictures/*; do
  cmp -s "$picture" "$work/shop/$(basename "$picture")" || fail "$(basename "$picture") not copied into the folder"
done
cat >"$work/look.qor" <<'SCRIPT'
menu "System" "Company Setup"
expect computerprofile Company ""
close computerprofile
SCRIPT
QT_QPA_PLATFORM=offscreen "$bin/qor" --script "$work/look.qor" "$work/shop" || fail "qor --script"
"$bin/qortool" check "$work/shop/company" >/dev/null || fail "company table after the run"

# Started as the menu starts it: the default folder is made on first start,
# as `qortool init` makes one, without samples; the second start uses it.
mkdir "$work/home"
HOME=$work/home QT_QPA_PLATFORM=offscreen "$bin/qor" --script "$work/look.qor" --default-folder ||
  fail "qor --default-folder"
for table in appointments customers products services cartitems savecart company servicerec; do
  [ -f "$work/home/QOR/$table.dbf" ] || fail "no $table.dbf in the default folder"
done
[ -d "$work/home/QOR/drive_c/QOR_APPS/Receipts" ] || fail "no Receipts folder in the default folder"
[ "$("$bin/qortool" dump "$work/home/QOR/customers" | wc -l)" = 1 ] || fail "sample records in the default folder"
[ "$(ls -A "$work/home")" = QOR ] || fail "more than QOR in the home: $(ls -A "$work/home")"
HOME=$work/home QT_QPA_PLATFORM=offscreen "$bin/qor" --script "$work/look.qor" --default-folder ||
  fail "qor --default-folder, second start"
echo "package test passed"
