#!/usr/bin/env bash
# Plays a short match under the real xboard, headless on a private Xvfb display: the
# engine as White in every game against Debian's fairymax, or against a second copy of
# itself at a faster level, with the games saved as PGN and xboard's log of everything
# said to and by the engines kept. It builds nothing. It fails when the engine forfeits
# a game (an illegal move, a time loss, a false claim, a line xboard reads as a
# resignation), crashes, writes an error or ends early, or when the match does not
# finish; otherwise it prints a one-line summary, and under a control of moves per
# session also the search depth of the last five moves of every period and the least
# time left on the engine's clock (and on its copy's) right after a period's last move.
#
# Usage: scripts/xboard-match.sh ENGINE ENGINE_DIR [options]
#   ENGINE        the built engine
#   ENGINE_DIR    the folder the engine runs in, the one that holds open.txt
# Options:
#   --games N       games to play (default 4)
#   --tc MIN[:SEC]  base time of each side (default 0:10)
#   --inc SEC       increment per move (default 0.1)
#   --mps N         moves per session instead of an increment (as in "--mps 40 --tc 1")
#   --self ODDS     the opponent is the engine itself, with its time divided by ODDS
#   --out DIR       keep games.pgn, xboard.log, xboard.out and engine.stderr here
#                   (default: a fresh temporary folder, named at the end)
#   --timeout SEC   watchdog over the whole run (default: 150 a game plus 60)
# Exit status: 0 passed, 1 failed, 77 skipped (xboard, Xvfb or fairymax is not installed
# and CI is not "true"; in CI a missing tool is a failure).
#
# The engine counts its own stopwatch, capped by xboard's "time", and stops its search
# short of that clock's end; on the last move of a period it leaves a reserve on the
# clock for what xboard counts beyond the stopwatch. Against itself both sides answer
# from their books in no time, and xboard reads such an answer only after animating the
# move before it, charging the animation (about 80 ms a move) to the side that answered:
# a match against itself runs with animation off, so that the clocks count what the
# engines spend.
set -uo pipefail

SKIP=77
die() { echo "xboard match: FAILED: $*" >&2; exit 1; }
usage() { sed -n '11,23p' "$0" >&2; exit 2; }

[ $# -ge 2 ] || usage
engine=$1
engine_dir=$2
shift 2
games=4 tc=0:10 inc=0.1 mps="" self="" out="" watchdog=""
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case $1 in
    --games) games=$2 ;;
    --tc) tc=$2 ;;
    --inc) inc=$2 ;;
    --mps) mps=$2 inc="" ;;
    --self) self=$2 ;;
    --out) out=$2 ;;
    --timeout) watchdog=$2 ;;
    *) usage ;;
  esac
  shift 2
done
[[ $games =~ ^[1-9][0-9]*$ ]] || die "--games wants a positive number, not '$games'"
[ -z "$self" ] || [[ $self =~ ^[1-9][0-9]*$ ]] || die "--self wants a positive number, not '$self'"
[ -n "$watchdog" ] || watchdog=$((150 * games + 60))

# --- the tools ----------------------------------------------------------------------
find_tool() { command -v "$1" 2>/dev/null || { [ -x "/usr/games/$1" ] && echo "/usr/games/$1"; }; }
xboard=$(find_tool xboard)
xvfb=$(find_tool Xvfb)
fairymax=$(find_tool fairymax)
missing=()
[ -n "$xboard" ] || missing+=(xboard)
[ -n "$xvfb" ] || missing+=("Xvfb (package xvfb)")
[ -n "$fairymax" ] || [ -n "$self" ] || missing+=(fairymax)
for tool in setarch timeout; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = true ]; then
    die "not installed: ${missing[*]} (scripts/test.sh installs xboard, xvfb and fairymax as root)"
  fi
  echo "xboard match: skipped, not installed: ${missing[*]} (apt-get install xboard xvfb fairymax)"
  exit $SKIP
fi

