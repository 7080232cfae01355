#!/usr/bin/perl
# The Perl XBase side of the interop tests.
#   xbase_peer.pl read FILE          prints each record: the deletion flag, then every value as
#                                    hex bytes, or - when XBase gives no value; tab-separated
#   xbase_peer.pl write FILE KIND    writes the fixture rows as KIND 3 (dBASE III + .dbt),
#                                    4 (dBASE IV + .dbt) or fox (FoxPro + .fpt)
use strict;
use warnings;
use XBase;

my ($command, $file, $kind) = @ARGV;
if ($command eq 'read') {
    my $table = XBase->new($file) or die XBase->errstr;
    for my $number (0 .. $table->last_record) {
        my @values = $table->get_record($number);
        die $table->errstr unless @values;
        print join("\t", map { defined $_ ? unpack('H*', $_) : '-' } @values), "\n";
    }
    $table->close;
} elsif ($command eq 'write') {
    my %options = (
        name => $file,
        field_names => [qw(NAME BORN BALANCE RATE ACTIVE NOTES)],
        field_types => [qw(C D N F L M)],
        field_lengths => [20, 8, 12, 8, 1, 10],
        field_decimals => [0, 0, 2, 3, 0, 0],
    );
    if ($kind eq 'fox') {
        ($options{memofile} = $file) =~ s/\.dbf$/.fpt/;
    } else {
        $options{version} = $kind;
    }
    my $table = XBase->create(%options) or die XBase->errstr;
    # Text in Windows-1252 bytes.
    $table->set_record(0, "Jos\xe9 M\xfcller", '19700102', -12.5, 3.142, 1, "two\r\nlines, \"quoted\"") or die $table->errstr;
    $table->set_record(1, '', undef, undef, undef, undef, '') or die $table->errstr;
    $table->set_record(2, "\xc5sa \x80uro", '20001231', 1234567.89, -0.5, 0, 'x' x 2000) or die $table->errstr;
    $table->close;
} else {
    die "usage: xbase_peer.pl read FILE | write FILE KIND\n";
}
