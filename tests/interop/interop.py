#!/usr/bin/python3
"""Interop checks of the engine's data files against independent dBASE tools.

Usage: interop.py VELK CHECK, where CHECK is one of the functions named in CHECKS. Each check
works in a fresh temporary folder and exits 1 with a list of differences when the two sides
disagree. The Python peers (python3-dbf, python3-dbfread) are the Debian packages, which belong
to /usr/bin/python3; GDAL is gdal-bin's ogr2ogr.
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

# name, type, width, decimals
ALL_FIELDS = [('NAME', 'C', 20, 0), ('BORN', 'D', 8, 0), ('BALANCE', 'N', 12, 2), ('RATE', 'F', 8, 3),
              ('ACTIVE', 'L', 1, 0), ('NOTES', 'M', 10, 0), ('PIC', 'B', 10, 0), ('OBJ', 'G', 10, 0)]

# The rows, as `velk dbf dump --csv` shows them. The row marked deleted is packed away before
# the peers read the file.
ROWS = [
    {'NAME': 'José Müller', 'BORN': '19700102', 'BALANCE': '-12.50', 'RATE': '3.142', 'ACTIVE': 'T',
     'NOTES': 'two\r\nlines, "quoted"', 'PIC': 'bin\x01', 'OBJ': 'obj'},
    {'NAME': '', 'BORN': '', 'BALANCE': '', 'RATE': '', 'ACTIVE': '', 'NOTES': '', 'PIC': '', 'OBJ': ''},
    {'NAME': 'gone', 'BORN': '19990101', 'BALANCE': '1.00', 'RATE': '1.000', 'ACTIVE': 'T', 'NOTES': 'deleted memo',
     'PIC': '', 'OBJ': '', 'DELETED': '*'},
    {'NAME': 'Åsa €uro', 'BORN': '20001231', 'BALANCE': '1234567.89', 'RATE': '-0.500', 'ACTIVE': 'F',
     'NOTES': 'x' * 2000, 'PIC': '', 'OBJ': 'é'},
]
KEPT_ROWS = [row for row in ROWS if row.get('DELETED') != '*']

failures = []


def fail(message):
    failures.append(message)


def velk(*arguments, expect=0):
    run = subprocess.run([VELK, 'dbf', *arguments], capture_output=True)
    if run.returncode != expect:
        raise SystemExit('velk dbf %s exited %d: %s' % (' '.join(arguments), run.returncode, run.stderr.decode(errors='replace')))
    return run.stdout.decode('utf-8')


def make_ours(folder, flavour, fields):
    """Creates FLAVOUR.dbf with `fields` through velk, imports ROWS, packs; returns the path."""
    path = os.path.join(folder, flavour + '.dbf')
    arguments = ['create', path, '--format', flavour]
    for name, kind, width, decimals in fields:
        arguments += ['--field', '%s:%s:%d:%d' % (name, kind, width, decimals)]
    velk(*arguments)
    names = [field[0] for field in fields]
    buffer = io.StringIO()
    writer = csv.writer(buffer, lineterminator='\r\n')
    writer.writerow(names + ['DELETED'])
    for row in ROWS:
        writer.writerow([row[name] for name in names] + [row.get('DELETED', '')])
    csv_path = os.path.join(folder, flavour + '.csv')
    with open(csv_path, 'w', encoding='utf-8', newline='') as stream:
        stream.write(buffer.getvalue())
    velk('import', path, csv_path)
    velk('pack', path)
    velk('check', path)
    return path


def shown(kind, decimals, value):
    """A peer's typed value in the form the dump shows it."""
    if value is None:
        return ''
    if kind == 'D':
        if isinstance(value, (datetime.date,)):
            return value.strftime('%Y%m%d')
        return str(value).strip()
    if kind in 'NF':
        if isinstance(value, str):
            value = value.strip()
            if value == '':
                return ''
            value = float(value)
        return '%.*f' % (decimals, value)
    if kind == 'L':
        if isinstance(value, str):
            return {'1': 'T', '0': 'F'}.get(value, value)
        return 'T' if value else 'F'
    if isinstance(value, bytes):
        value = value.decode('cp1252')
    return value.rstrip(' ') if kind == 'C' else value


def compare(peer, fields, expected_rows, got_rows):
    if len(got_rows) != len(expected_rows):
        fail('%s: %d records, expected %d' % (peer, len(got_rows), len(expected_rows)))
        return
    for number, (expected, got) in enumerate(zip(expected_rows, got_rows), 1):
        for (name, kind, width, decimals), value in zip(fields, got):
            text = shown(kind, decimals, value)
            if text != expected[name]:
                fail('%s: record %d field %s: %r, expected %r' % (peer, number, name, text[:60], expected[name][:60]))


