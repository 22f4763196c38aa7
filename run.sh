#!/usr/bin/env bash
# Installs what is missing, builds the kit and starts VexmoraEditor with the files named.
# File names are taken from the folder run.sh was started in.
files=()
for f in "$@"; do
  case "$f" in
    /*|"") files+=("$f") ;;
    *) files+=("$PWD/$f") ;;
  esac
done
source "$(dirname "$0")/scripts_common.sh"
install_missing_packages
install_format_hook
build_all
if [ -x build/bin/VexmoraEditor ]; then
  exec build/bin/VexmoraEditor "${files[@]}"
else
  echo "Built:"; ls build/bin build/lib 2>/dev/null
fi
