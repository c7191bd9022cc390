# bash completion for quoxel: the program itself answers (quoxel __complete WORD...).
_quoxel() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local IFS=$'\n'
  local answers=($("${COMP_WORDS[0]}" __complete "${COMP_WORDS[@]:1:COMP_CWORD}" 2>/dev/null))
  case ${answers[0]-} in
    @files) compopt -o filenames; COMPREPLY=($(compgen -f -- "$cur")) ;;
    @dirs) compopt -o filenames; COMPREPLY=($(compgen -d -- "$cur")) ;;
    @commands)
      # Programs in PATH, or paths once a slash is typed.
      if [[ $cur == */* ]]; then
        compopt -o filenames; COMPREPLY=($(compgen -f -- "$cur"))
      else
        COMPREPLY=($(compgen -c -- "$cur"))
      fi
      ;;
    *)
      # Candidates come as "WORD<tab>DESCRIPTION"; bash shows words only. Paths among them are
      # quoted as file names, other words (an action's name with a space) as one word each.
      COMPREPLY=("${answers[@]%%$'\t'*}")
      if [[ $cur == /* ]]; then
        compopt -o filenames
      elif [[ $cur != [\"\']* ]]; then
        local i
        for i in "${!COMPREPLY[@]}"; do printf -v 'COMPREPLY[i]' '%q' "${COMPREPLY[i]}"; done
      fi
      ;;
  esac
}
complete -F _quoxel quoxel
