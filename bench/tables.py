"""The report's sections, one function each, as Markdown. A section is left
out when its figures were not measured. The sizes come from the figures
themselves, so that the folders of runs with different options make one
report."""
from results import ratio, verdict, whole


def by_size(cases):
    return sorted(cases, key=float)


def header(r):
    dates = r.texts('run', 'date')
    out = '# Sorvik benchmarks' + ''.join(', ' + d for d in dict.fromkeys(dates)) + '\n\n'
    for machine in dict.fromkeys(r.texts('run', 'machine')):
        out += f'Machine: {machine}\n'
    out += ('Figures: median (min-max); wall-clock ratios are medians of per-pair ratios '
            '(each pair listed below its table); ms unless marked.\n')
    for who, title in (('sorvik', 'Program'), ('candidate', 'Candidate')):
        for path in dict.fromkeys(r.texts('run', 'program', who)):
            out += f'{title}: {path}\n'
    return out + '\n'


def instructions(r):
    sizes = by_size(r.cases('instr'))
    windowed = r.cases('instr-window')
    out = ('## 0. Instructions per update (callgrind, user space, whole process, start-up taken off)\n\n'
           '| listed updates | Sorvik | bare loop | Sorvik/loop (goal <= 1.10) |\n|---|---|---|---|\n')
    for n in sizes:
        s, l = r.median('instr', n, 'sorvik'), r.median('instr', n, 'loop')
        if s == l == '-':
            continue
        w = ' (90 % to 99 % of the list)' if n in windowed else ''
        out += f'| {n}{w} | {whole(s)} | {whole(l)} | {ratio(s, l)} {verdict(ratio(s, l), 1.10)} |\n'
    for who in ('sorvik', 'loop'):
        per_update = [float(m) for m in (r.median('instr', n, who) for n in sizes) if m != '-']
        spread = '%.3f' % (max(per_update) / min(per_update)) if len(per_update) > 1 else '-'
        out += (f'\n{who}: largest/smallest instructions per update over {" ".join(sizes)}: {spread} '
                f'(goal <= 1.05: {verdict(spread, 1.05)})')
    if windowed:
        out += '\n\nWindowed counts, the updates done read before and after each command:\n\n'
        out += ''.join(f'- {who}, {n}: {text}\n' for section, n, who, text, _ in r.rows
                       if section == 'instr-window')
    out += '\n\nWhole-process totals (Ir):\n\n| run | Sorvik | bare loop |\n|---|---|---|\n'
    for c in r.cases('instr-total'):
        out += f'| {c} | {r.median("instr-total", c, "sorvik")} | {r.median("instr-total", c, "loop")} |\n'
    if r.has('startup-instr'):
        s, p = r.median('startup-instr', 'small', 'sorvik'), r.median('startup-instr', 'small', 'peer')
        out += (f'\nStart-up instructions: Sorvik {s} (to the end of the timer that logs '
                f'"Runing the application."), peer {p}: {ratio(s, p)}\n')
    return out + '\n'


def repair(r):
    candidate, isql = (who in r.contenders('repair') for who in ('candidate', 'isql'))
    out = ('## 1. Repair phase, interleaved pairs\n\n'
           '| fixture | Sorvik | bare loop | Sorvik/loop, paired median (goal <= 1.05) '
           '| CPU per update Sorvik/loop, paired median (goal <= 1.10) |'
           + (' candidate | candidate/loop | candidate CPU/loop |' if candidate else '')
           + (' isql-fb |' if isql else '') + '\n'
           + '|---|---|---|---|---|' + ('---|---|---|' if candidate else '') + ('---|' if isql else '') + '\n')
    for c in r.cases('repair'):
        p, q = r.median('pair', c, 'sorvik'), r.median('pair-cpu', c, 'sorvik')
        out += (f'| {c} | {r.cell("repair", c, "sorvik", 0)} | {r.cell("repair", c, "loop", 0)} '
                f'| {r.cell("pair", c, "sorvik", 3)} {verdict(p, 1.05)} '
                f'| {r.cell("pair-cpu", c, "sorvik", 3)} {verdict(q, 1.10)} |')
        if candidate:
            out += (f' {r.cell("repair", c, "candidate", 0)} | {r.cell("pair", c, "candidate", 3)} '
                    f'| {r.cell("pair-cpu", c, "candidate", 3)} |')
        if isql:
            out += f' {r.cell("repair", c, "isql", 0)} |'
        out += '\n'
    out += ('\nCPU seconds (user + system) of each whole process; the one-ID run is the start-up taken off:\n\n'
            '| fixture | Sorvik | bare loop | Sorvik user / system | loop user / system '
            '| Sorvik, one ID | loop, one ID |' + (' candidate |' if candidate else '')
            + '\n|---|---|---|---|---|---|---|' + ('---|' if candidate else '') + '\n')
    for c in r.cases('repair-cpu'):
        s, l = (f'{r.median("repair-user", c, who)} / {r.median("repair-sys", c, who)}' for who in ('sorvik', 'loop'))
        out += (f'| {c} | {r.cell("repair-cpu", c, "sorvik", 2)} | {r.cell("repair-cpu", c, "loop", 2)} '
                f'| {s} | {l} | {r.median("repair-cpu1", c, "sorvik")} | {r.median("repair-cpu1", c, "loop")} |')
        if candidate:
            out += f' {r.cell("repair-cpu", c, "candidate", 2)} |'
        out += '\n'
    return (out + '\nEach pair, with the disk pressure of the machine while it ran:\n\n```\n'
            + r.pairs('repair ') + '```\n\n')


