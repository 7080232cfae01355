#!/usr/bin/perl
# The Perl XBase side of the index interop test.
#   xbase_index_peer.pl FILE.dbf FILE.cdx TAG TYPE   prints the record numbers of TAG in the order
#                                                    XBase::Index walks it, one a line (TYPE: C or N,
#                                                    the key type, which XBase cannot tell from an
#                                                    expression)
use strict;
use warnings;
use XBase;
use XBase::Index;

my ($data, $index, $tag, $type) = @ARGV;
my $table = XBase->new($data) or die XBase->errstr;
my $tags = XBase::Index->new($index, dbf => $table, tag => $tag, type => $type) or die XBase::Index->errstr;
$tags->prepare_select;
while (my ($key, $record) = $tags->fetch) {
    print "$record\n";
}
$table->close;