[ -f "$engine" ] && [ -x "$engine" ] || die "no engine at '$engine'"
[ -d "$engine_dir" ] || die "no folder '$engine_dir' for the engine to run in"
engine=$(realpath "$engine")
engine_dir=$(realpath "$engine_dir")
# xboard splits its engine command at blanks, and the watcher below quotes the path.
[[ $engine != *[[:space:]\']* ]] || die "the engine's path must hold no blank or quote: '$engine'"

if [ -n "$out" ]; then
  mkdir -p "$out" || die "cannot make '$out'"
  out=$(realpath "$out")
else
  out=$(mktemp -d "${TMPDIR:-/tmp}/xboard-match.XXXXXX") || die "cannot make a temporary folder"
fi
[[ $out != *[[:space:]\']* ]] || die "the output folder's path must hold no blank or quote: '$out'"
pgn=$out/games.pgn
log=$out/xboard.log
xout=$out/xboard.out
engine_err=$out/engine.stderr
engine_status=$out/engine.status
opponent_err=$out/opponent.stderr
opponent_status=$out/opponent.status
rm -rf "$out/home" "$out/fairymax"
rm -f "$pgn" "$log" "$xout" "$engine_err" "$engine_status" "$opponent_err" "$opponent_status" \
  "$out/display" "$out/xvfb.log" "$out/engine" "$out/opponent"
mkdir -p "$out/home" "$out/fairymax"

# The engine runs under a watcher that keeps its standard error and its exit status.
# xboard interrupts its engines with SIGINT and may send SIGTERM after "quit"; the
# watcher survives both (a trapped signal is reset to its default in the child, and the
# engine ignores SIGINT itself), so it sees how the engine really ended.
cat >"$out/engine" <<EOF
#!/bin/sh
trap : INT TERM
'$engine' 2>>'$engine_err'
echo \$? >>'$engine_status'
EOF
chmod +x "$out/engine"

# The copy of the engine as Black answers every move by itself, having no force mode,
# so the "go" that xboard sends it after each move is dropped. SIGINT is ignored by the
# filter as by the engine.
cat >"$out/opponent" <<EOF
#!/bin/sh
trap '' INT
trap : TERM
sed -u '/^go\$/d' | '$engine' 2>>'$opponent_err'
echo \$? >>'$opponent_status'
EOF
chmod +x "$out/opponent"

# --- a private display ----------------------------------------------------------------
xvfb_pid=""
xboard_group=""
cleanup() {
  [ -n "$xboard_group" ] && kill -KILL -- "-$xboard_group" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# -displayfd makes the server pick a free display itself and write its number when ready;
# its built-in fonts are all xboard needs, so no X font package has to be installed.
"$xvfb" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -fp built-ins 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 100); do
  display=$(tr -dc 0-9 <"$out/display")
  [ -n "$display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$display" ] || die "Xvfb did not start: $(tr '\n' ' ' <"$out/xvfb.log")"

# --- the match ----------------------------------------------------------------------
if [ -n "$mps" ]; then clock=(-tc "$tc" -mps "$mps"); else clock=(-tc "$tc" -inc "$inc"); fi
if [ -n "$self" ]; then
  second=(-scp "$out/opponent" -sd "$engine_dir" -secondTimeOdds "$self" -animateMoving false)
  against="itself at 1/$self of the time"
else
  second=(-scp "setarch -R $fairymax" -sd "$out/fairymax")
  against=fairymax
fi
echo "xboard match: $games game(s), the engine as White against $against," \
  "${clock[*]}, results in $out"
# The private HOME keeps xboard from reading or writing the user's ~/.xboardrc. The
# first engine stays White with -sameColorGames equal to -matchGames. Without ping
# support the engine's answer to the last move of a game can come after the game has
# ended, so the pause between games lets it arrive before the next "new".
(
  cd "$out" || exit 1
  exec env HOME="$out/home" DISPLAY=":$display" timeout -k 10 "$watchdog" "$xboard" \
    -popupExitMessage false -saveSettingsOnExit false -soundProgram "" \
    -autoCallFlag true -testLegality true -testClaims true -ponderNextMove false \
    -fcp "$out/engine" -fd "$engine_dir" \
    "${second[@]}" \
    -matchGames "$games" -sameColorGames "$games" -matchPause 3000 \
    "${clock[@]}" \
    -saveGameFile "$pgn" -debugMode true -nameOfDebugFile "$log"
) </dev/null >"$xout" 2>&1 &
# timeout leads its own process group, so the group also holds the engines it started.
xboard_group=$!
wait "$xboard_group"
status=$?
kill -KILL -- "-$xboard_group" 2>/dev/null
xboard_group=""

# --- the verdict ----------------------------------------------------------------------
failures=()
fail() { failures+=("$*"); }

case $status in
  0) ;;
  124 | 137) fail "the watchdog stopped xboard after ${watchdog}s: the match did not finish" ;;
  *) fail "xboard ended with exit status $status" ;;
esac

# xboard's own messages (errors go to its standard error when popups are off) and its log.
for text in "Failed to start first chess program" "Error writing to first chess program" \
  "first chess program" "Illegal move"; do
  line=$(grep -h -m1 -i -F -- "$text" "$xout" 2>/dev/null)
  if [ -n "$line" ]; then
    fail "xboard says: $line"
    break
  fi
done
[ -f "$log" ] || fail "xboard wrote no log"
if [ -f "$log" ]; then
  grep -q -F "Error writing to first chess program" "$log" &&
    fail "xboard could not write to the engine (it had ended)"
  grep -q -E "first chess program .* exited" "$log" && fail "the engine exited during the match"
fi

# How every game ended according to xboard's log: "GameEnds(code, reason, source)"; the
# reason "(null)" marks the reset before a game.
game_ends=$(sed -n 's/^GameEnds([0-9]*, \(.*\), [0-9]*)$/\1/p' "$log" 2>/dev/null | grep -v -x '(null)')
while IFS= read -r reason; do
  case $reason in
    *[Ii]nvalid\ move* | *[Ii]llegal\ move*) fail "a game ended on an illegal move: $reason" ;;
    "Black wins on time"*) fail "the engine (White) lost on time" ;;
    "White wins on time"*) [ -z "$self" ] || fail "the engine's copy (Black) lost on time" ;;
    *"False win claim"* | *"False draw claim"* | *"False "*claim*) fail "a false claim: $reason" ;;
    "White resigns"*) fail "xboard read a line of the engine as its resignation" ;;
    *exited* | *[Ee]rror*) fail "a game ended on an error: $reason" ;;
  esac
