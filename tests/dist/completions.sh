#!/usr/bin/env bash
# The installed shell completions: bash, fish and zsh are each asked for the completions of
# the same command lines, with the installed program on PATH and the small catalogue beside
# this file, so the site and category ids come from the program.
#   completions.sh <prefix>
set -uo pipefail
source "$(dirname "$0")/common.sh"
private_home
prefix=$1
export PATH="$prefix/bin:$PATH"
bash_file="$prefix/share/bash-completion/completions/tarnwick"
zsh_file="$prefix/share/zsh/site-functions/_tarnwick"
fish_file="$prefix/share/fish/vendor_completions.d/tarnwick.fish"
for file in "$bash_file" "$zsh_file" "$fish_file"; do
    [ -f "$file" ] || fail "not installed: $file"
done

# A folder with one report file and one other file, for --out.
work=$(mktemp -d "$HOME/work.XXXX")
touch "$work/report.csv" "$work/notes.txt"
cd "$work" || exit 1

# Cases: the words of the command line separated by "|", the last one being completed, and
# the expected completions, sorted and separated by blanks ("-": none).
cases=$(cat <<'CASES'
tarnwick|                         help report scan sites version
tarnwick|-                        --help --version -h -v
tarnwick|s                        scan sites
tarnwick|help|                    report scan sites
tarnwick|scan|--c                 --category --concurrency --core
tarnwick|scan|ravelin|-           --all --category --concurrency --core --help --input --json --no-manual --no-proxy --out --proxy --quiet --region --site --timeout -h -j -o -q
tarnwick|scan|--category|         developer social
tarnwick|scan|--category|SO       social
tarnwick|scan|--site|git          GitHub GitLab
tarnwick|scan|--site|github,ma    github,Mastodon
tarnwick|scan|--site=gitl         --site=GitLab
tarnwick|scan|--timeout|          -
tarnwick|scan|--out|re            report.csv
tarnwick|scan|-o|no               notes.txt
tarnwick|scan|--input|no          notes.txt
tarnwick|scan|ravelin|            -
tarnwick|scan|--|--c              -
tarnwick|sites|--                 --category --check --core --help --json --region
tarnwick|sites|--category|d       developer
tarnwick|sites|--check|-          --category --concurrency --core --help --json --no-proxy --proxy --quiet --region --site --timeout -h -j -q
tarnwick|sites|--core|--check|--s  --site
tarnwick|sites|--check|--site|git  GitHub GitLab
tarnwick|sites|--site|git         -
CASES
)

# Each shell is given the line and prints its completions one a line.
complete_bash() {
    # A fresh bash with only the completion file loaded; "--site=x" is split at "=" as
    # readline splits it.
    local -a words=("$@")
    if [[ ${words[-1]} == --*=* ]]; then
        local last=${words[-1]}
        unset 'words[-1]'
        words+=("${last%%=*}" "=" "${last#*=}")
    fi
    bash --norc --noprofile -c '
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _tarnwick
        printf "%s\n" "${COMPREPLY[@]}"' bash "$bash_file" "${words[@]}"
}
complete_fish() {
    # The words have no blanks or quotes; an empty last word leaves the line ending in a blank.
    local line="$*"
    LINE=$line fish --no-config -c "source '$fish_file'; complete -C \"\$LINE\"" | cut -f1
}
complete_zsh() {
    zsh -f "$here/zsh_complete.zsh" "${zsh_file%/*}" "$*"
}

for shell in bash fish zsh; do
    while IFS= read -r line; do
        words=$(sed 's/ \{2,\}.*//' <<<"$line")
        expected=$(sed 's/^[^ ]* *//' <<<"$line")
        [ "$expected" = "-" ] && expected=""
        IFS='|' read -r -a argv <<<"$words"
        [ "${words: -1}" = "|" ] && argv+=("")
        actual=$("complete_$shell" "${argv[@]}" | sort -u | tr '\n' ' ' | sed 's/ $//')
        # After "--option=" the shells differ in whether they show the "--option=" part again
        # (bash never does, fish not for a match that differs in case): compare the values.
        if [[ ${argv[-1]} == --*=* ]]; then
            actual=${actual#--*=}
            expected=${expected#--*=}
        fi
        [ "$actual" = "$expected" ] || fail "$shell: '$words' gives '$actual', expected '$expected'"
    done <<<"$cases"
done

# The program typed as a quoted path (not on PATH) still gives the ids.
PATH=${PATH#"$prefix/bin:"}
actual=$(complete_bash "\"$prefix/bin/tarnwick\"" scan --site g | sort | tr '\n' ' ')
[ "$actual" = "GitHub GitLab " ] || fail "bash with a quoted program path gives '$actual'"
export PATH="$prefix/bin:$PATH"

finish
