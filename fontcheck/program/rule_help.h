// What fontcheck tells of its rules: the list of them, the explanation of
// one, and the rules closest to a name that is none, all from the rules' units.
#pragma once

#include <cstddef>
#include <cstdio>

#include "fontcheck/engine/findings.h"

// One line a rule, in the order of the manual page: its name, its severity
// and its summary.
void print_rule_list(FILE *out);

// What the rule means, why it matters, an example of it and how to mend it.
void print_rule_explanation(FILE *out, Rule rule);

// The rules whose names come closest to name: those that hold it whole, else
// those the fewest edits of a character away, when that is few for its
// length. Fills at most room of closest; returns how many it filled.
size_t closest_rules(const char *name, size_t length, Rule *closest, size_t room);
