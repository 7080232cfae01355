#!/usr/bin/python3
"""Interop check of the engine's compound index (.cdx) against Perl XBase (XBase::Index).

Usage: index_interop.py VELK. Builds a table of a few hundred records through velk, adds tags
(character and numeric keys, an expression key, a FOR condition, descending ones), appends more
records so the tags are also kept up by writes (node splits), and compares the order of record
numbers that Perl XBase reads from each tag with `velk dbf dump --tag`. A descending tag is
stored in ascending order (the flag only turns the walk round), so XBase, which ignores the
flag, must read it reversed. Exits 1 with the differences when the two disagree.
"""

import csv
import io
import os
import subprocess
import sys
import tempfile

VELK = sys.argv[1] if len(sys.argv) > 1 else 'velk'
HERE = os.path.dirname(os.path.abspath(__file__))

# tag, key, FOR condition, flags, key type for XBase
TAGS = [
    ('NAME', 'NAME', '', [], 'C'),
    ('BALANCE', 'BALANCE', '', [], 'N'),
    ('UNAME', 'UPPER(NAME)', '', [], 'C'),
    ('RICH', 'NAME', 'BALANCE > 100', [], 'C'),
    ('DNAME', 'NAME', '', ['--descending'], 'C'),
    ('DBAL', 'BALANCE', 'BALANCE < 0', ['--descending'], 'N'),
    ('ONE', 'NAME', '', ['--unique'], 'C'),
]


def velk(*arguments):
    run = subprocess.run([VELK, 'dbf', *arguments], capture_output=True)
    if run.returncode != 0:
        raise SystemExit('velk dbf %s exited %d: %s' % (' '.join(arguments), run.returncode, run.stderr.decode(errors='replace')))
    return run.stdout.decode('utf-8')


def rows(first, count):
    names = ['Smith', 'jones', 'Adams', 'Smithers', 'Zed', 'Ölund', 'baker', '', 'Andersson', 'Müller']
    out = io.StringIO()
    writer = csv.writer(out)
    writer.writerow(['NAME', 'BALANCE'])
    for i in range(first, first + count):
        x = (i * 2654435761 + 12345) % 4294967296
        name = names[x % 10] + ('' if x % 3 == 0 else ' %d' % (x % 97))
        writer.writerow([name, '%.2f' % ((x % 200001 - 100000) / 100.0)])
    return out.getvalue()


def ours(data, tag):
    dumped = velk('dump', data, '--tag', tag, '--csv', '--recno')
    return [int(row['RECNO']) for row in csv.DictReader(io.StringIO(dumped))]


def theirs(data, tag, kind):
    run = subprocess.run(['perl', os.path.join(HERE, 'xbase_index_peer.pl'), data, data[:-4] + '.cdx', tag, kind],
                         capture_output=True)
    if run.returncode != 0:
        raise SystemExit('XBase::Index failed on tag %s: %s' % (tag, run.stderr.decode(errors='replace')))
    return [int(line) for line in run.stdout.decode().split()]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, 'people.dbf')
        velk('create', data, '--field', 'NAME:C:24', '--field', 'BALANCE:N:12:2')
        for stage, (first, count) in enumerate([(1, 400), (401, 300)]):
            csv_path = os.path.join(folder, 'rows%d.csv' % stage)
            with open(csv_path, 'w', encoding='utf-8', newline='') as handle:
                handle.write(rows(first, count))
            velk('import', data, csv_path)
            if stage == 0:
                for tag, key, condition, flags, _ in TAGS:
                    velk('index', data, '--tag', tag, '--key', key, *(['--for', condition] if condition else []), *flags)
            for tag, key, condition, flags, kind in TAGS:
                mine = ours(data, tag)
                peer = theirs(data, tag, kind)
                if '--descending' in flags:
                    peer.reverse()
                if mine != peer:
                    first_difference = next((i for i, (a, b) in enumerate(zip(mine, peer)) if a != b), min(len(mine), len(peer)))
                    failures.append('after %s, tag %s: velk gives %d records, XBase %d; first difference at %d' %
                                    ('the build' if stage == 0 else 'appends', tag, len(mine), len(peer), first_difference))
                elif len(mine) < 20:
                    failures.append('tag %s holds only %d records: the check proves little' % (tag, len(mine)))
        checked = velk('check', data)
        if checked != 'ok\n':
            failures.append('velk dbf check: ' + checked)
    if failures:
        print('\n'.join(failures))
        return 1
    print('%d tags agree with XBase::Index after a build and after appends' % len(TAGS))
    return 0


if __name__ == '__main__':
    sys.exit(main())
