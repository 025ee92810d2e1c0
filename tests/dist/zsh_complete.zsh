#!/bin/zsh -f
# Prints, one a line, the completions zsh offers for a command line, by typing the line and a
# Tab into an interactive zsh on a pseudo-terminal, with compadd wrapped to print its matches.
#   zsh_complete.zsh <folder with _tarnwick> <line>
zmodload zsh/zpty || exit 2
setup=$(mktemp) || exit 2
trap 'rm -f $setup' EXIT
cat > $setup <<SETUP
PROMPT=
fpath=(${(q)1} \$fpath)
autoload -Uz compinit; compinit -u -d ${(q)HOME}/.zcompdump-test
bindkey '^I' complete-word
zstyle ':completion:*' insert-tab false
__mark() { print -r -- '<<MARK>>' }
compprefuncs=(__mark)
comppostfuncs=(__mark exit)
compadd() {
  if [[ \${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then builtin compadd "\$@"; return; fi
  local -a __hits
  local -A apre hpre
  builtin compadd -A __hits "\$@"
  zparseopts -E P:=apre p:=hpre
  local hit
  for hit in \$__hits; do print -r -- "<<HIT>>\$IPREFIX\${apre[-P]}\${hpre[-p]}\$hit"; done
}
print -r -- '<<READY>>'
SETUP
zpty shell zsh -f -i
zpty -w shell "source ${(q)setup}"
local line
integer marks=0 reads=0
while zpty -r shell line && (( ++reads < 200 )); do [[ $line == *'<<READY>>'* ]] && break; done
zpty -w -n shell "$2"$'\t'
reads=0
while zpty -r shell line && (( ++reads < 2000 )); do
  [[ $line == *'<<HIT>>'* ]] && print -r -- ${${line#*<<HIT>>}%%$'\r'*}
  [[ $line == *'<<MARK>>'* ]] && (( ++marks == 2 )) && break
done
zpty -d shell
