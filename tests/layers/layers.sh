# Reads cmake/layers.txt (sourced by the layer scripts): sets
#   ranks   "folder:rank ..." for every library, the lowest rank 0
#   parts   "part:library ..." for the libraries' platform subfolders (serial/posix:serial)
# and defines layer_lines ROOT, which prints "rank<TAB>folders with parts<TAB>what they hold" a line.
layer_lines() {
  local root=$1
  sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$root/cmake/layers.txt" |
    awk -F'|' '{ folders = $1; what = $2
                 gsub(/^[[:space:]]+|[[:space:]]+$/, "", folders); gsub(/^[[:space:]]+|[[:space:]]+$/, "", what)
                 gsub(/[[:space:]]+/, " ", folders)
                 printf "%d\t%s\t%s\n", NR - 1, folders, what }'
}

read_layers() {
  local root=$1 rank folders what folder library part
  ranks="" parts=""
  while IFS=$'\t' read -r rank folders what; do
    for folder in $folders; do
      library=${folder%%(*}
      ranks+="$library:$rank "
      if [ "$folder" != "$library" ]; then
        folder=${folder#*(}
        folder=${folder%)}
        for part in ${folder//,/ }; do parts+="$library/$part:$library "; done
      fi
    done
  done < <(layer_lines "$root")
  ranks=${ranks% } parts=${parts% }
}
