#!/usr/bin/env bash
# The workstation program as a desktop runs it, told to end by the system: SIGTERM (a logout)
# and SIGINT (Ctrl+C) end it through the orderly exit with exit code 0; a fault signal leaves
# its entry in crash.log and the program ends by that signal.
#   runner_signals.sh <runner program>
set -u
program=$1
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
# A session of its own: its own home and data folders, and a name no other workstation on
# this machine has (the single-instance lock and socket are named by user and display).
export HOME=$work/home LOCALAPPDATA=$work/local XDG_RUNTIME_DIR=$work/run
export USER=ravovod-signals-$$ DISPLAY=
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
mkdir -p "$HOME" "$LOCALAPPDATA" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $log (last lines)"; tail -n 40 "$log"; }
  done
  exit 1
}

# Starts the program and waits until its primary window is up (its log says so).
start() {
  "$program" >"$work/$1.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do
    grep -q "主窗口已启动" "$work/$1.log" && return 0
    kill -0 "$pid" 2>/dev/null || fail "$1: the program ended before its window was up"
    sleep 0.1
  done
  fail "$1: no window within 60 s"
}

# Waits for the program to end; its status in $status.
finish() {
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$1: still running 60 s after the signal"
  wait "$pid"
  status=$?
  pid=
}

for signal in TERM INT; do
  start "$signal"
  kill -"$signal" "$pid"
  finish "$signal"
  [ "$status" -eq 0 ] || fail "SIG$signal: exit status $status, not the orderly exit's 0"
  grep -q "收到 SIG$signal，按退出应用的流程结束" "$work/$signal.log" || fail "SIG$signal: not taken as an exit request"
  grep -q "关闭全部窗口并退出应用\|进程退出 0" "$work/$signal.log" || fail "SIG$signal: the windows' shutdown did not run"
done

log=$LOCALAPPDATA/RavovodChat/logs/crash.log
for pair in SEGV:11 ABRT:6 BUS:7; do
  signal=${pair%%:*}
  number=${pair##*:}
  start "$signal"
  kill -"$signal" "$pid"
  finish "$signal"
  [ "$status" -eq $((128 + number)) ] || fail "SIG$signal: exit status $status, not the signal's own $((128 + number))"
  grep -q "^SIG$signal (signal $number)" "$log" || fail "SIG$signal: no entry in $log"
done
# One entry per fault, and every entry of the log (the program's other reports too) closed
# by its dashes.
[ "$(grep -c '^\[.*\] FatalSignal$' "$log")" -eq 3 ] || fail "not one entry per fault in $log"
headers=$(grep -cE '^\[[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+\] ' "$log")
[ "$(grep -c '^--------------------------------------------------------------------------------$' "$log")" -eq "$headers" ] ||
  fail "entries not closed by their dashes in $log"
echo "PASS"