done <<<"$game_ends"

# Every game of the PGN: its result and the comment before the result, on one line.
results=$(awk '
  function flush() {
    if (!inGame) return
    comment = ""
    if (match(text, /\{[^}]*\}[ \t]*(1-0|0-1|1\/2-1\/2|\*)[ \t]*$/)) {
      comment = substr(text, RSTART + 1, RLENGTH)
      sub(/\}.*/, "", comment)
    }
    print result "\t" comment
  }
  /^\[Result "/ { flush(); inGame = 1; text = ""; result = $0
                  sub(/^\[Result "/, "", result); sub(/".*/, "", result); next }
  /^\[/ { next }
  { text = text " " $0 }
  END { flush() }' "$pgn" 2>/dev/null)
opponent=$(sed -n 's/^\[Black "\(.*\)"\]$/\1/p' "$pgn" 2>/dev/null | head -n1)
played=0 wins=0 draws=0 losses=0 list=""
while IFS=$'\t' read -r result comment; do
  [ -n "$result" ] || continue
  case $result in
    1-0) wins=$((wins + 1)) ;;
    0-1) losses=$((losses + 1)) ;;
    1/2-1/2) draws=$((draws + 1)) ;;
    *) fail "a game without a result: $result {$comment}"; continue ;;
  esac
  played=$((played + 1))
  list+="${list:+; }$result ${comment:-(no reason given)}"
  if [ "$result" = 1-0 ] && [ -n "$self" ]; then
    case $comment in
      *"on time"*) fail "game $played: the engine's copy lost on time" ;;
      *[Ii]nvalid\ move* | *[Ii]llegal\ move*) fail "game $played: the engine's copy played an illegal move: $comment" ;;
    esac
  fi
  if [ "$result" = 0-1 ]; then
    case $comment in
      *[Ii]nvalid\ move* | *[Ii]llegal\ move*) fail "game $played: the engine played an illegal move: $comment" ;;
      *"on time"*) fail "game $played: the engine lost on time" ;;
      *[Ff]alse*claim*) fail "game $played: the engine made a false claim: $comment" ;;
      *resign*) fail "game $played: xboard read a line of the engine as its resignation" ;;
    esac
  fi
done <<<"$results"
[ "$played" -eq "$games" ] || fail "the PGN holds $played finished games of the $games asked for"

if [ -s "$engine_err" ]; then
  fail "the engine wrote on its standard error: $(head -c 600 "$engine_err" | tr '\n' ' ')"
fi
if [ -s "$engine_status" ]; then
  engine_exit=$(tail -n1 "$engine_status")
  [ "$engine_exit" = 0 ] || fail "the engine ended with exit status $engine_exit"
