#!/usr/bin/env bash
# Receipts and reports through a real CUPS scheduler, started privately for
# this test: its own cupsd.conf and cups-files.conf, spool, state, cache,
# logs and ServerBin (with a backend "tofile" that writes each job to a
# file) in a temporary folder, listening on a free port of 127.0.0.1 only.
# The system's scheduler and queues are never asked or touched; the private
# scheduler is always stopped at the end.
#
# 1. A sale and the daily report (tests/app/cups/sale_and_report.qor), once
#    with the default devices (jobs as files under printer/) and once with
#    QOR_LPT2 and QOR_LPT1 as `|lp -h 127.0.0.1:<port> -d <queue> -o raw`:
#    the job bytes the queues' backend receives are those of the printer/
#    copies (the receipt's clock time masked: the two runs are seconds
#    apart), and lp's own words never reach the program's standard output.
# 2. The checkout (tests/app/cups/sale.qor) against a scheduler that cannot
#    take the job: no such queue, a queue rejecting jobs, the scheduler
#    frozen (SIGSTOP; QOR_PRINT_TIMEOUT=2), the scheduler stopped. Each ends
#    the program (exit 1) with "Error TERM/2014  Create error: lpt2" and the
#    cause on the lines after it in error.log and in the box text (which the
#    program also writes to its standard error), no receipt file, and the
#    sales ledger and the appointment book exactly as before.
#
# usage: cups_printing.sh QOR QORTOOL ROOT      (exit 77: cups not installed)
set -euo pipefail
qor=$1 qortool=$2 root=$3
here="$(cd "$(dirname "$0")" && pwd)"
for tool in cupsd lp lpadmin lpstat cupsaccept cupsreject cupsenable; do
  command -v "$tool" >/dev/null || PATH="$PATH:/usr/sbin"
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh)"; exit 77; }
done
export QT_QPA_PLATFORM=offscreen QOR_CLOCK="2017-09-25 14:05:00"
unset QOR_LPT1 QOR_LPT2 QOR_LPT3 QOR_PRINT_TIMEOUT
mkdir -p "$root"
work=$(mktemp -d "$root/cups.XXXXXX")
cups="$work/cups"
cupsd_pid=""

stop_cupsd() {
  if [ -n "$cupsd_pid" ]; then
    kill -CONT "$cupsd_pid" 2>/dev/null || true
    kill -TERM "$cupsd_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$cupsd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
    cupsd_pid=""
  fi
}
trap stop_cupsd EXIT
trap "exit 1" INT TERM  # so that the scheduler is stopped then too
fail() {
  echo "FAIL: $*" >&2
  [ -f "$cups/log/error_log" ] && { echo "--- scheduler log" >&2; tail -20 "$cups/log/error_log" >&2; }
  exit 1
}

