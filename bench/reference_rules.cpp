#include "reference_rules.h"

namespace {

// Each rule is one global substitution, leftmost first and never overlapping, exactly as a
// replace-all works; the empty line is finished first so that the rules need no guard.
constexpr const char* kSedScript =
    "s/\\r//g\n"
    "s/\\x00.*//\n"
    "/^$/{\n"
    "  s/^/\\r/\n"
    "  b\n"
    "}\n"
    "s/  / /g\n"
    "s/  / /g\n"
    "s/# /;/g\n"
    "s/#/;/g\n"
    "s/;\\//\\//g\n"
    "s/$/\\r\\n\\r/\n";

// A piece of input that holds a byte 26 is the last; it still makes a line when something stands
// before the 26 or when it is the first line of all (the conversion always writes one line).
constexpr const char* kPerlProgram = R"perl(
binmode STDIN;
binmode STDOUT;
$/ = "\n";
my $lines = 0;
while (<STDIN>) {
    my $last = s/\x1a.*//s;
    last if $last && $_ eq "" && $lines;
    $lines++;
    chomp;
    tr/\r//d;
    s/\0.*//s;
    s/  / /g;
    s/  / /g;
    s/# /;/g;
    s/#/;/g;
    s/;\//\//g;
    print $_ eq "" ? "\r\n" : "$_\r\n\r\n";
    last if $last;
}
print "\r\n" unless $lines;
)perl";

} // namespace

std::vector<std::string> SedCommand() { return {"sed", "-e", kSedScript}; }

std::vector<std::string> PerlCommand() { return {"perl", "-e", kPerlProgram}; }
