#!/usr/bin/env python3
"""Validates every JSON file of a content folder against the schema files the game writes
(freezeframe schema --json-schema DIR): one line "file: pointer: message" per violation,
exit status 1 when there is one."""
import glob
import json
import os
import sys

from jsonschema import Draft202012Validator

sch, content = sys.argv[1], sys.argv[2]
kinds = {'scenes': 'scene', 'templates': 'template'}
bad = 0
validators = {}  # by schema file: checking a schema against the draft costs more than using it
for path in sorted(glob.glob(content + '/**/*.json', recursive=True)):
    rel = os.path.relpath(path, content)
    top = rel.split(os.sep)[0]
    if rel.startswith(os.path.join('animations', 'poses') + os.sep):
        name = 'poses.schema.json'
    elif rel in ('build.json', 'physics.json', 'look.json'):
        name = rel[:-len('.json')] + '.schema.json'
    elif top in kinds:
        name = kinds[top] + '.schema.json'
    else:
        name = top + '.schema.json'
    schema_file = os.path.join(sch, name)
    if not os.path.exists(schema_file):
        print(f'{rel}: no schema {name}')
        bad += 1
        continue
    v = validators.get(name)
    if v is None:
        with open(schema_file) as f:
            schema = json.load(f)
        Draft202012Validator.check_schema(schema)  # the schema itself is sound draft 2020-12
        v = validators[name] = Draft202012Validator(schema)
    with open(path) as f:
        doc = json.load(f)
    # A file that names its schema names the right one: <repo>/build/schema/<kind>.schema.json.
    link = doc.get('$schema') if isinstance(doc, dict) else None
    if link is not None:
        target = os.path.normpath(os.path.join(os.path.dirname(rel), link))
        if target != os.path.join('..', 'build', 'schema', name):
            print(f'{rel}: /$schema: expected the path of build/schema/{name} from this file, got {link}')
            bad += 1
    for e in sorted(v.iter_errors(doc), key=lambda e: list(e.path)):
        ptr = ''.join('/' + str(p) for p in e.path)
        print(f'{rel}: {ptr}: {e.message[:300]}')
        bad += 1
sys.exit(1 if bad else 0)
