#!/usr/bin/python3
"""Times `velk dbf to-pg` of the 1,000,000-record people file (and of the tagged one, whose tags
become indexes) into a private server cluster, beside python3-dbf reading every record of the
same file, and prints the rates.

Usage: bench/ostrad/compare_to_pg.py BUILD_BIN_FOLDER   (e.g. build/default/bin)
The files are made by ostrad_file_bench in $VELK_BENCH_DIR (default /tmp/velk-bench). The
cluster is initdb'd into a temporary folder with the server's default durability settings,
listens on a Unix socket in that folder only, runs as the postgres user when this runs as root,
and is stopped by its pid at the end.
"""

import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time

bin_folder = sys.argv[1] if len(sys.argv) > 1 else 'build/default/bin'
folder = os.environ.get('VELK_BENCH_DIR', '/tmp/velk-bench')
server_bin = '/usr/lib/postgresql/15/bin'
DBF_READ = '''import dbf, sys
table = dbf.Table(sys.argv[1])
table.open(dbf.READ_ONLY)
for record in table:
    tuple(record)
'''


def as_cluster_user():
    if os.geteuid() == 0:
        user = pwd.getpwnam('postgres')
        os.setgroups([])
        os.setgid(user.pw_gid)
        os.setuid(user.pw_uid)


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


# Making the files (once) through the benchmark programs.
for program, making in (('ostrad_file_bench', 'DumpCsv'), ('ostrad_index_bench', 'SkipThroughTheWholeTag')):
    subprocess.run([os.path.join(bin_folder, program), '--benchmark_filter=' + making],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
cluster = tempfile.mkdtemp(prefix='velk-pg-bench-')
if os.geteuid() == 0:
    user = pwd.getpwnam('postgres')
    os.chown(cluster, user.pw_uid, user.pw_gid)
server = None
try:
    subprocess.run([server_bin + '/initdb', '-D', cluster + '/data', '-A', 'trust', '-U', 'velk', '-E', 'UTF8', '--locale=C'],
                   preexec_fn=as_cluster_user, stdout=subprocess.DEVNULL, check=True)
    log = open(os.path.join(cluster, 'server.log'), 'w')
    server = subprocess.Popen([server_bin + '/postgres', '-D', cluster + '/data', '-k', cluster, '-c', 'listen_addresses='],
                              preexec_fn=as_cluster_user, stdout=log, stderr=log)
    connection = 'host=%s user=velk dbname=postgres' % cluster
    while subprocess.run([server_bin + '/pg_isready', '-q', '-h', cluster]).returncode != 0:
        time.sleep(0.05)
    velk = os.path.join(bin_folder, 'velk')
    for name in ('people-1000000.dbf', 'tagged-1000000.dbf'):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            continue
        runs = [timed([velk, 'dbf', 'to-pg', path, '--connection', connection, '--table', 'bench', '--replace']) for _ in range(3)]
        print('velk dbf to-pg %s: %s s (three runs; %.0f records/s at the best)'
              % (name, ', '.join('%.2f' % run for run in runs), 1000000 / min(runs)))
    path = os.path.join(folder, 'people-1000000.dbf')
    reading = timed(['/usr/bin/python3', '-c', DBF_READ, path])
    print('python3-dbf reading every record of people-1000000.dbf: %.2f s (%.0f records/s)' % (reading, 1000000 / reading))
finally:
    if server:
        server.send_signal(signal.SIGINT)
        server.wait(60)
    shutil.rmtree(cluster, ignore_errors=True)
