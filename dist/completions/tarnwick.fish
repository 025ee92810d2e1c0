# fish completion for tarnwick
#
# Commands, options, and the site and category ids of the catalogue the program itself uses
# (asked from `tarnwick sites --json`, so TARNWICK_SITES catalogues complete their own ids).

function __tarnwick_command_is --description 'Whether the command word is one of the arguments'
    set -l tokens (commandline -opc)
    test (count $tokens) -ge 2; and contains -- $tokens[2] $argv
end

function __tarnwick_needs_command
    test (count (commandline -opc)) -eq 1
end

function __tarnwick_ids --argument-names kind
    set -l program (commandline -opc)[1]
    string match -q '~/*' -- $program; and set program $HOME/(string sub -s 3 -- $program)
    set -l lines ($program sites --json 2>/dev/null); or return
    set -l json (string join '' -- $lines)
    if test "$kind" = category
        set json (string replace -r '^.*?"categories":\[' '' -- $json)
        set json (string replace -r '\],"sites":.*$' '' -- $json)
    else
        set json (string replace -r '^.*?"sites":\[' '' -- $json)
    end
    string match -r -a -g '\{"id":"([^"]*)"' -- $json
end

# The ids, each after the items of a comma-separated list already typed.
function __tarnwick_list --argument-names kind
    set -l token (string replace -r '^--[a-z-]+=' '' -- (commandline -ct))
    set -l head (string match -r '^.*,' -- $token)
    for id in (__tarnwick_ids $kind)
        echo "$head$id"
    end
end

complete -c tarnwick -f

complete -c tarnwick -n __tarnwick_needs_command -a scan -d 'Check one or more handles'
complete -c tarnwick -n __tarnwick_needs_command -a sites -d 'List the sites the scan can query'
complete -c tarnwick -n __tarnwick_needs_command -a help -d 'Show the help'
complete -c tarnwick -n __tarnwick_needs_command -a version -d 'Show the version'
complete -c tarnwick -n __tarnwick_needs_command -s h -l help -d 'Show the help'
complete -c tarnwick -n __tarnwick_needs_command -s v -l version -d 'Show the version'
complete -c tarnwick -n '__tarnwick_command_is help -h --help; and test (count (commandline -opc)) -eq 2' -a 'scan sites'

set -l scan '__tarnwick_command_is scan'
complete -c tarnwick -n $scan -s j -l json -d 'One JSON object per line'
complete -c tarnwick -n $scan -s q -l quiet -d 'No progress on stderr'
complete -c tarnwick -n $scan -l all -d 'Print every site, including "not found"'
complete -c tarnwick -n $scan -l core -d 'Only the core sites'
complete -c tarnwick -n $scan -l site -x -a '(__tarnwick_list site)' -d 'Only these sites'
complete -c tarnwick -n $scan -l category -x -a '(__tarnwick_list category)' -d 'Only these categories'
complete -c tarnwick -n $scan -l timeout -x -d 'Per-request timeout in seconds, 1 to 120'
complete -c tarnwick -n $scan -l concurrency -x -d 'Parallel requests per handle, 1 to 32'
complete -c tarnwick -n $scan -s o -l out -r -F -d 'Also write a .csv, .json or .html report'
complete -c tarnwick -n $scan -l no-manual -d 'Leave out the by-hand rows of a full scan'
complete -c tarnwick -n $scan -l input -r -F -d 'Also scan the handles in a file (- for stdin)'
complete -c tarnwick -n $scan -l proxy -x -a 'socks5h://127.0.0.1:9050' -d 'Send every request through this proxy'
complete -c tarnwick -n $scan -l no-proxy -d 'Ignore the proxy environment variables'
complete -c tarnwick -n $scan -s h -l help -d 'Show the help of scan'

# With --check, the sites command checks each rule and takes options much like a scan's.
function __tarnwick_checking
    contains -- --check (commandline -opc)
end

set -l sites '__tarnwick_command_is sites'
set -l listing '__tarnwick_command_is sites; and not __tarnwick_checking'
set -l check '__tarnwick_command_is sites; and __tarnwick_checking'
complete -c tarnwick -n $listing -l check -d 'Check the rule of each site with a known profile and a made-up handle'
complete -c tarnwick -n $listing -l json -d 'One JSON record'
complete -c tarnwick -n $check -s j -l json -d 'One JSON object per line'
complete -c tarnwick -n $check -s q -l quiet -d 'No progress on stderr'
complete -c tarnwick -n $sites -l core -d 'Only the core sites'
complete -c tarnwick -n $check -l site -x -a '(__tarnwick_list site)' -d 'Only these sites'
complete -c tarnwick -n $sites -l category -x -a '(__tarnwick_list category)' -d 'Only these categories'
complete -c tarnwick -n $check -l timeout -x -d 'Per-request timeout in seconds, 1 to 120'
complete -c tarnwick -n $check -l concurrency -x -d 'Parallel requests, 1 to 32'
complete -c tarnwick -n $check -l proxy -x -a 'socks5h://127.0.0.1:9050' -d 'Send every request through this proxy'
complete -c tarnwick -n $check -l no-proxy -d 'Ignore the proxy environment variables'
complete -c tarnwick -n $sites -s h -l help -d 'Show the help of sites'