def copy(r):
    big = max(r.cases('copy'), key=lambda c: float(c.split()[0]))
    small = min(r.cases('copy-rss'), key=lambda c: float(c.split()[0]))
    out = f'## 2. Backup copy of a {big} cache file\n\n| contender | time | peak RSS KB |\n|---|---|---|\n'
    for who in ('sorvik', 'cp+sync', 'cp', 'cp+sync+dir'):
        out += f'| {who} | {r.cell("copy", big, who, 0)} | {r.cell("copy-rss", big, who, 0)} |\n'
    p = r.median('pair', 'copy', 'sorvik')
    return (out + f'\nSorvik/(cp+sync), paired median: {r.cell("pair", "copy", "sorvik", 3)} '
            f'(goal <= 1.0: {verdict(p, 1.0)}); '
            f'Sorvik/cp: {ratio(r.median("copy", big, "sorvik"), r.median("copy", big, "cp"))}\n'
            f'Sorvik/(cp+sync of the copy and of its folder), paired median: '
            f'{r.cell("pair", "copy-dir", "sorvik", 3)}\n'
            f'Peak RSS of the tool\'s copy: {r.median("copy-rss", big, "sorvik")} KB for {big}, '
            f'{r.median("copy-rss", small, "sorvik")} KB for {small}\n\n```\n'
            + r.pairs('copy ') + '```\n\n')


def startup(r):
    timer = r.median('startup-timer', 'small', 'sorvik')
    p = r.median('pair', 'startup', 'sorvik')
    return (f'## 3. Start-up to "Runing the application." ({len(r.values("pair", "startup", "sorvik"))} pairs)\n\n'
            f'| contender | time |\n|---|---|\n'
            f'| Sorvik (with the {timer} ms timer) | {r.cell("startup", "small", "sorvik", 0)} |\n'
            f'| bare Qt peer | {r.cell("startup", "small", "peer", 0)} |\n\n'
            f'(Sorvik - {timer} ms)/peer, paired median: {r.cell("pair", "startup", "sorvik", 3)} '
            f'(goal <= 1.10: {verdict(p, 1.10)})\n\n```\n' + r.pairs('start-up ') + '```\n\n')


def memory(r):
    big = max(r.cases('memory'), key=int)
    mid = str(int(big) * 3 // 100)

    def mb(who, n, m):  # the peak with N IDs less that with M
        a, b = r.median('memory', n, who), r.median('memory', m, who)
        return '-' if '-' in (a, b) else '%.1f' % ((float(a) - float(b)) / 1024)

    out = '## 4. Memory: peak RSS of the whole run\n\n| list | Sorvik KB | bare loop KB |\n|---|---|---|\n'
    for n in (big, mid, '1'):
        out += f'| {n} IDs | {r.median("memory", n, "sorvik")} | {r.median("memory", n, "loop")} |\n'
    d = mb('sorvik', big, '1')
    return (out + f'\nSorvik, {big} IDs - 1 ID: {d} MB (goal <= 20: {verdict(d, 20)})\n'
            f'- {mid} IDs - 1 ID, the engine\'s page cache filling while the list is still small: '
            f'Sorvik {mb("sorvik", mid, "1")} MB, loop {mb("loop", mid, "1")} MB\n'
            f'- {big} IDs - {mid} IDs, the longer list: Sorvik {mb("sorvik", big, mid)} MB; '
            f'the loop {mb("loop", big, mid)} MB, as it builds all its statements before its clock starts\n\n')


def scaling(r):
    out = ('## 5. Scaling: per update, index present\n\n'
           '| listed updates | Sorvik ms | loop ms | Sorvik CPU ms | loop CPU ms | Sorvik Ir | loop Ir |\n'
           '|---|---|---|---|---|---|---|\n')
    for n in by_size(r.cases('scaling')):
        out += '| ' + ' | '.join([n] + [r.scaling_median(section, n, who) for section in ('scaling', 'scaling-cpu')
                                        for who in ('sorvik', 'loop')]
                                 + [r.median('instr', n, who) for who in ('sorvik', 'loop')]) + ' |\n'
    return out + '\n```\n' + r.pairs('scaling ') + '```\n'


# Each section with the figure whose presence shows it was measured.
SECTIONS = (('instr', instructions), ('repair', repair), ('copy', copy), ('startup', startup),
            ('memory', memory), ('scaling', scaling))


def report(r):
    return header(r) + ''.join(section(r) for name, section in SECTIONS if r.has(name))
