#!/usr/bin/perl
# Makes the export directory of a PE image that lld 14 linked what GNU ld
# writes for the other Windows builds, in place: ordinals from a base of 1,
# without the empty slot 0 that lld's base of 0 leaves (every name keeps its
# ordinal), and the build's time stamp, where lld writes 0. Nothing else in
# the image refers to these fields; the import libraries import by name.
#   pe-exports-normalise.pl IMAGE SECONDS
use strict;
use warnings;

my ($image, $seconds) = @ARGV;
die "usage: pe-exports-normalise.pl IMAGE SECONDS\n" unless defined $seconds;
open(my $file, '+<:raw', $image) or die "pe-exports-normalise: cannot open $image: $!\n";
my $data = do { local $/; <$file> };

my $pe = unpack('V', substr($data, 0x3c, 4));
die "pe-exports-normalise: $image is not a PE image\n" unless substr($data, $pe, 4) eq "PE\0\0";
my ($sections, $optional_size) = unpack('x2 v x12 v', substr($data, $pe + 4, 20));
my $optional = $pe + 24;
my $magic = unpack('v', substr($data, $optional, 2));
my $directories = $optional + ($magic == 0x20b ? 112 : 96);
my ($export_rva) = unpack('V', substr($data, $directories, 4));
exit 0 unless $export_rva;
my $section_table = $optional + $optional_size;

# The file offset of an address in the image.
sub offset {
    my ($rva) = @_;
    for my $i (0 .. $sections - 1) {
        my ($virtual_size, $address, $raw_size, $raw) = unpack('V V V V', substr($data, $section_table + 40 * $i + 8, 16));
        my $size = $virtual_size > $raw_size ? $virtual_size : $raw_size;
        return $rva - $address + $raw if $rva >= $address && $rva < $address + $size;
    }
    die "pe-exports-normalise: address $rva lies in no section of $image\n";
}

my $directory = offset($export_rva);
my ($base, $functions, $names, $addresses, undef, $ordinals) = unpack('x16 V V V V V V', substr($data, $directory, 40));
substr($data, $directory + 4, 4) = pack('V', $seconds);
if ($base == 0 && $functions > 0 && unpack('V', substr($data, offset($addresses), 4)) == 0) {
    substr($data, $directory + 16, 4) = pack('V', 1);
    substr($data, $directory + 20, 4) = pack('V', $functions - 1);
    substr($data, $directory + 28, 4) = pack('V', $addresses + 4);
    my $table = offset($ordinals);
    for my $i (0 .. $names - 1) {
        my $index = unpack('v', substr($data, $table + 2 * $i, 2));
        die "pe-exports-normalise: a name of $image has the empty slot 0\n" if $index == 0;
        substr($data, $table + 2 * $i, 2) = pack('v', $index - 1);
    }
}
seek($file, 0, 0) or die;
print $file $data or die;
close($file) or die "pe-exports-normalise: cannot write $image: $!\n";
