# Bash completion for velk: its commands, the dbf subcommands, each one's options, and file
# names where a command takes a file (form files for run, modules for register).

_velk_options()
{
    case "$1" in
        run) echo "--design --headless --script --screenshot --transcript --registry --screen --scale --strict --trust --timeout --handler-limit --memory-limit --help" ;;
        register) echo "--build --tests --help" ;;
        controls) echo "--registry --help" ;;
        icons) echo "--sheet --help" ;;
        trust) echo "add remove list --help" ;;
        "dbf create") echo "--field --format --replace --help" ;;
        "dbf import") echo "--truncate --wait --help" ;;
        "dbf info") echo "--codepage --help" ;;
        "dbf dump") echo "--csv --from --limit --deleted --recno --tag --index --codepage --connection --table --help" ;;
        "dbf to-pg") echo "--connection --table --replace --codepage --help" ;;
        "dbf eval") echo "--record --codepage --help" ;;
        "dbf index") echo "--tag --key --for --unique --descending --help" ;;
        "dbf seek") echo "--tag --index --codepage --help" ;;
        dbf\ *) echo "--help" ;;
        *) echo "--help" ;;
    esac
}

_velk()
{
    local current="${COMP_WORDS[COMP_CWORD]}"
    local previous="${COMP_WORDS[COMP_CWORD-1]}"
    local commands="help --version dbf run trust register unregister typelib controls icons"
    local subcommands="create import info dump pack check eval index reindex seek to-pg"
    COMPREPLY=()

    if [[ $COMP_CWORD -eq 1 ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$current"))
        return
    fi
    local command="${COMP_WORDS[1]}"
    if [[ $command == help ]]; then
        [[ $COMP_CWORD -eq 2 ]] && COMPREPLY=($(compgen -W "$commands" -- "$current"))
        [[ $COMP_CWORD -eq 3 && ${COMP_WORDS[2]} == dbf ]] && COMPREPLY=($(compgen -W "$subcommands" -- "$current"))
        return
    fi
    if [[ $command == dbf ]]; then
        if [[ $COMP_CWORD -eq 2 ]]; then
            COMPREPLY=($(compgen -W "$subcommands --help" -- "$current"))
            return
        fi
        command="dbf ${COMP_WORDS[2]}"
    fi

    # An option's value.
    case "$previous" in
        --format) COMPREPLY=($(compgen -W "dbase3 dbase4 foxpro" -- "$current")); return ;;
        --script) COMPREPLY=($(compgen -f -X '!*.lua' -- "$current") $(compgen -d -- "$current")); return ;;
        --screenshot|--sheet) COMPREPLY=($(compgen -f -X '!*.png' -- "$current") $(compgen -d -- "$current")); return ;;
        --transcript|--registry) COMPREPLY=($(compgen -f -- "$current")); return ;;
        --screen|--scale|--timeout|--handler-limit|--memory-limit|--field|--from|--limit|--record|--tag|--key|--for|--wait|--codepage)
            return ;;
    esac
    if [[ $current == -* ]]; then
        COMPREPLY=($(compgen -W "$(_velk_options "$command")" -- "$current"))
        return
    fi
    case "$command" in
        run) COMPREPLY=($(compgen -f -X '!*.json' -- "$current") $(compgen -d -- "$current")) ;;
        register|unregister|typelib|icons) COMPREPLY=($(compgen -f -X '!*.so' -- "$current") $(compgen -d -- "$current")) ;;
        trust) [[ $COMP_CWORD -eq 2 ]] && COMPREPLY=($(compgen -W "add remove list" -- "$current")) || COMPREPLY=($(compgen -d -- "$current")) ;;
        "dbf import") COMPREPLY=($(compgen -f -- "$current")) ;;
        dbf\ *) COMPREPLY=($(compgen -f -X '!*.[dD][bB][fF]' -- "$current") $(compgen -d -- "$current")) ;;
    esac
}

complete -o filenames -F _velk velk
