#!/usr/bin/env bash
# The contacts demo as a desktop application, driven by real X input (xdotool) on the X server
# that xvfb-run started: the form is a window of its own with its caption and size, the keyboard
# works from the first control on, the Search dialog and a dropped list are windows of their own,
# and Alt+F4 closes the form. With "wm" the same runs under openbox, which frames the window and
# takes Alt+F4 itself (its close request is what the close box sends).
#   desktop.sh VELK DEMO_FOLDER REGISTRY WORK_FOLDER bare|wm
set -euo pipefail
velk=$1 demo=$2 registry=$3 work=$4 mode=$5

fail() { echo "desktop test ($mode): $*" >&2; exit 1; }
for tool in xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "desktop test: $tool is not installed (tools/bootstrap installs it); skipped"; exit 77; }
done
if [[ $mode == wm ]] && ! command -v openbox >/dev/null; then
  echo "desktop test: openbox is not installed (tools/bootstrap installs it); skipped"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"
cp "$demo"/*.json "$demo"/*.lua "$demo"/*.dbf "$demo"/*.fpt "$demo"/*.cdx "$work"/

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

if [[ $mode == wm ]]; then
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  # openbox owns the screen once it has made its own check window.
  for _ in $(seq 50); do
    xdotool search --name '^Openbox$' >/dev/null 2>&1 && break
    sleep 0.1
  done
fi

VELK_REGISTRY=$registry "$velk" run "$work/contacts.json" --transcript "$work/transcript.txt" >"$work/stdout.txt" 2>"$work/stderr.txt" &
velkPid=$!
pids+=($velkPid)

# Waits (up to five seconds) for a visible window with exactly this name; prints its id. A tip
# may have the name too (the Search button's says "Search"): a window as low as a tip is none.
window() {
  for _ in $(seq "${tries:-50}"); do
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)"
      if [[ ${HEIGHT:-0} -gt 30 ]]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}
# The number of visible windows of the program (the form, its dialogs and popups).
ours() { xdotool search --onlyvisible --pid "$velkPid" 2>/dev/null | wc -l; }
# Waits (up to five seconds) until that count compares so with $before: oursBecome -gt, -eq.
oursBecome() {
  for _ in $(seq 50); do
    test "$(ours)" "$1" "$before" && return 0
    sleep 0.1
  done
  return 1
}

form=$(window Contacts) || fail "no window named Contacts"
eval "$(xdotool getwindowgeometry --shell "$form")"
[[ $WIDTH == 640 && $HEIGHT == 384 ]] || fail "the form's window is ${WIDTH}x$HEIGHT, not the form's 640x384"
# Points in the form's client area (xdotool places them through the window itself: its own
# idea of a framed window's position is off by the frame).
at() { xdotool mousemove --window "$form" "$1" "$2"; }
at 630 8
sleep 0.3

# The focus starts in the first control, the customer list: Down moves it at once.
xdotool key Down
sleep 0.3

# The Search button opens the Search dialog as a window of its own; Escape closes it.
before=$(ours)
at 145 356
xdotool click 1
search=$(window Search) || fail "the Search dialog is no window of its own"
[[ $search != "$form" ]] || fail "the Search dialog is the form's window"
# It is the form's dialog to the window manager: transient for the form, a dialog window.
transient=$(xprop -id "$search" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*' || true)
[[ -n $transient && $((transient)) == $((form)) ]] || fail "the Search dialog is not transient for the form ($(xprop -id "$search" WM_TRANSIENT_FOR))"
xprop -id "$search" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG || fail "the Search dialog is no dialog window"
xdotool key Escape
sleep 0.3
tries=1 window Search >/dev/null && fail "Escape left the Search dialog open"

# A window manager can minimise the modal dialog: as the form's dialog it goes down with the
# form, and the form brought back (as a task bar does) brings it back, ready for the keys.
if [[ $mode == wm ]]; then
  at 145 356
  xdotool click 1
  search=$(window Search) || fail "the Search button brought no Search dialog"
  xdotool windowminimize --sync "$search"
  before=0
  oursBecome -eq || fail "the minimised Search dialog left $(ours) windows of the program shown"
  xdotool windowactivate "$form" 2>/dev/null || true
  before=1
  oursBecome -gt || fail "bringing the form back left the Search dialog away"
  search=$(window Search) || fail "the restored Search dialog is not shown"
  xdotool windowactivate --sync "$search" 2>/dev/null || true
  xdotool key Escape
  sleep 0.3
  tries=1 window Search >/dev/null && fail "Escape left the restored Search dialog open"
  # The form is the active window again before the next clicks, however slow the build, and
  # the pointer leaves the Search button for a place with no tip (a tip is a window too).
  xdotool windowactivate --sync "$form" 2>/dev/null || true
  at 630 8
  sleep 0.5
fi

# The state combo's drop button: its list is a popup window of its own, below the field.
before=$(ours)
at 610 80
xdotool click 1
oursBecome -gt || fail "the dropped list is no window of its own ($(ours) windows, $before before)"
# Down and Enter choose the next state: the record is changed.
xdotool key Down
sleep 0.2
xdotool key Return
sleep 0.3

# Alt+F4 asks the form to close. The record was changed, so the form asks whether to save it,
# in a message box of its own.
# The box has the form's caption; it is the window of that name that is not the form (counting
# windows would count a dropped list still closing, or a tip).
at 630 8
box() { for id in $(xdotool search --onlyvisible --name '^Contacts$' 2>/dev/null); do [[ $id != "$form" ]] && return 0; done; return 1; }
boxBecomes() {
  for _ in $(seq 50); do
    if [[ $1 == shown ]] && box; then return 0; fi
    if [[ $1 == gone ]] && ! box; then return 0; fi
    sleep 0.1
  done
  return 1
}
question() {
  xdotool key alt+F4
  boxBecomes shown || fail "Alt+F4 brought no question about the changed record"
}
question
# Escape is Cancel: the form stays, and the keys go on to the state combo, which had the focus.
xdotool key Escape
boxBecomes gone || fail "Escape left the question open"
# The focus goes back when the form's window is active again, an event of the desktop's that
# a slow build (the sanitizers) handles a moment after the question's window has gone.
sleep 1
xdotool key End
sleep 0.3
# No (Right, Enter) drops the change and the form closes, and with it the run.
question
xdotool key Right
sleep 0.2
xdotool key Return
for _ in $(seq 100); do
  kill -0 "$velkPid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$velkPid" 2>/dev/null && fail "the form did not close"
status=0
wait "$velkPid" || status=$?
[[ $status == 0 ]] || fail "velk exited with $status: $(cat "$work/stderr.txt")"

grep -q '^event CustomerList KeyDown 40 ' "$work/transcript.txt" || fail "Down did not reach the customer list first"
grep -q '^event Form Unload' "$work/transcript.txt" || fail "the form was not asked to close"
[[ $(grep -c '^msgbox "Contacts" "Save the changes' "$work/transcript.txt") == 2 ]] || fail "not asked twice about the changed record"
grep -q '^event StateCombo KeyDown 35 ' "$work/transcript.txt" || fail "after Cancel the keys did not go back to the state combo"
echo "desktop test ($mode): passed"
