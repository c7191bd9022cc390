#compdef quoxel
# zsh completion for quoxel: the program itself answers (quoxel __complete WORD...).
local -a answers described
answers=("${(@f)$(${words[1]} __complete "${(@)words[2,CURRENT]}" 2>/dev/null)}")
case ${answers[1]} in
  @files) _files ;;
  @dirs) _files -/ ;;
  @commands) _command_names -e ;;
  *)
    local answer word description
    for answer in $answers; do
      [[ -z $answer ]] && continue
      word=${answer%%$'\t'*} description=
      [[ $answer == *$'\t'* ]] && description=${answer#*$'\t'}
      described+=("${word//:/\\:}:$description")
    done
    _describe -t quoxel 'quoxel' described
    ;;
esac
