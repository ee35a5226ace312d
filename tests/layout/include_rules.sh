#!/usr/bin/env bash
# The libraries' include arrows point down only: the target's rooms include nothing above them
# (core < run < pod), and the GUI-free libraries include no workbench or Qt header.
set -u
root=${1:?source root}
cd "$root"
status=0
forbid() {  # forbid FOLDER PATTERN WHY
  local hits
  hits=$(grep -rnE "^#include [<\"]($2)" "$1" --include='*.h' --include='*.cpp' || true)
  if [ -n "$hits" ]; then
    echo "$1 must not include $3:"; echo "$hits"; status=1
  fi
}
forbid target/core 'target/run/|target/pod/|image/|project/|dialoglib/|workbench/|tools/|Q' "run, pod or anything above the target"
forbid target/run 'target/pod/|image/|project/|dialoglib/|workbench/|tools/|Q' "the pod or anything above the target"
forbid target/pod 'image/|project/|dialoglib/|workbench/|tools/|Q' "anything above the target"
forbid image 'project/|workbench/|tools/|Q' "the project, workbench or tools"
forbid project 'workbench/|tools/|Q' "the workbench, tools or Qt"
[ $status -eq 0 ] && echo "include arrows point down"
exit $status
