#!/bin/sh
# Fails when a source includes a layer above its own: the platform knows
# neither the engine nor the app, the engine not the app, common/ neither
# client nor servers, and the servers not the client.
# Usage: layers_test.sh SOURCE_DIR
cd "${1:?source dir}" || exit 2
status=0
forbid() {
    hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($2)/" "$1" \
        --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.mm')
    if [ -n "$hits" ]; then
        echo "$1 may not include $2:"
        echo "$hits"
        status=1
    fi
}
forbid client/platform 'client/engine|client/app'
forbid client/engine 'client/app'
forbid common 'client|server|tests'
forbid server 'client'
exit $status
