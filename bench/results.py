"""The figures of one or more benchmark runs: each run's folder holds
results.tsv (one figure a line: section, case, contender, value, unit) and
pairs.txt (each timed pair's line as the run printed it).

Run as a program, it prints one median for bench/run, which records figures
taken from its own earlier ones:  results.py median FOLDER SECTION CASE CONTENDER
"""
import decimal
import os
import re
import statistics
import sys


def number_text(value):
    """A figure as awk's %.15g printed it, which the tables have always shown."""
    return '%.15g' % value


def rounded(text, places):
    """TEXT to PLACES decimals, rounded as the decimal it reads, half to even:
    a median of an even count often lies exactly halfway, and its binary
    approximation would round it up or down by chance."""
    value = decimal.Decimal(text)
    if not value.is_finite():
        return '%.*f' % (places, value)
    return str(value.quantize(decimal.Decimal(1).scaleb(-places), decimal.ROUND_HALF_EVEN))


class Results:
    def __init__(self, folders):
        self.rows = []
        self.pair_lines = []
        for folder in folders:
            with open(os.path.join(folder, 'results.tsv'), encoding='utf-8') as f:
                self.rows += [line.rstrip('\n').split('\t') for line in f if line.strip()]
            pairs = os.path.join(folder, 'pairs.txt')
            if os.path.exists(pairs):
                with open(pairs, encoding='utf-8') as f:
                    self.pair_lines += [line.rstrip('\n') for line in f]

    def has(self, section):
        return any(row[0] == section for row in self.rows)

    def texts(self, section, case=None, who=None):
        return [row[3] for row in self.rows
                if row[0] == section and case in (None, row[1]) and who in (None, row[2])]

    def cases(self, section):
        """The cases of SECTION in the order they were first recorded."""
        return list(dict.fromkeys(row[1] for row in self.rows if row[0] == section))

    def contenders(self, section):
        return {row[2] for row in self.rows if row[0] == section}

    def values(self, section, case, who):
        found = []
        for text in self.texts(section, case, who):
            try:
                found.append(float(text))
            except ValueError:
                pass  # "-": a figure that could not be taken
        return found

    def median(self, section, case, who):
        found = self.values(section, case, who)
        return number_text(statistics.median(found)) if found else '-'

    def scaling_median(self, section, size, who):
        """A point of the scaling of SIZE listed updates: 'scaling' (ms per
        update) or 'scaling-cpu' (CPU ms per update). bench/run records one
        such point per run, from that run's repairs of the indexed fixture
        with all SIZE updates removed; a median of those points is a median of
        medians, which is not the figure the repair table gives of the same
        repairs. Where those repairs' own figures are here, the point is made
        from all of them pooled, as the repair table makes its figure; else
        (the long list's one pair) it is the median of the recorded points."""
        wanted = re.compile(r'^%s listed \(%s removed\), .*, index$' % (re.escape(size), re.escape(size)))
        cases = [case for case in self.cases('repair') if wanted.match(case)]
        if len(cases) == 1 and float(size) > 1:
            n = float(size)
            if section == 'scaling':
                found = self.values('repair', cases[0], who)
                if found:
                    return number_text(float('%.4f' % (statistics.median(found) / n)))
            elif section == 'scaling-cpu':
                cpu, cpu1 = self.values('repair-cpu', cases[0], who), self.values('repair-cpu1', cases[0], who)
                if cpu and cpu1:
                    # As bench/run takes it: the one-ID run's CPU off, per further update.
                    per = (statistics.median(cpu) - statistics.median(cpu1)) / (n - 1)
                    return number_text(float('%.4f' % (per * 1000)))
        return self.median(section, size, who)

    def cell(self, section, case, who, places):
        """median (min-max), each to PLACES decimals."""
        found = self.values(section, case, who)
        if not found:
            return '-'
        m, lo, hi = self.median(section, case, who), number_text(min(found)), number_text(max(found))
        return f'{rounded(m, places)} ({rounded(lo, places)}-{rounded(hi, places)})'

    def pairs(self, prefix):
        return ''.join(line + '\n' for line in self.pair_lines if line.startswith(prefix))


def ratio(a, b):
    if '-' in (a, b) or float(b) == 0:
        return '-'
    return '%.3f' % (float(a) / float(b))


def whole(value):
    return value if value == '-' else rounded(value, 0)


def verdict(value, goal):
    if value == '-':
        return 'not measured'
    return 'met' if float(value) <= goal else 'MISSED'


if __name__ == '__main__':
    if len(sys.argv) != 6 or sys.argv[1] != 'median':
        sys.exit(__doc__)
    print(Results([sys.argv[2]]).median(*sys.argv[3:]), end='')