def ours_read_by_dbfread():
    import dbfread
    with tempfile.TemporaryDirectory() as folder:
        for flavour in ('dbase3', 'dbase4', 'foxpro'):
            path = make_ours(folder, flavour, ALL_FIELDS)
            rows = []
            for record in dbfread.DBF(path, encoding='cp1252', char_decode_errors='strict'):
                values = list(record.values())
                if flavour == 'dbase4':
                    # dbfread counts the 8-byte block header of dBASE IV memos as text.
                    values = [v[:-8] if isinstance(v, (str, bytes)) and len(v) >= 8 and v[-8:] in ('\0' * 8, b'\0' * 8) else v
                              for v in values]
                rows.append(values)
            compare('dbfread/' + flavour, ALL_FIELDS, KEPT_ROWS, rows)


def ours_read_by_python_dbf():
    import dbf
    # python3-dbf reads dBASE III and FoxPro tables, but not B or G fields, nor dBASE IV.
    cases = {'dbase3': [f for f in ALL_FIELDS if f[1] in 'CDNLM'],
             'foxpro': [f for f in ALL_FIELDS if f[1] in 'CDNFLM']}
    with tempfile.TemporaryDirectory() as folder:
        for flavour, fields in cases.items():
            path = make_ours(folder, flavour, fields)
            table = dbf.Table(path, codepage='cp1252')
            table.open(dbf.READ_ONLY)
            rows = [[record[i] for i in range(len(fields))] for record in table]
            table.close()
            compare('python3-dbf/' + flavour, fields, KEPT_ROWS, rows)


def ours_read_by_perl_xbase():
    with tempfile.TemporaryDirectory() as folder:
        for flavour in ('dbase3', 'dbase4', 'foxpro'):
            path = make_ours(folder, flavour, ALL_FIELDS)
            output = subprocess.run(['perl', os.path.join(HERE, 'xbase_peer.pl'), 'read', path], capture_output=True, check=True)
            rows = []
            for line in output.stdout.decode('ascii').splitlines():
                cells = line.split('\t')
                if cells[0] != '30':  # the deletion flag, '0' in hex
                    fail('Perl XBase/%s: a record reads as deleted' % flavour)
                rows.append([None if cell == '-' else bytes.fromhex(cell).decode('cp1252') for cell in cells[1:]])
            compare('Perl XBase/' + flavour, ALL_FIELDS, KEPT_ROWS, rows)


PEER_FIELDS = [f for f in ALL_FIELDS if f[1] in 'CDNFLM']
PEER_ROWS = [
    {'NAME': 'José Müller', 'BORN': '19700102', 'BALANCE': '-12.50', 'RATE': '3.142', 'ACTIVE': 'T', 'NOTES': 'two\r\nlines, "quoted"'},
    {'NAME': '', 'BORN': '', 'BALANCE': '', 'RATE': '', 'ACTIVE': '', 'NOTES': ''},
    {'NAME': 'Åsa €uro', 'BORN': '20001231', 'BALANCE': '1234567.89', 'RATE': '-0.500', 'ACTIVE': 'F', 'NOTES': 'x' * 2000},
]


def read_by_us(peer, path, fields, expected_rows):
    velk('check', path)
    rows = list(csv.reader(io.StringIO(velk('dump', path, '--csv'), newline='')))
    names = [field[0] for field in fields]
    if rows[0] != names:
        fail('%s: header row %r' % (peer, rows[0]))
        return
    # Compare numbers by value: each tool has its own way of writing them.
    got = []
    for row in rows[1:]:
        values = []
        for (name, kind, width, decimals), value in zip(fields, row):
            values.append(float(value) if kind in 'NF' and value != '' else value)
        got.append(values)
    compare(peer, fields, expected_rows, got)


