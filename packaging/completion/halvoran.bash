# bash completion for halvoran, halvoran-headless, halvoran-im and hlpc.
# Options are read from the program's own --help, so they never drift from it.

# COMPREPLY gets the names in the current folder (or the one typed) that end
# in one of the given extensions (any case), and the folders, to go on into.
_halvoran_files() {
    local cur=$1 ext name
    shift
    local -a names=()
    local IFS=$'\n'
    for ext in "$@"; do
        names+=($(compgen -f -X "!*.${ext}" -- "$cur") $(compgen -f -X "!*.${ext^^}" -- "$cur"))
    done
    names+=($(compgen -d -- "$cur"))
    COMPREPLY+=("${names[@]}")
}

# The options that the program's --help names (only its usage lines for
# that command when one is given), and --help itself as the first word.
_halvoran_options() {
    local cur=$1 program=$2 command=${3-} words
    words=$("$program" --help 2>/dev/null | { if [[ -n $command ]]; then grep -E -- "^(usage:)? *[^ ]+ $command "; else cat; fi; } |
        grep -oE -- '(^|[][ |])--?[a-z][a-z-]*' | sed 's/^[][ |]*//' | sort -u)
    ((COMP_CWORD == 1)) && words+=$'\n--help'
    local IFS=$'\n'
    COMPREPLY+=($(compgen -W "$words" -- "$cur"))
}

_halvoran() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} program=${COMP_WORDS[0]}
    local i after_options=0
    COMPREPLY=()
    compopt -o filenames 2>/dev/null
    # halvoran-headless takes the program's names after --.
    for ((i = 1; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -- ]] && after_options=1
    done
    if ((!after_options)); then
        case $prev in
            --config) _halvoran_files "$cur" cfg; return ;;
            --record | --each) _halvoran_files "$cur" scr; return ;;
            --aspect) COMPREPLY=($(compgen -W "4:3 square" -- "$cur")); return ;;
            --shot) _halvoran_files "$cur" png; return ;;
            --keys) _halvoran_files "$cur" keys; return ;;
            --dir) COMPREPLY=($(compgen -d -- "$cur")); return ;;
            --text | --log | --counts) COMPREPLY=($(compgen -f -- "$cur")); return ;;
            --camera | --out | --files | --type | --heap-limit | --fail-alloc | --fail-write) return ;;
        esac
        if [[ $cur == -* ]]; then
            _halvoran_options "$cur" "$program"
            return
        fi
    fi
    _halvoran_files "$cur" im scr
}

_halvoran_im() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    compopt -o filenames 2>/dev/null
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "import export info --help" -- "$cur"))
        return
    fi
    case ${COMP_WORDS[1]} in
        import)
            if [[ $prev == -o ]]; then
                COMPREPLY=($(compgen -d -- "$cur"))
            elif [[ $cur == -* ]]; then
                _halvoran_options "$cur" "${COMP_WORDS[0]}" import
            else
                _halvoran_files "$cur" png pgm ppm jpg jpeg tif tiff bmp gif im
            fi
            ;;
        export)
            if [[ $prev == -o ]]; then COMPREPLY=($(compgen -d -- "$cur"))
            elif [[ $prev == --as ]]; then COMPREPLY=($(compgen -W "png pgm jpg tif bmp" -- "$cur"))
            elif [[ $cur == -* ]]; then _halvoran_options "$cur" "${COMP_WORDS[0]}" export
            elif ((COMP_CWORD == 2)); then _halvoran_files "$cur" im
            elif ((COMP_CWORD == 3)); then _halvoran_files "$cur" png pgm jpg jpeg tif tiff bmp
            fi
            ;;
        info) ((COMP_CWORD == 2)) && _halvoran_files "$cur" im ;;
    esac
}

_halvoran_hlpc() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    compopt -o filenames 2>/dev/null
    if [[ $prev == -o ]]; then _halvoran_files "$cur" hlp
    elif [[ $cur == -* ]]; then _halvoran_options "$cur" "${COMP_WORDS[0]}"
    else _halvoran_files "$cur" txt
    fi
}

complete -F _halvoran halvoran halvoran-headless
complete -F _halvoran_im halvoran-im
complete -F _halvoran_hlpc hlpc