# --- the private scheduler
mkdir -p "$cups"/{conf,spool/tmp,state,cache,log,serverbin/backend,serverbin/filter,serverbin/daemon,jobs/receipts,jobs/office}
ln -s /usr/lib/cups/daemon/cups-exec "$cups/serverbin/daemon/cups-exec"
cat > "$cups/serverbin/backend/tofile" <<'BACKEND'
#!/bin/sh
# tofile:FOLDER - each job's bytes into FOLDER/job-<id>, whole (renamed in).
if [ $# -eq 0 ]; then echo 'direct tofile "Unknown" "Job to a file"'; exit 0; fi
folder="${DEVICE_URI#tofile:}"
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$folder/.job-$1" && mv "$folder/.job-$1" "$folder/job-$1"
BACKEND
# cupsd as root runs only backends owned by root and not writable by
# others; mode 0700 runs it as root, so it can write the test's folders.
chmod 0700 "$cups/serverbin/backend/tofile"
chmod 0755 "$cups/serverbin" "$cups/serverbin/backend"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
server="127.0.0.1:$port"
cat > "$cups/conf/cupsd.conf" <<CONF
Listen $server
LogLevel info
DefaultAuthType None
Browsing Off
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$cups/conf/cups-files.conf" <<CONF
ServerRoot $cups/conf
RequestRoot $cups/spool
TempDir $cups/spool/tmp
StateDir $cups/state
CacheDir $cups/cache
ServerBin $cups/serverbin
DataDir /usr/share/cups
ErrorLog $cups/log/error_log
AccessLog $cups/log/access_log
PageLog $cups/log/page_log
Printcap $cups/printcap
FileDevice No
CONF
cupsd -f -c "$cups/conf/cupsd.conf" -s "$cups/conf/cups-files.conf" >"$cups/log/stdout" 2>&1 &
cupsd_pid=$!
for _ in $(seq 200); do
  lpstat -h "$server" -r 2>/dev/null | grep -q 'is running' && break
  kill -0 "$cupsd_pid" 2>/dev/null || { cat "$cups/log/stdout" >&2; fail "cupsd did not start"; }
  sleep 0.1
done
lpstat -h "$server" -r | grep -q 'is running' || fail "cupsd does not answer on $server"
lpadmin -h "$server" -p receipts -v "tofile:$cups/jobs/receipts" -E
lpadmin -h "$server" -p office -v "tofile:$cups/jobs/office" -E
lp_to() { echo "|lp -h $server -d $1 -o raw"; }

# The one job file in FOLDER, once the backend has written it (20 s at most).
job_in() {
  for _ in $(seq 200); do
    compgen -G "$1/job-*" >/dev/null && break
    sleep 0.1
  done
  local jobs=("$1"/job-*)
  [ -f "${jobs[0]}" ] || fail "no job arrived in $1"
  [ ${#jobs[@]} -eq 1 ] || fail "${#jobs[@]} jobs in $1, expected 1"
  echo "${jobs[0]}"
}
masked() { sed -E 's/Time: [0-9]{2}:[0-9]{2}:[0-9]{2}/Time: hh:mm:ss/' "$1"; }
# A fresh working folder with the sample tables.
fresh() { rm -rf "$1"; mkdir -p "$1"; "$qortool" init "$1" --sample >/dev/null; }
# The sales ledger and the appointment book (the cart holds the sale meanwhile).
tables_sum() { (cd "$1" && md5sum savecart.dbf appointments.dbf); }

# --- 1. the same printouts, default devices and CUPS
fresh "$work/default"
"$qor" --script "$here/cups/sale_and_report.qor" "$work/default" >/dev/null || fail "the run with the default devices failed"
default_receipt=("$work/default/printer/LPT2"/*.prn)
default_report=("$work/default/printer/LPT1"/*.prn)
[ ${#default_receipt[@]} -eq 1 ] && [ ${#default_report[@]} -eq 1 ] || fail "expected one job on each default device"

fresh "$work/cups-run"
QOR_LPT2=$(lp_to receipts) QOR_LPT1=$(lp_to office) \
  "$qor" --script "$here/cups/sale_and_report.qor" "$work/cups-run" >"$work/cups-run.stdout" ||
  fail "the run through CUPS failed: $(cat "$work/cups-run/error.log" 2>/dev/null)"
[ ! -s "$work/cups-run.stdout" ] || fail "the program's standard output got: $(cat "$work/cups-run.stdout")"
[ ! -e "$work/cups-run/printer" ] || fail "jobs went to printer/ although the devices are CUPS queues"
receipt_job=$(job_in "$cups/jobs/receipts")
report_job=$(job_in "$cups/jobs/office")
cmp <(masked "${default_receipt[0]}") <(masked "$receipt_job") || fail "the receipt through CUPS differs from printer/LPT2"
cmp "${default_report[0]}" "$report_job" || fail "the daily report through CUPS differs from printer/LPT1"
grep -q $'\r\n' "$receipt_job" || fail "the receipt job lost its CR LF"
echo "ok: receipt ($(stat -c %s "$receipt_job") bytes) and daily report ($(stat -c %s "$report_job") bytes) arrived unchanged"

# --- 2. a scheduler that cannot take the job
# fail_case NAME QUEUE STATUS_LINE LP_LINE [VAR=VALUE...]: the checkout with
# QOR_LPT2 on QUEUE ends the program with the error and the cause lines.
fail_case() {
  local name=$1 queue=$2 status=$3 lp_line=$4
  shift 4
  local folder="$work/$name"
  fresh "$folder"
  local before
  before=$(tables_sum "$folder")
  local code=0
  env QOR_LPT2="$(lp_to "$queue")" "$@" "$qor" --script "$here/cups/sale.qor" "$folder" \
    >"$folder.stdout" 2>"$folder.stderr" || code=$?
  [ "$code" = 1 ] || fail "$name: exit code $code, expected 1"
  local expected=("Error TERM/2014  Create error: lpt2" "Printer command: lp -h $server -d $queue -o raw" "$status")
  [ -n "$lp_line" ] && expected+=("Its last error lines:" "  $lp_line")
  expected+=("Called from PAYBILL")
  diff <(printf '%s\n' "${expected[@]}") <(grep -A$((${#expected[@]} - 1)) -xF "${expected[0]}" "$folder/error.log") ||
    fail "$name: error.log is not as expected; it holds:
$(cat "$folder/error.log")"
  # The box text (the program writes it to standard error as it shows it).
  grep -qxF "$status" "$folder.stderr" || fail "$name: the box text lacks \"$status\""
  [ ! -s "$folder.stdout" ] || fail "$name: the program's standard output got: $(cat "$folder.stdout")"
  [ -z "$(ls "$folder/drive_c/QOR_APPS/Receipts")" ] || fail "$name: a receipt file stayed"
  [ "$(tables_sum "$folder")" = "$before" ] || fail "$name: a table changed"
  echo "ok: $name"
  sed -n '/^Error TERM\/2014/,/^$/p' "$folder/error.log" | sed 's/^/    /'
}

fail_case no_such_queue nosuch "It exited with status 1." "lp: Error - The printer or class does not exist."
cupsreject -h "$server" receipts
fail_case queue_rejecting receipts "It exited with status 1." "lp: Destination \"receipts\" is not accepting jobs."
cupsaccept -h "$server" receipts
kill -STOP "$cupsd_pid"
fail_case scheduler_frozen receipts "It did not finish in 2 s." "" QOR_PRINT_TIMEOUT=2
kill -CONT "$cupsd_pid"
stop_cupsd
fail_case scheduler_stopped receipts "It exited with status 1." "lp: Error - The printer or class does not exist."
[ -z "$(ls "$cups/jobs/receipts" | grep -v '^job-1$')" ] || fail "a failed checkout reached the receipt queue"
echo "PASS cups_printing"
