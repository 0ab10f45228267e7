#!/bin/sh
# Runs the FTP listing fuzzer for N seconds (default 60), seeded with the listing test files.
# Usage: fuzz/run-ftp.sh [seconds]
exec sh "$(dirname "$0")/libfuzzer-run.sh" fuzz_ftp_listing ftp tests/data/ftp 65536 "${1:-60}"
