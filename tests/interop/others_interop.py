#!/usr/bin/python3
"""Interop checks of files that other programs wrote (tests/ostrad/others) and of what the
engine writes in code pages other than Windows-1252.

Usage: others_interop.py VELK CHECK. Each check exits 1 with a list of differences.
"""

import csv
import datetime
import io
import os
import subprocess
import sys
import tempfile

VELK = sys.argv[1] if len(sys.argv) > 1 else 'velk'
HERE = os.path.dirname(os.path.abspath(__file__))
OTHERS = os.path.join(HERE, '..', 'ostrad', 'others')

failures = []


def velk(*arguments, expect=0):
    run = subprocess.run([VELK, 'dbf', *arguments], capture_output=True)
    if run.returncode != expect:
        raise SystemExit('velk dbf %s exited %d: %s' % (' '.join(arguments), run.returncode, run.stderr.decode(errors='replace')))
    return run.stdout.decode('utf-8')


def velk_warnings(path):
    return subprocess.run([VELK, 'dbf', 'dump', path], capture_output=True).stderr.decode('utf-8', 'replace')


def dumped(path, *options):
    rows = list(csv.reader(io.StringIO(velk('dump', path, '--csv', *options), newline='')))
    return rows[0], rows[1:]


def other(name):
    return os.path.join(OTHERS, name)


def perl_order(data, index, tag, key_type):
    run = subprocess.run(['perl', os.path.join(HERE, 'xbase_index_peer.pl'), data, index, tag, key_type],
                         capture_output=True, check=True)
    return run.stdout.decode().split()


def other_index_files_read_like_perl_xbase():
    """The order `dump --index` (and `--tag` for the .cdx) lists is the one Perl XBase walks."""
    cases = [('ndx-char.dbf', 'ndx-char.ndx', '', 'C'), ('ndx-num.dbf', 'ndx-num.ndx', '', 'N'),
             ('ndx-date.dbf', 'ndx-date.ndx', '', 'N'), ('ntx-char.dbf', 'ntx-char.ntx', '', 'C'),
             ('people.dbf', 'people.mdx', 'NAME', 'C'), ('people.dbf', 'people.mdx', 'QTY', 'N'),
             ('types.dbf', 'types.CDX', 'TYPE_ID', 'N')]
    for data, index, tag, key_type in cases:
        if index.endswith('.CDX'):
            options = ['--tag', tag]
        else:
            options = ['--index', other(index)] + (['--tag', tag] if tag else [])
        header, rows = dumped(other(data), '--recno', *options)
        ours = [row[0] for row in rows]
        peer = perl_order(other(data), other(index), tag, key_type)
        if ours != peer:
            failures.append('%s %s: ours %s, Perl XBase %s' % (index, tag, ours[:12], peer[:12]))


def shown(value):
    if value is None:
        return ''
    if isinstance(value, bool):
        return 'T' if value else 'F'
    if isinstance(value, datetime.date):
        return value.strftime('%Y%m%d')
    if isinstance(value, bytes):
        return value.decode('latin-1')
    return value


def same(ours, peer):
    if isinstance(peer, (int, float)) and not isinstance(peer, bool):
        try:
            return abs(float(ours) - peer) < 1e-9
        except ValueError:
            return False
    return ours == shown(peer)


