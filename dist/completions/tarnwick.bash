# bash completion for tarnwick                                    -*- shell-script -*-
#
# Commands, options, and the site and category ids of the catalogue the program itself uses
# (asked from `tarnwick sites --json`, so TARNWICK_SITES catalogues complete their own ids).

# The program as typed on the command line, without the quotes it was typed with.
_tarnwick_program() {
    local program=${COMP_WORDS[0]}
    program=${program//\\ / }
    program=${program//\"/}
    program=${program//\'/}
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
    printf '%s\n' "$program"
}

# The ids of one kind ("site" or "category"), one a line.
_tarnwick_ids() {
    local json
    json=$("$(_tarnwick_program)" sites --json 2>/dev/null) || return 0
    if [[ $1 == category ]]; then
        json=${json#*\"categories\":[}
        json=${json%%],\"sites\":*}
    else
        json=${json#*\"sites\":[}
    fi
    grep -o '{"id":"[^"]*"' <<<"$json" | sed 's/^{"id":"//; s/"$//'
}

# Completes the last item of a comma-separated list of ids, ignoring case as the program does.
_tarnwick_complete_ids() {
    local kind=$1 word=$2 head="" piece id
    if [[ $word == *,* ]]; then
        head=${word%,*},
    fi
    piece=${word##*,}
    while IFS= read -r id; do
        [[ ${id,,} == "${piece,,}"* ]] && COMPREPLY+=("$head$id")
    done < <(_tarnwick_ids "$kind")
}

_tarnwick() {
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]} prev="" lead="" i
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}

    # "--site=gi" arrives as "--site" "=" "gi" where "=" breaks words, whole where it does not.
    if [[ $cur == = ]]; then
        cur=""
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        lead=$prev=
        cur=${cur#*=}
    fi

    if ((COMP_CWORD == 1)); then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--help --version -h -v' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W 'scan sites help version' -- "$cur")
        fi
        return
    fi

    local command=${COMP_WORDS[1]} flags values
    case $command in
        help | -h | --help)
            ((COMP_CWORD == 2)) && mapfile -t COMPREPLY < <(compgen -W 'scan sites' -- "$cur")
            return
            ;;
        scan)
            flags='--json --quiet --all --core --no-manual --no-proxy --help -j -q -h'
            values='--site --category --timeout --concurrency --out -o --input --proxy'
            ;;
        sites)
            # The check takes options of its own, much as a scan's.
            if [[ " ${COMP_WORDS[*]:2:COMP_CWORD-2} " == *" --check "* ]]; then
                flags='--json --quiet --core --no-proxy --help -j -q -h'
                values='--site --category --timeout --concurrency --proxy'
            else
                flags='--check --json --core --help -h'
                values='--category'
            fi
            ;;
        *) return ;;
    esac

    # After "--" every word is a handle.
    for ((i = 2; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && return
    done

    if [[ " $values " == *" $prev "* ]]; then
        case $prev in
            --site) _tarnwick_complete_ids site "$cur" ;;
            --category) _tarnwick_complete_ids category "$cur" ;;
            --out | -o | --input)
                compopt -o filenames 2>/dev/null
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                ;;
        esac
        COMPREPLY=("${COMPREPLY[@]/#/$lead}")
        return
    fi

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$flags $values" -- "$cur")
    fi
}

complete -F _tarnwick tarnwick
