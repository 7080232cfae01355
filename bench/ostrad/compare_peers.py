#!/usr/bin/python3
"""Times a full read of the same 1,000,000-record file by the engine, python3-dbfread,
Perl XBase and a plain C loop, in one run, and prints the ratios.

Usage: bench/ostrad/compare_peers.py BUILD_BIN_FOLDER   (e.g. build/default/bin)
The file is made by ostrad_file_bench in $VELK_BENCH_DIR (default /tmp/velk-bench).
"""

import json
import os
import subprocess
import sys
import time

bin_folder = sys.argv[1] if len(sys.argv) > 1 else 'build/default/bin'
folder = os.environ.get('VELK_BENCH_DIR', '/tmp/velk-bench')
path = os.path.join(folder, 'people-1000000.dbf')


def ours():
    run = subprocess.run([os.path.join(bin_folder, 'ostrad_file_bench'), '--benchmark_filter=FullScanEveryFieldAsText',
                          '--benchmark_format=json'], capture_output=True, check=True)
    result = json.loads(run.stdout)['benchmarks'][0]
    return result['real_time'] / 1000.0, result['peak_rss_MB']


def dbfread_scan():
    start = time.perf_counter()
    subprocess.run(['/usr/bin/python3', '-c', 'import dbfread, sys\nfor record in dbfread.DBF(sys.argv[1]): pass', path], check=True)
    return time.perf_counter() - start


def xbase_scan():
    script = 'use XBase; my $t = XBase->new(shift) or die XBase->errstr; for my $i (0 .. $t->last_record) { my @r = $t->get_record($i); }'
    start = time.perf_counter()
    subprocess.run(['perl', '-e', script, path], check=True)
    return time.perf_counter() - start


def c_loop():
    run = subprocess.run([os.path.join(bin_folder, 'ostrad_scan_baseline'), path], capture_output=True, check=True, text=True)
    return float(run.stdout.rsplit(';', 1)[1].split()[0])


ours_seconds, ours_memory = ours()  # first, so that it makes the file if needed
dbfread_seconds = dbfread_scan()
xbase_seconds = xbase_scan()
c_seconds = c_loop()
print('full scan of %s' % path)
print('  engine, every field as text: %.3f s (peak RSS %.1f MB)' % (ours_seconds, ours_memory))
print('  python3-dbfread:             %.2f s  (engine %.0fx faster)' % (dbfread_seconds, dbfread_seconds / ours_seconds))
print('  Perl XBase:                  %.2f s  (engine %.0fx faster)' % (xbase_seconds, xbase_seconds / ours_seconds))
print('  plain C loop, one field:     %.4f s (engine %.1fx slower)' % (c_seconds, ours_seconds / c_seconds))
