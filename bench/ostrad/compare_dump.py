#!/usr/bin/python3
"""Times `velk dbf dump --csv` of the 1,000,000-record people files (a memo in one record of 100
and in one of 5) beside python3-dbfread writing the same records as CSV and a plain C loop that
trims every field and reads every memo, in one run, and prints the ratios. Output goes to
/dev/null.

Usage: bench/ostrad/compare_dump.py BUILD_BIN_FOLDER   (e.g. build/default/bin)
The files are made by ostrad_file_bench in $VELK_BENCH_DIR (default /tmp/velk-bench).
"""

import os
import subprocess
import sys
import time

bin_folder = sys.argv[1] if len(sys.argv) > 1 else 'build/default/bin'
folder = os.environ.get('VELK_BENCH_DIR', '/tmp/velk-bench')
DBFREAD_CSV = '''import csv, dbfread, sys
out = csv.writer(sys.stdout)
table = dbfread.DBF(sys.argv[1], char_decode_errors='strict')
out.writerow(table.field_names)
for record in table:
    out.writerow(record.values())
'''


def timed(command):
    with open(os.devnull, 'wb') as null:
        start = time.perf_counter()
        subprocess.run(command, stdout=null, stderr=null, check=True)
        return time.perf_counter() - start


def best(command, runs=3):
    return min(timed(command) for _ in range(runs))


# Making the files (once) through the benchmark program.
subprocess.run([os.path.join(bin_folder, "ostrad_file_bench"), "--benchmark_filter=DumpCsv"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
for name in ('people-1000000.dbf', 'people-memo5-1000000.dbf'):
    path = os.path.join(folder, name)
    ours = best([os.path.join(bin_folder, 'velk'), 'dbf', 'dump', '--csv', path])
    c_loop = best([os.path.join(bin_folder, 'ostrad_dump_baseline'), path])
    dbfread = timed(['/usr/bin/python3', '-c', DBFREAD_CSV, path])
    print('dump --csv of %s (best of 3; dbfread one run)' % path)
    print('  velk dbf dump --csv:   %.3f s' % ours)
    print('  python3-dbfread, csv:  %.2f s  (velk %.1fx faster)' % (dbfread, dbfread / ours))
    print('  plain C loop:          %.3f s (velk %.2fx the C loop)' % (c_loop, ours / c_loop))
