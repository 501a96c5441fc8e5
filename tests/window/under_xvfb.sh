#!/bin/sh
# Runs a command under a virtual X server of its own (a free display number, 1280 x 1024 in 24-bit
# colour): the window tests' launcher.
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
