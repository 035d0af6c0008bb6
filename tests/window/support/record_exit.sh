#!/bin/sh
# Runs the program as WebKitWebDriver starts it, keeping its process id and then its exit code
# beside $KELVO_EXIT_FILE: the driver reports neither, and may kill this wrapper alone.
"$KELVO_BINARY" "$@" &
child=$!
echo "$child" > "$KELVO_EXIT_FILE.pid"
wait "$child"
code=$?
echo "$code" > "$KELVO_EXIT_FILE"
exit "$code"
