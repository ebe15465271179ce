# Prints each declaration of a header that a host cannot reach because it
# lacks the export mark (KIT_EXPORT, TAVRIN_EXPORT): a class or struct
# defined at namespace scope (column 0 in this code; not a declaration
# ahead, not a template) and a free function that is not inline or a
# definition of a member.
#
#   awk -f tests/consumer/unexported.awk include/kit/ui/View.h ...
FNR == 1 { prev = "" }
{
  line = $0
  afterTemplate = (prev ~ /^template *<.*>$/)
  if (afterTemplate) {
    # the templated declaration itself needs no mark
  } else if (line ~ /^(class|struct) [A-Za-z_][A-Za-z0-9_]*/) {
    if (line !~ /_EXPORT/ && line !~ /^(class|struct) [A-Za-z_][A-Za-z0-9_]*;/) print FILENAME ":" FNR ": " line
  } else if (line ~ /^[A-Za-z_\[]/ && line ~ /\(/ && line !~ /_EXPORT/ &&
             line !~ /^(inline|constexpr|template|using|typedef|friend|static_assert|namespace|enum|return|extern "C")/ &&
             line !~ /^[^(]*=/ && line !~ /^[^(]*::[A-Za-z_~][A-Za-z0-9_]*\(/) {
    print FILENAME ":" FNR ": " line
  }
  if (line !~ /^[ \t]*$/ && line !~ /^[ \t]*\/\//) prev = line
}
