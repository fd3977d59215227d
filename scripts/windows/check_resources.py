"""Checks what a Sorvik.exe carries for Windows itself: its version and
description, its icon and its manifest. Exits non-zero, naming what is
missing.   usage: check_resources.py PROGRAM VERSION   (VERSION as 1.0)"""
import sys

import pefile

path, version = sys.argv[1], sys.argv[2]
major, minor = (int(part) for part in version.split('.')[:2])
pe = pefile.PE(path)
problems = []

fixed = pe.VS_FIXEDFILEINFO[0] if getattr(pe, 'VS_FIXEDFILEINFO', None) else None
if not fixed or (fixed.FileVersionMS, fixed.FileVersionLS) != ((major << 16) | minor, 0):
    problems.append('no file version %s.0.0' % version)
strings = {}
for info in getattr(pe, 'FileInfo', []):
    for entry in info:
        for table in getattr(entry, 'StringTable', []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
if strings.get('FileDescription') != 'Vestrel UpdateCache Repair Tool':
    problems.append('no description')
if strings.get('ProductVersion') != version:
    problems.append('no product version %s' % version)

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
if problems:
    sys.exit('%s: %s' % (path, '; '.join(problems)))
print('%s: version %s, icon, manifest (asInvoker, PerMonitorV2, common controls 6, long paths)' % (path, version))
