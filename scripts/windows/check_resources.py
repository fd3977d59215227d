"""Checks what a Sorvik.exe carries for Windows itself: its version and the
texts an admin reads in its Details (maker, product, names, copyright), its
icon and its manifest. Exits non-zero, naming what is
missing.   usage: check_resources.py PROGRAM VERSION COMMIT
(VERSION as scripts/version.sh gives it, 1.0.309; COMMIT its --commit)"""
import re
import sys

import pefile

path, version, commit = sys.argv[1], sys.argv[2], sys.argv[3]
major, minor, build = (int(part) for part in version.split('.'))
# As the resource names it: twelve hex digits, and what follows them.
short_commit = re.sub(r'^([0-9a-f]{12})[0-9a-f]*', r'\1', commit)
pe = pefile.PE(path)
problems = []

fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, 'VS_FIXEDFILEINFO', None) else None
if not fixed or (fixed.FileVersionMS, fixed.FileVersionLS) != ((major << 16) | minor, build << 16):
    problems.append('no file version %s.0' % version)
if not fixed or (fixed.ProductVersionMS, fixed.ProductVersionLS) != ((major << 16) | minor, build << 16):
    problems.append('no product version %s.0' % version)
strings = {}
for info in getattr(pe, 'FileInfo', []):
    for entry in info:
        for table in getattr(entry, 'StringTable', []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
expected = {
    'CompanyName': 'Brindle',
    'FileDescription': 'Vestrel UpdateCache Repair Tool',
    'ProductName': 'Vestrel',
    'FileVersion': version + '.0',
    'ProductVersion': '%s (commit %s)' % (version, short_commit),
    'OriginalFilename': 'Sorvik.exe',
    'InternalName': 'Sorvik',
}
for key, want in expected.items():
    if strings.get(key) != want:
        problems.append('%s is %r, not %r' % (key, strings.get(key), want))
if not strings.get('LegalCopyright', '').startswith('Copyright (C) ') or 'Brindle' not in strings['LegalCopyright']:
    problems.append('no copyright of Brindle (LegalCopyright is %r)' % strings.get('LegalCopyright'))

types = {entry.id: entry for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries}
if pefile.RESOURCE_TYPE['RT_GROUP_ICON'] not in types:
    problems.append('no icon')
manifest = b''
if pefile.RESOURCE_TYPE['RT_MANIFEST'] in types:
    leaf = types[pefile.RESOURCE_TYPE['RT_MANIFEST']].directory.entries[0].directory.entries[0].data.struct
    manifest = pe.get_data(leaf.OffsetToData, leaf.Size)
for part in (b'level="asInvoker"', b'Microsoft.Windows.Common-Controls', b'PerMonitorV2', b'<longPathAware',
             b'{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'):
    if part not in manifest:
        problems.append('manifest without %s' % part.decode())
# Windows 10 and 11 share the one ID above; the systems before them must not
# be named, as the program cannot start there.
for older in (b'e2011457-1546-43c5-a5fe-008deee3d3f0', b'35138b9a-5d96-4fbd-8e2d-a2440225f93a',
              b'4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38', b'1f676c76-80e1-4239-95bb-83d0f6d0da78'):
    if older in manifest:
        problems.append('manifest names a Windows before 10 ({%s})' % older.decode())
if problems:
    sys.exit('%s: %s' % (path, '; '.join(problems)))
print('%s: version %s (commit %s), Brindle / Vestrel, icon, manifest (asInvoker, PerMonitorV2, common controls 6, long paths, Windows 10/11)' % (path, version, short_commit))
