# fish completion for quoxel: the program itself answers (quoxel __complete WORD...).
function __quoxel_complete
    set -l words (commandline -opc) (commandline -ct)
    set -l answers ($words[1] __complete $words[2..-1] 2>/dev/null)
    switch "$answers[1]"
        case @files
            __fish_complete_path (commandline -ct)
        case @dirs
            __fish_complete_directories (commandline -ct)
        case @commands
            __fish_complete_command
        case '*'
            printf '%s\n' $answers
    end
end
complete -c quoxel -f -a '(__quoxel_complete)'