def python_dbf_files_read_by_us():
    import dbf
    with tempfile.TemporaryDirectory() as folder:
        # vfp: the 0x30 family, with four-byte binary memo pointers and a longer header.
        for kind in ('db3', 'fp', 'vfp'):
            fields = [f for f in PEER_FIELDS if kind == 'fp' or f[1] != 'F']
            spec = '; '.join('%s %s' % (n, t) if t in 'DLM' else '%s %s(%d,%d)' % (n, t, w, d) if t in 'NF' else '%s %s(%d)' % (n, t, w)
                             for n, t, w, d in fields)
            path = os.path.join(folder, 'py_%s.dbf' % kind)
            table = dbf.Table(path, spec, dbf_type=kind, codepage='cp1252')
            table.open(dbf.READ_WRITE)
            for row in PEER_ROWS:
                values = []
                for name, t, w, d in fields:
                    text = row[name]
                    if t == 'D':
                        values.append(dbf.Date(int(text[:4]), int(text[4:6]), int(text[6:])) if text else None)
                    elif t in 'NF':
                        values.append(float(text) if text else None)
                    elif t == 'L':
                        values.append({'T': True, 'F': False}.get(text))
                    else:
                        values.append(text)
                table.append(tuple(values))
            table.close()
            read_by_us('python3-dbf/' + kind, path, fields, PEER_ROWS)


def perl_xbase_files_read_by_us():
    with tempfile.TemporaryDirectory() as folder:
        for kind in ('3', '4', 'fox'):
            path = os.path.join(folder, 'pl_%s.dbf' % kind)
            subprocess.run(['perl', os.path.join(HERE, 'xbase_peer.pl'), 'write', path, kind], check=True)
            read_by_us('Perl XBase/' + kind, path, PEER_FIELDS, PEER_ROWS)


def gdal_rows(path):
    """The records of a data file as GDAL reads it (its CSV driver writes UTF-8), as lists of text."""
    run = subprocess.run(['ogr2ogr', '-f', 'CSV', '/vsistdout/', path], capture_output=True, check=True)
    rows = list(csv.reader(io.StringIO(run.stdout.decode('utf-8'), newline='')))
    return rows[0], [[cell.replace('/', '') if len(cell) == 10 and cell[4:5] == '/' else cell for cell in row] for row in rows[1:]]


# GDAL reads and writes C, D, N, F and L fields (a memo field reads as its block number).
GDAL_FIELDS = [f for f in ALL_FIELDS if f[1] in 'CDNFL']


def ours_read_by_gdal():
    with tempfile.TemporaryDirectory() as folder:
        for flavour in ('dbase3', 'dbase4', 'foxpro'):
            path = make_ours(folder, flavour, ALL_FIELDS)
            names, rows = gdal_rows(path)
            wanted = [names.index(field[0]) for field in GDAL_FIELDS]
            compare('GDAL/' + flavour, GDAL_FIELDS, KEPT_ROWS, [[row[i] for i in wanted] for row in rows])


def gdal_files_read_by_us():
    # GDAL writes a boolean as N(1) and an F field as N; empty dates as 00000000 and empty
    # numbers as asterisks; the code page in a .cpg beside the file.
    fields = [('NAME', 'C', 20, 0), ('BORN', 'D', 8, 0), ('BALANCE', 'N', 12, 2), ('RATE', 'N', 8, 3)]
    types = '"String(20)","Date","Real(12.2)","Real(8.3)"'
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, 'rows.csv')
        with open(source, 'w', encoding='utf-8', newline='') as stream:
            writer = csv.writer(stream, lineterminator='\r\n')
            writer.writerow([f[0] for f in fields])
            for row in PEER_ROWS:
                writer.writerow([row[f[0]][:4] + '/' + row[f[0]][4:6] + '/' + row[f[0]][6:] if f[1] == 'D' and row[f[0]] else row[f[0]] for f in fields])
        with open(os.path.join(folder, 'rows.csvt'), 'w') as stream:
            stream.write(types + '\n')
        path = os.path.join(folder, 'gdal.dbf')
        subprocess.run(['ogr2ogr', '-f', 'ESRI Shapefile', '-lco', 'ENCODING=CP1252', path, source], capture_output=True, check=True)
        read_by_us('GDAL', path, fields, PEER_ROWS)
        # GDAL appending to a file of ours, and we to the result.
        ours = make_ours(folder, 'dbase3', [f for f in ALL_FIELDS if f[1] in 'CDNF'])
        subprocess.run(['ogr2ogr', '-append', '-f', 'ESRI Shapefile', ours, path, '-nln', 'dbase3'], capture_output=True, check=True)
        ours_fields = [f for f in ALL_FIELDS if f[1] in 'CDNF']
        expected = [dict(row) for row in KEPT_ROWS] + [dict(row) for row in PEER_ROWS]
        read_by_us('GDAL appending to ours', ours, ours_fields, expected)