fi
if [ -n "$self" ]; then
  if [ -s "$opponent_err" ]; then
    fail "the engine's copy wrote on its standard error: $(head -c 600 "$opponent_err" | tr '\n' ' ')"
  fi
  if [ -s "$opponent_status" ]; then
    opponent_exit=$(tail -n1 "$opponent_status")
    [ "$opponent_exit" = 0 ] || fail "the engine's copy ended with exit status $opponent_exit"
  fi
fi

# Under moves per session: the depth of each of the last five moves of every period, the
# deepest thinking line before the move ("b": none, a book move; "m": a mate seen).
# Also the least time left on each side's clock right after the last move of a period,
# with the game and the side's move count: xboard tells an engine its own clock ("time
# N", in centiseconds) before each move it sends to it and before "go". Without an
# increment that clock only grows when a new period begins, so a "time" above the one
# before it holds what was left plus the new period's base time (the copy's base
# divided by its odds, as xboard does). A game that ends on a period's last move sends
# no such "time" and counts for nothing.
if [ -n "$mps" ] && [ -f "$log" ]; then
  awk -v mps="$mps" -v self="$self" -v tc="$tc" -v q="'" '
    BEGIN {
      n = split(tc, part, ":")
      base["first"] = 1000 * (n > 1 ? 60 * part[1] + part[2] : 60 * part[1])
      base["second"] = int(base["first"] / (self == "" ? 1 : self))
      game = 0; pending = 0
    }
    function least(tag, who) {
      if (!(tag in low)) return who ": none"
      return who ": " low[tag] " ms (game " lowGame[tag] ", move " lowMove[tag] ")"
    }
    match($0, /^[0-9]+ [<>](first |second): /) {
      tag = substr($0, RSTART, RLENGTH); sub(/^[0-9]+ /, "", tag)
      dir = substr(tag, 1, 1); tag = substr(tag, 2); sub(/ *: $/, "", tag)
      line = substr($0, RLENGTH + 1)
      if (dir == ">") {
        if (line == "new") {
          moves[tag] = 0; depth[tag] = 0; mate[tag] = 0; delete clock[tag]
          # xboard may reset an engine more than once before a game: a game starts at
          # the first move after the last reset of the first engine.
          if (tag == "first") pending = 1
        } else if (line ~ /^time -?[0-9]+$/) {
          now = substr(line, 6) + 0
          if ((tag in clock) && now > clock[tag]) {
            left = 10 * now - base[tag]
            if (!(tag in low) || left < low[tag]) {
              low[tag] = left; lowGame[tag] = game; lowMove[tag] = moves[tag]
            }
          }
          clock[tag] = now
        }
        next
      }
      if (line ~ /^[0-9]+ -?[0-9]+\.[0-9][0-9] [0-9]+ -?[0-9]+ /) {
        split(line, w, " "); if (w[1] + 0 > depth[tag]) depth[tag] = w[1] + 0
      } else if (line ~ /^Varnek info: mate in /) {
        mate[tag] = 1
      } else if (line ~ /^move /) {
        if (pending) { game++; pending = 0 }
        k = ++moves[tag]
        if ((k - 1) % mps + 1 > mps - 5) {
          text = depth[tag] == 0 ? "b" : depth[tag]
          if (mate[tag]) text = text "m"
          list[tag] = list[tag] " " k ":" text
        }
        depth[tag] = 0; mate[tag] = 0
      }
    }
    END {
      print "xboard match: depth of the last five moves of each period, White:" list["first"]
      if (self != "") print "xboard match: the same for the copy as Black:" list["second"]
      text = "xboard match: " least("first", "least left on White" q "s clock after a period" q "s last move")
      if (self != "") text = text "; " least("second", "on the copy" q "s as Black")
      print text
    }' "$log"
fi

summary="$played of $games games, the engine as White against ${opponent:-$against}: +$wins =$draws -$losses${list:+ ($list)}"
if [ ${#failures[@]} -gt 0 ]; then
  # Each cause once, in the order found.
  printf '%s\n' "${failures[@]}" | awk '!seen[$0]++ { print "xboard match: FAILED: " $0 }' >&2
  echo "xboard match: $summary" >&2
  echo "xboard match: games in $pgn, xboard's log in $log, its messages in $xout" >&2
  exit 1
fi
echo "xboard match: passed, $summary"
