// The rules of every family, found by their Rule: an index made when the
// program is compiled, which also proves that each rule has one unit and an
// example.
#include <cstring>
#include <iterator>

#include "fontcheck/rules/bdf_fault_rules.h"
#include "fontcheck/rules/bdf_lint_rules.h"
#include "fontcheck/rules/bdf_reader_warning_rules.h"
#include "fontcheck/rules/bdf_stop_rules.h"
#include "fontcheck/rules/file_rules.h"
#include "fontcheck/rules/pcf_lint_rules.h"
#include "fontcheck/rules/pcf_other_reader_rules.h"
#include "fontcheck/rules/pcf_reader_warning_rules.h"
#include "fontcheck/rules/pcf_stop_rules.h"
#include "fontcheck/rules/rule_unit.h"

constexpr const RuleFamily *rule_families[] = {
    &file_rules,     &bdf_stop_rules,           &bdf_reader_warning_rules,
    &pcf_stop_rules, &pcf_reader_warning_rules, &bdf_fault_rules,
    &bdf_lint_rules, &pcf_lint_rules,           &pcf_other_reader_rules,
};
const size_t rule_family_count = std::size(rule_families);

namespace {

struct RuleIndex {
    const RuleUnit *units[RULE_COUNT];
    const RuleFamily *families[RULE_COUNT];
    bool sound; // every rule has exactly one unit, with an example, a reason and a fix
};

// Every pointer starts null, so a null slot means that no unit has claimed the rule yet. A faulty
// unit is left out and clears sound for good.
constexpr RuleIndex make_index() {
    RuleIndex index{};
    index.sound = true;
    for (const RuleFamily *family : rule_families) {
        for (size_t i = 0; i < family->count; ++i) {
            const RuleUnit &unit = family->units[i];
            bool known = unit.rule >= 0 && unit.rule < RULE_COUNT;
            bool told = (unit.why != nullptr || family->why != nullptr) &&
                        (unit.fix != nullptr || family->fix != nullptr);
            // The range test must stay first, because the slot may be read only for a known rule.
            // A second unit for the same rule finds the slot taken: the first one stays and sound
            // turns false.
            if (!known || index.units[unit.rule] != nullptr || unit.examples[0].file == nullptr ||
                !told) {
                index.sound = false;
                continue;
            }
            index.units[unit.rule] = &unit;
            index.families[unit.rule] = family;
        }
    }
    // Catches a rule that no family lists: its slot is still null.
    for (const RuleUnit *unit : index.units)
        index.sound = index.sound && unit != nullptr;
    return index;
}

constexpr RuleIndex rule_index = make_index();
// The lookups below dereference their slots without a test and rely on this check.
static_assert(rule_index.sound,
              "each rule has one unit, and the unit an example, a reason and a fix");

// Sends a value outside 0..RULE_COUNT - 1 to RULE_OUT_OF_MEMORY, so that the lookups index inside
// the arrays whatever they are given.
Rule known_rule(Rule rule) {
    return rule >= 0 && rule < RULE_COUNT ? rule : RULE_OUT_OF_MEMORY;
}

} // namespace

const RuleInfo &rule_info(Rule rule) {
    return rule_index.units[known_rule(rule)]->info;
}

const RuleUnit &rule_unit(Rule rule) {
    return *rule_index.units[known_rule(rule)];
}

const RuleFamily &rule_family(Rule rule) {
    return *rule_index.families[known_rule(rule)];
}

// The unit and its family are asked separately for why and fix, so a unit may bring its own why
// and still take the family's fix. make_index has made sure that one of the two is there, so the
// result is not null.
const char *rule_why(Rule rule) {
    const char *own = rule_unit(rule).why;
    return own != nullptr ? own : rule_family(rule).why;
}

const char *rule_fix(Rule rule) {
    const char *own = rule_unit(rule).fix;
    return own != nullptr ? own : rule_family(rule).fix;
}

// A linear search for the exact name, case included. Without a match *rule keeps its old value.
bool rule_from_name(const char *name, Rule *rule) {
    for (const RuleUnit *unit : rule_index.units) {
        if (std::strcmp(unit->info.name, name) == 0) {
            *rule = unit->rule;
            return true;
        }
    }
    return false;
}
