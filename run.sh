#!/usr/bin/env bash
# Installs what is missing, builds the kit and starts VexmoraEditor.
source "$(dirname "$0")/scripts_common.sh"
install_missing_packages
build_all
if [ -x build/bin/VexmoraEditor ]; then
  exec build/bin/VexmoraEditor "$@"
else
  echo "Built:"; ls build/bin build/lib 2>/dev/null
fi
