#!/usr/bin/env bash
# Binary garbage, NUL bytes included, in every kind of answer: the label,
# n, m, both lists of counts, the yes/no answers, r, d, N, M and the closing
# line. Garbage left over after a value changes nothing; garbage in an
# integer answer ends the program with "Illegal character in numeric input"
# at that question; a character answer takes its first byte and no more.
source "$(dirname "$0")/common.sh"

# Every byte but those that end a value or a line (tab, line feed, blank,
# comma, slash) and the asterisk of a repeat count; NUL comes first.
for ((b = 0; b < 256; ++b)); do
    case $b in 9 | 10 | 32 | 42 | 44 | 47) continue ;; esac
    printf "\\$(printf '%03o' "$b")"
done >"$work/garbage"

# Two dialogues, one answer per line, that between them ask every kind of
# question: c a character, i an integer, l a list of integers, w the closing
# line.
road_answers=("Genesis 1" 3 "2 2 3" 1 2 10000 0 yes 20 3 no "")
road_kinds=(c i l i l i i c i i c w)
simple_answers=("Psalm 1" 3 "2 2 2" 0 Yes y 10 2 no "")
simple_kinds=(c i l i c c i i c w)

# write_input LINE HOW: the answers with line LINE changed, HOW being
#   after_blank  the answer, a blank, garbage
#   after_value  the answer with garbage straight behind it
#   before       garbage, then the answer
#   cut          nothing: the input ends before that line
write_input() {
    local line=$1 how=$2 i
    for ((i = 0; i < ${#answers[@]}; ++i)); do
        if [ "$i" -ne "$line" ]; then
            printf '%s\n' "${answers[i]}"
            continue
        fi
        case $how in
        after_blank) printf '%s ' "${answers[i]}"; cat "$work/garbage" ;;
        after_value) printf '%s' "${answers[i]}"; cat "$work/garbage" ;;
        before) cat "$work/garbage"; printf '%s' "${answers[i]}" ;;
        cut) return ;;
        esac
        printf '\n'
    done >"$work/in"
}

run() { timeout "$run_limit" "$binary" <"$work/in" >"$work/out" 2>"$work/err"; }

run_failure_report "Illegal character in numeric input" >"$work/illegal"
for dialogue in road simple; do
    declare -n answers=${dialogue}_answers kinds=${dialogue}_kinds
    write_input -1 none
    run
    base_status=$?
    [ "$base_status" -eq 0 ] || fail "$dialogue without garbage: status $base_status"
    mv "$work/out" "$work/base_out"
    mv "$work/err" "$work/base_err"
    for ((i = 0; i < ${#answers[@]}; ++i)); do
        kind=${kinds[i]}
        what="$dialogue answer $((i + 1)) ($kind)"

        write_input "$i" after_blank
        run
        expect_run "$what, garbage after a blank" "$?" 0 "$work/base_out" "$work/base_err"

        if [ "$kind" = i ] || [ "$kind" = l ]; then
            write_input "$i" cut
            run
            mv "$work/out" "$work/until_question"
            for how in after_value before; do
                write_input "$i" "$how"
                run
                expect_run "$what, garbage $how" "$?" 255 "$work/until_question" "$work/illegal"
            done
        else
            # Garbage before a yes/no answer would change the answer itself.
            hows=(after_value)
            [ "$kind" = w ] && hows+=(before)
            for how in "${hows[@]}"; do
                write_input "$i" "$how"
                run
                expect_run "$what, garbage $how" "$?" 0 "$work/base_out" "$work/base_err"
            done
        fi
    done
    unset -n answers kinds
done
finish
