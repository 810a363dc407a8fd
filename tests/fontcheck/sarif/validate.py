"""Checks a SARIF log of fontcheck: valid against the SARIF 2.1.0 schema that
the validator's package ships (with Debian's python3-jsonschema), and holding
what fontcheck's JSON lines of the same run hold: a result for each line of a
rule, with its rule, level, message, file, line and notes.

Usage: validate.py LOG JSON_LINES SCHEMA
"""
import json
import sys
import urllib.parse

import jsonschema


def fail(message):
    print("validate.py: " + message)
    sys.exit(1)


def schema_errors(log, schema_path):
    with open(schema_path, encoding="utf-8-sig") as file:
        schema = json.load(file)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema, format_checker=validator_class.FORMAT_CHECKER)
    return list(validator.iter_errors(log))


def location_of(location):
    physical = location["physicalLocation"]
    uri = physical["artifactLocation"]["uri"]
    path = urllib.parse.unquote_to_bytes(uri).decode("latin-1")
    return path, physical.get("region", {}).get("startLine")


def main():
    log_path, json_path, schema_path = sys.argv[1:4]
    with open(log_path, encoding="ascii") as file:
        log = json.load(file)
    errors = schema_errors(log, schema_path)
    for error in errors:
        print(list(error.absolute_path), error.message[:300])
    if errors:
        fail("%d schema errors" % len(errors))

    with open(json_path, encoding="ascii") as file:
        lines = [json.loads(line) for line in file]
    findings = [line for line in lines if line["rule"] is not None and line["file"] is not None]
    run = log["runs"][0]
    rules = run["tool"]["driver"]["rules"]
    results = run["results"]
    if len(results) != len(findings):
        fail("%d results for %d findings" % (len(results), len(findings)))
    for result, finding in zip(results, findings):
        where = "result for %r" % finding
        if rules[result["ruleIndex"]]["id"] != result["ruleId"]:
            fail(where + ": ruleIndex names another rule")
        if result["ruleId"] != finding["rule"] or result["level"] != finding["severity"]:
            fail(where + ": rule or level differs")
        if result["message"]["text"] != finding["message"]:
            fail(where + ": message differs")
        if location_of(result["locations"][0]) != (finding["file"], finding["line"]):
            fail(where + ": location differs: %r" % (location_of(result["locations"][0]),))
        notes = [(location_of(related)[1], related["message"]["text"])
                 for related in result.get("relatedLocations", [])]
        if notes != [(note["line"], note["message"]) for note in finding["notes"]]:
            fail(where + ": notes differ")
        if "count" in finding and result["properties"]["count"] != finding["count"]:
            fail(where + ": count differs")
    seen = set(rule["id"] for rule in rules)
    if len(seen) != len(rules) or not all(rule["help"]["text"] for rule in rules):
        fail("a rule twice, or without its fix")
    print("validate.py: %d results of %d rules valid" % (len(results), len(rules)))


main()