def other_files_read_like_dbfread():
    """Fields and values come out as dbfread shows them (given the code page where the header
    names none it knows)."""
    import dbfread
    cases = [('cp1252-case.dbf', None, []), ('end-0a.dbf', None, []), ('gbk.dbf', None, []), ('ndx-char.dbf', None, []),
             ('ndx-date.dbf', None, []), ('ndx-num.dbf', None, []), ('no-fields.dbf', None, []), ('people.dbf', None, []),
             ('record-padding.dbf', None, []), ('types.dbf', None, []), ('wide-character.dbf', None, []),
             ('zero-width.dbf', None, []), ('utf8-cpg.dbf', 'utf-8', []), ('unknown-driver.dbf', 'cp850', ['--codepage', '850'])]
    for name, encoding, options in cases:
        table = dbfread.DBF(other(name), encoding=encoding, char_decode_errors='strict')
        peer_rows = [list(record.values()) for record in table]
        header, rows = dumped(other(name), *options)
        if header != (table.field_names or ['']) and not (header == [] and not table.field_names):
            failures.append('%s: fields %s, dbfread %s' % (name, header, table.field_names))
            continue
        if len(rows) != len(peer_rows):
            failures.append('%s: %d records, dbfread %d' % (name, len(rows), len(peer_rows)))
            continue
        for number, (row, peer) in enumerate(zip(rows, peer_rows), 1):
            for field, ours, theirs in zip(table.field_names, row, peer):
                if not same(ours, theirs):
                    failures.append('%s: record %d %s: %r, dbfread %r' % (name, number, field, ours, theirs))


def gdal_code_pages_read_by_us():
    """GDAL names the code page in a .cpg beside the file (language driver 0) and leaves empty
    dates empty; the engine reads its files in that code page."""
    cases = [('CP850', [['José Müller', '19800314', '12'], ['Åsa', '', '7']]),
             ('UTF-8', [['José Müller', '19800314', '12'], ['Åsa', '', '7']]),
             ('CP1251', [['Жанна', '19800314', '12'], ['Ёж', '', '7']]),
             ('', [['José Müller', '19800314', '12'], ['Åsa', '', '7']])]  # no encoding: raw UTF-8, an empty .cpg
    with tempfile.TemporaryDirectory() as folder:
        for encoding, expected in cases:
            source = os.path.join(folder, 'in.csv')
            with open(source, 'w', encoding='utf-8', newline='') as stream:
                stream.write('NAME,BORN,QTY\r\n%s,1980/03/14,12\r\n%s,,7\r\n' % (expected[0][0], expected[1][0]))
            path = os.path.join(folder, 'gdal_%s.dbf' % (encoding.replace('-', '') or 'none'))
            subprocess.run(['ogr2ogr', '-f', 'ESRI Shapefile', '-oo', 'AUTODETECT_TYPE=YES', '-lco', 'ENCODING=' + encoding, path, source],
                           capture_output=True, check=True)
            velk('check', path)
            header, rows = dumped(path)
            if velk_warnings(path):
                failures.append('GDAL %s: warnings %s' % (encoding, velk_warnings(path)))
            if rows != expected:
                failures.append('GDAL %s: we read %r, expected %r' % (encoding, rows, expected))


def case_keys_read_by_perl_xbase():
    """An UPPER() tag over Windows-1252 text keeps ä with Ä: the keys Perl XBase reads from it
    are the text in the code page's upper case, in byte order."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'names.dbf')
        velk('create', path, '--field', 'NAME:C:10')
        names = ['müller', 'Zander', 'MÜLLER', 'muller', 'ÿvonne', 'Ärger', 'ärger']
        source = os.path.join(folder, 'names.csv')
        with open(source, 'w', encoding='utf-8', newline='') as stream:
            stream.write('NAME\r\n' + ''.join(name + '\r\n' for name in names))
        velk('import', path, source)
        velk('index', path, '--tag', 'UNAME', '--key', 'UPPER(NAME)')
        velk('check', path)
        expected = sorted(range(1, len(names) + 1), key=lambda n: (names[n - 1].upper().encode('cp1252').ljust(10), n))
        peer = perl_order(path, path[:-4] + '.cdx', 'UNAME', 'C')
        if peer != [str(n) for n in expected]:
            failures.append('UPPER tag: Perl XBase walks %s, the code page orders %s' % (peer, expected))


CHECKS = {f.__name__: f for f in (other_index_files_read_like_perl_xbase, other_files_read_like_dbfread,
                                  gdal_code_pages_read_by_us, case_keys_read_by_perl_xbase)}

if __name__ == '__main__':
    if len(sys.argv) != 3 or sys.argv[2] not in CHECKS:
        sys.exit('usage: others_interop.py VELK {%s}' % ','.join(CHECKS))
    CHECKS[sys.argv[2]]()
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)