def killed_import_read_by_peers():
    """An import killed before it raised the count leaves records past it; the next writer of
    ours cuts them, and every peer then reads what we read."""
    fields = [f for f in ALL_FIELDS if f[1] in 'CDNFLM']
    with tempfile.TemporaryDirectory() as folder:
        path = make_ours(folder, 'dbase3', fields)
        with open(path, 'r+b') as stream:
            header = bytearray(stream.read(32))
            count = int.from_bytes(header[4:8], 'little')
            # What the kill leaves: the same file with the count it had before the rows.
            stream.seek(4)
            stream.write((1).to_bytes(4, 'little'))
        import dbfread
        if len(list(dbfread.DBF(path, encoding='cp1252'))) != count:
            fail('dbfread no longer reads records past the count: the check shows nothing')
        buffer = io.StringIO()
        writer = csv.writer(buffer, lineterminator='\r\n')
        writer.writerow([f[0] for f in fields])
        writer.writerow([PEER_ROWS[2][f[0]] for f in fields])
        extra = os.path.join(folder, 'extra.csv')
        with open(extra, 'w', encoding='utf-8', newline='') as stream:
            stream.write(buffer.getvalue())
        velk('import', path, extra)
        velk('check', path)
        expected = [KEPT_ROWS[0], PEER_ROWS[2]]
        compare('dbfread after the cut', fields, expected, [list(record.values()) for record in dbfread.DBF(path, encoding='cp1252')])
        names, rows = gdal_rows(path)
        wanted = [names.index(f[0]) for f in fields if f[1] != 'M']
        compare('GDAL after the cut', [f for f in fields if f[1] != 'M'], expected, [[row[i] for i in wanted] for row in rows])
        read_by_us('ours after the cut', path, fields, expected)


# LibreOffice, where it is installed (with its dBASE driver): it is no Debian package of the
# bootstrap, so without it the check is skipped (exit status 77).
SKIPPED = 77


def libreoffice_both_ways():
    import shutil
    soffice = shutil.which('soffice')
    if not soffice:
        print('LibreOffice is not installed: skipped')
        sys.exit(SKIPPED)
    fields = [f for f in ALL_FIELDS if f[1] in 'CDNFL']
    with tempfile.TemporaryDirectory() as folder:
        def convert(source, target, out):
            # A profile of its own, so that a LibreOffice the user runs is not disturbed.
            subprocess.run([soffice, '-env:UserInstallation=file://' + os.path.join(folder, 'profile'), '--headless',
                            '--infilter=dBase:ANSI', '--convert-to', target, '--outdir', out, source],
                           capture_output=True, check=True, timeout=240)
        path = make_ours(folder, 'dbase3', fields)
        convert(path, 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false', os.path.join(folder, 'csv'))
        with open(os.path.join(folder, 'csv', 'dbase3.csv'), encoding='utf-8', newline='') as stream:
            rows = list(csv.reader(stream))
        if [cell.split(',')[0] for cell in rows[0]] != [f[0] for f in fields]:
            fail('LibreOffice: header row %r' % rows[0])
        got = []
        for row in rows[1:]:
            values = []
            for (name, kind, width, decimals), cell in zip(fields, row):
                if kind == 'D' and cell:
                    month, day, year = cell.split('/')
                    cell = year + month + day
                elif kind == 'L' and cell:
                    cell = {'TRUE': 'T', 'FALSE': 'F'}[cell]
                values.append(cell)
            got.append(values)
        compare('LibreOffice reading ours', fields, KEPT_ROWS, got)
        # LibreOffice writing the sheet back as a data file: it stores an empty number as 0
        # and an empty logical as F.
        convert(path, 'dbf:dBase:ANSI', os.path.join(folder, 'written'))
        expected = []
        for row in KEPT_ROWS:
            row = dict(row)
            for name, kind, width, decimals in fields:
                if kind in 'NF' and row[name] == '':
                    row[name] = '%.*f' % (decimals, 0)
                elif kind == 'L' and row[name] == '':
                    row[name] = 'F'
            expected.append(row)
        read_by_us('LibreOffice writing', os.path.join(folder, 'written', 'dbase3.dbf'), fields, expected)


CHECKS = {f.__name__: f for f in (ours_read_by_dbfread, ours_read_by_python_dbf, ours_read_by_perl_xbase,
                                  python_dbf_files_read_by_us, perl_xbase_files_read_by_us, ours_read_by_gdal,
                                  gdal_files_read_by_us, killed_import_read_by_peers, libreoffice_both_ways)}

if __name__ == '__main__':
    if len(sys.argv) != 3 or sys.argv[2] not in CHECKS:
        sys.exit('usage: interop.py VELK {%s}' % ','.join(CHECKS))
    CHECKS[sys.argv[2]]()
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)
